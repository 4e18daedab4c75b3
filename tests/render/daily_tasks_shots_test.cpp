// The delivery truck's loading, trip and ready views, the lucky spin panel after a spin, the craft list, the
// workshop with a busy queue and its order pop-up drawn offscreen from the running game. With
// HARBOUR_SCREENSHOT_DIR set the frames are kept there (docs/screenshots holds the committed ones); otherwise
// they go to a temporary folder.
#include <gtest/gtest.h>

#include "app/Driver.h"
#include "app/scenes/MainScene.h"
#include "data/state/GameSaveAndLoadManager.h"
#include "data/state/GoodsManager.h"
#include "engine/core/Scene.h"
#include "engine/ui/InputField.h"
#include "framework/ui/UIManager.h"
#include "framework/util/Localization.h"
#include "framework/util/Utility.h"
#include "render/Shots.h"
#include "support/GameHarness.h"
#include "tasks/DailyTruckManager.h"
#include "tasks/RoulettePanel.h"
#include "tasks/WorkShopDialog.h"

namespace {

using shots::Shot;

TEST(DailyTasksShots, TruckLoadingAndTripViewsAndTheLuckySpin) {
    GameHarness game;
    ASSERT_TRUE(shots::Boot(game));
    UIManager* ui = UIManager::Instance();
    shots::Settle();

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

    // Home again: the earning waits on its counter over the collect button.
    game::AdvanceWallClock(truck->saveDailyTruckList.progressTime -
                           Utility::TimeRelate::GetCurrentTimeInSeconds() + 1);
    game::drive::Wait(1.2);
    Shot("daily_truck_ready.png");
    ui->CloseAllDialog();

    // The lucky spin after its free spin: the wheel turned, the won cell grey, the cells upright.
    ui->ShowRouletteDialog();
    game::drive::Wait(0.8);
    eng::Object* spin = eng::Object::Find("RoulettePanel");
    RoulettePanel* panel = spin ? spin->GetComponent<RoulettePanel>() : nullptr;
    ASSERT_NE(panel, nullptr);
    panel->ClickFreeSpine();
    ASSERT_TRUE(panel->isRunning);
    for (int i = 0; i < 60 * 20 && panel->isRunning; ++i) game::drive::Frames(1);
    ASSERT_FALSE(panel->isRunning);
    game::drive::Wait(1.0);
    Shot("lucky_spin.png");
    ui->CloseAllDialog();
}

TEST(DailyTasksShots, CraftListWorkshopQueueAndOrderPopUp) {
    GameHarness game;
    ASSERT_TRUE(shots::Boot(game));
    UIManager* ui = UIManager::Instance();
    shots::Settle();

    GoodsManager* goods = GoodsManager::Instance();
    ASSERT_NE(goods, nullptr);
    const double now = Utility::TimeRelate::GetCurrentTimeInSeconds();
    // Stock for some recipes; one crafting, one ready.
    for (auto [id, n] :
         {std::pair{12, 40}, std::pair{500, 25}, std::pair{402, 9}, std::pair{201, 6}, std::pair{202, 3}})
        goods->GetUserGoodsById(id)->count = eng::BigNumber(n);
    DepotFishPtr fish = GameSaveAndLoadManager::Instance()->GetDepotFishById(1);
    fish->fishCount = eng::BigNumber(12);
    fish->state = 1;
    goods->UpdateSaveCraftState(2, 1);
    goods->GetSaveCraftById(2)->endTime = now + 754;
    goods->UpdateSaveCraftState(3, 2);
    ui->ShowCraftDialog();
    game::drive::Wait(1.2);
    Shot("craft_list.png");
    ui->CloseAllDialog();

    // A busy queue: a job running, one waiting, one finished, one slot free, one locked.
    goods->UnlockMakeState(1);
    goods->UnlockMakeState(2);
    goods->UnlockMakeState(3);
    auto& list = goods->saveMake.MakeList;
    auto set = [&](int i, GoodsManager::E_MakeState s, int craft, int count, double start, double duration) {
        list[i]->state = s;
        list[i]->craftId = craft;
        list[i]->count = count;
        list[i]->startTime = start;
        list[i]->duration = duration;
    };
    set(0, GoodsManager::E_MakeState::Progressing, 102, 4, now - 300, 960);
    set(1, GoodsManager::E_MakeState::InUse, 101, 3, now + 660, 360);
    set(2, GoodsManager::E_MakeState::Completed, 103, 2, 0, 0);
    goods->SaveWorkShop();
    ui->ShowWorkShopDialog();
    game::drive::Wait(0.6);
    ui->CloseDialogByType(GameData::E_Activity::PopTalk);
    game::drive::Wait(1.2);
    Shot("workshop_queue.png");

    // The order pop-up for shrimp bait, 5 units typed into its number field.
    auto* dialog = ui->GetActiveDialogByType<WorkShopDialog>(GameData::E_Activity::WorkShop);
    ASSERT_NE(dialog, nullptr);
    dialog->panel->GetMakeItemGo(102)->ClickItem();
    game::drive::Wait(0.3);
    dialog->popSource->countInput->ActivateInputField();
    game::drive::PressKey(eng::Key::Backspace);
    game::drive::TypeText("5");
    game::drive::PressKey(eng::Key::Return);
    game::drive::Wait(0.6);
    EXPECT_EQ(dialog->popSource->Units(), 5);
    Shot("workshop_order.png");
    ui->CloseAllDialog();
}

}  // namespace
