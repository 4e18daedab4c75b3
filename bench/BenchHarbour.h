#pragma once
// Booting the real game headless for a benchmark: a data folder of its own and the run up to the
// playable harbour. Shared by the harbour benchmark programs.
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "app/Game.h"
#include "data/config/GameTables.h"
#include "data/state/AccessData.h"
#include "data/state/CurrencyManager.h"
#include "data/state/GameSaveAndLoadManager.h"
#include "data/state/PlayerManager.h"
#include "engine/core/Scene.h"
#include "framework/core/SceneLoading.h"
#include "framework/ui/UIManager.h"
#include "framework/util/Utility.h"
#include "harbour/ground/FarmManager.h"
#include "harbour/ground/GroundManager.h"
#include "harbour/ships/ParkingManager.h"
#include "harbour/ships/ParkingPlaceGo.h"
#include "harbour/ships/PlaneGo.h"
#include "harbour/ships/RunSlotManager.h"

namespace bench {

// 2027-01-04 09:00 UTC.
constexpr long long kClock = 1798966800;

// A temporary data folder, removed with its owner.
class DataDir {
  public:
    DataDir() {
        char pattern[] = "/tmp/harbour-bench-XXXXXX";
        if (const char* made = mkdtemp(pattern)) path_ = made;
    }
    ~DataDir() {
        if (!path_.empty()) std::filesystem::remove_all(path_);
    }
    DataDir(const DataDir&) = delete;
    DataDir& operator=(const DataDir&) = delete;
    const std::string& path() const { return path_; }

  private:
    std::string path_;
};

// Boots from the store in `dir` and runs until the harbour is in and the loading screen has gone.
inline bool BootToHarbour(const std::string& dir, long long clock = kClock) {
    CurrencyManager::ResetStaticsForPlayMode();
    game::BootOptions o;
    o.dataDir = dir;
    o.clock = clock;
    o.echoLog = false;
    if (!game::Boot(o)) return false;
    // A settled player: the tutorial is done before the main scene starts, so that its talk
    // neither counts as an open dialog nor stands over the harbour.
    AccessData::SetGuideStep(TalkGameData::E_TalkGroup::GuideDown, 1);
    for (int i = 0; i < 60 * 20; ++i) {
        game::Frame();
        LoadingManager* l = LoadingManager::Instance();
        if (eng::SceneManager::GetSceneByName("SceneGround").isLoaded() && (!l || !l->isLoading()) &&
            SceneLoadingManager::Instance() && SceneLoadingManager::Instance()->pendingScene.empty())
            return ParkingManager::Instance() != nullptr;
    }
    return false;
}

// The playable harbour in a fresh data folder, shut down with its owner.
class BenchHarbour {
  public:
    BenchHarbour() {
        ok_ = !dir_.path().empty() && BootToHarbour(dir_.path());
        for (int i = 0; ok_ && i < 120; ++i) game::Frame();  // the last fade
    }
    ~BenchHarbour() { game::Shutdown(); }
    bool ok() const { return ok_ && ParkingManager::Instance() != nullptr; }
    const std::string& dir() const { return dir_.path(); }

  private:
    DataDir dir_;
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
