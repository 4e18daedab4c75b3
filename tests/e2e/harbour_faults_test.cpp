// What a kill, a quit or an open dialog must never cost: paid ships, merged ships with their
// experience, refunds, credits still in the air, and a dragged ship's sprites.
#include <gtest/gtest.h>

#include "data/state/CurrencyManager.h"
#include "data/state/GameSaveAndLoadManager.h"
#include "data/state/PlayerManager.h"
#include "engine/core/Object.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/store/Prefs.h"
#include "framework/ui/BaseUI.h"
#include "framework/ui/UIManager.h"
#include "harbour/ground/FxManager.h"
#include "harbour/ground/GroundManager.h"
#include "harbour/ships/ParkingManager.h"
#include "harbour/ships/ParkingPlaceGo.h"
#include "harbour/ships/PlaneGo.h"
#include "support/GameHarness.h"

namespace {

// Cuts the running harbour short at an awkward moment and compares coins, ships and experience
// with what was there before. The restart tests let the game act, end it through KillAndRestart,
// then read the wallet and the berths as the new boot loaded them. Figures taken before the cut
// are kept in plain locals and so outlive the restart, while the managers are asked for again
// through Instance(). The last two tests stay within one run: one tries purchases that must be
// refused, the other opens a dialog during a drag.
class HarbourFaults : public ::testing::Test {
  protected:
    void SetUp() override {
        // The wallet is a class-wide service: a new boot in the same process starts it afresh.
        CurrencyManager::ResetStaticsForPlayMode();
        ASSERT_TRUE(h.StartToHarbour());
        // The loading screen's last fade still takes the pointer for a moment, and the drag test
        // needs its press to reach the ship.
        game::drive::Wait(1.5);
    }
    static ParkingPlaceGo* Berth(int id) { return ParkingManager::Instance()->GetParkingPlaceGoById(id); }
    // Gives -1 for a berth that does not exist, one that is empty, and a ship without its data.
    static int LevelOn(int id) {
        PlaneGo* p = Berth(id) ? Berth(id)->GetPlaneGo() : nullptr;
        return p && p->planeObject ? p->planeObject->id : -1;
    }
    static double Coins() { return CurrencyManager::saveUserCurrency.Coins.ToDouble(); }
    static size_t Ships() {
        return GameSaveAndLoadManager::Instance()->userParkingSaveObj.listParkingPlanes.size();
    }
    // The process dies: only what the stores committed survives.
    void KillAndRestart() {
        // The stores close with no pause or save-all first, so a change held only in memory is
        // gone after the restart and fails the checks that follow.
        eng::Stores::Secure().Close();
        eng::Stores::Plain().Close();
        CurrencyManager::ResetStaticsForPlayMode();  // the wallet reloads from the store
        ASSERT_TRUE(h.Restart(1));
    }
    GameHarness h;
};

TEST_F(HarbourFaults, AKillAfterAPurchaseKeepsTheShipWithThePayment) {
    const double before = Coins();
    GroundManager::Instance()->ButtonBuyNewPlane(1, false);
    game::drive::Wait(2.5);
    const double paid = before - Coins();
    ASSERT_GT(paid, 0);
    KillAndRestart();
    // A payment lost in the kill would give 0 here, with the ship kept for free.
    EXPECT_DOUBLE_EQ(before - Coins(), paid);
    EXPECT_EQ(LevelOn(1), 1);
    // The new player's first ship on berth 0 and the bought one on berth 1.
    EXPECT_EQ(Ships(), 2u);
}

TEST_F(HarbourFaults, AKillAfterAMergeKeepsTheMergedShipWithItsExperience) {
    GroundManager::Instance()->ButtonBuyNewAdPlane(1);
    game::drive::Wait(2.5);  // that placement is written and committed
    // Read once the second ship has landed, so the 40 points checked at the end come from the
    // merge alone.
    const float exp0 = PlayerManager::Instance()->GetTotalExp();
    PlaneGo* dragged = Berth(1)->GetPlaneGo();
    // Set down on berth 0 without a pointer; the ship there is also level 1, and two of level 1
    // make one of level 2.
    dragged->transform()->SetPosition(Berth(0)->HoldPosition());
    dragged->Drop();
    game::drive::Wait(3.0);
    ASSERT_EQ(LevelOn(0), 2);
    KillAndRestart();
    EXPECT_EQ(LevelOn(0), 2);
    EXPECT_EQ(LevelOn(1), -1);
    EXPECT_EQ(Ships(), 1u);
    EXPECT_FLOAT_EQ(PlayerManager::Instance()->GetTotalExp() - exp0, 40.f);
}

TEST_F(HarbourFaults, AKillAfterADismantleKeepsTheRefundWithTheShipGone) {
    GroundManager::Instance()->ButtonBuyNewAdPlane(3);
    game::drive::Wait(2.5);
    // Read after the ship was placed, so the difference below is the refund and nothing else.
    const double before = Coins();
    Berth(1)->GetPlaneGo()->DismantlePlane();
    game::drive::Wait(2.5);
    const double refund = Coins() - before;
    ASSERT_GT(refund, 0);
    KillAndRestart();
    EXPECT_DOUBLE_EQ(Coins() - before, refund);
    EXPECT_EQ(LevelOn(1), -1);
}

TEST_F(HarbourFaults, QuittingWhileTheIconsFlyLosesNoCredit) {
    const double before = Coins();
    FxManager::Instance()->FxGetCurrency(CfgGameData::E_Currency::Coin, eng::BigNumber(777), {0, 0, 0},
                                         FxManager::E_FXType::Fly);
    game::drive::Wait(0.1);
    game::drive::Pause();  // the save-all of the pause path, 0.1 s into the flight
    KillAndRestart();
    // Exactly 777: the icons that never landed cost nothing, and the reload does not credit them a
    // second time.
    EXPECT_DOUBLE_EQ(Coins() - before, 777);
}

TEST_F(HarbourFaults, APurchaseThatCannotBePlacedPaysNothing) {
    // With the first ship on berth 0, these three fill berths 1 to 3 and leave no free place.
    for (int i = 0; i < 3; ++i) GroundManager::Instance()->ButtonBuyNewAdPlane(1);
    ASSERT_TRUE(ParkingManager::Instance()->GetEmptyPlaceList().empty());
    const double before = Coins();
    const double price = GameSaveAndLoadManager::Instance()->GetCoinPrice(1).ToDouble();
    GroundManager::Instance()->ButtonBuyNewPlane(1, false);
    // A berth is freed so that the next two refusals come from the levels 60 and -1, not from lack
    // of room.
    Berth(3)->SetIsEmpty();
    GroundManager::Instance()->ButtonBuyNewPlane(60, false);
    GroundManager::Instance()->ButtonBuyNewPlane(-1, true);
    EXPECT_DOUBLE_EQ(Coins(), before);
    // A refused purchase must leave the price of the next one alone as well.
    EXPECT_DOUBLE_EQ(GameSaveAndLoadManager::Instance()->GetCoinPrice(1).ToDouble(), price);
    EXPECT_EQ(LevelOn(3), -1);
}

TEST_F(HarbourFaults, ADialogOpeningMidDragPutsTheShipAndItsSpritesBack) {
    PlaneGo* ship = Berth(0)->GetPlaneGo();
    const eng::Vec2 from = eng::Camera::MainWorldToScreen(Berth(0)->HoldPosition());
    const eng::Vec2 to = eng::Camera::MainWorldToScreen(Berth(2)->HoldPosition());
    eng::Input::InjectPointerDown(from);
    game::drive::Frames(2);
    eng::Input::InjectPointerMove(to);
    game::drive::Frames(3);
    ASSERT_TRUE(ship->isDragging());
    EXPECT_EQ(ship->planeImage->sortingLayerName(), "MainUI");
    eng::Object* dialog = eng::Object::Create("SomeDialog");
    auto* panel = dialog->AddComponent<BaseUI>();
    // Entered in the manager's list by hand, a bare panel is enough to count as an open dialog and
    // end the drag.
    if (UIManager* ui = UIManager::Instance()) ui->dialogList.emplace_back(panel);
    game::drive::Frames(2);
    EXPECT_EQ(ship->planeImage->sortingLayerName(), "Ground");
    EXPECT_NEAR(ship->transform()->position().x, Berth(0)->HoldPosition().x, 1e-4);
    // The finger lifts over berth 2 only after the drag has been ended; this late release must not
    // move the ship there.
    eng::Input::InjectPointerUp(to);
    game::drive::Frames(2);
    EXPECT_EQ(LevelOn(0), 1);
    EXPECT_EQ(LevelOn(2), -1);
    eng::Destroy(dialog);
}

}  // namespace
