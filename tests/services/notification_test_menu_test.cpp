// The notification test panel, pressed as a tester presses it: the toggle, the catalogue rows and
// their send buttons, the picture limits and the actions; and the kit's test sends under it.
#include <gtest/gtest.h>

#include "NotificationTestKit.h"
#include "engine/core/Object.h"
#include "engine/ui/ImmediateGui.h"
#include "services/notifications/NotificationTestMenu.h"

namespace notifytest {
namespace {

using NotificationKit::NotificationTestMenu;
using Kind = eng::ImmediateGui::Element::Kind;

// The 1080 width sets the scale: 1080 / 720 = 1.5 pixels for each panel unit, and the pixel
// positions checked below rest on it.
constexpr int kW = 1080, kH = 1920;

class TestMenuTest : public NotificationTest {
  protected:
    // Sets the switch and the catalogue before asking the kit for its panel. If the panel is
    // missing, the ASSERT leaves SetUp before Draw can use the null pointer, and gtest then skips
    // the test body.
    void SetUp() override {
        NotificationTest::SetUp();
        NotificationKitConfigAsset::SetTestMenuSwitch(true);
        NotificationKitConfigAsset::Inject(SmallCatalogue());
        menu = Kit()->gameObject()->GetComponent<NotificationTestMenu>();
        ASSERT_NE(menu, nullptr) << "the kit adds the panel when the settings show it";
        Draw();
    }
    // Runs one whole frame. The default pointer presses nothing, so a plain Draw() only refreshes
    // the elements that ButtonNamed and the text checks read.
    void Draw(eng::GuiPointer pointer = {}) {
        gui.BeginFrame(pointer, kW, kH);
        menu->OnGUI(gui, kW, kH);
        gui.EndFrame();
    }
    // The result points into the gui's element list, so use it before the next Draw. Null means
    // the last frame had no such button, which some tests check for.
    const eng::ImmediateGui::Element* ButtonNamed(const std::string& caption, int nth = 0) {
        // nth goes down only on a button with the right caption, because && stops at the first
        // false part. With nth = 2, two matches are passed over and the third is returned.
        for (const auto& e : gui.elements())
            if (e.kind == Kind::Button && e.text == caption && nth-- == 0) return &e;
        return nullptr;
    }
    // Taps a button of the last frame and draws the frame that answers it.
    void Press(const std::string& caption, int nth = 0) {
        const auto* b = ButtonNamed(caption, nth);
        // This ASSERT leaves only Press, so after a missing button the calling test still runs on.
        ASSERT_NE(b, nullptr) << caption;
        eng::GuiPointer p;
        p.position = {b->rect.x + b->rect.w / 2, b->rect.y + b->rect.h / 2};
        // Down and up in the same frame make a complete tap.
        p.down = p.up = true;
        Draw(p);
        // Parts of the tapped frame may be drawn before the button changes the state; an idle
        // frame afterwards shows the new state throughout.
        Draw();
    }
    NotificationTestMenu* menu = nullptr;
    eng::ImmediateGui gui;
};

TEST_F(TestMenuTest, CollapsedItShowsOnlyTheToggleAndExpandedTheWholePanel) {
    ASSERT_NE(ButtonNamed("▶ 通知测试"), nullptr);
    EXPECT_EQ(gui.elements().size(), 2u) << "the area and its toggle";
    // The area sits at 122 units scaled by 1080 / 720.
    EXPECT_FLOAT_EQ(gui.elements()[0].rect.x, 183);
    // 500 units at 1.5 pixels each.
    EXPECT_FLOAT_EQ(gui.elements()[0].rect.w, 750);
    Press("▶ 通知测试");
    EXPECT_TRUE(menu->expanded());
    ASSERT_NE(ButtonNamed("▼ 通知测试菜单"), nullptr);
    const std::string text = gui.Text();
    EXPECT_NE(text.find("权限:True | 精确调度:False | 通知开关:True"), std::string::npos) << text;
    EXPECT_NE(text.find("点按钮后 1 分钟内触发："), std::string::npos);
    EXPECT_NE(text.find("#1101 Ships are back  [无图]"), std::string::npos);
    // 1000 / 1024 is just under 1 and shows as 0, so the size is cut to whole kilobytes, not
    // rounded.
    EXPECT_NE(text.find("#1301 Treasure week  [大图✓ 0KB]"), std::string::npos) << "1000 fake bytes";
    EXPECT_NE(text.find("[en] Ships are back | Ships are back body"), std::string::npos);
    EXPECT_NE(text.find("—— 大图参数（改完自动重新导出）——"), std::string::npos);
    EXPECT_NE(text.find("边长上限 1024px | 体积阈值 300KB | JPG质量 85"), std::string::npos);
    for (const char* b : {"立即", "10秒", "30秒", "60秒", "边长 -256", "边长 +256", "质量 -10", "质量 +10",
                          "按当前参数重新导出大图"})
        EXPECT_NE(ButtonNamed(b), nullptr) << b;
    // The toggle has another caption while the panel is open, so closing needs this one.
    Press("▼ 通知测试菜单");
    EXPECT_FALSE(menu->expanded());
}

TEST_F(TestMenuTest, AMissingPictureShowsAsMissing) {
    auto asset = SmallCatalogue();
    // The last item is #1301, which shows its picture in the test above. The changed asset is
    // injected before the panel is opened.
    asset->config.notifications.back()->image = "nowhere";
    NotificationKitConfigAsset::Inject(asset);
    Press("▶ 通知测试");
    EXPECT_NE(gui.Text().find("#1301 Treasure week  [大图✗缺图]"), std::string::npos) << gui.Text();
}

TEST_F(TestMenuTest, SendButtonsFireTheItemsTestIdNowOrLater) {
    Press("▶ 通知测试");
    struct Case {
        const char* button;
        int row;  // catalogue row
        int id;
        int64_t delay;
        const char* message;
    };
    // Each row draws its own send buttons, so the row number serves as nth in Press. The test id
    // is the item's id plus 4000: #1101 is sent as 5101.
    const Case cases[] = {
        {"立即", 0, 5101, 0, "已立即发出 #1101，看通知栏"},
        {"10秒", 1, 5001, 10, "已排程 #1001，10 秒后触发"},
        {"30秒", 2, 5201, 30, "已排程 #1201，30 秒后触发"},
        {"60秒", 3, 5301, 60, "已排程 #1301，60 秒后触发"},
    };
    for (const Case& c : cases) {
        Press(c.button, c.row);
        const eng::ScheduledNotification* s = device->Find(c.id);
        ASSERT_NE(s, nullptr) << c.button;
        EXPECT_EQ(s->notification.fireTime, kMonday9 + c.delay) << c.button;
        EXPECT_TRUE(s->notification.showInForeground);
        EXPECT_EQ(menu->message(), c.message);
        EXPECT_NE(gui.Text().find(c.message), std::string::npos);
    }
    EXPECT_TRUE(device->Find(5301)->notification.bigPicture);
    EXPECT_EQ(device->Find(5301)->channel, "notif_promo");
    EXPECT_EQ(device->Find(1101), nullptr) << "a test never replaces the real notification";
}

TEST_F(TestMenuTest, ScheduleTestClampsTheDelayLogsItUnclampedAndIgnoresTheSwitches) {
    NotificationManager::Enabled = false;
    Config().enabled = false;
    device->SetPermission(kPermission, eng::PermissionStatus::Denied);
    struct Case {
        float delay;
        int64_t fireAfter;
        const char* logged;
    };
    for (Case c :
         {Case{5000, 3600, "[NotificationKit] ScheduleTest id=5101 delay=5000s perm=False exact=False"},
          Case{-20, 0, "[NotificationKit] ScheduleTest id=5101 delay=-20s perm=False exact=False"},
          Case{2.5f, 3, "[NotificationKit] ScheduleTest id=5101 delay=2.5s perm=False exact=False"}}) {
        // A new capture in each pass keeps an earlier pass's line from satisfying the check. All
        // passes use id 5101, so the new fire time must also take the place of the last one.
        eng::log::Capture log;
        Kit()->ScheduleTest(1101, c.delay);
        ASSERT_NE(device->Find(5101), nullptr);
        EXPECT_EQ(device->Find(5101)->notification.fireTime, kMonday9 + c.fireAfter) << c.delay;
        EXPECT_TRUE(log.Contains(c.logged)) << log.All();
    }
    const size_t before = device->schedule().size();
    Kit()->ScheduleTest(4242, 0);
    EXPECT_EQ(device->schedule().size(), before) << "an unknown id sends nothing";
}

TEST_F(TestMenuTest, PictureLimitsStepWithinTheirBoundsAndEachEditExportsAgain) {
    Press("▶ 通知测试");
    struct Case {
        const char* button;
        int edge, quality;  // before
        int wantEdge, wantQuality;
        const char* message;
    };
    // The edge moves by 256 within 256 to 2048, the quality by 10 within 10 to 100. So 300 - 256 =
    // 44 is raised to 256, and 95 + 10 = 105 is lowered to 100. The message names the value after
    // the limit is applied.
    const Case cases[] = {
        {"边长 -256", 300, 85, 256, 85, "边长上限 → 256px"},
        {"边长 -256", 256, 85, 256, 85, "边长上限 → 256px"},
        {"边长 +256", 2048, 85, 2048, 85, "边长上限 → 2048px"},
        {"边长 +256", 1024, 85, 1280, 85, "边长上限 → 1280px"},
        {"质量 +10", 1024, 95, 1024, 100, "JPG质量 → 100"},
        {"质量 -10", 1024, 10, 1024, 10, "JPG质量 → 10"},
        {"质量 -10", 1024, 85, 1024, 75, "JPG质量 → 75"},
    };
    for (const Case& c : cases) {
        Config().maxImageEdge = c.edge;
        Config().jpgQuality = c.quality;
        // Draws with the values just set, so that anything this frame exports is already in the
        // count taken next.
        Draw();
        const int encodings = pictures->encodings();
        Press(c.button);
        EXPECT_EQ(Config().maxImageEdge, c.wantEdge) << c.button << " at " << c.edge;
        EXPECT_EQ(Config().jpgQuality, c.wantQuality) << c.button << " at " << c.quality;
        EXPECT_EQ(menu->message(), c.message);
        // This must hold even where the limit leaves the value as it was, such as 256 staying 256:
        // the press itself clears the cache, and the frames drawn by Press export again.
        EXPECT_GT(pictures->encodings(), encodings) << c.button << ": the cache was cleared";
        EXPECT_EQ(pictures->lastQuality(), c.wantQuality);
    }
    const int encodings = pictures->encodings();
    Draw();
    EXPECT_EQ(pictures->encodings(), encodings) << "without an edit the export is cached";
    Press("按当前参数重新导出大图");
    EXPECT_GT(pictures->encodings(), encodings);
    EXPECT_EQ(menu->message(), "已清缓存，下次排程按新参数导出");
}

TEST_F(TestMenuTest, ActionButtonsCancelAndAskForThePermissions) {
    Press("▶ 通知测试");
    // Gives the cancel button something to remove; otherwise the empty schedule below would prove
    // nothing.
    device->Send(99, {}, "notif_recall");
    struct Case {
        const char* button;
        const char* message;
    };
    for (Case c :
         {Case{"取消全部通知", "已取消全部通知"}, Case{"请求通知权限", "已发起通知权限请求（Android 13+）"},
          Case{"请求精确调度(Android 12+)", "已请求精确调度"}}) {
        Press(c.button);
        EXPECT_EQ(menu->message(), c.message) << c.button;
    }
    EXPECT_EQ(device->cancelAllCalls(), 1);
    EXPECT_TRUE(device->schedule().empty());
    EXPECT_EQ(device->permissionRequests(), 1) << "asked although already granted";
    EXPECT_EQ(device->exactRequests(), 1);
    // The panel opens with this status at False in the first test, so it must read the device
    // again after the request.
    EXPECT_NE(gui.Text().find("精确调度:True"), std::string::npos);
}

TEST_F(TestMenuTest, WithAnEmptyCatalogueOnlyTheStatusLimitsAndActionsShow) {
    auto asset = SmallCatalogue();
    asset->config.notifications.clear();
    NotificationKitConfigAsset::Inject(asset);
    Press("▶ 通知测试");
    EXPECT_EQ(ButtonNamed("立即"), nullptr);
    EXPECT_NE(ButtonNamed("边长 -256"), nullptr);
    EXPECT_NE(ButtonNamed("取消全部通知"), nullptr);
    // Item rows are what put a # in the text, so its absence shows that no row was drawn.
    EXPECT_EQ(gui.Text().find("#"), std::string::npos);
}

// The component was fetched while the switch was on and still exists here, so OnGUI itself has to
// check the setting. Not even the area may be drawn.
TEST_F(TestMenuTest, ThePanelDrawsNothingWhenTheSettingsHideIt) {
    NotificationKitConfigAsset::SetTestMenuSwitch(false);
    NotificationKitConfigAsset::Inject(SmallCatalogue());
    Draw();
    EXPECT_TRUE(gui.elements().empty());
}

}  // namespace
}  // namespace notifytest
