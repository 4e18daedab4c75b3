// The delivery truck played through its dialog in the real game: loading choices, unlocking a slot
// by ad, the trip with its shortcuts and countdown, the collect, and the re-draw after it; the
// choice cells as a table. The wall clock is moved by hand.
#include <gtest/gtest.h>

#include <memory>

#include "data/state/CurrencyManager.h"
#include "data/state/FuncOpenManager.h"
#include "data/state/GameSaveAndLoadManager.h"
#include "data/state/PlayerManager.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/util/Concat.h"
#include "engine/util/Random.h"
#include "framework/core/TimeManager.h"
#include "framework/ui/UIManager.h"
#include "framework/ui/UIOutlets.h"
#include "framework/util/Utility.h"
#include "support/GameHarness.h"
#include "support/HarnessAds.h"
#include "tasks/DailyTruckDialog.h"
#include "tasks/DailyTruckManager.h"

namespace {

using Truck = DailyTruckManager;
using State = Truck::E_progressState;
using ID = ActionEnums::ActionID;

class DailyTruck : public ::testing::Test {
  protected:
    void SetUp() override {
        CurrencyManager::ResetStaticsForPlayMode();
        // Rewarded videos are ready and watched to the end.
        h.configureAds = harnessads::RewardedWatched();
        ASSERT_TRUE(h.StartToHarbour());
        truck = Truck::Instance();
        ASSERT_NE(truck, nullptr);
        depot = GameSaveAndLoadManager::Instance();
        for (int fish = 1; fish <= 3; ++fish) SetStock(fish, 100.0 * fish);
        truck->saveDailyTruckList.resourceRefreshTime = 0;
        Tick();  // the first re-draw, over the stocked depot
        // A draw that repeats a position gives fewer choices: draw again until all three show.
        for (int i = 0; i < 200 && rec().UserDailyTruckResList.size() < 3; ++i) truck->ResetUserSourceItem();
        ASSERT_EQ(truck->saveDailyTruckList.UserDailyTruckResList.size(), 3u);
    }
    void SetStock(int fish, double count) {
        DepotFishPtr e = depot->GetDepotFishById(fish);
        e->fishCount = eng::BigNumber(count);
        e->state = 1;
    }
    double Now() const { return Utility::TimeRelate::GetCurrentTimeInSeconds(); }
    void Tick() { TimeManager::Instance()->PostEvent("DailyTruck", 1); }
    void Open() {
        UIManager::Instance()->ShowDailyTruckDialog();
        // Until the talks are built the introduction talk is a placeholder pop-up over the dialog.
        UIManager::Instance()->CloseDialogByType(GameData::E_Activity::PopTalk);
        eng::Object* o = eng::Object::Find("DailyTruckDialog");
        ASSERT_NE(o, nullptr);
        dialog = o->GetComponent<DailyTruckDialog>();
        ASSERT_TRUE(o->activeInHierarchy());
    }
    TruckSourceItem* Choice(int i) { return dialog->sourceItemGoList[static_cast<size_t>(i)].get(); }
    TruckTargetItem* Slot(int i) { return dialog->targetItemGoList[static_cast<size_t>(i)].get(); }
    bool Active(const eng::Ref<eng::Object>& o) { return o->activeSelf(); }
    template <class C>
    bool Active(const eng::Ref<C>& c) {
        return c->gameObject()->activeSelf();
    }
    Truck::SaveUser_DailyTruck& rec() { return truck->saveDailyTruckList; }
    // Moves the trip so that `left` seconds remain and lets the dialog's countdown run.
    void Left(double left) {
        rec().progressTime = Now() + left;
        Tick();
        dialog->UpdateTruckProgressDialog({});
    }

