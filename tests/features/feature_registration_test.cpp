// A feature that lives only in this test folder: it registers a manager with a start-up step, a
// dialog, a main-screen button, a top-bar banner, a boot reset and an after-first-scene hook; its
// manager plugs its button's red dot and joins a tick channel of its own. The real game picks every
// one of them up without an edit of a shared file.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/Driver.h"
#include "data/state/FuncOpenManager.h"
#include "data/state/GameManager.h"
#include "engine/core/Scene.h"
#include "engine/ui/Button.h"
#include "framework/core/Features.h"
#include "framework/core/Singleton.h"
#include "framework/core/TimeManager.h"
#include "framework/ui/PlaceholderDialog.h"
#include "framework/ui/PopupDialog.h"
#include "framework/ui/UIManager.h"
#include "framework/ui/UIStyle.h"
#include "support/GameHarness.h"
#include "support/TempDir.h"

namespace {

using Type = GameData::E_Activity;
// A dialog type that no game feature uses.
constexpr Type kProbeType = static_cast<Type>(33);

// The channel the probe's countdown joins: a name of its own, not one of the clock's list.
constexpr const char* kProbeChannel = "Probe";

class ProbeManager : public Singleton<ProbeManager> {
  public:
    void InitData() {
        ++starts;
        // Its button's red dot: shown while something waits to be claimed.
        FuncOpenOutlets::allRewardClaimed[kProbeType] = [] {
            ProbeManager* m = Instance();
            return !m || !m->claimable;
        };
    }
    void OnEnable() override {
        if (TimeManager* tm = TimeManager::Instance())
            tm->RegisterTimeUpdate(kProbeChannel, TimeHandler::Of(this, &ProbeManager::OnTick));
    }
    void OnDisable() override {
        if (TimeManager* tm = TimeManager::Instance())
            tm->UnRegisterTimeUpdate(kProbeChannel, TimeHandler::Of(this, &ProbeManager::OnTick));
    }
    void OnDestroy() override {
        if (Instance() == this) FuncOpenOutlets::allRewardClaimed.erase(kProbeType);
        Singleton::OnDestroy();
    }
    void OnTick(double) { ++ticks; }
    // Something waits to be claimed; the manager tells the button.
    void SetClaimable(bool value) {
        claimable = value;
        ActionManagerExtension::PostActionEvent(this, ActionEnums::ActionID::UpdateButtonMsgImageState,
                                                ActionArgs{kProbeType});
    }
    int starts = 0;
    int ticks = 0;
    bool claimable = false;
};

// The probe's dialog, laid out as every feature's is: a frame with its title, the dialog on it.
class ProbeDialog : public StandInDialog<BaseUI> {};

ProbeDialog* BuildProbeDialog(eng::Object* canvas) {
    uistyle::DialogFrame f = uistyle::MakeDialogFrame(canvas, "ProbeDialog", {900, 900}, "Booster");
    return uistyle::AttachDialog<ProbeDialog>(f, kProbeType);
}

// Kept for the whole run: made once, with the first main scene.
class ProbeKeeper : public Singleton<ProbeKeeper> {};

int g_resets = 0;
int g_afterFirstScene = 0;
bool g_loadingSceneWasUp = false;

HARBOUR_FEATURE(Probe) {
    // Between the ship shop's step and the quests'.
    features::AddManager<ProbeManager>("ProbeManager", features::Where::State, features::startup::Shop + 5,
                                       &ProbeManager::InitData);
    features::AddManager<ProbeKeeper>("ProbeKeeper", features::Where::Persistent);
    features::RegisterDialog({kProbeType, features::Layer::Full, 1000,
                              [](eng::Object* canvas) -> BaseUI* { return BuildProbeDialog(canvas); }});
    features::AddButton(kProbeType, features::Column::Right, 1000, "btn_booster", "Booster", nullptr, true);
    features::RegisterBanner({"ProbeBanner", 99, [](eng::Object* top, UIManager&) {
                                  uistyle::Place(top, "ProbeBanner", {1, 1}, {-300, -196}, {90, 90});
                              }});
    features::AddBootReset("Probe", [] { ++g_resets; });
    features::AddAfterFirstScene("Probe", [] {
        ++g_afterFirstScene;
        g_loadingSceneWasUp = eng::SceneManager::GetSceneByName("SceneLoading").isLoaded();
    });
}

bool Shown(const BaseUI* d) { return d && d->gameObject()->activeInHierarchy(); }

}  // namespace

