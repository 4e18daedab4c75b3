// The delivery truck's record on a fake wall clock: its choices and re-draws, loading, the trip
// and its checks, the collect, and a start with fish that left the depot after loading.
#include <gtest/gtest.h>

#include "data/state/FuncOpenManager.h"
#include "data/state/RewardRoad.h"
#include "tasks/DailyTruckManager.h"
#include "tests/data/StateFixture.h"

namespace {

using namespace statefixture;
using Truck = DailyTruckManager;
using State = Truck::E_progressState;

// The game runs from SetUp, but the truck is added by StartTruck, because its InitData draws the
// choices from the depot: a test has to stock its fish first. After that, time moves only through
// the clock and the truck looks at it only when Tick, a frame or a direct call makes it, so each
// boundary can be hit to the second.
class TruckTest : public StateTest {
  protected:
    void ChangeTables(TableJson& t) override {
        // Prices are written as text: fish 1 sells for 10, fish 3 for 30, fish 6 for 60.
        for (int id = 1; id <= 6; ++id) t.Row_<C_Fish>(id)["_Price"] = std::to_string(10 * id);
        // The depot level's weight is a percentage: level 1 gives 0, level 3 gives 20, level 5
        // gives 40. Fish start at level 1, so prices are free of it unless a test raises the
        // level.
        for (int lv = 1; lv <= 5; ++lv) t.Row_<C_Fish_Level>(lv)["_Fish_weight"] = 10.0 * (lv - 1);
    }
    void SetUp() override {
        StateTest::SetUp();
        StartGame();
    }
    void Stock(int fishId, double count) { RewardRoad::CreditFish(User_RewardStuff(fishId, 99, count)); }
    // Call it again after Restart, so that truck and rec() refer to the newly added component and
    // its loaded record.
    Truck* StartTruck() {
        truck = eng::Object::Find("managers")->AddComponent<Truck>();
        truck->InitData();
        return truck;
    }
    // Posts the event by hand without moving the clock, so a test decides separately what time it
    // is and when the truck notices.
    void Tick() { TimeManager::Instance()->PostEvent("DailyTruck", 1); }
    double Now() const { return clock->UtcSeconds(); }
    // The live record, not a copy; StartTruck must have run, since truck is null before it.
    Truck::SaveUser_DailyTruck& rec() { return truck->saveDailyTruckList; }
    eng::BigNumber Depot(int fishId) const { return saves->GetDepotFishCountById(fishId); }

    Truck* truck = nullptr;
};

// The draw at load leaves resourceRefreshTime at 0, which is long past on any wall clock, so the
// first tick draws once more and sets the real time.
TEST_F(TruckTest, AFreshInstallDrawsAtLoadAndAgainAtTheFirstTick) {
    Stock(1, 100);
    Stock(2, 50);
    StartTruck();
    EXPECT_EQ(rec().progressState, State::NotStart);
    EXPECT_FALSE(rec().UserDailyTruckResList.empty());
    EXPECT_DOUBLE_EQ(rec().resourceRefreshTime, 0);
    ASSERT_EQ(rec().UserDailyTruckTargetList.size(), 5u);
    // State 0 is an open, empty slot and -1 a locked one: a new record has one slot to load and
    // four to unlock.
    const int states[] = {0, -1, -1, -1, -1};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(rec().UserDailyTruckTargetList[static_cast<size_t>(i)]->taregetId, i);
        EXPECT_EQ(rec().UserDailyTruckTargetList[static_cast<size_t>(i)]->state, states[i]);
    }
    // An ordered parse keeps the keys as they were written; the default json type would sort them
    // and the comparison below could not check their order.
    auto stored = nlohmann::ordered_json::parse(Stored("save_daily_truck"));
    std::vector<std::string> keys;
    for (auto& [k, v] : stored.items()) keys.push_back(k);
    EXPECT_EQ(keys,
              (std::vector<std::string>{"progressTime", "resourceRefreshTime", "earning", "progressState",
                                        "UserDailyTruckTargetList", "UserDailyTruckResList"}));
    EXPECT_TRUE(stored["UserDailyTruckTargetList"][0].contains("taregetId"));

    // Added after the load, so the posts counted below come from ticks alone.
    BusListener* bus = eng::Object::Find("managers")->AddComponent<BusListener>();
    bus->Listen(ActionEnums::ActionID::UpdateTruckResourceFish);
    Tick();
    EXPECT_DOUBLE_EQ(rec().resourceRefreshTime, Now() + 7200);
    ASSERT_EQ(bus->posts.size(), 1u);
    EXPECT_EQ(bus->posts[0].Get<int>(0), -1);

