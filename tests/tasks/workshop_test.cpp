// The workshop and its order pop-up played in the real game: opened by its main-screen button, the
// product cells, the pop-up's maximum and number field (typed through the text field), starts and
// the queue behind them, the speed-ups, unlocking by ad, collecting one and all, and the faults the
// screen guards against. The wall clock is moved by hand; recipes are shaped by changing their rows
// in the loaded tables, which the next boot loads afresh.
#include <gtest/gtest.h>

#include <string>

#include "data/state/CurrencyManager.h"
#include "data/state/FuncOpenManager.h"
#include "data/state/GoodsManager.h"
#include "data/state/PlayerManager.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "framework/ui/ItemGo.h"
#include "framework/ui/UIManager.h"
#include "framework/util/Utility.h"
#include "support/GameHarness.h"
#include "support/HarnessAds.h"
#include "tasks/RowEdit.h"
#include "tasks/WorkShopDialog.h"

namespace {

using rowedit::SetField;
using rowedit::SetRefs;

using MakeState = GoodsManager::E_MakeState;
using ID = ActionEnums::ActionID;
constexpr int kWorm = 101, kShrimp = 102;  // worm bait: 2 spools a unit, 120 s
constexpr int kSpool = 12, kHook = 500, kWormGoods = 201, kShrimpGoods = 202;

class WorkShopScreen : public ::testing::Test {
  protected:
    void SetUp() override {
        CurrencyManager::ResetStaticsForPlayMode();
        h.configureAds = harnessads::RewardedWatched();
        ASSERT_TRUE(h.StartToHarbour());
        goods = GoodsManager::Instance();
        ASSERT_NE(goods, nullptr);
        PlayerManager::Instance()->SetPlayerLevel(10);
        FuncOpenManager::Instance()->CheckAllFuncBtnByUpdate();
    }
    void Open() {
        UIManager* ui = UIManager::Instance();
        eng::Button* button = ui->FeatureButton(GameData::E_Activity::WorkShop);
        ASSERT_TRUE(button && button->gameObject()->activeInHierarchy());
        ASSERT_TRUE(button->Click());
        game::drive::Frames(2);
        talkShown = ui->GetActiveDialogByType<BaseUI>(GameData::E_Activity::PopTalk) != nullptr;
        ui->CloseDialogByType(GameData::E_Activity::PopTalk);
        eng::Object* o = eng::Object::Find("WorkShopDialog");
        ASSERT_TRUE(o && o->activeInHierarchy());
        dialog = o->GetComponent<WorkShopDialog>();
        panel = dialog->panel.get();
        pop = dialog->popSource.get();
    }
    void OpenPop(int craft) {
        MakeItemGo* cell = panel->GetMakeItemGo(craft);
        ASSERT_NE(cell, nullptr);
        ASSERT_TRUE(cell->itemBtn->Click());
        ASSERT_TRUE(pop->gameObject()->activeInHierarchy());
    }
    void Stock(int id, double n) { goods->GetUserGoodsById(id)->count = eng::BigNumber(n); }
    double Owned(int id) { return goods->GetUserGoodsById(id)->count.ToDouble(); }
    GoodsManager::MakePtr Slot(int i) { return goods->GetUserMakeByIndex(i); }
    double Now() const { return Utility::TimeRelate::GetCurrentTimeInSeconds(); }
    void SetSlot(int i, MakeState s, int craft, int count, double start = 0, double duration = 0) {
        auto e = Slot(i);
        e->state = s;
        e->craftId = craft;
        e->count = count;
        e->startTime = start;
        e->duration = duration;
    }
    // Types into the pop-up's number field as a player does: a tap on it, the old count erased,
    // the keys, confirm.
    void Type(const std::string& text) {
        eng::Vec2 at;
        ASSERT_TRUE(game::drive::ScreenPointOf("CountInput", at));
        game::drive::Tap(at);
        ASSERT_TRUE(pop->countInput->isFocused());
        while (!pop->countInput->text().empty()) game::drive::PressKey(eng::Key::Backspace);
        game::drive::TypeText(text);
        game::drive::PressKey(eng::Key::Return);
    }
    template <class C>
    static bool Shown(const eng::Ref<C>& c) {
        if constexpr (std::is_same_v<C, eng::Object>)
            return c->activeInHierarchy();
        else
            return c->gameObject()->activeInHierarchy();
    }
    void WatchAd() { game::drive::Wait(0.5); }

