// The berth grid and its berths: growth, the construction timer and its labels, taps, the ad
// speed-up, the highlight while dragging, and the search under a dropped ship.
#include <gtest/gtest.h>

#include <memory>

#include "data/state/AccessData.h"
#include "data/state/CurrencyManager.h"
#include "data/state/GameSaveAndLoadManager.h"
#include "data/state/PlayerManager.h"
#include "engine/ui/Text.h"
#include "engine/util/WallClock.h"
#include "framework/core/ActionEventDispatcher.h"
#include "framework/ui/UIManager.h"
#include "framework/util/Localization.h"
#include "framework/util/Utility.h"
#include "harbour/ground/GroundManager.h"
#include "harbour/ships/ParkingManager.h"
#include "harbour/ships/ParkingPlaceGo.h"
#include "harbour/ships/PlaneGo.h"
#include "progression/PopupSpeedUpDialog.h"
#include "support/GameHarness.h"

namespace {

using E_PlaceState = ParkingEnums::E_PlaceState;

// Drives the berth grid through its life: where berths sit, how one is bought, built, sped up and
// finished, and when the next appears. Most building tests begin with StartBuilding, which takes
// berth 4 from locked to under construction, and then rewrite the stored end time with
// SetRemaining instead of waiting. That end time is a single value, not one per berth, so it has
// to be set after the build has started. A tick, a tap, a refresh or an ad event then makes the
// berth act on it.
class HarbourGrid : public ::testing::Test {
  protected:
    void SetUp() override {
        // The wallet is a class-wide service: a new boot in the same process starts it afresh.
        CurrencyManager::ResetStaticsForPlayMode();
        ASSERT_TRUE(h.StartToHarbour());
        game::drive::Wait(1.5);
        // Kept for the whole test, which works because no test of this fixture restarts the
        // harness.
        grid = ParkingManager::Instance();
    }
    ParkingPlaceGo* Berth(int id) { return grid->GetParkingPlaceGoById(id); }
    // Level 2 admits berth 4; pay for it.
    ParkingPlaceGo* StartBuilding() {
        // The level goes up before the grid is asked to release the berth, since the release
        // depends on it; the berth is then for sale, and the tap pays for it and starts the build.
        PlayerManager::Instance()->SetPlayerLevel(2);
        grid->ReleasLockParkPlace();
        Berth(4)->OnTap();
        return Berth(4);
    }
    // The store holds a moment, not a duration: now plus the seconds wanted. A negative value puts
    // the end in the past, so the build is already due.
    static void SetRemaining(double seconds) {
        AccessData::SetParkingPlaceADEndTime(Utility::TimeRelate::GetCurrentTimeInSeconds() + seconds);
    }
    std::string Label(ParkingPlaceGo* b) { return b->speedUpText->text(); }
    GameHarness h;
    ParkingManager* grid = nullptr;
};

TEST_F(HarbourGrid, BerthsSitSixToARowUnderTheGrid) {
    // Six berths span -2.125 to 2.125, five gaps of 0.85. Berth 17 is the last of the third row
    // (17 / 6 = 2), 0.8 below the row of berth 6.
    EXPECT_FLOAT_EQ(ParkingManager::PlaceLocalPosition(0).x, -2.125f);
    EXPECT_FLOAT_EQ(ParkingManager::PlaceLocalPosition(5).x, 2.125f);
    EXPECT_FLOAT_EQ(ParkingManager::PlaceLocalPosition(6).y, -3.55f);
    EXPECT_FLOAT_EQ(ParkingManager::PlaceLocalPosition(17).y, -4.35f);
    // Exactly between berths 0 and 1 (0.425 from each): the lower id.
    const eng::Vec3 a = Berth(0)->HoldPosition(), b = Berth(1)->HoldPosition();
    // The probe is 0.0001 left of the middle, so berth 0 is nearer by a hair and rounding cannot
    // settle the result.
    EXPECT_EQ(grid->GetNearestPlace({(a.x + b.x) / 2 - 0.0001f, a.y}), Berth(0));
    // Half a unit lower the distance to both is about 0.66 (the root of 0.425² + 0.5²), out of
    // reach of either.
    EXPECT_EQ(grid->GetNearestPlace({(a.x + b.x) / 2, a.y - 0.5f}), nullptr);
}

TEST_F(HarbourGrid, PayingShortOfCoinsLeavesTheBerthForSale) {
    PlayerManager::Instance()->SetPlayerLevel(2);
    grid->ReleasLockParkPlace();
    ASSERT_EQ(Berth(4)->GetState(), E_PlaceState::AD);
    // Ten coins are below the price, so the tap must change neither the berth nor the wallet; a
    // partial payment would show in the last check.
    CurrencyManager::saveUserCurrency.Coins = eng::BigNumber(10);
    Berth(4)->OnTap();
    EXPECT_EQ(Berth(4)->GetState(), E_PlaceState::AD);
    EXPECT_DOUBLE_EQ(CurrencyManager::saveUserCurrency.Coins.ToDouble(), 10);
}

TEST_F(HarbourGrid, WhileABerthIsBuiltNoOtherAppearsAndItsEndBringsTheNext) {
    ParkingPlaceGo* b = StartBuilding();
    ASSERT_EQ(b->GetState(), E_PlaceState::Progress);
    // Level 3 would admit berth 5, so only the build in progress holds it back here.
    PlayerManager::Instance()->SetPlayerLevel(3);
    grid->ReleasLockParkPlace();
    EXPECT_EQ(Berth(5), nullptr);
    // Lowered again so that berth 5 arrives locked rather than for sale when the build ends.
    PlayerManager::Instance()->SetPlayerLevel(2);  // the next berth needs level 3
    SetRemaining(-1);
    // The tick is called directly, so the finish and the arrival of the next berth happen within
    // this call.
    b->OnParkingTimeTick(0);
    EXPECT_EQ(b->GetState(), E_PlaceState::Normal);
    ASSERT_NE(Berth(5), nullptr);
    EXPECT_EQ(Berth(5)->GetState(), E_PlaceState::Locked);
}

TEST_F(HarbourGrid, TheSpeedUpLabelFollowsTheTimeLeft) {
    ParkingPlaceGo* b = StartBuilding();
    struct Case {
        double remaining;
        const char* label;
        bool ad;
    };
    // The edges belong to the lower step: at exactly 1800 s an ad's half hour would cover all that
    // is left, and the label is already the plain one; at exactly 30 s the finish is free and the
    // ad icon goes.
    const Case cases[] = {
        {3000, "-30min", true}, {1800, "Speed Up", true}, {31, "Speed Up", true}, {30, "Free", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.remaining);
        SetRemaining(c.remaining);
        b->UpdatePlaceGoState();
        // Both sides go through the localisation, so the check does not depend on the language in
        // use.
        EXPECT_EQ(Label(b), Localization::Get(c.label));
        EXPECT_EQ(b->adImageGo->activeSelf(), c.ad);
    }
}

TEST_F(HarbourGrid, ATapFinishesForFreeOnlyInTheLastThirtySeconds) {
    ParkingPlaceGo* b = StartBuilding();
    // Half a second above the limit. Cut to whole seconds this would be 30, which the label
    // already counts as free, so the tap must not round down.
    SetRemaining(30.5);
    b->OnTap();
    EXPECT_EQ(b->GetState(), E_PlaceState::Progress);
    auto* speedUp =
        UIManager::Instance()->GetActiveDialogByType<PopupSpeedUpDialog>(GameData::E_Activity::PopupSpeedUp);
    ASSERT_NE(speedUp, nullptr);
    EXPECT_TRUE(speedUp->gameObject()->activeInHierarchy());
    // The pop-up has to know which berth it was opened for.
    EXPECT_EQ(speedUp->PlaceId, b->GetPlaceIndex());
    // The tap opened the speed-up pop-up; the player closes it and taps again.
    if (UIManager* ui = UIManager::Instance()) ui->CloseAllDialog();
    SetRemaining(29.9);
    b->OnTap();
    EXPECT_EQ(b->GetState(), E_PlaceState::Normal);
    EXPECT_NE(Berth(5), nullptr);
}

TEST_F(HarbourGrid, TheAdSpeedUpTakesHalfAnHourOffItsOwnBerthOnly) {
    ParkingPlaceGo* b = StartBuilding();
    SetRemaining(3000);
    b->UpdatePlaceGoState();
    // The argument is the berth the ad was watched for. Berth 4 must ignore an event for berth 3,
    // although the countdown is shared.
    ActionManagerExtension::PostActionEvent(this, ActionEnums::ActionID::AdsAddPlaceSpeedUp, {3});
    EXPECT_NEAR(ParkingPlaceGo::Remaining(), 3000, 1);
    ActionManagerExtension::PostActionEvent(this, ActionEnums::ActionID::AdsAddPlaceSpeedUp, {4});
    // 3000 - 1800 = 1200, with a second's tolerance for time that passes.
    EXPECT_NEAR(ParkingPlaceGo::Remaining(), 1200, 1);
    EXPECT_EQ(b->GetState(), E_PlaceState::Progress);
    EXPECT_EQ(Label(b), Localization::Get("-30min"));  // the tick leaves that label alone
    // 1700 is less than the 1800 taken off, so the end falls 100 s in the past and the build
    // finishes at once.
    SetRemaining(1700);
    ActionManagerExtension::PostActionEvent(this, ActionEnums::ActionID::AdsAddPlaceSpeedUp, {4});
    EXPECT_EQ(b->GetState(), E_PlaceState::Normal);
}

TEST_F(HarbourGrid, ADraggedShipLightsEveryOtherShipOfItsLevel) {
    // The three ships land on berths 1, 2 and 3 as levels 5, 5 and 4, beside the level 1 ship on
    // berth 0. Dragging the one from berth 1 may therefore light berth 2 alone, not its own berth.
    GroundManager::Instance()->ButtonBuyNewAdPlane(5);
    GroundManager::Instance()->ButtonBuyNewAdPlane(5);
    GroundManager::Instance()->ButtonBuyNewAdPlane(4);
    PlaneGo* dragged = Berth(1)->GetPlaneGo();
    dragged->Drag(Berth(1)->HoldPosition());
    EXPECT_FALSE(Berth(1)->isFlashing());
    EXPECT_TRUE(Berth(2)->isFlashing());
    EXPECT_FALSE(Berth(3)->isFlashing());
    EXPECT_FALSE(Berth(0)->isFlashing());
    dragged->Drop();
    for (int i = 0; i < 4; ++i) EXPECT_FALSE(Berth(i)->isFlashing());
}

TEST_F(HarbourGrid, TheGridStopsAtEighteenBerths) {
    auto& list = GameSaveAndLoadManager::Instance()->userParkingSaveObj.ParkingPlaceList;
    // With no berth locked or building, neither can be the reason that nothing more is offered;
    // the limit of 18, three full rows, is what remains.
    for (auto& p : list) p->state = E_PlaceState::Normal;
    // The list's size serves as the next id, so the ids run on without a gap up to 17.
    while (list.size() < 18)
        list.push_back(
            ParkingManager::CreateNewParkPlaceObject(static_cast<int>(list.size()), E_PlaceState::Normal));
    PlayerManager::Instance()->SetPlayerLevel(30);
    EXPECT_EQ(grid->CheckADPlaceObject(), nullptr);
    grid->ReleasLockParkPlace();
    EXPECT_EQ(list.size(), 18u);
}

}  // namespace