    // The next re-draw comes at exactly its time, not a second before.
    const double due = rec().resourceRefreshTime;
    // The re-draw is due at its exact second, unlike the end of a trip, which needs the clock to
    // be past its time.
    clock->Set(due - 1);
    Tick();
    EXPECT_EQ(bus->posts.size(), 1u);
    clock->Set(due);
    Tick();
    EXPECT_EQ(bus->posts.size(), 2u);
    EXPECT_DOUBLE_EQ(rec().resourceRefreshTime, due + 7200);

    // A clock set back waits for the stored time.
    clock->Set(due - 3600);
    Tick();
    EXPECT_EQ(bus->posts.size(), 2u);
}

TEST_F(TruckTest, ChoicesComeFromTheStockWithBonusesInStepsOfFive) {
    for (int id = 1; id <= 6; ++id) Stock(id, 10 * id);
    StartTruck();
    // The draw is random, so the limits are checked over many draws rather than one that might
    // pass by luck.
    for (int round = 0; round < 200; ++round) {
        truck->ResetUserSourceItem();
        const auto& choices = rec().UserDailyTruckResList;
        ASSERT_FALSE(choices.empty());
        EXPECT_LE(choices.size(), 6u);
        for (const auto& c : choices) {
            // A choice offers the whole stock of its fish: fish 3 always comes with 30, never a
            // part of it.
            EXPECT_EQ(c->count, Depot(c->fishId));
            EXPECT_GE(c->add, 10);
            EXPECT_LE(c->add, 95);
            // With the two limits above this leaves 10, 15, 20 and so on up to 95.
            EXPECT_EQ(c->add % 5, 0);
        }
    }
}

// With no choices, loading fish 1 finds nothing to load and is ignored, and a start with no loaded
// slot leaves the truck at home.
TEST_F(TruckTest, AnEmptyDepotGivesNoChoicesAndNothingLoads) {
    StartTruck();
    EXPECT_TRUE(rec().UserDailyTruckResList.empty());
    truck->PutOnTargetItem(1);
    EXPECT_EQ(truck->GetTargetCount(), 0);
    truck->StartTruckProgress();
    EXPECT_EQ(rec().progressState, State::NotStart);
}

TEST_F(TruckTest, TheTripRunsEndsJustAfterItsTimeAndPaysTheEarningFixedAtItsStart) {
    // The only fish in stock, so any choice drawn has to be this one.
    Stock(3, 100);
    StartTruck();
    Tick();
    ASSERT_TRUE(truck->GetTruckSourceItemByFishId(3));
    truck->PutOnTargetItem(3);
    ASSERT_EQ(truck->GetTargetCount(), 1);
    // The choice stays listed after loading, so its bonus can still be read. With a bonus of 20
    // the load is worth 30 * 100 * 120 / 100 = 3600.
    const auto choice = truck->GetTruckSourceItemByFishId(3);
    // Fish 3 at depot level 1 (weight 0): 30 a fish with the choice's bonus.
    const double price = 30.0 * 100 * (100 + choice->add) / 100;
    EXPECT_NEAR(truck->GetTargetPrice().ToDouble(), price, 1e-6);
    EXPECT_EQ(Depot(3), eng::BigNumber(100));  // loading leaves the depot alone

    truck->StartTruckProgress();
    EXPECT_EQ(rec().progressState, State::Progress);
    // The record holds the end of the trip, eight hours from now, not the time remaining.
    EXPECT_DOUBLE_EQ(rec().progressTime, Now() + 28800);
    EXPECT_NEAR(rec().earning.ToDouble(), price, 1e-6);
    // The fish leave the depot here, at the start, and not at the loading.
    EXPECT_EQ(Depot(3), eng::BigNumber(0));
    // Nothing waits to be collected while the truck is away; the same question turns false once
    // the trip has ended.
    EXPECT_TRUE(FuncOpenManager::IsAllActRewardClaimed(GameData::E_Activity::DailyTruck));

    const double end = rec().progressTime;
    // At exactly the stored time the trip is still running; half a second later the tick ends it.
    clock->Set(end);
    Tick();
    EXPECT_EQ(rec().progressState, State::Progress);
    clock->Set(end + 0.5);
    Tick();
    EXPECT_EQ(rec().progressState, State::Enable);
    EXPECT_FALSE(FuncOpenManager::IsAllActRewardClaimed(GameData::E_Activity::DailyTruck));

    const eng::BigNumber coins = CurrencyManager::saveUserCurrency.Coins;
    truck->GetRewards({});
    EXPECT_NEAR((CurrencyManager::saveUserCurrency.Coins - coins).ToDouble(), price, 1e-6);
    // The collect clears the earning and returns the truck home with its slot open and empty,
    // which is why a second collect has nothing to pay.
    EXPECT_EQ(rec().progressState, State::NotStart);
    EXPECT_TRUE(rec().earning.IsZero());
    EXPECT_EQ(truck->GetTargetCount(), 0);
    EXPECT_EQ(rec().UserDailyTruckTargetList[0]->state, 0);
    // A second collect pays nothing.
    truck->GetRewards({});
    EXPECT_NEAR((CurrencyManager::saveUserCurrency.Coins - coins).ToDouble(), price, 1e-6);
}

