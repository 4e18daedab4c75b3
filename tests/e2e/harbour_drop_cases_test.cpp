// Where a dropped ship goes: every kind of target at distances inside and outside its radius, in
// the real harbour scene with its real tables.
#include <gtest/gtest.h>

#include <string>

#include "data/state/CurrencyManager.h"
#include "data/state/GameSaveAndLoadManager.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/store/Prefs.h"
#include "engine/util/Json.h"
#include "framework/ui/UIManager.h"
#include "harbour/ground/GroundManager.h"
#include "harbour/ships/ParkingManager.h"
#include "harbour/ships/ParkingPlaceGo.h"
#include "harbour/ships/PlaneGo.h"
#include "harbour/ships/RunSlotManager.h"
#include "support/GameHarness.h"

namespace {

using E_PlaceState = ParkingEnums::E_PlaceState;

class HarbourDrops : public ::testing::Test {
  protected:
    void SetUp() override {
        // The wallet is a class-wide service: a new boot in the same process starts it afresh.
        CurrencyManager::ResetStaticsForPlayMode();
        ASSERT_TRUE(h.StartToHarbour());
    }

    static ParkingPlaceGo* Berth(int id) { return ParkingManager::Instance()->GetParkingPlaceGoById(id); }
    static PlaneGo* ShipOn(int id) { return Berth(id) ? Berth(id)->GetPlaneGo() : nullptr; }
    static int LevelOn(int id) {
        PlaneGo* p = ShipOn(id);
        return p && p->planeObject ? p->planeObject->id : -1;
    }
    static PlaneGo* Put(int berth, int level, bool atSea = false) {
        auto rec = GroundManager::Instance()->CreatePlaneData(level, berth);
        rec->flying = atSea;
        PlaneGo* p = GroundManager::Instance()->SpawnAPlaneGo(rec, Berth(berth), false);
        p->ResetColor();
        return p;
    }
    // Berths 0..3 empty, then the given ships.
    static void Clear() {
        // A merge into a first ship of a level opens the new-ship dialog; close it as a player would.
        if (UIManager* ui = UIManager::Instance()) ui->CloseAllDialog();
        for (int i = 0; i < 4; ++i) Berth(i)->SetIsEmpty();
        game::drive::Frames(2);
    }
    static void DropAt(PlaneGo* p, eng::Vec3 at) {
        p->transform()->SetPosition(at);
        p->Drop();
        game::drive::Frames(1);
    }
    GameHarness h;
};

TEST_F(HarbourDrops, TargetKindsByDistance) {
    // Dragged: level 3 on berth 0. Berth 1 level 3, berth 2 level 4, berth 3 empty, berth 4 locked.
    enum class Want { Merge, Swap, Move, Back, Dismantle, Launch };
    struct Case {
        const char* name;
        int target;  // berth id, or -1 for the bin, -2 for the sea (the launch centre)
        eng::Vec3 offset;
        Want want;
    };
    const Case cases[] = {
        {"same level, on it", 1, {0, 0, 0}, Want::Merge},
        {"same level, 0.49 away", 1, {0, -0.49f, 0}, Want::Merge},
        {"same level, 0.51 away", 1, {0, -0.51f, 0}, Want::Back},
        {"same level, 0.49 away but off the plane", 1, {0, -0.49f, 3}, Want::Merge},
        {"other level, 0.3 away", 2, {0, -0.3f, 0}, Want::Swap},
        {"other level, 0.6 away", 2, {0, -0.6f, 0}, Want::Back},
        {"empty, 0.3 away", 3, {0, -0.3f, 0}, Want::Move},
        {"empty, 0.55 away", 3, {0, -0.55f, 0}, Want::Back},
        {"locked, on it", 4, {0, 0, 0}, Want::Back},
        {"bin, 0.45 away", -1, {0.45f, 0, 0}, Want::Dismantle},
        {"bin, 0.4 away on the plane but 0.53 in depth", -1, {0.4f, 0, 0.35f}, Want::Back},
        {"bin, 0.55 away", -1, {0.55f, 0, 0}, Want::Back},
        {"sea, 5.9 from the centre", -2, {0, -5.9f, 0}, Want::Launch},
        {"sea, 6.1 from the centre", -2, {0, -6.1f, 0}, Want::Back},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Clear();
        PlaneGo* dragged = Put(0, 3);
        Put(1, 3);
        Put(2, 4);
        const double coins = CurrencyManager::saveUserCurrency.Coins.ToDouble();
        eng::Vec3 base;
        if (c.target >= 0)
            base = Berth(c.target)->HoldPosition();
        else if (c.target == -1)
            base = ParkingManager::Instance()->deleteBin->transform()->position();
        else
            base = GroundManager::Instance()->transform()->position();
        DropAt(dragged, base + c.offset);
        game::drive::Wait(0.6);
        switch (c.want) {
            case Want::Merge:
                EXPECT_EQ(LevelOn(1), 4);
                EXPECT_EQ(LevelOn(0), -1);
                break;
            case Want::Swap:
                EXPECT_EQ(LevelOn(2), 3);
                EXPECT_EQ(LevelOn(0), 4);
                break;
            case Want::Move:
                EXPECT_EQ(LevelOn(3), 3);
                EXPECT_EQ(LevelOn(0), -1);
                break;
            case Want::Back:
                EXPECT_EQ(LevelOn(0), 3);
                EXPECT_FALSE(ShipOn(0)->IsAtSea());
                EXPECT_NEAR(ShipOn(0)->transform()->position().y, Berth(0)->HoldPosition().y, 1e-4);
                EXPECT_EQ(LevelOn(1), 3);
                EXPECT_EQ(LevelOn(2), 4);
                break;
            case Want::Dismantle:
                EXPECT_EQ(LevelOn(0), -1);
                EXPECT_GT(CurrencyManager::saveUserCurrency.Coins.ToDouble(), coins);
                break;
            case Want::Launch:
                EXPECT_EQ(LevelOn(0), 3);
                EXPECT_TRUE(ShipOn(0)->IsAtSea());
                break;
        }
        // Whatever happened, the sprites are back on the ground layer.
        for (int i = 0; i < 4; ++i) {
            if (PlaneGo* p = ShipOn(i)) {
                EXPECT_EQ(p->planeImage->sortingLayerName(), "Ground");
            }
        }
    }
}

TEST_F(HarbourDrops, AShipAtSeaIsRecalledOnItsBerthMovedOnAFreeOneAndNeverDismantled) {
    Clear();
    PlaneGo* p = Put(0, 2, true);
    ASSERT_TRUE(p->IsAtSea());
    DropAt(p, ParkingManager::Instance()->deleteBin->transform()->position());
    EXPECT_EQ(LevelOn(0), 2);
    EXPECT_TRUE(p->IsAtSea());
    DropAt(p, Berth(3)->HoldPosition());
    game::drive::Wait(0.3);
    EXPECT_EQ(LevelOn(3), 2);
    EXPECT_TRUE(ShipOn(3)->IsAtSea());
    DropAt(ShipOn(3), Berth(3)->HoldPosition() + eng::Vec3{0.2f, 0, 0});
    EXPECT_FALSE(ShipOn(3)->IsAtSea());
}

TEST_F(HarbourDrops, ARecallCancelsAPendingRelaunch) {
    Clear();
    PlaneGo* p = Put(0, 2, true);
    p->StartFlyInSecond(1);  // loaded as at sea, its relaunch still pending
    DropAt(p, Berth(0)->HoldPosition());
    EXPECT_FALSE(p->IsAtSea());
    game::drive::Wait(1.5);
    EXPECT_FALSE(p->IsAtSea());
}

TEST_F(HarbourDrops, TheMergeWaitLocksBothShips) {
    Clear();
    PlaneGo* a = Put(0, 2);
    PlaneGo* b = Put(1, 2);
    PlaneGo* c = Put(2, 2);
    DropAt(a, Berth(1)->HoldPosition());
    EXPECT_TRUE(a->IsMergeLocked());
    EXPECT_TRUE(b->IsMergeLocked());
    // A third ship of the level can neither take the hidden partner nor light it up.
    DropAt(c, Berth(1)->HoldPosition());
    EXPECT_EQ(LevelOn(2), 2);
    c->Drag(Berth(2)->HoldPosition());
    EXPECT_FALSE(Berth(1)->isFlashing());
    c->Drop();
    // The locked ship ignores a press; launching it is refused too.
    a->OnWorldPointerDown({0, 0, 0});
    EXPECT_FALSE(a->isDragging());
    a->StartFlyInSecond(0);
    game::drive::Wait(0.5);
    EXPECT_EQ(LevelOn(1), 3);
    EXPECT_EQ(LevelOn(0), -1);
    EXPECT_EQ(LevelOn(2), 2);
    EXPECT_EQ(RunSlotManager::Instance()->GetRunningCount(), 0);
}

TEST_F(HarbourDrops, TwoShipsAtSeaMergeAfterBeingCalledBack) {
    Clear();
    PlaneGo* a = Put(0, 5, true);
    a->StartFlyInSecond(5);  // loaded as at sea, relaunch still pending
    Put(1, 5, true);
    DropAt(a, Berth(1)->HoldPosition());
    game::drive::Wait(0.6);
    EXPECT_EQ(LevelOn(1), 6);
    EXPECT_FALSE(ShipOn(1)->IsAtSea());
    game::drive::Wait(5);
    EXPECT_FALSE(ShipOn(1)->IsAtSea());
}

TEST_F(HarbourDrops, LoadKeepsTheFirstShipOfABerthAndStaggersTheShipsAtSea) {
    auto* save = GameSaveAndLoadManager::Instance();
    auto& ships = save->userParkingSaveObj.listParkingPlanes;
    ships.clear();
    auto rec = [](int id, int berth, bool flying) {
        auto r = std::make_shared<User_ParkingPlane>();
        r->id = id;
        r->parkingIndex = berth;
        r->flying = flying;
        return r;
    };
    ships = {rec(3, 1, true), rec(4, 1, false),  rec(2, 0, false),
             rec(6, 2, true), rec(7, 12, false), rec(60, 3, false)};
    save->SaveParkingPlace();
    game::drive::Pause();
    game::drive::Resume();
    ASSERT_TRUE(h.Restart(1));
    auto& loaded = GameSaveAndLoadManager::Instance()->userParkingSaveObj.listParkingPlanes;
    // The four berths are taken: the second ship of berth 1 and the ship of berth 12 (which does
    // not exist) find no free berth and are kept in the stored copy; the level-60 record, which no
    // ship table can show, is purged by the grid.
    ASSERT_EQ(loaded.size(), 3u);
    const auto kept =
        eng::json::Read<SaveParkingObject>(eng::Stores::Secure().GetString("save_parking_list_bad"));
    ASSERT_TRUE(kept.has_value());
    EXPECT_EQ(kept->listParkingPlanes.size(), 6u);
    EXPECT_FALSE(eng::Stores::Notices().empty()) << "the player is told";
    EXPECT_EQ(LevelOn(1), 3);
    EXPECT_EQ(LevelOn(0), 2);
    EXPECT_EQ(LevelOn(2), 6);
    EXPECT_TRUE(ShipOn(1)->IsAtSea());
    EXPECT_TRUE(ShipOn(2)->IsAtSea());
}

}  // namespace

