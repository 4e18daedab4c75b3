// The timed-event dialogs drawn offscreen from the running game: the sea monster mid-fight, the
// normal and advanced reward-pack chains, the points rewards, and the treasure board with an item
// held in mid-drag over its equals. With HARBOUR_SCREENSHOT_DIR set the frames are kept there
// (docs/screenshots holds the committed ones); otherwise they go to a temporary folder.
#include <gtest/gtest.h>

#include "app/Driver.h"
#include "data/state/CurrencyManager.h"
#include "data/state/GameConfig.h"
#include "data/state/GoodsManager.h"
#include "data/state/PlayerManager.h"
#include "events/PreciousManager.h"
#include "events/SeaMonsterDialog.h"
#include "events/SeaMonsterManager.h"
#include "events/TreasureDialog.h"
#include "events/TreasureManager.h"
#include "framework/ui/UIManager.h"
#include "framework/util/Localization.h"
#include "progression/PlayerLevel.h"
#include "render/Shots.h"
#include "support/GameHarness.h"

namespace {

using Type = GameData::E_Activity;

using shots::Shot;

}  // namespace

TEST(EventShots, SeaMonsterPackChainsPointsAndTheTreasureBoardMidDrag) {
    GameHarness game;
    ASSERT_TRUE(shots::Boot(game));
    UIManager* ui = UIManager::Instance();
    while (PlayerManager::Instance()->GetPlayerLevel() < 15) {
        PlayerLevel::Instance()->LevelUp();
        game::drive::Wait(1.0);
        ui->CloseAllDialog();
    }
    game::drive::Wait(1.5);
    ui->CloseAllDialog();

    // The octopus after a few hits.
    SeaMonsterManager* monster = SeaMonsterManager::Instance();
    monster->SetMonsterFistShow(false);
    monster->saveUser_Monster.monsterState->hp = 27;
    GoodsManager::Instance()->AddUserGoodsCount(GameConfig::CannonballId, eng::BigNumber(12));
    ui->ShowSeaMonsterDialog();
    game::drive::Wait(0.6);
    Shot("sea_monster.png");
    ui->CloseAllDialog();

    // The chains: the normal one with its first pack claimed, the advanced one, the points.
    PreciousManager* packs = PreciousManager::Instance();
    ui->ShowPreciousNormalDialog();
    game::drive::Wait(0.6);
    Shot("precious_normal.png");
    ui->CloseAllDialog();
    ui->ShowPreciousAdvanceDialog();
    game::drive::Wait(0.6);
    Shot("precious_advance.png");
    ui->CloseAllDialog();
    packs->AddPointsRewards(Type::PointsRewards, 500);
    packs->AddPointsRewards(Type::PointsRewards, 350);
    ui->ShowPointsRewardsDialog();
    game::drive::Wait(0.6);
    Shot("points_rewards.png");
    ui->CloseAllDialog();

    // The board with a level-3 item held over the middle, its equals lit.
    TreasureManager* board = TreasureManager::Instance();
    const int levels[] = {1, 2, 3,  1,  4, -1, 2,  3, 5,  6, 3,  -1, 7, 2,  1,
                          8, 9, -1, 10, 3, 2,  -1, 1, 11, 4, -1, 2,  1, -1, 12};
    for (int i = 0; i < TreasureManager::placeCount; ++i) board->UpdateMergePlaceObject(i, levels[i]);
    ui->ShowTreasureDialog();
    game::drive::Wait(0.6);
    auto* dialog = ui->GetActiveDialogByType<TreasureDialog>(Type::Treasure);
    ASSERT_NE(dialog, nullptr);
    MergeItemGo* held = dialog->PlaceOf(2)->GetItemGo();
    ASSERT_TRUE(held && held->BeginDrag());
    const eng::Vec3 a = dialog->PlaceOf(14)->childHold->transform()->position();
    held->DragTo(a + eng::Vec3{0.25f, 0.2f, 0});
    game::drive::Frames(2);
    Shot("treasure_board_drag.png");
    held->Drop();
    ui->CloseAllDialog();
}