TEST_F(TruckTest, TheFrameCheckEndsADueTripBetweenTicks) {
    Stock(1, 10);
    StartTruck();
    truck->PutOnTargetItem(1);
    truck->StartTruckProgress();
    clock->Set(rec().progressTime + 1);
    // Leaves less on the countdown than the next frame lasts: 0.05 minus 0.1 falls below zero, so
    // the check runs within that frame, without a Tick, and then starts a full interval again.
    truck->checkTime = 0.05f;
    Frame(0.1);
    EXPECT_EQ(rec().progressState, State::Enable);
    EXPECT_FLOAT_EQ(truck->checkTime, Truck::CheckInterval);
}

TEST_F(TruckTest, TenHoursAwayGivesEnableAtTheFirstTickAndNewChoicesOnlyAfterTheCollect) {
    Stock(1, 100);
    Stock(2, 100);
    StartTruck();
    Tick();
    // Which fish comes first is up to the draw, so the test loads whatever was offered.
    truck->PutOnTargetItem(rec().UserDailyTruckResList[0]->fishId);
    truck->StartTruckProgress();
    // A copy, since the record's own list may be replaced by a later draw.
    const auto choicesBefore = rec().UserDailyTruckResList;
    // New stock that would be eligible for a draw, arriving while the old choices must stay.
    Stock(4, 500);
    // Ten hours pass both the eight-hour trip and the two-hour re-draw, so the tick finds both due
    // and must only end the trip.
    clock->Advance(36000);
    Tick();
    EXPECT_EQ(rec().progressState, State::Enable);
    EXPECT_EQ(rec().UserDailyTruckResList, choicesBefore);
    // An ended but uncollected trip holds back the re-draw on later ticks too.
    Tick();
    EXPECT_EQ(rec().UserDailyTruckResList, choicesBefore);
    truck->GetRewards({});
    EXPECT_EQ(rec().UserDailyTruckResList, choicesBefore);  // the collect draws nothing
    Tick();
    EXPECT_NE(rec().UserDailyTruckResList, choicesBefore);
    // Counted from the tick that drew, not from the time that was missed.
    EXPECT_DOUBLE_EQ(rec().resourceRefreshTime, Now() + 7200);
}

TEST_F(TruckTest, ABackwardClockKeepsTheTripRunning) {
    Stock(1, 10);
    StartTruck();
    truck->PutOnTargetItem(1);
    truck->StartTruckProgress();
    // The end is stored as a wall time, so a day back makes the wait 86400 + 28800 seconds; the
    // trip neither ends nor starts over.
    clock->Advance(-86400);
    Tick();
    EXPECT_EQ(rec().progressState, State::Progress);
}

TEST_F(TruckTest, TheStartTakesAndPricesOnlyTheFishStillInTheDepot) {
    Stock(2, 100);
    StartTruck();
    truck->PutOnTargetItem(2);
    // Kept from the slot, because the bonus fixed at loading still applies to the smaller load.
    const int add = rec().UserDailyTruckTargetList[0]->add;
    ASSERT_EQ(rec().UserDailyTruckTargetList[0]->count, eng::BigNumber(100));
    ASSERT_TRUE(saves->CheckAndReduceDepotFish(2, 40));  // sold elsewhere after loading

    truck->StartTruckProgress();
    EXPECT_EQ(rec().progressState, State::Progress);
    // The start cuts the slot's count to what the depot holds, 60 of 100, and prices that. With a
    // bonus of 10 it earns 20 * 60 * 110 / 100 = 1320.
    EXPECT_EQ(rec().UserDailyTruckTargetList[0]->count, eng::BigNumber(60));
    EXPECT_EQ(Depot(2), eng::BigNumber(0));
    EXPECT_NEAR(rec().earning.ToDouble(), 20.0 * 60 * (100 + add) / 100, 1e-6);
}