TEST_F(HarbourGrid, AClockMovedBackNeverStretchesABuildBeyondItsLength) {
    ParkingPlaceGo* b = StartBuilding();
    ASSERT_EQ(b->GetState(), E_PlaceState::Progress);
    const double length = ParkingManager::GetC_PlayerByMaxPlace(4)->park_need_time();
    ASSERT_GT(length, 0);
    game::drive::Wait(2);
    auto clock = std::dynamic_pointer_cast<eng::FakeWallClock>(eng::WallClock::Source());
    ASSERT_TRUE(clock);
    // With the end time left as it was, the berth would now have a day more to wait: about length
    // - 2 + 86400 s.
    clock->Advance(-86400);  // the device's clock is set back a day
    game::drive::Wait(1.5);
    EXPECT_LE(ParkingPlaceGo::Remaining(), length);
    EXPECT_GT(ParkingPlaceGo::Remaining(), length - 3) << "what was left, counting down from here";
    // The label shows at most the full length (it is refreshed on the second's tick).
    const auto left = static_cast<int64_t>(ParkingPlaceGo::Remaining());
    // The text may date from the last tick. With 58.6 s left, for example, left is 58 while the
    // label can still show 59.
    const std::string label = b->delayTime->text();
    EXPECT_TRUE(label == Utility::TimeRelate::RevertSecondToString(left) ||
                label == Utility::TimeRelate::RevertSecondToString(left + 1))
        << label;
    // And it finishes within its own length.
    game::drive::Wait(length + 2);
    // The 2 s waited beyond the full length leave room for the tick that completes the berth.
    EXPECT_EQ(b->GetState(), E_PlaceState::Normal);
}
