// The quest panel, the weekly sign-in and the mystic store drawn offscreen from the running game,
// part way through a day's play. With HARBOUR_SCREENSHOT_DIR set the frames are kept there
// (docs/screenshots holds the committed ones); otherwise they go to a temporary folder.
#include <gtest/gtest.h>

#include "app/Driver.h"
#include "data/state/CurrencyManager.h"
#include "data/state/PlayerManager.h"
#include "framework/ui/UIManager.h"
#include "framework/util/Localization.h"
#include "render/Shots.h"
#include "support/GameHarness.h"
#include "tasks/MysticStoreManager.h"
#include "tasks/QuestManager.h"
#include "tasks/SignInManager.h"

namespace {

using Type = GameData::E_Activity;

using shots::Shot;

TEST(TaskShots, QuestPanelSignInAndMysticStore) {
    // A Thursday morning.
    GameHarness game(1799280000 + 9 * 3600);
    ASSERT_TRUE(shots::Boot(game));
    UIManager* ui = UIManager::Instance();
    PlayerManager::Instance()->SetPlayerLevel(6);
    CurrencyManager::EarnCurrency(CfgGameData::E_Currency::Ruby, eng::BigNumber(40));
    CurrencyManager::EarnCurrency(CfgGameData::E_Currency::OctopusCoin, eng::BigNumber(180));
    shots::Settle();

    // Some play: merges, fish, a spin done, the octopus defeated and claimed.
    QuestManager* quests = QuestManager::Instance();
    for (int i = 0; i < 12; ++i) quests->AddMergeShipCount();
    quests->AddCollectFishCount(320);
    quests->AddPlayRouletteCount();
    quests->AddPlayRouletteCount();
    quests->AddOctopusKillCount();
    quests->GetQuestRewardById(4);
    quests->GetQuestRewardById(7);
    game::drive::Wait(0.5);
    ui->ShowQuestDialog();
    game::drive::Wait(0.8);
    Shot("quest_panel.png");

    SignInManager* signIn = SignInManager::Instance();
    signIn->GetDayRewards(1, nullptr);
    signIn->GetDayRewards(3, nullptr);
    ui->ShowSignInDialog();
    game::drive::Wait(0.8);
    Shot("sign_in.png");

    ui->ShowMysticStoreDialog();
    game::drive::Wait(0.3);
    ui->CloseTalkDialog();
    MysticStoreManager* store = MysticStoreManager::Instance();
    store->PurchaseStoreItem(store->saveMysticStore.userMysticStoreList[1].storeId);
    ui->ShowMysticStoreDialog();
    game::drive::Wait(0.3);
    ui->CloseTalkDialog();
    game::drive::Wait(0.8);
    Shot("mystic_store.png");
    ui->CloseAllDialog();
    CurrencyManager::ResetStaticsForPlayMode();
}

}  // namespace
