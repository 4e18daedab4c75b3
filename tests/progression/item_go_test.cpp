// The icon cell of the reward lists: what it shows of a reward record, its background looks, and
// that it fills itself only inside a reward pop-up.
#include <gtest/gtest.h>

#include <memory>

#include "data/StateFixture.h"
#include "data/config/GameTables.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "framework/UiTestKit.h"
#include "framework/ui/ItemGo.h"
#include "framework/util/Utility.h"
#include "progression/PopRewardDialog.h"

namespace {

using eng::BigNumber;
using Bg = RewardGoodsGo::E_GoodsBg;

// Builds a bare icon cell on a test canvas over tiny player, goods and fish tables, then drives it
// through its public calls and reads back sprite, text, scale and active state. One cell serves a
// whole test, so a check may rest on what an earlier call left in it. The cell is filled directly
// from a record, from explicit values, or by an index message that it answers only under a reward
// pop-up. The tables go into a global that outlives the test and is emptied again afterwards.
class ItemGoTest : public uikit::ShellTest {
  protected:
    void SetUp() override {
        ShellTest::SetUp();
        statefixture::TableJson t;
        t.Add<C_Player>({{"_Id", 1}, {"_Level", 1}, {"_Exp", 100.0}, {"_Offline_earning", "10"}});
        t.Add<C_Goods>({{"_Id", 1}, {"_Type", 2}, {"_Icon", "Sprites/Icons/icon_coin"}});
        t.Add<C_Goods>({{"_Id", 99}, {"_Type", 1}, {"_Icon", "Sprites/Icons/icon_ruby"}});
        t.Add<C_Fish>({{"_Id", 3}, {"_Icon", "Sprites/Icons/icon_ruby"}, {"_Price", "5"}});
        // Install reports its error as text, so an empty string means the tables were accepted.
        ASSERT_EQ(t.Install(dir.File("config")), "");
        canvas = uikit::Canvas();
        cell = ItemGo::Build(canvas, "Cell", {0.5f, 0.5f}, {0, 0}, 160);
    }
    void TearDown() override {
        // The tables are global: left filled, they would leak into whichever test runs next.
        GameTables::Main() = GameTables();
        ShellTest::TearDown();
    }
    std::shared_ptr<eng::Sprite> IconSprite() const { return cell->icon->sprite(); }
    eng::Object* canvas = nullptr;
    ItemGo* cell = nullptr;
};

TEST_F(ItemGoTest, ShowsARewardRecordOfEachKind) {
    const auto coin = Utility::AssetRelate::LoadSprite("Sprites/Icons/icon_coin");
    const auto ruby = Utility::AssetRelate::LoadSprite("Sprites/Icons/icon_ruby");
    ASSERT_TRUE(coin && ruby);
    // A fish shows the fish's icon, never the placeholder goods 99's; goods show theirs; an unknown
    // fish shows none but still its count.
    struct Row {
        User_RewardStuff reward;
        std::shared_ptr<eng::Sprite> icon;
        const char* count;
    };
    // A non-zero fish id decides alone: fish 42 has no table row and expects no sprite, although
    // goods 99 beside it has one. Counts are shortened with rounding, so 1234567 becomes 1,235K
    // while 2500 is still written out.
    for (const Row& r :
         {Row{{3, 99, BigNumber(1234567)}, ruby, "1,235K"}, Row{{0, 1, BigNumber(2500)}, coin, "2,500"},
          Row{{42, 99, BigNumber(7)}, nullptr, "7"}}) {
        // Mark and background are switched on before each record, so the checks below prove that
        // ShowReward itself hides them.
        cell->ShowMark(true);
        cell->UpdateBg(true, eng::Color::White(), Bg::purple);
        ASSERT_TRUE(cell->ShowReward(r.reward));
        EXPECT_EQ(IconSprite(), r.icon) << r.count;
        EXPECT_EQ(cell->icon->enabled(), r.icon != nullptr) << "an empty icon draws nothing";
        EXPECT_EQ(cell->countTxt->text(), r.count);
        EXPECT_FALSE(cell->markImg->gameObject()->activeSelf());
        EXPECT_FALSE(cell->bgImg->gameObject()->activeSelf());
        EXPECT_EQ(cell->icon->transform()->localScale().x, 1);
    }
    // Neither fish nor goods: the cell stays as it was.
    EXPECT_FALSE(cell->ShowReward({0, 0, BigNumber(5)}));
    // The 7 comes from the last row of the loop; a refused record must not write its 5.
    EXPECT_EQ(cell->countTxt->text(), "7");
}

TEST_F(ItemGoTest, InitDataScalesTheNativeIconAndSetsMarkAndBackground) {
    cell->InitData("Sprites/Icons/icon_coin", "x3", 0.5f, true, true);
    // The rect keeps the sprite's native size and the shrinking is left to localScale, so the
    // factor is not applied twice.
    EXPECT_EQ(eng::RectOf(cell->icon.get())->sizeDelta(), cell->icon->sprite()->size());
    EXPECT_EQ(cell->icon->transform()->localScale().y, 0.5f);
    EXPECT_EQ(cell->countTxt->text(), "x3");
    EXPECT_TRUE(cell->markImg->gameObject()->activeSelf());
    EXPECT_TRUE(cell->bgImg->gameObject()->activeSelf());
    cell->SetTextColor(eng::Color{1, 0, 0, 1});
    EXPECT_EQ(cell->countTxt->color(), (eng::Color{1, 0, 0, 1}));
}

TEST_F(ItemGoTest, TheBackgroundFollowsItsLook) {
    for (auto [look, sprite] : {std::pair{Bg::blue, cell->blueImg}, std::pair{Bg::purple, cell->purpleImg},
                                std::pair{Bg::black, cell->blackImg}}) {
        const eng::Color tint{0, 0, 0, 0.25f};
        cell->UpdateBg(true, tint, look);
        EXPECT_EQ(cell->bgImg->sprite(), sprite);
        EXPECT_EQ(cell->bgImg->color(), tint);
    }
    // Were these two the same sprite, the loop above could not tell a wrong look from a right one.
    ASSERT_NE(cell->blueImg, cell->blackImg) << "the looks are distinct sprites";
    cell->UpdateBg(false, eng::Color::White(), Bg::blue);
    EXPECT_FALSE(cell->bgImg->gameObject()->activeSelf());
}

TEST_F(ItemGoTest, FillsItselfFromItsIndexOnlyInsideARewardPopUp) {
    cell->countTxt->SetText("as laid out");
    // The index arrives as a message by name, and here the cell's parent is only the canvas.
    cell->gameObject()->SendMessage("ScrollCellIndex", 0);
    EXPECT_EQ(cell->countTxt->text(), "as laid out") << "outside a pop-up the owner fills it";

    eng::Object* host = eng::CreateUIObject("Pop", canvas);
    auto* pop = host->AddComponent<PopRewardDialog>();
    pop->rewardList->push_back(std::make_shared<User_RewardStuff>(0, 1, BigNumber(10)));
    pop->rewardList->push_back(std::make_shared<User_RewardStuff>(3, 99, BigNumber(20)));
    cell->transform()->SetParent(host->transform(), false);
    // Index 1 goes first so that index 0 has to change the text. 5 and -1 lie outside the two
    // records and leave the 10 standing; a clamp of 5 to the last record would show 20.
    for (auto [idx, text] :
         {std::pair{1, "20"}, std::pair{0, "10"}, std::pair{5, "10"}, std::pair{-1, "10"}}) {
        cell->gameObject()->SendMessage("ScrollCellIndex", idx);
        EXPECT_EQ(cell->countTxt->text(), text) << idx;
    }
}

}  // namespace