    GameHarness h;
    GoodsManager* goods = nullptr;
    WorkShopDialog* dialog = nullptr;
    WorkShopPanel* panel = nullptr;
    PopSource* pop = nullptr;
    bool talkShown = false;
};

TEST_F(WorkShopScreen, OpensWithItsTalkAndItsProductCellsFollowTheStock) {
    Stock(kWormGoods, 4);
    Open();
    EXPECT_TRUE(talkShown);
    ASSERT_EQ(panel->makeList.size(), 5u);
    for (int craft = 101; craft <= 105; ++craft)
        EXPECT_NE(eng::Object::Find("tempItem" + std::to_string(craft)), nullptr) << craft;
    MakeItemGo* worm = panel->GetMakeItemGo(kWorm);
    EXPECT_EQ(worm->countTxt->text(), "4");
    goods->AddUserGoodsCount(kWormGoods, eng::BigNumber(1200));  // elsewhere: the count follows
    EXPECT_EQ(worm->countTxt->text(), "1,204");
    // With no job the group is hidden and the message shows.
    EXPECT_FALSE(Shown(panel->progressParent));
    EXPECT_TRUE(Shown(panel->slotMsgText));
    EXPECT_FALSE(Shown(panel->collectAllBtn));
}

TEST_F(WorkShopScreen, ThePopUpsMaximumFollowsItsScarcestMaterial) {
    auto recipe = goods->GetCfgCraftById(kShrimp);
    const auto sources = recipe->source();
    ASSERT_EQ(sources.size(), 2u);
    SetField(*sources[0], "target_id", kHook);
    SetField(*sources[0], "count", 10);
    SetField(*sources[1], "target_id", kSpool);
    SetField(*sources[1], "count", 2);
    Open();
    struct Case {
        double hooks, spools;
        bool materials;
        int max;
    } cases[] = {
        {25, 3, true, 1}, {25, 0, true, 0}, {0, 100, true, 0}, {1000, 1000, true, 100}, {25, 3, false, 0}};
    for (const Case& c : cases) {
        Stock(kHook, c.hooks);
        Stock(kSpool, c.spools);
        SetRefs(*recipe, "source", c.materials ? sources : std::vector<std::shared_ptr<C_Source>>{});
        OpenPop(kShrimp);
        EXPECT_EQ(pop->GetMaxValue(), c.max) << c.hooks << " " << c.spools;
        EXPECT_EQ(pop->Units(), std::min(1, c.max));
        EXPECT_EQ(pop->itemGoList.size(), c.materials ? 2u : 0u);
        pop->ClosePop();
    }
    // A product with three materials after one with two shows exactly three cells.
    SetRefs(*recipe, "source", sources);
    OpenPop(kShrimp);
    OpenPop(105);
    EXPECT_EQ(pop->itemGoList.size(), 3u);
    EXPECT_EQ(pop->sourceParent->transform()->children().size(), 3u);
    // The pop-up is hidden when the workshop opens again.
    UIManager::Instance()->CloseDialogByType(GameData::E_Activity::WorkShop);
    Open();
    EXPECT_FALSE(pop->gameObject()->activeSelf());
}

TEST_F(WorkShopScreen, TheNumberFieldTakesOnlyWholeCountsWithinTheSlider) {
    Stock(kSpool, 14);  // 7 units of worm bait
    Open();
    OpenPop(kWorm);
    ASSERT_EQ(pop->GetMaxValue(), 7);
    Type("50");
    EXPECT_EQ(pop->countInput->text(), "7");
    EXPECT_EQ(pop->countSlider->value(), 7.0f);
    EXPECT_EQ(pop->timeTxt->text(), Utility::TimeRelate::RevertSecondToString(7 * 120));
    Type("3");
    EXPECT_EQ(pop->Units(), 3);
    EXPECT_EQ(pop->itemGoList[0]->countTxt->text(), "6/14");

    // Typed, the field keeps out what is not a number; handed in whole, the parser refuses it.
    struct Case {
        const char* text;
        int typed, direct;
    } cases[] = {{"nan", 3, 3}, {"inf", 3, 3}, {"0x10", 7, 3}, {"2.5", 3, 3}, {"-3", 0, 0}, {"", 3, 3}};
    for (const Case& c : cases) {
        pop->countSlider->SetValue(3);
        if (*c.text) Type(c.text);
        EXPECT_EQ(pop->countSlider->value(), static_cast<float>(c.typed)) << "typed " << c.text;
        pop->countSlider->SetValue(3);
        eng::log::Capture log;
        pop->ChangeSlider(c.text);
        const float v = pop->countSlider->value();
        EXPECT_EQ(v, static_cast<float>(c.direct)) << c.text;
        EXPECT_EQ(v, std::floor(v));
        EXPECT_TRUE(v >= 0 && v <= 7);
        EXPECT_EQ(log.Contains("Invalid input, please enter a valid number."),
                  c.direct == 3 && *c.text && std::string(c.text) != "2.5");
    }
    // A count of 0 does not start.
    pop->countSlider->SetValue(0);
    ASSERT_TRUE(pop->workBtn->Click());
    EXPECT_EQ(Slot(0)->state, MakeState::Unlocked);
    EXPECT_EQ(Owned(kSpool), 14);
}

TEST_F(WorkShopScreen, StartsQueueSpeedUpByAdAndUnlockSlotsInOrder) {
    Stock(kSpool, 100);
    Open();
    // A tap on the fourth slot while the second to fifth are locked plays the ad for the second.
    const int shows = h.ads->shows(eng::ads::Format::Rewarded);
    ASSERT_TRUE(panel->targetList[3]->targetBtn->Click());
    WatchAd();
    EXPECT_EQ(h.ads->shows(eng::ads::Format::Rewarded), shows + 1);
    EXPECT_EQ(Slot(1)->state, MakeState::Unlocked);
    EXPECT_EQ(Slot(3)->state, MakeState::Locked);
    EXPECT_TRUE(Shown(panel->targetList[1]->plusGo));

    // 20 units: 2400 s; the materials go, the job runs with its countdown and cost.
    OpenPop(kWorm);
    pop->countSlider->SetValue(20);
    const double t0 = Now();
    ASSERT_TRUE(pop->workBtn->Click());
    EXPECT_FALSE(pop->gameObject()->activeSelf());
    EXPECT_EQ(Owned(kSpool), 60);
    EXPECT_EQ(Slot(0)->state, MakeState::Progressing);
    EXPECT_EQ(Slot(0)->duration, 2400);
    EXPECT_TRUE(Shown(panel->progressParent));
    EXPECT_EQ(panel->rubyCount->text(), "40");
    EXPECT_EQ(panel->sliderCount->text(), Utility::TimeRelate::RevertSecondToString(2400));
    EXPECT_TRUE(Shown(panel->targetList[0]->countGo));
    EXPECT_EQ(panel->targetList[0]->targetCount->text(), "20");

    // A second order waits behind it.
    OpenPop(kWorm);
    pop->countSlider->SetValue(1);
    ASSERT_TRUE(pop->workBtn->Click());
    EXPECT_EQ(Slot(1)->state, MakeState::InUse);
    EXPECT_DOUBLE_EQ(Slot(1)->startTime, t0 + 2400);
    // No slot is left: the pop-up offers no start.
    OpenPop(kWorm);
    EXPECT_FALSE(Shown(pop->workBtn));
    EXPECT_TRUE(Shown(pop->slotMsgText));
    pop->ClosePop();

    // The ad takes 1800 s off; with less than 30 minutes left it completes the job and starts the next.
    ASSERT_TRUE(panel->adSpeedUpBtn->Click());
    WatchAd();
    EXPECT_EQ(Slot(0)->duration, 600);
    EXPECT_EQ(Slot(0)->state, MakeState::Progressing);
    ASSERT_TRUE(panel->adSpeedUpBtn->Click());
    WatchAd();
    EXPECT_EQ(Slot(0)->state, MakeState::Progressing);
    EXPECT_EQ(Slot(0)->count, 1);
    EXPECT_EQ(Slot(1)->state, MakeState::Completed);
    EXPECT_EQ(Slot(1)->count, 20);
    EXPECT_TRUE(Shown(panel->collectAllBtn));
    EXPECT_TRUE(Shown(panel->targetList[1]->markGo));
}

TEST_F(WorkShopScreen, TheRubySpeedUpChargesTheWholeNumberItShows) {
    struct Case {
        double duration;
        int cost;
    } cases[] = {{30, 1}, {60, 1}, {90, 2}, {150, 3}, {5 * 3600, 300}, {0, 1}};
    for (const Case& c : cases) EXPECT_EQ(WorkShopPanel::RubyCost(c.duration), c.cost) << c.duration;

    CurrencyManager::EarnCurrency(CfgGameData::E_Currency::Ruby, 10);
    const eng::BigNumber rubies = CurrencyManager::saveUserCurrency.Ruby;
    SetSlot(0, MakeState::Progressing, kWorm, 1, Now() - 10, 90);
    Open();
    EXPECT_EQ(panel->rubyCount->text(), "2");
    ASSERT_TRUE(panel->rubySpeedUpBtn->Click());
    EXPECT_EQ(CurrencyManager::saveUserCurrency.Ruby, rubies - 2);
    EXPECT_EQ(Slot(0)->state, MakeState::Completed);
    // A 5-hour job with 10 minutes left still costs 300.
    SetSlot(0, MakeState::Progressing, kWorm, 150, Now() - 5 * 3600 + 600, 5 * 3600);
    panel->InitData();
    EXPECT_EQ(panel->rubyCount->text(), "300");
}

TEST_F(WorkShopScreen, CollectingPaysTheCountOncePerRewardRowAndCollectAllTakesEverySlot) {
    auto recipe = goods->GetCfgCraftById(kWorm);
    SetRefs(
        *recipe, "reward",
        std::vector<std::shared_ptr<C_Rewards>>{goods->GetCfgRewardsById(6), goods->GetCfgRewardsById(7)});
    goods->UnlockMakeState(1);
    SetSlot(0, MakeState::Completed, kWorm, 5);
    SetSlot(1, MakeState::Completed, kShrimp, 2);
    Open();
    EXPECT_TRUE(Shown(panel->collectAllBtn));
    ASSERT_TRUE(panel->targetList[0]->targetBtn->Click());
    EXPECT_EQ(Owned(kWormGoods), 5);
    EXPECT_EQ(Owned(kShrimpGoods), 5);
    EXPECT_EQ(Slot(0)->state, MakeState::Unlocked);
    game::drive::Wait(0.8);
    EXPECT_EQ(panel->GetMakeItemGo(kWorm)->countTxt->text(), "5");
    EXPECT_EQ(panel->GetMakeItemGo(kShrimp)->countTxt->text(), "5");

    SetSlot(0, MakeState::Completed, kWorm, 1);
    panel->InitData();
    ASSERT_TRUE(panel->collectAllBtn->Click());
    EXPECT_EQ(Owned(kWormGoods), 6);
    EXPECT_EQ(Owned(kShrimpGoods), 8);
    EXPECT_EQ(Slot(0)->state, MakeState::Unlocked);
    EXPECT_EQ(Slot(1)->state, MakeState::Unlocked);
    EXPECT_FALSE(Shown(panel->collectAllBtn));
    // Taps on empty, locked-free and running slots collect nothing.
    ASSERT_TRUE(panel->targetList[0]->targetBtn->Click());
    EXPECT_EQ(Owned(kWormGoods), 6);
}

TEST_F(WorkShopScreen, AStartWithOnlyAFinishedSlotCollectsItAndQueuesIntoIt) {
    SetSlot(0, MakeState::Completed, kShrimp, 2);
    Stock(kSpool, 10);
    Open();
    OpenPop(kWorm);
    EXPECT_TRUE(Shown(pop->workBtn));
    pop->countSlider->SetValue(2);
    ASSERT_TRUE(pop->workBtn->Click());
    EXPECT_EQ(Owned(kShrimpGoods), 2);
    EXPECT_EQ(Owned(kSpool), 6);
    EXPECT_EQ(Slot(0)->state, MakeState::Progressing);
    EXPECT_EQ(Slot(0)->craftId, kWorm);
}

TEST_F(WorkShopScreen, AStartThatCannotBeQueuedTakesNothing) {
    // The only open slot is finished, with a craft the tables no longer have: it stays finished.
    SetSlot(0, MakeState::Completed, 999, 3);
    Stock(kSpool, 10);
    Open();
    OpenPop(kWorm);
    ASSERT_TRUE(Shown(pop->workBtn));
    ASSERT_TRUE(pop->workBtn->Click());
    EXPECT_EQ(Owned(kSpool), 10);
    EXPECT_EQ(Slot(0)->state, MakeState::Completed);
    EXPECT_EQ(Slot(0)->craftId, 999);
    EXPECT_TRUE(Shown(pop->slotMsgText));
    EXPECT_FALSE(Shown(pop->workBtn));
    // Not enough of a material: a toast, nothing taken.
    SetSlot(0, MakeState::Unlocked, 0, 0);
    OpenPop(kWorm);
    pop->countSlider->SetValue(5);
    Stock(kSpool, 9);
    ASSERT_TRUE(pop->workBtn->Click());
    EXPECT_EQ(Owned(kSpool), 9);
    EXPECT_EQ(Slot(0)->state, MakeState::Unlocked);
}

TEST_F(WorkShopScreen, JobsCompleteOnTheClockEachOnceAndTheBarStaysWithinItsEnds) {
    goods->UnlockMakeState(1);
    Open();
    const auto worm = goods->GetCfgCraftById(kWorm);
    ASSERT_TRUE(goods->StartMake(*worm, 1));  // 120 s
    const double t0 = Slot(0)->startTime;
    // A clock set back: the bar stays at 0 and the time shows no minus.
    Slot(0)->startTime = Now() + 100;
    panel->RefreshTimeTick(1);
    EXPECT_FLOAT_EQ(panel->timeSlider->value(), 0.0f);
    EXPECT_EQ(panel->sliderCount->text().find('-'), std::string::npos);
    Slot(0)->startTime = t0;
    // A second before its end the job runs; the first check at its end completes it.
    game::AdvanceWallClock(t0 + 119 - Now());
    goods->CheckMakeListState();
    EXPECT_EQ(Slot(0)->state, MakeState::Progressing);
    panel->RefreshTimeTick(1);
    EXPECT_EQ(panel->sliderCount->text(), "01s");
    game::AdvanceWallClock(t0 + 120 - Now());
    goods->CheckMakeListState();
    EXPECT_EQ(Slot(0)->state, MakeState::Completed);
    EXPECT_FALSE(Shown(panel->progressParent));
    ASSERT_TRUE(panel->collectAllBtn->Click());
    EXPECT_EQ(Owned(kWormGoods), 1);

    // Away for three queued jobs: successive checks complete them in turn, each once.
    goods->UnlockMakeState(2);
    ASSERT_TRUE(goods->StartMake(*worm, 1));
    ASSERT_TRUE(goods->StartMake(*worm, 2));
    ASSERT_TRUE(goods->StartMake(*worm, 3));
    game::AdvanceWallClock(3600);
    for (int i = 0; i < 4; ++i) goods->CheckMakeListState();
    int completed = 0;
    for (int i = 0; i < 5; ++i) completed += Slot(i)->state == MakeState::Completed;
    EXPECT_EQ(completed, 3);
    ASSERT_TRUE(Shown(panel->collectAllBtn));
    ASSERT_TRUE(panel->collectAllBtn->Click());
    EXPECT_EQ(Owned(kWormGoods), 1 + 1 + 2 + 3);
    EXPECT_FALSE(Shown(panel->collectAllBtn));
    panel->CollectAllMark();  // nothing is paid twice
    EXPECT_EQ(Owned(kWormGoods), 7);
}

TEST_F(WorkShopScreen, AnAdRewardArrivingAfterTheDialogClosedIsLost) {
    SetSlot(0, MakeState::Progressing, kWorm, 30, Now(), 3600);
    Open();
    UIManager::Instance()->CloseDialogByType(GameData::E_Activity::WorkShop);
    ActionManagerExtension::PostActionEvent(nullptr, ID::AdsWorkShopSpeedUp, ActionArgs{0});
    ActionManagerExtension::PostActionEvent(nullptr, ID::AdsUnlockWorkshopSlot, ActionArgs{1});
    EXPECT_EQ(Slot(0)->duration, 3600);
    EXPECT_EQ(Slot(1)->state, MakeState::Locked);
}

}  // namespace
