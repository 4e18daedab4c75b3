// The delivery truck's loading and trip views and the lucky spin panel drawn offscreen from the
// running game. With HARBOUR_SCREENSHOT_DIR set the frames are kept there (docs/screenshots holds
// the committed ones); otherwise they go to a temporary folder.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "app/Driver.h"
#include "app/scenes/MainScene.h"
#include "data/state/GameSaveAndLoadManager.h"
#include "engine/core/Scene.h"
#include "engine/render/sdl/Window.h"
#include "framework/ui/UIManager.h"
#include "framework/util/Localization.h"
#include "support/GameHarness.h"
#include "tasks/DailyTruckManager.h"

namespace {

constexpr int kW = 540, kH = 960;

void Shot(const std::string& name) {
    const char* dir = std::getenv("HARBOUR_SCREENSHOT_DIR");
    const std::string path = (dir ? std::string(dir) : ::testing::TempDir()) + "/" + name;
    ASSERT_TRUE(eng::sdl::RenderOffscreen(kW, kH, path)) << path;
    EXPECT_GT(std::filesystem::file_size(path), 20000u) << path;
    if (!dir) std::filesystem::remove(path);
}

TEST(DailyTasksShots, TruckLoadingAndTripViewsAndTheLuckySpin) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    GameHarness game;
    ASSERT_TRUE(game.StartToHarbour());
    UIManager* ui = UIManager::Instance();
    ASSERT_NE(ui, nullptr);
    Localization::SetLanguage("en");
    game::drive::Wait(2.5);
    ui->CloseAllDialog();

    // A depot with six kinds of fish, two slots open and two loaded.
    // (set in the depot directly: a credit would announce each first catch over the dialog)
    GameSaveAndLoadManager* depot = GameSaveAndLoadManager::Instance();
    for (int fish = 1; fish <= 6; ++fish) {
        DepotFishPtr entry = depot->GetDepotFishById(fish);
        entry->fishCount = eng::BigNumber(40.0 * fish + 15);
        entry->state = 1;
    }
    DailyTruckManager* truck = DailyTruckManager::Instance();
    ASSERT_NE(truck, nullptr);
    truck->UnLockDailyTruckSlot();
    truck->ResetResourceRefreshTime();
    truck->ResetUserTruckData(true);
    const auto& choices = truck->saveDailyTruckList.UserDailyTruckResList;
    ASSERT_GE(choices.size(), 2u);
    truck->PutOnTargetItem(choices[0]->fishId);
    truck->PutOnTargetItem(choices[1]->fishId);
    ui->ShowDailyTruckDialog();
    game::drive::Wait(0.6);
    ui->CloseDialogByType(GameData::E_Activity::PopTalk);
    game::drive::Wait(0.6);
    Shot("daily_truck_loading.png");

    truck->StartTruckProgress();
    game::AdvanceWallClock(3 * 3600 + 125);
    game::drive::Wait(1.2);
    Shot("daily_truck_trip.png");
    ui->CloseAllDialog();

    ui->ShowRouletteDialog();
    game::drive::Wait(0.8);
    Shot("lucky_spin.png");
    ui->CloseAllDialog();
}

}  // namespace
