#pragma once
// The real game booted headless for a benchmark, and the scenes the harbour benchmark programs
// build in it.
#include <string>

#include "app/Game.h"
#include "data/config/GameTables.h"
#include "data/state/AccessData.h"
#include "data/state/GameSaveAndLoadManager.h"
#include "data/state/PlayerManager.h"
#include "framework/ui/UIManager.h"
#include "framework/util/Utility.h"
#include "harbour/ground/FarmManager.h"
#include "harbour/ground/GroundManager.h"
#include "harbour/ships/ParkingManager.h"
#include "harbour/ships/ParkingPlaceGo.h"
#include "harbour/ships/PlaneGo.h"
#include "harbour/ships/RunSlotManager.h"
#include "support/GameHarness.h"

namespace bench {

// The harbour as a returning player has it, booted by the tests' own harness (a data folder of its
// own, a fixed clock, quiet simulated ads, the tutorial done and the start-up prompts closed), and
// shut down with its owner. `tutorial` keeps the tutorial, as a brand-new player meets it.
class BenchHarbour {
  public:
    explicit BenchHarbour(bool tutorial = false) {
        harness_.tutorial = tutorial;
        ok_ = harness_.StartToSettledHarbour();
    }
    ~BenchHarbour() { harness_.Stop(); }
    BenchHarbour(const BenchHarbour&) = delete;
    BenchHarbour& operator=(const BenchHarbour&) = delete;
    bool ok() const { return ok_ && ParkingManager::Instance() != nullptr; }
    const std::string& dir() const { return harness_.dataDir(); }
    GameHarness& harness() { return harness_; }

  private:
    GameHarness harness_;
    bool ok_ = false;
};

// Eighteen open berths, each with a ship of level 1 to 6.
inline void FillEighteenBerths() {
    ParkingManager* grid = ParkingManager::Instance();
    auto& list = GameSaveAndLoadManager::Instance()->userParkingSaveObj.ParkingPlaceList;
    for (auto& p : list) p->state = ParkingEnums::E_PlaceState::Normal;
    while (list.size() < 18) {
        auto entry = ParkingManager::CreateNewParkPlaceObject(static_cast<int>(list.size()),
                                                              ParkingEnums::E_PlaceState::Normal);
        list.push_back(entry);
        grid->SpawnNewParkPlaceGo(entry);
    }
    for (auto& p : list) grid->GetParkingPlaceGoById(p->id)->UpdatePlaceGoState();
    for (int i = 0; i < 18; ++i) GroundManager::Instance()->ButtonBuyNewAdPlane(1 + i % 6);
}

// The full harbour: player level 30 (six run slots, a ground of 620 drops), the booster running,
// 18 berths with ships, every run slot at sea, and the ground at capacity: 600 drop objects with
// the other records stacked on them.
constexpr int kLevel = 30;
// Long enough to outlast every twelve-hour return a run makes.
constexpr double kBoosterSeconds = 10.0 * 365 * 24 * 3600;

inline size_t StoredDrops() { return GameSaveAndLoadManager::Instance()->saveFarmStuff.farmStuffList.size(); }

// Fills the stored drops to the ground's capacity and shows them at once: a coin drop in five,
// the rest fish of every kind.
inline void FillTheGround() {
    GameSaveAndLoadManager* save = GameSaveAndLoadManager::Instance();
    FarmManager* farm = FarmManager::Instance();
    const auto fish = GameTables::Main().GetCfgFishList();
    const size_t capacity = static_cast<size_t>(save->GetFarmCapacity());
    SaveBatchScope batch;
    for (size_t k = 0; StoredDrops() < capacity; ++k) {
        auto stuff =
            k % 5 == 0 || fish.empty()
                ? std::make_shared<User_RewardStuff>(0, 1, eng::BigNumber(100))
                : std::make_shared<User_RewardStuff>(fish[k % fish.size()]->id(), 99, eng::BigNumber(3));
        save->AddFarmStuff(stuff);
        farm->CheckAndSpawnFarmStuffGo(stuff, true);
    }
}

inline void SendEverySlotToSea() {
    ParkingManager* grid = ParkingManager::Instance();
    GroundManager* ground = GroundManager::Instance();
    for (int i = 0; i < 18 && !RunSlotManager::Instance()->IsFull(); ++i) {
        ParkingPlaceGo* berth = grid->GetParkingPlaceGoById(i);
        PlaneGo* ship = berth ? berth->GetPlaneGo() : nullptr;
        if (!ship || ship->IsAtSea()) continue;
        ship->transform()->SetPosition(ground->transform()->position());
        ship->Drop();
        game::Frame();
    }
}

inline bool BuildFullHarbour() {
    PlayerManager::Instance()->SetPlayerLevel(kLevel);
    RunSlotManager::Instance()->InitData();  // the run slots a harbour of that level loads with
    AccessData::SetActionTime(GameData::E_Activity::Booster,
                              Utility::TimeRelate::GetCurrentTimeInSeconds() + kBoosterSeconds);
    FillEighteenBerths();
    SendEverySlotToSea();
    FillTheGround();
    for (int i = 0; i < 60; ++i) game::Frame();
    UIManager::Instance()->CloseAllDialog();
    game::Frame();
    return RunSlotManager::Instance()->IsFull() && AccessData::IsSpeedX2() &&
           FarmManager::Instance()->DropObjectCount() == FarmManager::FramDropItemMaxCount &&
           StoredDrops() > static_cast<size_t>(FarmManager::FramDropItemMaxCount);
}

}  // namespace bench
