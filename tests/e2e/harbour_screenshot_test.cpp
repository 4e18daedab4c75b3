// A harbour with several ship levels and a berth under construction, drawn by the real program
// offscreen. With HARBOUR_SCREENSHOT set, the picture is written there (docs/screenshots/).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "data/state/AccessData.h"
#include "data/state/CurrencyManager.h"
#include "data/state/PlayerManager.h"
#include "framework/util/Utility.h"
#include "harbour/ground/GroundManager.h"
#include "harbour/ships/ParkingManager.h"
#include "harbour/ships/ParkingPlaceGo.h"
#include "support/GameHarness.h"

// The scene is played in this process first, then a separate run of the game binary loads it from
// the same data folder and draws it.
TEST(HarbourScreenshot, ShipsOfSeveralLevelsAndABerthUnderConstruction) {
    CurrencyManager::ResetStaticsForPlayMode();
    GameHarness h;
    ASSERT_TRUE(h.StartToHarbour());
    for (int level : {3, 5, 8}) GroundManager::Instance()->ButtonBuyNewAdPlane(level);
    PlayerManager::Instance()->SetPlayerLevel(2);
    ParkingManager* grid = ParkingManager::Instance();
    grid->ReleasLockParkPlace();
    grid->GetParkingPlaceGoById(4)->OnTap();
    ASSERT_EQ(grid->GetParkingPlaceGoById(4)->GetState(), ParkingEnums::E_PlaceState::Progress);
    // An end time 3600 seconds ahead keeps the berth unfinished in the second run, whose clock
    // starts only 60 seconds past kStartClock.
    AccessData::SetParkingPlaceADEndTime(Utility::TimeRelate::GetCurrentTimeInSeconds() + 3600);
    game::drive::Wait(1.5);
    game::drive::Pause();
    // The game in this process must be down before the binary opens the data folder they share.
    h.Stop();
    CurrencyManager::ResetStaticsForPlayMode();

    const char* env = std::getenv("HARBOUR_SCREENSHOT");
    // An unset and an empty variable both fall back to the data folder; the null test has to come
    // before the dereference.
    const std::string out = env && *env ? std::string(env) : h.dataDir() + "/harbour.png";
    const std::string cmd = std::string(HARBOUR_BINARY) + " --headless --frames 400 --data-dir " +
                            h.dataDir() + " --clock " + std::to_string(GameHarness::kStartClock + 60) +
                            " --screenshot " + out + " > " + h.dataDir() + "/out.txt 2>&1";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    // file_size throws when the picture is missing, which fails the test too; the size says
    // nothing about what was drawn.
    EXPECT_GT(std::filesystem::file_size(out), 1000u);
}
