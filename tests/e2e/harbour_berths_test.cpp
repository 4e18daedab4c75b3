// Plays the harbour through the real scenes and the real pointer path: buying, merging, swapping,
// moving, dismantling, buying a berth, and a restart from the same store.
#include <gtest/gtest.h>

#include <memory>

#include "data/config/GameTables.h"
#include "data/state/CurrencyManager.h"
#include "data/state/GameSaveAndLoadManager.h"
#include "data/state/PlayerManager.h"
#include "engine/render/Camera.h"
#include "engine/util/WallClock.h"
#include "framework/ui/UIManager.h"
#include "harbour/ground/GroundManager.h"
#include "harbour/ships/ParkingManager.h"
#include "harbour/ships/ParkingPlaceGo.h"
#include "harbour/ships/PlaneGo.h"
#include "progression/MergePlane.h"
#include "support/GameHarness.h"

namespace {

using E_PlaceState = ParkingEnums::E_PlaceState;

ParkingPlaceGo* Berth(int id) { return ParkingManager::Instance()->GetParkingPlaceGoById(id); }

int LevelOn(int id) {
    ParkingPlaceGo* b = Berth(id);
    PlaneGo* p = b ? b->GetPlaneGo() : nullptr;
    return p && p->planeObject ? p->planeObject->id : -1;
}

eng::Vec2 ScreenOf(eng::Vec3 world) { return eng::Camera::MainWorldToScreen(world); }

void DragBerthTo(int from, eng::Vec3 to) {
    game::drive::Drag(ScreenOf(Berth(from)->HoldPosition()), ScreenOf(to), 0.3);
    game::drive::Wait(0.1);
}

double Coins() { return CurrencyManager::saveUserCurrency.Coins.ToDouble(); }

size_t StoredShips() {
    return GameSaveAndLoadManager::Instance()->userParkingSaveObj.listParkingPlanes.size();
}

}  // namespace

