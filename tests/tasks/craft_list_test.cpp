// The craft list played in the real game through its main-screen button: the materials check and
// start, the free speed-ups, the claim of every reward row, a recycled bar, the hint bubble, and the
// countdown on the fake wall clock. A recipe is shaped for a case by changing its rows in the loaded
// tables, which the next boot loads afresh.
#include <gtest/gtest.h>

#include <string>

#include "data/state/FuncOpenManager.h"
#include "data/state/GameSaveAndLoadManager.h"
#include "data/state/GoodsManager.h"
#include "data/state/PlayerManager.h"
#include "engine/core/Log.h"
#include "engine/ui/Button.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "framework/ui/UIManager.h"
#include "framework/util/Utility.h"
#include "support/GameHarness.h"
#include "tasks/CraftDialog.h"
#include "tasks/RowEdit.h"

namespace {

using rowedit::SetField;
using rowedit::SetRefs;

constexpr int kBooster = 2;  // order 1: hooks and spools, pays a booster
constexpr int kHook = 500, kSpool = 12, kBoosterGoods = 101, kCannonball = 10;

class CraftList : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(h.StartToHarbour());
        goods = GoodsManager::Instance();
        ASSERT_NE(goods, nullptr);
        // The booster recipe takes 5 hooks and 3 spools and pays a booster and 5 cannonballs.
        recipe = goods->GetCfgCraftById(kBooster);
        ASSERT_TRUE(recipe && recipe->source().size() == 2u);
        SetField(*recipe->source()[0], "count", 5);
        SetField(*recipe->source()[1], "count", 3);
        SetField(*recipe, "craft_time", 60);
        auto rewards = recipe->reward();
        rewards.push_back(goods->GetCfgRewardsById(1));
        SetRefs(*recipe, "reward", rewards);
        PlayerManager::Instance()->SetPlayerLevel(10);
        FuncOpenManager::Instance()->CheckAllFuncBtnByUpdate();
        UIManager* ui = UIManager::Instance();
        eng::Button* button = ui->FeatureButton(GameData::E_Activity::Craft);
        ASSERT_NE(button, nullptr);
        ASSERT_TRUE(button->gameObject()->activeInHierarchy());
        ASSERT_TRUE(button->Click());
        game::drive::Frames(2);
        eng::Object* o = eng::Object::Find("CraftDialog");
        ASSERT_TRUE(o && o->activeInHierarchy());
        dialog = o->GetComponent<CraftDialog>();
        bar = dialog->BarOf(kBooster);
        ASSERT_NE(bar, nullptr);
    }
    void Stock(int id, double n) { goods->GetUserGoodsById(id)->count = eng::BigNumber(n); }
    double Owned(int id) { return goods->GetUserGoodsById(id)->count.ToDouble(); }
    GoodsManager::CraftPtr Order() { return goods->GetSaveCraftById(kBooster); }
    double Now() const { return Utility::TimeRelate::GetCurrentTimeInSeconds(); }
    template <class C>
    static bool Shown(const eng::Ref<C>& c) {
        if constexpr (std::is_same_v<C, eng::Object>)
            return c->activeInHierarchy();
        else
            return c->gameObject()->activeInHierarchy();
    }
    SourceItemGo* Cell(int i) {
        // The cells in place now (those taken away are hidden until the frame's end).
        std::vector<SourceItemGo*> cells;
        for (SourceItemGo* c : bar->SourceParent->GetComponentsInChildren<SourceItemGo>(true))
            if (c->gameObject()->activeSelf() && !c->gameObject()->isDestroyed()) cells.push_back(c);
        return i < static_cast<int>(cells.size()) ? cells[static_cast<size_t>(i)] : nullptr;
    }

    GameHarness h;
    GoodsManager* goods = nullptr;
    std::shared_ptr<C_Craft> recipe;
    CraftDialog* dialog = nullptr;
    CraftBar* bar = nullptr;
};

