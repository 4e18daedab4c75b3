// The season pass and the exchange map drawn offscreen from the running game: the pass with reached,
// claimed and locked tiers; the map with lit, claimed and locked nodes, its cats and an open node
// pop-up. With HARBOUR_SCREENSHOT_DIR set the frames are kept there (docs/screenshots holds the
// committed ones); otherwise they go to a temporary folder.
#include <gtest/gtest.h>

#include "app/Driver.h"
#include "data/state/ActivityManager.h"
#include "data/state/CurrencyManager.h"
#include "data/state/GameSaveAndLoadManager.h"
#include "data/state/PlayerManager.h"
#include "engine/ui/Button.h"
#include "events/ExchangeManager.h"
#include "events/SimpleExchangeDialog.h"
#include "framework/ui/UIManager.h"
#include "framework/util/Localization.h"
#include "framework/util/Utility.h"
#include "render/Shots.h"
#include "support/GameHarness.h"

namespace {

using E = GameData::E_Activity;

using shots::Shot;

TEST(EventsShots, SeasonPassAndExchangeMap) {
    GameHarness game;
    ASSERT_TRUE(shots::Boot(game));
    UIManager* ui = UIManager::Instance();
    PlayerManager::Instance()->SetPlayerLevel(10);
    shots::Settle();
    ASSERT_TRUE(ActivityManager::IsActivityInTime(E::SeasonPass));

    // Three tiers reached: the first claimed on every line, the free lines of the next two claimed;
    // 123 points toward the fourth.
    ExchangeManager* model = ExchangeManager::Instance();
    model->AddExchangeScore(E::SeasonPass, 150 + 175 + 200 + 3 + 120);
    model->GetExchangePreRewards(E::SeasonPass, 201, nullptr);
    model->GetExchangeMidRewards(E::SeasonPass, 201, nullptr);
    model->GetExchangeAdvRewards(E::SeasonPass, 201, nullptr);
    model->GetExchangePreRewards(E::SeasonPass, 202, nullptr);
    model->GetExchangePreRewards(E::SeasonPass, 203, nullptr);
    game::drive::Wait(1.5);
    ui->ShowDialogByType(E::SeasonPass);
    game::drive::Wait(1.2);
    Shot("season_pass.png");
    ui->CloseAllDialog();

    // The map: node 1 claimed, nodes 2 and 3 lit, the rest locked; the best ship at level 10.
    PlayerManager::Instance()->SetUnlockedPlaneId(10);
    model->CheckExchangeRequests(E::SimpleExchange);
    model->GetExchangePreRewards(E::SimpleExchange, 101, nullptr);
    GameSaveAndLoadManager::SetMapCatRefreshTime(0);
    game::drive::Wait(1.0);
    ui->ShowDialogByType(E::SimpleExchange);
    game::drive::Wait(0.2);
    ui->CloseTalkDialog();
    game::drive::Wait(0.8);
    Shot("exchange_map.png");
    auto* map = ui->GetActiveDialogByType<SimpleExchangeDialog>(E::SimpleExchange);
    ASSERT_NE(map, nullptr);
    map->itemList[1]->itemBtn->Click();
    game::drive::Wait(0.5);
    Shot("exchange_map_pop.png");
    map->exchangePop->CloseDialog();
    map->itemList[5]->itemBtn->Click();
    game::drive::Wait(0.5);
    Shot("exchange_map_pop_locked.png");
    ui->CloseAllDialog();
    CurrencyManager::ResetStaticsForPlayMode();
}

}  // namespace