    GameHarness h;
    Truck* truck = nullptr;
    GameSaveAndLoadManager* depot = nullptr;
    DailyTruckDialog* dialog = nullptr;
};

TEST_F(DailyTruck, LoadUnlockStartSpeedUpFinishAndCollect) {
    PlayerManager::Instance()->SetPlayerLevel(5);
    Open();
    EXPECT_TRUE(Active(dialog->DialogDefault));
    EXPECT_FALSE(Active(dialog->DialogProgress));
    EXPECT_EQ(dialog->selectItemText->text(), "Sell 0 Item?");

    // A tap loads the choice; its icon flies 0.25 s into the slot, which shows it when it lands.
    const int fish = Choice(0)->fishId;
    ASSERT_TRUE(Choice(0)->resourceBtn->Click());
    EXPECT_EQ(rec().UserDailyTruckTargetList[0]->fishId, fish);
    EXPECT_FALSE(Active(Slot(0)->targetIcon));
    game::drive::Wait(0.35);
    EXPECT_TRUE(Active(Slot(0)->targetIcon));
    EXPECT_TRUE(Active(Choice(0)->mark));
    EXPECT_EQ(dialog->selectItemText->text(), "Sell 1 Item?");
    EXPECT_EQ(dialog->earningText->text(), "Earning: " + ToStringWithComma(truck->GetTargetPrice(), false));

    // A tap on locked slot 4 plays the unlock ad; the reward opens slot 1.
    const int shows = h.ads->shows(eng::ads::Format::Rewarded);
    ASSERT_TRUE(Slot(4)->targetBtn->Click());
    game::drive::Wait(0.2);
    EXPECT_EQ(h.ads->shows(eng::ads::Format::Rewarded), shows + 1);
    EXPECT_EQ(rec().UserDailyTruckTargetList[1]->state, 0);
    EXPECT_EQ(rec().UserDailyTruckTargetList[4]->state, -1);
    EXPECT_TRUE(Active(Slot(1)->plusGo));

    // Start: the fish leave, the trip view shows with its bar at 0.
    ASSERT_TRUE(dialog->startBtn->Click());
    EXPECT_EQ(rec().progressState, State::Progress);
    EXPECT_TRUE(depot->GetDepotFishCountById(fish).IsZero());
    EXPECT_FALSE(Active(dialog->DialogDefault));
    EXPECT_TRUE(Active(dialog->DialogProgress));
    EXPECT_FALSE(Active(dialog->collectBtn));
    EXPECT_NEAR(dialog->timeSlider->value(), 0.0f, 0.001f);
    EXPECT_EQ(dialog->saleText->text(), "Sale In Progress...");

    struct Case {
        double left;
        const char* ruby;
        const char* ad;
    };
    for (const Case& c : {Case{7 * 3600 + 59 * 60, "40", "-30min"}, Case{59 * 60, "5", "-30min"},
                          Case{1800, "5", "-30min"}, Case{1799, "5", "Free"}}) {
        Left(c.left);
        EXPECT_EQ(dialog->speedUpBtnText->text(), c.ruby) << c.left;
        EXPECT_EQ(dialog->adSpeedUpBtnText->text(), c.ad) << c.left;
        EXPECT_NEAR(dialog->timeSlider->value(), 1.0f - static_cast<float>(c.left) / 28800.0f, 0.001f);
    }

    // A clock set back keeps the bar at its ends and the time text positive.
    Left(40000);
    EXPECT_NEAR(dialog->timeSlider->value(), 0.0f, 0.0001f);
    EXPECT_EQ(dialog->timeText->text().find('-'), std::string::npos);

    // The ad with 1799 s left ends the trip and lights the button's red dot.
    Left(1799);
    EXPECT_TRUE(FuncOpenManager::IsAllActRewardClaimed(GameData::E_Activity::DailyTruck));
    ActionManagerExtension::PostActionEvent(nullptr, ID::AdsDailyTruckSpeedUp, ActionArgs{});
    EXPECT_EQ(rec().progressState, State::Enable);
    EXPECT_FALSE(FuncOpenManager::IsAllActRewardClaimed(GameData::E_Activity::DailyTruck));
    EXPECT_TRUE(Active(dialog->collectBtn));
    EXPECT_TRUE(Active(dialog->coinBar));
    EXPECT_EQ(dialog->saleText->text(), "Ready to collect!");

    // The collect credits at once; the slots empty and the unlocked one stays open.
    const eng::BigNumber earning = rec().earning;
    const eng::BigNumber coins = CurrencyManager::saveUserCurrency.Coins;
    ASSERT_TRUE(dialog->collectBtn->Click());
    EXPECT_NEAR(CurrencyManager::saveUserCurrency.Coins.ToDouble(), (coins + earning).ToDouble(), 1e-6);
    EXPECT_EQ(rec().progressState, State::NotStart);
    EXPECT_EQ(rec().UserDailyTruckTargetList[0]->state, 0);
    EXPECT_EQ(rec().UserDailyTruckTargetList[1]->state, 0);
    EXPECT_TRUE(FuncOpenManager::IsAllActRewardClaimed(GameData::E_Activity::DailyTruck));
    EXPECT_TRUE(Active(dialog->DialogDefault));
}

// A source whose every word is the same: draws at the low or the high end of their range.
class FixedWords : public eng::RandomSource {
  public:
    explicit FixedWords(uint64_t word) : word_(word) {}
    uint64_t Next() override { return word_; }

