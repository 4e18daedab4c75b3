#pragma once
// Booting the real game headless for a benchmark: a data folder of its own and the run up to the
// playable harbour. Shared by the harbour benchmark programs.
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "app/Game.h"
#include "data/state/CurrencyManager.h"
#include "data/state/GameSaveAndLoadManager.h"
#include "engine/core/Scene.h"
#include "framework/core/SceneLoading.h"
#include "harbour/ground/GroundManager.h"
#include "harbour/ships/ParkingManager.h"
#include "harbour/ships/ParkingPlaceGo.h"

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

}  // namespace bench