// A material's count reads as every count of the game: the owned amount whole and grouped (a
// depot's fish count is seldom whole), then the need, with no item id in front.
TEST_F(CraftList, MaterialCountsReadAsTheGameWritesCounts) {
    struct Case {
        double owned;
        const char* text;
    };
    for (const Case& c : {Case{2, "2/3"}, Case{71.0901534467033, "71/3"}, Case{12345, "12,345/3"},
                          Case{1500000, "1,500K/3"}}) {
        SCOPED_TRACE(c.owned);
        Stock(kSpool, c.owned);
        bar->InitData(1);
        ASSERT_NE(Cell(1), nullptr);
        EXPECT_EQ(Cell(1)->ItemCount->text(), c.text);
    }
    // The first recipe takes sprats from the depot.
    DepotFishPtr sprat = GameSaveAndLoadManager::Instance()->GetDepotFishById(1);
    sprat->fishCount = eng::BigNumber(71.0901534467033);
    bar->InitData(0);
    SourceItemGo* fish = nullptr;
    for (int i = 0; Cell(i); ++i)
        if (Cell(i)->source && Cell(i)->source->type() == GameData::E_Source::Fish) fish = Cell(i);
    ASSERT_NE(fish, nullptr);
    EXPECT_EQ(fish->ItemCount->text(),
              "71/" + ToStringWithComma(eng::BigNumber(fish->source->count()), false));
}

TEST_F(CraftList, StartsOnlyWithEveryMaterialSpeedsUpClaimsEveryRowAndStartsAgain) {
    // 5 hooks and 2 spools: nothing is taken, nothing starts, the tap is logged.
    Stock(kHook, 5);
    Stock(kSpool, 2);
    bar->InitData(1);
    EXPECT_TRUE(Shown(bar->craftBtn));
    ASSERT_NE(Cell(1), nullptr);
    EXPECT_EQ(Cell(1)->ItemCount->text(), "2/3");
    EXPECT_EQ(Cell(1)->ItemCount->color(), (eng::Color{1, 0, 0, 1}));
    {
        eng::log::Capture log;
        ASSERT_TRUE(bar->craftBtn->Click());
        EXPECT_TRUE(log.Contains("CraftGoods"));
    }
    EXPECT_EQ(Order()->craftState, 0);
    EXPECT_EQ(Owned(kHook), 5);
    EXPECT_EQ(Owned(kSpool), 2);

    // With 3 spools the start takes both, refreshes the cells and shows the countdown.
    Stock(kSpool, 3);
    bar->InitData(1);
    EXPECT_EQ(Cell(1)->ItemCount->color(), (eng::Color{0, 1, 0, 1}));
    const std::string before = Cell(0)->ItemCount->text();
    ASSERT_TRUE(bar->craftBtn->Click());
    EXPECT_EQ(Owned(kHook), 0);
    EXPECT_EQ(Owned(kSpool), 0);
    EXPECT_NE(Cell(0)->ItemCount->text(), before);
    EXPECT_EQ(Cell(0)->ItemCount->color(), (eng::Color{1, 0, 0, 1}));
    EXPECT_EQ(Order()->craftState, 1);
    EXPECT_DOUBLE_EQ(Order()->endTime, Now() + 60);
    EXPECT_TRUE(Shown(bar->ProgressParent));
    EXPECT_FALSE(Shown(bar->SourceParent));
    EXPECT_TRUE(Shown(bar->speedUpBtn));
    EXPECT_FALSE(Shown(bar->craftBtn));
    EXPECT_EQ(bar->sliderCount->text(), Utility::TimeRelate::RevertSecondToString(60));

    // A second before the end it still crafts.
    Order()->endTime = Now() + 1;
    bar->CraftTime();
    EXPECT_EQ(Order()->craftState, 1);
    EXPECT_EQ(bar->sliderCount->text(), "01s");
    // An order never waits longer than its own craft time, whatever the clock did.
    Order()->endTime = Now() + 3600;
    EXPECT_DOUBLE_EQ(Order()->endTime, Now() + 60);
    Order()->endTime = Now() + 60;  // a speed-up takes 30 s off
    ASSERT_TRUE(bar->speedUpBtn->Click());
    EXPECT_DOUBLE_EQ(Order()->endTime, Now() + 60 - 30);
    EXPECT_EQ(Order()->craftState, 1);
    Order()->endTime = Now() + 20;
    ASSERT_TRUE(bar->speedUpBtn->Click());
    EXPECT_EQ(Order()->craftState, 2);
    EXPECT_TRUE(Shown(bar->rewardBtn));
    EXPECT_FALSE(Shown(bar->ProgressParent));
    EXPECT_TRUE(Shown(bar->SourceParent));

    // The claim credits both rows at once, and their icons land 0.75 s later.
    const double boosters = Owned(kBoosterGoods), balls = Owned(kCannonball);
    ASSERT_TRUE(bar->rewardBtn->Click());
    EXPECT_EQ(Owned(kBoosterGoods), boosters + 1);
    EXPECT_EQ(Owned(kCannonball), balls + 5);
    EXPECT_EQ(Order()->craftState, 0);
    EXPECT_EQ(Order()->craftCount, 1);
    EXPECT_TRUE(Shown(bar->craftBtn));
    EXPECT_FALSE(bar->rewardBtn->Click());  // hidden: a second claim pays nothing
    EXPECT_EQ(Owned(kBoosterGoods), boosters + 1);
    game::drive::Wait(0.8);

    // And it starts again at once.
    Stock(kHook, 5);
    Stock(kSpool, 3);
    ASSERT_TRUE(bar->craftBtn->Click());
    EXPECT_EQ(Order()->craftState, 1);
}