TEST(HarbourBerths, BuyMergeSwapMoveDismantleBuildAndRestart) {
    CurrencyManager::ResetStaticsForPlayMode();
    GameHarness h;
    ASSERT_TRUE(h.StartToHarbour());
    // The loading screen's last fade still takes the pointer for a moment.
    game::drive::Wait(1.5);
    ASSERT_NE(ParkingManager::Instance(), nullptr);
    GameSaveAndLoadManager* save = GameSaveAndLoadManager::Instance();
    ASSERT_NE(save, nullptr);

    // A new player: four usable berths, a level-1 ship on berth 0, the fifth berth waiting.
    for (int i = 0; i < 4; ++i) EXPECT_EQ(Berth(i)->GetState(), E_PlaceState::Normal);
    EXPECT_EQ(LevelOn(0), 1);
    ASSERT_NE(Berth(4), nullptr);
    EXPECT_EQ(Berth(4)->GetState(), E_PlaceState::Locked);

    // Two purchases: the second costs the first price times price_gold_add.
    auto ship1 = PlayerManager::Instance()->GetShopPlaneById(1);
    ASSERT_NE(ship1, nullptr);
    const double p0 = save->GetCoinPrice(1).ToDouble();
    const double c0 = Coins();
    GroundManager::Instance()->ButtonBuyNewPlane(1, false);
    GroundManager::Instance()->ButtonBuyNewPlane(1, false);
    game::drive::Wait(0.2);
    // The raised price is a fraction of a coin off a whole number; the wallet keeps coins to a cent.
    EXPECT_NEAR(c0 - Coins(), p0 + p0 * ship1->price_gold_add(), 0.01);
    EXPECT_NEAR(save->GetCoinPrice(1).ToDouble(), p0 * ship1->price_gold_add() * ship1->price_gold_add(),
                1e-6);
    EXPECT_EQ(LevelOn(1), 1);
    EXPECT_EQ(LevelOn(2), 1);

    // Merge: berth 1 onto berth 2. Nothing changes before 0.45 s; then one level-2 ship.
    const float exp0 = PlayerManager::Instance()->GetTotalExp();
    game::drive::Drag(ScreenOf(Berth(1)->HoldPosition()), ScreenOf(Berth(2)->HoldPosition()), 0.3);
    game::drive::Wait(0.2);
    EXPECT_EQ(StoredShips(), 3u);
    game::drive::Wait(0.4);
    EXPECT_EQ(LevelOn(2), 2);
    EXPECT_EQ(LevelOn(1), -1);
    EXPECT_EQ(StoredShips(), 2u);
    EXPECT_FLOAT_EQ(PlayerManager::Instance()->GetTotalExp() - exp0, 40.f);
    MergePlane* newShip =
        UIManager::Instance()->GetActiveDialogByType<MergePlane>(GameData::E_Activity::MergePlane);
    ASSERT_NE(newShip, nullptr);
    EXPECT_TRUE(newShip->gameObject()->activeInHierarchy());
    EXPECT_EQ(newShip->shownFrom, 1);
    EXPECT_EQ(PlayerManager::Instance()->GetUnlockedPlaneId(), 2);
    // The first level-2 ship opened the new-ship dialog; the player closes it.
    ASSERT_NE(UIManager::Instance(), nullptr);
    EXPECT_TRUE(UIManager::Instance()->IsDialogShowed());
    UIManager::Instance()->CloseAllDialog();

    // Swap: the level-1 ship of berth 0 onto the level-2 ship of berth 2.
    DragBerthTo(0, Berth(2)->HoldPosition());
    game::drive::Wait(0.3);
    EXPECT_EQ(LevelOn(0), 2);
    EXPECT_EQ(LevelOn(2), 1);

    // Move to an empty berth.
    DragBerthTo(2, Berth(1)->HoldPosition());
    game::drive::Wait(0.3);
    EXPECT_EQ(LevelOn(1), 1);
    EXPECT_EQ(LevelOn(2), -1);

    // Dismantle on the bin: half the current coin price comes back at once.
    const double c1 = Coins();
    const double refund = save->GetCoinPrice(1).ToDouble() * 0.5;
    DragBerthTo(1, ParkingManager::Instance()->deleteBin->transform()->position());
    EXPECT_EQ(LevelOn(1), -1);
    EXPECT_NEAR(Coins() - c1, refund, 1e-6);
    EXPECT_EQ(StoredShips(), 1u);

    // Level 2 admits the fifth berth (the level bar releases it); pay and wait out its timer.
    PlayerManager::Instance()->SetPlayerLevel(2);
    ParkingManager::Instance()->ReleasLockParkPlace();
    ASSERT_EQ(Berth(4)->GetState(), E_PlaceState::AD);
    auto row = ParkingManager::GetC_PlayerByMaxPlace(4);
    ASSERT_NE(row, nullptr);
    const double c2 = Coins();
    game::drive::Tap(ScreenOf(Berth(4)->transform()->position()));
    game::drive::Wait(0.1);
    ASSERT_EQ(Berth(4)->GetState(), E_PlaceState::Progress);
    EXPECT_DOUBLE_EQ(c2 - Coins(), row->park_need_price());
    auto clock = std::dynamic_pointer_cast<eng::FakeWallClock>(eng::WallClock::Source());
    ASSERT_NE(clock, nullptr);
    clock->Advance(row->park_need_time() + 1);
    game::drive::Wait(1.2);
    EXPECT_EQ(Berth(4)->GetState(), E_PlaceState::Normal);
    ASSERT_NE(Berth(5), nullptr);

    // Restart from the same store: every ship and berth where it was.
    game::drive::Pause();
    game::drive::Resume();
    const double coinsBefore = Coins();
    CurrencyManager::ResetStaticsForPlayMode();  // the wallet reloads from the store
    ASSERT_TRUE(h.Restart(5));
    EXPECT_DOUBLE_EQ(Coins(), coinsBefore);
    EXPECT_EQ(LevelOn(0), 2);
    for (int i = 1; i < 5; ++i) EXPECT_EQ(LevelOn(i), -1) << i;
    EXPECT_EQ(Berth(4)->GetState(), E_PlaceState::Normal);
    EXPECT_NE(Berth(5), nullptr);
    EXPECT_EQ(StoredShips(), 1u);
}
