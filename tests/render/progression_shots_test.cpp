// The progression dialogs drawn offscreen from the running game, as the player sees them: the
// ship shop with its bait pop-up, the new-ship dialog, the booster, the tech upgrades, the career
// and the level-up bonus. With HARBOUR_SCREENSHOT_DIR set the frames are kept there
// (docs/screenshots holds the committed ones); otherwise they go to a temporary folder.
#include <gtest/gtest.h>

#include "app/Driver.h"
#include "data/state/AccessData.h"
#include "data/state/CurrencyManager.h"
#include "data/state/PlayerManager.h"
#include "engine/ui/Button.h"
#include "framework/ui/UIManager.h"
#include "framework/util/Localization.h"
#include "framework/util/Utility.h"
#include "progression/ShopPlaneDialog.h"
#include "render/Shots.h"
#include "support/GameHarness.h"

namespace {

using Type = GameData::E_Activity;

using shots::Shot;

TEST(ProgressionShots, ShopBaitNewShipBoosterTechCareerAndLevelBonus) {
    GameHarness game;
    ASSERT_TRUE(shots::Boot(game));
    UIManager* ui = UIManager::Instance();
    PlayerManager* player = PlayerManager::Instance();
    player->SetPlayerLevel(7);
    player->SetUnlockedPlaneId(10);
    CurrencyManager::EarnCurrency(CfgGameData::E_Currency::Coin, eng::BigNumber(2500000.0));
    CurrencyManager::EarnCurrency(CfgGameData::E_Currency::Ruby, eng::BigNumber(40));
    shots::Settle(0.5);

    ui->ShowPlaneShopDialog();
    game::drive::Wait(0.6);
    Shot("ship_shop.png");
    auto* shop = ui->GetActiveDialogByType<ShopPlaneDialog>(Type::PlaneShop);
    ASSERT_NE(shop, nullptr);
    shop->OpenBaitPopUp();
    game::drive::Wait(0.6);
    Shot("ship_shop_bait.png");

    ui->ShowMergeNewPlane(9);
    game::drive::Wait(1.2);
    Shot("new_ship.png");

    AccessData::SetActionTime(Type::Booster, Utility::TimeRelate::GetCurrentTimeInSeconds() + 950);
    ui->ShowBoosterDialog();
    game::drive::Wait(0.6);
    Shot("booster.png");

    ui->ShowTechDialog();
    game::drive::Wait(0.6);
    Shot("tech.png");

    ui->ShowCareerDialog();
    game::drive::Wait(0.6);
    Shot("career.png");

    ui->CloseAllDialog();
    ui->ShowLevelBonus(8);
    game::drive::Wait(0.4);
    Shot("level_bonus.png");
    ui->CloseAllDialog();
    CurrencyManager::ResetStaticsForPlayMode();
}

}  // namespace
