// The harbour as a player sees it at three moments, drawn offscreen from the running game: a ship at
// sea with its level and bait marks, the full harbour of a level-30 player with every feature
// button, and the bottom bar in German. With HARBOUR_SCREENSHOT_DIR set the frames are kept there
// (docs/screenshots holds the committed ones); otherwise they go to a temporary folder.
#include <gtest/gtest.h>

#include <memory>

#include "data/config/GameTables.h"
#include "data/state/CurrencyManager.h"
#include "data/state/FuncOpenManager.h"
#include "data/state/GameSaveAndLoadManager.h"
#include "data/state/GoodsManager.h"
#include "data/state/PlayerManager.h"
#include "framework/ui/UIManager.h"
#include "framework/util/Localization.h"
#include "harbour/ground/FarmManager.h"
#include "harbour/ground/GroundManager.h"
#include "harbour/ships/ParkingManager.h"
#include "harbour/ships/ParkingPlaceGo.h"
#include "harbour/ships/PlaneFlyGo.h"
#include "harbour/ships/PlaneGo.h"
#include "progression/PlayerLevel.h"
#include "render/Shots.h"
#include "support/GameHarness.h"

namespace {

using shots::Shot;

class HarbourShots : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(shots::Boot(h));
        Settle();
    }
    void TearDown() override { Localization::SetLanguage("en"); }
    static void Settle() {
        UIManager::Instance()->CloseAllDialog();
        game::drive::Wait(2.5);
        UIManager::Instance()->CloseAllDialog();
        game::drive::Wait(0.3);
    }
    static ParkingPlaceGo* Berth(int id) { return ParkingManager::Instance()->GetParkingPlaceGoById(id); }
    static PlaneGo* Put(int berth, int level) {
        if (ParkingPlaceGo* b = Berth(berth); b && b->GetPlaneGo()) b->SetIsEmpty();
        auto rec = GroundManager::Instance()->CreatePlaneData(level, berth);
        PlaneGo* p = GroundManager::Instance()->SpawnAPlaneGo(rec, Berth(berth), false);
        p->ResetColor();
        return p;
    }
    static void Sail(PlaneGo* p) {
        p->transform()->SetPosition(GroundManager::Instance()->transform()->position());
        p->Drop();
        game::drive::Frames(1);
    }
    GameHarness h;
};

TEST_F(HarbourShots, AShipAtSeaWithItsLevelAndBait) {
    GoodsManager* goods = GoodsManager::Instance();
    goods->SetCurrentBaitId(3);
    goods->AddUserGoodsCount(goods->GetCfgBaitById(3)->gid(), eng::BigNumber(50));
    PlaneGo* ship = Put(0, 7);
    Sail(ship);
    ASSERT_TRUE(ship->IsAtSea());
    game::drive::Wait(3.0);
    Shot("harbour_ship_at_sea.png");
}

TEST_F(HarbourShots, TheFullHarbourOfALevelThirtyPlayer) {
    PlayerManager::Instance()->SetPlayerLevel(30);
    PlayerLevel::Instance()->InitData();  // the badge shows the level it is given
    ParkingManager* grid = ParkingManager::Instance();
    SaveParkingObject& rec = GameSaveAndLoadManager::Instance()->userParkingSaveObj;
    while (rec.ParkingPlaceList.size() < 18) {
        auto p = ParkingManager::CreateNewParkPlaceObject(static_cast<int>(rec.ParkingPlaceList.size()),
                                                          ParkingEnums::E_PlaceState::Normal);
        rec.ParkingPlaceList.push_back(p);
        grid->SpawnNewParkPlaceGo(p);
    }
    for (auto& p : rec.ParkingPlaceList)
        if (p->state != ParkingEnums::E_PlaceState::Normal) {
            p->state = ParkingEnums::E_PlaceState::Normal;
            Berth(p->id)->InitData(p);
        }
    for (int i = 0; i < 18; ++i) Put(i, 20 + i % 12);
    for (int i = 0; i < 4; ++i) Sail(Berth(i)->GetPlaneGo());
    FuncOpenManager::Instance()->OpenAllFuncBtn();
    // The ground full of the catch.
    GameSaveAndLoadManager* save = GameSaveAndLoadManager::Instance();
    const int fish = GameTables::Main().GetCfgFishList().front()->id();
    while (static_cast<int>(save->saveFarmStuff.farmStuffList.size()) < save->GetFarmCapacity()) {
        auto stuff = std::make_shared<User_RewardStuff>(fish, 99, 3);
        save->AddFarmStuff(stuff);
        FarmManager::Instance()->CheckAndSpawnFarmStuffGo(stuff, true);
    }
    Settle();
    game::drive::Wait(4.0);
    UIManager::Instance()->CloseAllDialog();
    game::drive::Wait(0.5);
    Shot("harbour_level30.png");
}

TEST_F(HarbourShots, TheBottomBarInGerman) {
    Localization::SetLanguage("de");
    game::drive::Wait(0.5);
    Shot("harbour_bottom_bar_de.png");
}

}  // namespace