TEST_F(HarbourDrops, AShipStoredOnALockedBerthIsMovedToAFreeOneAndCanBeDragged) {
    // A new harbour: berths 0-3 usable, berth 4 not yet (locked or waiting for its video).
    ASSERT_NE(Berth(4), nullptr);
    ASSERT_NE(Berth(4)->GetState(), E_PlaceState::Normal);
    auto* save = GameSaveAndLoadManager::Instance();
    auto& ships = save->userParkingSaveObj.listParkingPlanes;
    ships.clear();
    auto rec = [](int id, int berth) {
        auto r = std::make_shared<User_ParkingPlane>();
        r->id = id;
        r->parkingIndex = berth;
        return r;
    };
    ships = {rec(2, 0), rec(5, 4)};
    save->SaveParkingPlace();
    ASSERT_TRUE(h.Restart(1));
    EXPECT_EQ(ShipOn(4), nullptr) << "nothing stands over the lock";
    ASSERT_EQ(LevelOn(1), 5) << "moved to the first free berth";
    const auto& loaded = GameSaveAndLoadManager::Instance()->userParkingSaveObj.listParkingPlanes;
    ASSERT_EQ(loaded.size(), 2u);
    EXPECT_EQ(loaded[1]->parkingIndex, 1) << "and stored there";
    // The player can pick it up and put it on the empty berth 3.
    const eng::Vec2 from = eng::Camera::MainWorldToScreen(Berth(1)->HoldPosition());
    const eng::Vec2 to = eng::Camera::MainWorldToScreen(Berth(3)->HoldPosition());
    game::drive::Drag(from, to);
    game::drive::Frames(5);
    EXPECT_EQ(LevelOn(3), 5);
    EXPECT_EQ(ShipOn(1), nullptr);
}