TEST_F(CraftList, TheBarFollowsTheWallClockAndStaysWithinItsEnds) {
    Stock(kHook, 5);
    Stock(kSpool, 3);
    ASSERT_TRUE(bar->craftBtn->Click());
    // A clock set back: the bar stays at 0 and the time shows no minus.
    Order()->endTime = Now() + 500;
    bar->CraftTime();
    EXPECT_FLOAT_EQ(bar->slider->value(), 0.0f);
    EXPECT_EQ(bar->sliderCount->text().find('-'), std::string::npos);
    // Halfway.
    Order()->endTime = Now() + 30;
    bar->CraftTime();
    EXPECT_NEAR(bar->slider->value(), 0.5f, 0.02f);
    // At exactly its end time it is ready.
    Order()->endTime = Now();
    bar->CraftTime();
    EXPECT_EQ(Order()->craftState, 2);
    EXPECT_TRUE(Shown(bar->rewardBtn));
    EXPECT_FALSE(bar->countdownRunning());
    // Claimed and started again for the clock case below.
    ASSERT_TRUE(bar->rewardBtn->Click());
    Stock(kHook, 5);
    Stock(kSpool, 3);
    ASSERT_TRUE(bar->craftBtn->Click());
    // The wall clock moves two minutes ahead while the bar shows: one second later it is ready.
    Order()->endTime = Now() + 60;
    bar->CraftTime();
    game::AdvanceWallClock(120);
    game::drive::Wait(1.0);
    EXPECT_EQ(Order()->craftState, 2);
    EXPECT_TRUE(Shown(bar->rewardBtn));
    EXPECT_FALSE(bar->countdownRunning());
}

TEST_F(CraftList, ABarReusedForAnIdleRecipeShowsItsMaterialsAndCraftButton) {
    Stock(kHook, 5);
    Stock(kSpool, 3);
    ASSERT_TRUE(bar->craftBtn->Click());
    ASSERT_TRUE(Shown(bar->ProgressParent));
    bar->InitData(0);  // the cannonball recipe, idle
    EXPECT_EQ(bar->cfgCraft->id(), 1);
    EXPECT_FALSE(Shown(bar->ProgressParent));
    EXPECT_TRUE(Shown(bar->SourceParent));
    EXPECT_TRUE(Shown(bar->craftBtn));
    EXPECT_FALSE(Shown(bar->speedUpBtn));
    EXPECT_FALSE(bar->countdownRunning());
    game::drive::Frames(1);
    EXPECT_EQ(bar->SourceParent->GetComponentsInChildren<SourceItemGo>(true).size(), 2u);
    // A row index without a recipe leaves the bar as it was.
    eng::log::Capture log;
    bar->InitData(99);
    EXPECT_TRUE(log.Contains("itemData null: "));
    EXPECT_EQ(bar->cfgCraft->id(), 1);
}

TEST_F(CraftList, TwoTapsOnAMaterialWithinItsBubbleTimeShowItOnce) {
    SourceItemGo* cell = Cell(0);
    ASSERT_NE(cell, nullptr);
    EXPECT_FALSE(Shown(cell->bubbleGo));
    ASSERT_TRUE(cell->SourceBtn->Click());
    EXPECT_TRUE(Shown(cell->bubbleGo));
    game::drive::Wait(1.0);
    ASSERT_TRUE(cell->SourceBtn->Click());  // ignored: the bubble still shows
    game::drive::Wait(0.6);
    EXPECT_FALSE(Shown(cell->bubbleGo));
    EXPECT_FALSE(cell->isShowToast);
    ASSERT_TRUE(cell->SourceBtn->Click());
    EXPECT_TRUE(Shown(cell->bubbleGo));
}

}  // namespace