TEST(FeatureRegistration, AFeatureFolderJoinsTheGameWithoutEditingIt) {
    g_resets = g_afterFirstScene = 0;
    GameHarness h;
    ASSERT_TRUE(h.StartToHarbour());
    EXPECT_EQ(g_resets, 1);
    EXPECT_EQ(g_afterFirstScene, 1);
    EXPECT_TRUE(g_loadingSceneWasUp);

    // Its manager was made in the main scene and started at its place in the order.
    ASSERT_NE(ProbeManager::Instance(), nullptr);
    EXPECT_EQ(ProbeManager::Instance()->starts, 1);
    const std::vector<std::string>& steps = GameManager::Instance()->startupSteps();
    auto at = [&](const char* name) { return std::find(steps.begin(), steps.end(), name) - steps.begin(); };
    EXPECT_EQ(at("ProbeManager"), at("ShopManager") + 1);
    EXPECT_EQ(at("QuestManager"), at("ProbeManager") + 1);
    EXPECT_EQ(ProbeManager::Instance()->gameObject()->scene(),
              eng::SceneManager::GetSceneByName("SceneGameMain").get());
    ASSERT_NE(ProbeKeeper::Instance(), nullptr);
    EXPECT_EQ(ProbeKeeper::Instance()->gameObject()->scene(), eng::SceneManager::DontDestroyOnLoadScene());

    // Its button sits on the main screen, below the right column's others, and a tap opens its
    // dialog through the registry.
    UIManager* ui = UIManager::Instance();
    eng::Button* button = ui->FeatureButton(kProbeType);
    ASSERT_NE(button, nullptr);
    EXPECT_NE(eng::Object::Find("ProbeBanner"), nullptr);
    auto* dialog = ui->GetActiveDialogByType<ProbeDialog>(kProbeType);
    ASSERT_NE(dialog, nullptr);
    EXPECT_FALSE(Shown(dialog));
    eng::Vec2 point;
    ASSERT_TRUE(game::drive::ScreenPointOf(button->gameObject()->name(), point));
    game::drive::Tap(point);
    game::drive::Frames(1);
    EXPECT_TRUE(Shown(dialog));
    EXPECT_EQ(dialog->showCount, 1);

    // Opened by its type with arguments, as any dialog; closing goes through the registry too.
    ui->ShowDialogByType(kProbeType, DialogArgs{7});
    EXPECT_EQ(dialog->shownArgs.Get<int>(0, 0), 7);
    ui->CloseDialogByType(kProbeType);
    EXPECT_FALSE(Shown(dialog));

    // Its red dot follows its manager's plug, like any feature button's.
    eng::Transform* dot = button->transform()->Find("RedDot");
    ASSERT_NE(dot, nullptr);
    EXPECT_FALSE(dot->gameObject()->activeSelf());
    ProbeManager::Instance()->SetClaimable(true);
    EXPECT_TRUE(dot->gameObject()->activeSelf());
    ProbeManager::Instance()->SetClaimable(false);
    EXPECT_FALSE(dot->gameObject()->activeSelf());

    // Its own channel ticks once a second with the clock's.
    const int ticks = ProbeManager::Instance()->ticks;
    game::drive::Wait(5.0);
    EXPECT_GE(ProbeManager::Instance()->ticks - ticks, 4);
    EXPECT_LE(ProbeManager::Instance()->ticks - ticks, 6);
    h.Stop();

    // A second boot in the same process runs the reset again.
    GameHarness again;
    ASSERT_TRUE(again.StartToHarbour());
    EXPECT_EQ(g_resets, 2);
    again.Stop();
}

TEST(FeatureRegistration, ATypeThatNobodyRegisteredOpensThePlainPlaceholder) {
    GameHarness h;
    ASSERT_TRUE(h.StartToHarbour());
    UIManager* ui = UIManager::Instance();
    const Type unregistered = Type::PopNewFish;
    ASSERT_EQ(features::DialogOf(unregistered), nullptr);
    EXPECT_EQ(ui->GetActiveDialogByType<BaseUI>(unregistered), nullptr);
    ui->ShowDialogByType(unregistered);
    BaseUI* panel = ui->GetActiveDialogByType<BaseUI>(unregistered);
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(Shown(panel));
    EXPECT_TRUE(ui->IsDialogShowed());
    // It draws below the confirm pop-up, which still opens above it.
    EXPECT_LT(panel->transform()->GetSiblingIndex(), ui->popupDialog->transform()->GetSiblingIndex());
    ui->CloseDialogByType(unregistered);
    EXPECT_FALSE(Shown(panel));
    // Its title and picture are those of the type's button: this type has none, so no picture.
    EXPECT_FALSE(PlaceholderPicture(panel)->transform()->parent()->gameObject()->activeSelf());
    const StandInLook probe = StandInLookOf(kProbeType);
    EXPECT_EQ(probe.title, "Booster");
    EXPECT_EQ(probe.icon, "btn_booster");
    // Opening it again uses the same panel.
    ui->ShowDialogByType(unregistered);
    EXPECT_EQ(ui->GetActiveDialogByType<BaseUI>(unregistered), panel);
    h.Stop();
}

// The program itself (the game library linked as a whole) sees every feature's start-up step.
TEST(FeatureRegistration, TheProgramRunsEveryRegisteredStartUpStep) {
    TempDir dir;
    const std::string cmd = std::string(HARBOUR_BINARY) + " --headless --frames 120 --data-dir " +
                            dir.path() + " > " + dir.File("out.txt") + " 2>&1";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    std::string log;
    if (FILE* f = std::fopen(dir.File("harbour.log").c_str(), "r")) {
        char buf[4096];
        size_t n;
        while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) log.append(buf, n);
        std::fclose(f);
    }
    EXPECT_NE(log.find("[GameManager] start-up: SceneLoadingManager, PlayerManager, GoodsManager, "
                       "GameSaveAndLoadManager, UIManager, BonusManager, CurrencyManager, ExchangeManager, "
                       "ShopManager, QuestManager, SignInManager, RouletteManager, DailyTruckManager, "
                       "PreciousManager, TreasureManager, SeaMonsterManager, FuncOpenManager, TalkManager, "
                       "MysticStoreManager, ActivityManager\n"),
              std::string::npos)
        << log;
}
