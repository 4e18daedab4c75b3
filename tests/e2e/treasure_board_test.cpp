// The treasure board in the running game: the event opens at level 15 with a fresh board, items
// are dragged through the real input path (a merge, a sale in the bin), and a player away across
// the run's end comes back to a fresh board.
#include <gtest/gtest.h>

#include "data/state/ActivityManager.h"
#include "data/state/CurrencyManager.h"
#include "data/state/PlayerManager.h"
#include "engine/render/Camera.h"
#include "engine/ui/Button.h"
#include "events/TreasureDialog.h"
#include "events/TreasureManager.h"
#include "framework/ui/UIManager.h"
#include "framework/util/Utility.h"
#include "progression/PlayerLevel.h"
#include "support/GameHarness.h"

namespace {

using E = GameData::E_Activity;

void LevelUpTo(int level) {
    while (PlayerManager::Instance()->GetPlayerLevel() < level) {
        PlayerLevel::Instance()->LevelUp();
        game::drive::Wait(1.0);
        UIManager::Instance()->CloseAllDialog();
    }
}

eng::Vec2 ScreenOf(const MergePlaceGo* place) {
    return eng::Camera::MainWorldToScreen(place->childHold->transform()->position());
}

int Level(int place) { return TreasureManager::Instance()->GetMergePlaceObject(place)->itemId; }

bool FreshBoard() {
    for (int i = 0; i < TreasureManager::placeCount; ++i) {
        const int level = Level(i);
        const bool start = i >= 7 && i <= 11;
        if (start ? (level < 1 || level > 3) : level != -1) return false;
    }
    return true;
}

}  // namespace

TEST(TreasureBoard, RealDragsMergeAndSellAndAnAbsenceAcrossTheRunsEndGivesAFreshBoard) {
    CurrencyManager::ResetStaticsForPlayMode();
    GameHarness h;
    ASSERT_TRUE(h.StartToHarbour());
    LevelUpTo(15);
    game::drive::Wait(1.5);
    UIManager::Instance()->CloseAllDialog();
    TreasureManager* board = TreasureManager::Instance();
    ASSERT_EQ(board->saveUser_Treasure.UserMergePlaceObjectList.size(), 30u);
    EXPECT_TRUE(FreshBoard());

    for (int i = 0; i < TreasureManager::placeCount; ++i) board->UpdateMergePlaceObject(i, -1);
    board->UpdateMergePlaceObject(0, 2);
    board->UpdateMergePlaceObject(1, 2);
    UIManager::Instance()->ShowTreasureDialog();
    game::drive::Wait(0.3);
    auto* dialog = UIManager::Instance()->GetActiveDialogByType<TreasureDialog>(E::Treasure);
    ASSERT_TRUE(dialog && dialog->gameObject()->activeInHierarchy());

    // A drag of one 2 onto the other: a 3 on the second place after the delay.
    game::drive::Drag(ScreenOf(dialog->PlaceOf(0)), ScreenOf(dialog->PlaceOf(1)), 0.3);
    game::drive::Wait(0.6);
    EXPECT_EQ(Level(0), -1);
    EXPECT_EQ(Level(1), 3);
    // The 3 into the bin: 350 coins.
    const double coins = CurrencyManager::saveUserCurrency.Coins.ToDouble();
    game::drive::Drag(ScreenOf(dialog->PlaceOf(1)),
                      eng::Camera::MainWorldToScreen(dialog->deleteBtn->transform()->position()), 0.3);
    game::drive::Wait(0.2);
    EXPECT_EQ(Level(1), -1);
    EXPECT_DOUBLE_EQ(CurrencyManager::saveUserCurrency.Coins.ToDouble() - coins, 350);

    // Auto-merge without 5 rubies: the ruby shop replaces the board, which is unchanged.
    board->UpdateMergePlaceObject(3, 4);
    board->UpdateMergePlaceObject(4, 4);
    CurrencyManager::saveUserCurrency.Ruby = eng::BigNumber(4);
    ASSERT_TRUE(dialog->autoMergeBtn->Click());
    game::drive::Wait(0.3);
    EXPECT_FALSE(dialog->gameObject()->activeInHierarchy());
    BaseUI* shop = UIManager::Instance()->GetActiveDialogByType<BaseUI>(E::RubyShop);
    EXPECT_TRUE(shop && shop->gameObject()->activeInHierarchy());
    EXPECT_FALSE(dialog->isMerging);
    EXPECT_EQ(Level(3), 4);
    EXPECT_EQ(Level(4), 4);
    EXPECT_DOUBLE_EQ(CurrencyManager::saveUserCurrency.Ruby.ToDouble(), 4);
    UIManager::Instance()->CloseAllDialog();

    // Away across the run's end: the calendar notices it at the return and the next run's board
    // is fresh (the next window counts from that moment).
    board->UpdateMergePlaceObject(20, 9);
    const double now = Utility::TimeRelate::GetCurrentTimeInSeconds();
    const double end = ActivityManager::GetActivityEndTime(E::Treasure);
    ASSERT_TRUE(h.Restart(end - now + 60));
    game::drive::Wait(2.5);
    EXPECT_GT(ActivityManager::GetActivityEndTime(E::Treasure), end) << "the next run's window";
    EXPECT_TRUE(FreshBoard()) << "the item left on place 20 went with the old run";
}
