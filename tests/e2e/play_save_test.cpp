// A save to play from by hand: with HARBOUR_PLAY_SAVE=DIR (and HARBOUR_PLAY_LEVEL=N, 30 by default)
// this writes the store of a player at level N whose harbour has every berth of that level built,
// each holding a ship, into DIR, for `harbour --data-dir DIR` to open in a window. Without the
// variable it does nothing.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "data/state/FuncOpenManager.h"
#include "data/state/GameSaveAndLoadManager.h"
#include "data/state/PlayerManager.h"
#include "harbour/ground/GroundManager.h"
#include "harbour/ships/ParkingManager.h"
#include "harbour/ships/ParkingPlaceGo.h"
#include "harbour/ships/PlaneGo.h"
#include "progression/PlayerLevel.h"
#include "support/GameHarness.h"

namespace {

using E_PlaceState = ParkingEnums::E_PlaceState;

TEST(PlaySave, WritesAPlayerAtTheLevelAskedWhereAsked) {
    const char* out = std::getenv("HARBOUR_PLAY_SAVE");
    if (!out || !*out) GTEST_SKIP() << "HARBOUR_PLAY_SAVE names no folder";
    const char* asked = std::getenv("HARBOUR_PLAY_LEVEL");
    const int level = asked && *asked ? std::atoi(asked) : 30;
    ASSERT_GE(level, 1);

    GameHarness h;
    ASSERT_TRUE(h.StartToSettledHarbour());
    ParkingManager* grid = ParkingManager::Instance();
    PlayerManager::Instance()->SetPlayerLevel(level);
    PlayerLevel::Instance()->InitData();
    auto& list = GameSaveAndLoadManager::Instance()->userParkingSaveObj.ParkingPlaceList;
    const size_t berths = level >= 30 ? 18 : level >= 14 ? 12 : 6;
    while (list.size() < berths)
        list.push_back(
            ParkingManager::CreateNewParkPlaceObject(static_cast<int>(list.size()), E_PlaceState::Normal));
    for (auto& p : list) p->state = E_PlaceState::Normal;
    grid->SpawnAllParkPlaceGo();
    const int top = std::max(1, level + level / 2);
    for (auto& ref : grid->parkingPlaceGoList)
        if (ParkingPlaceGo* place = ref.get()) {
            place->UpdatePlaceGoState();
            if (!place->GetPlaneGo()) {
                const int ship = std::max(1, top - place->GetPlaceIndex() % 8);
                auto rec = GroundManager::Instance()->CreatePlaneData(ship, place->GetPlaceIndex());
                GroundManager::Instance()->SpawnAPlaneGo(rec, place, false);
            }
        }
    if (level > 1) FuncOpenManager::Instance()->OpenAllFuncBtn();
    game::drive::Wait(1.0);
    h.Stop();

    std::filesystem::create_directories(out);
    for (const auto& entry : std::filesystem::directory_iterator(h.dataDir()))
        if (entry.is_regular_file() && entry.path().filename() != "harbour.lock")
            std::filesystem::copy_file(entry.path(), std::filesystem::path(out) / entry.path().filename(),
                                       std::filesystem::copy_options::overwrite_existing);
}

}  // namespace