TEST_F(TruckTest, AStartWithEveryLoadedFishGoneChangesNothingAndEmptiesTheSlot) {
    Stock(2, 100);
    // In stock but not loaded: the start must not take it in place of the missing fish.
    Stock(5, 30);
    StartTruck();
    truck->PutOnTargetItem(2);
    ASSERT_TRUE(saves->CheckAndReduceDepotFish(2, 100));
    truck->StartTruckProgress();
    EXPECT_EQ(rec().progressState, State::NotStart);
    EXPECT_DOUBLE_EQ(rec().progressTime, 0);
    EXPECT_TRUE(rec().earning.IsZero());
    EXPECT_EQ(rec().UserDailyTruckTargetList[0]->state, 0);
    // A fish id of 0 marks the slot as empty, so another fish can be loaded.
    EXPECT_EQ(rec().UserDailyTruckTargetList[0]->fishId, 0);
    EXPECT_EQ(Depot(5), eng::BigNumber(30));
}

TEST_F(TruckTest, TheDepotLevelPricesALoadUntilItsStart) {
    Stock(1, 10);
    StartTruck();
    truck->PutOnTargetItem(1);
    const int add = rec().UserDailyTruckTargetList[0]->add;
    saves->GetDepotFishById(1)->level = 3;  // weight 20
    // Weight and bonus are added before they multiply the price: with a bonus of 10 that is 100 *
    // 130 / 100 = 130, not 100 * 1.2 * 1.1 = 132.
    EXPECT_NEAR(truck->GetTargetPrice().ToDouble(), 10.0 * 10 * (120 + add) / 100, 1e-6);
    truck->StartTruckProgress();
    // Raised after the start, when the earning is already fixed; the price must not follow.
    saves->GetDepotFishById(1)->level = 5;
    EXPECT_NEAR(rec().earning.ToDouble(), 10.0 * 10 * (120 + add) / 100, 1e-6);
}

TEST_F(TruckTest, SlotsUnlockInOrderAndSpeedUpsShortenOrEndTheTrip) {
    Stock(1, 10);
    StartTruck();
    // Slot 0 is open from the beginning, so the first unlock gives slot 1; three more open 2 to 4
    // and a further one returns null.
    EXPECT_EQ(truck->UnLockDailyTruckSlot()->taregetId, 1);
    for (int i = 0; i < 3; ++i) truck->UnLockDailyTruckSlot();
    EXPECT_EQ(truck->UnLockDailyTruckSlot(), nullptr);

    truck->SpeedUpProgress();  // at home: only the stored time moves
    EXPECT_EQ(rec().progressState, State::NotStart);
    // One second before now rather than now, which counts as past under the strict comparison that
    // ends a trip.
    EXPECT_DOUBLE_EQ(rec().progressTime, Now() - 1);

    truck->PutOnTargetItem(1);
    truck->StartTruckProgress();
    truck->SpeedUpProgressByAd();
    EXPECT_DOUBLE_EQ(rec().progressTime, Now() + 28800 - 1800);
    EXPECT_EQ(rec().progressState, State::Progress);
    // Leaves 1799 seconds, so the ad's 1800 put the end one second behind the clock and the call
    // itself ends the trip, with no Tick.
    clock->Set(rec().progressTime - 1799);
    truck->SpeedUpProgressByAd();
    EXPECT_EQ(rec().progressState, State::Enable);
}

TEST_F(TruckTest, ARestartKeepsTheRecord) {
    Stock(1, 10);
    StartTruck();
    truck->UnLockDailyTruckSlot();
    truck->PutOnTargetItem(1);
    truck->StartTruckProgress();
    const double end = rec().progressTime;
    // The trip's end must come back from the save unchanged; a start that counted eight hours
    // afresh would be caught below.
    Restart();
    StartTruck();
    EXPECT_EQ(rec().progressState, State::Progress);
    EXPECT_DOUBLE_EQ(rec().progressTime, end);
    EXPECT_EQ(rec().UserDailyTruckTargetList[1]->state, 0);
    EXPECT_EQ(rec().UserDailyTruckTargetList[0]->fishId, 1);
}

}  // namespace