  private:
    uint64_t word_;
};

TEST_F(DailyTruck, InterstitialsAtAStartWithAHighDrawAndAtEveryCollectAboveLevelFour) {
    int interstitials = 0;
    const auto showInterstitial = UIOutlets::ShowInterstitial;
    UIOutlets::ShowInterstitial = [&] { ++interstitials; };
    struct Case {
        int level;
        uint64_t word;  // the start's draw: 0 at the low end, 99 at the high end
        int atStart, atCollect;
    };
    for (const Case& c : {Case{4, ~0ULL, 0, 0}, Case{5, ~0ULL, 1, 1}, Case{5, 0, 0, 1}}) {
        SCOPED_TRACE(c.level);
        SCOPED_TRACE(c.word);
        for (int fish = 1; fish <= 3; ++fish) SetStock(fish, 100.0 * fish);
        PlayerManager::Instance()->SetPlayerLevel(c.level);
        Open();
        ASSERT_TRUE(Choice(0)->resourceBtn->Click());
        eng::Random::SetSource(std::make_shared<FixedWords>(c.word));
        interstitials = 0;
        ASSERT_TRUE(dialog->startBtn->Click());
        EXPECT_EQ(interstitials, c.atStart);
        eng::Random::ResetSource();
        truck->SpeedUpProgress();
        interstitials = 0;
        ASSERT_TRUE(dialog->collectBtn->Click());
        EXPECT_EQ(interstitials, c.atCollect);
        UIManager::Instance()->CloseAllDialog();
    }
    UIOutlets::ShowInterstitial = showInterstitial;
}

TEST_F(DailyTruck, AReDrawWhileTheLoadingViewShowsRedrawsItFromTheNewChoices) {
    Open();
    ASSERT_TRUE(Choice(0)->resourceBtn->Click());
    game::drive::Wait(0.35);
    // The re-draw falls due with the dialog open: its three posts redraw the view they come from.
    SetStock(4, 400);
    rec().resourceRefreshTime = Now();
    Tick();
    EXPECT_NEAR(rec().resourceRefreshTime, Now() + 7200, 0.01);
    // The re-draw empties the loaded slot.
    EXPECT_EQ(rec().UserDailyTruckTargetList[0]->state, 0);
    const auto& choices = rec().UserDailyTruckResList;
    for (size_t i = 0; i < dialog->sourceItemGoList.size(); ++i) {
        TruckSourceItem* cell = dialog->sourceItemGoList[i].get();
        if (i < choices.size()) {
            EXPECT_EQ(cell->fishId, choices[i]->fishId) << i;
        }
    }
    EXPECT_EQ(dialog->selectItemText->text(), "Sell 0 Item?");
    // The view goes on working: a new choice loads.
    ASSERT_TRUE(Choice(0)->resourceBtn->Click());
    EXPECT_EQ(rec().UserDailyTruckTargetList[0]->fishId, Choice(0)->fishId);
    EXPECT_EQ(dialog->selectItemText->text(), "Sell 1 Item?");
    EXPECT_TRUE(Active(dialog->DialogDefault));
}

TEST_F(DailyTruck, AfterACollectWhoseReDrawPassedTheLoadingViewDrawsAnewAtTenRubies) {
    Open();
    ASSERT_TRUE(Choice(0)->resourceBtn->Click());
    ASSERT_TRUE(dialog->startBtn->Click());
    truck->SpeedUpProgress();
    rec().resourceRefreshTime = Now() - 5;  // passed during the trip
    const auto before = rec().UserDailyTruckResList;
    SetStock(6, 500);
    ASSERT_TRUE(dialog->collectBtn->Click());
    EXPECT_NE(rec().UserDailyTruckResList, before);
    EXPECT_NEAR(rec().resourceRefreshTime, Now() + 7200, 2);
    EXPECT_EQ(dialog->gemRefreshText->text(), "10");
}

TEST_F(DailyTruck, AnAdRewardArrivingAfterTheDialogClosedIsLost) {
    Open();
    UIManager::Instance()->CloseDialogByType(GameData::E_Activity::DailyTruck);
    ActionManagerExtension::PostActionEvent(nullptr, ID::AdsUnlockDailyTruckSlot, ActionArgs{2});
    EXPECT_EQ(truck->GetLockedTargetItem()->taregetId, 1);
}

TEST_F(DailyTruck, ARubyReDrawPaysForTheWindowLeftAndKeepsItsEnd) {
    CurrencyManager::EarnCurrency(CfgGameData::E_Currency::Ruby, 100);
    Open();
    rec().resourceRefreshTime = Now() + 3000;
    const double end = rec().resourceRefreshTime;
    const eng::BigNumber rubies = CurrencyManager::saveUserCurrency.Ruby;
    ASSERT_TRUE(dialog->gemRefreshBtn->Click());
    EXPECT_EQ(CurrencyManager::saveUserCurrency.Ruby, rubies - 5);
    EXPECT_DOUBLE_EQ(rec().resourceRefreshTime, end);
}

TEST_F(DailyTruck, ChoiceCellsShowStockBonusAndEmptiness) {
    Open();
    // Fewer choices than cells: the rest are empty.
    for (int i = 3; i < 8; ++i) {
        EXPECT_LE(Choice(i)->fishId, 0);
        EXPECT_FALSE(Active(Choice(i)->bgGo));
    }
    // A stock below the choice's count shows red and ignores taps; loaded, it unloads by its slot.
    ASSERT_TRUE(Choice(1)->resourceBtn->Click());
    const int fish = Choice(1)->fishId;
    SetStock(fish, 1);
    dialog->UpdateResourceItem(ActionArgs{fish});
    EXPECT_EQ(Choice(1)->countText->color(), (eng::Color{1, 0, 0, 1}));
    EXPECT_EQ(Choice(0)->countText->color(), (eng::Color{0, 1, 0, 1}));
    ASSERT_TRUE(Choice(1)->resourceBtn->Click());
    EXPECT_TRUE(truck->IsFishInTarget(fish));
    ASSERT_TRUE(Slot(0)->targetBtn->Click());
    EXPECT_FALSE(truck->IsFishInTarget(fish));

    struct Bonus {
        int add;
        eng::Color bg;
    };
    TruckSourceItem* cell = Choice(0);
    for (const Bonus& b : {Bonus{10, cell->greenBg}, Bonus{45, cell->greenBg}, Bonus{50, cell->blueBg},
                           Bonus{65, cell->blueBg}, Bonus{70, cell->purpleBg}, Bonus{95, cell->purpleBg}}) {
        truck->GetTruckSourceItemByFishId(cell->fishId)->add = b.add;
        cell->UpdateResourceState();
        EXPECT_EQ(cell->addBg->color(), b.bg) << b.add;
        EXPECT_EQ(cell->addText->text(), eng::Concat("+", std::to_string(b.add), "%"));
    }
}

}  // namespace
