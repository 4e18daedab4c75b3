// The ruby shop's free panel and the floating bonus's pop-up over the drifting bonus, drawn
// offscreen from the running game. With HARBOUR_SCREENSHOT_DIR set the frames are kept there
// (docs/screenshots holds the committed ones); otherwise they go to a temporary folder.
#include <gtest/gtest.h>

#include "app/Driver.h"
#include "data/state/AccessData.h"
#include "data/state/CurrencyManager.h"
#include "data/state/PlayerManager.h"
#include "framework/ui/UIManager.h"
#include "framework/util/Localization.h"
#include "framework/util/Utility.h"
#include "progression/BonusManager.h"
#include "progression/BonusMovingItem.h"
#include "render/Shots.h"
#include "support/GameHarness.h"

namespace {

using shots::Shot;

TEST(ProgressionOfferShots, FreePanelAndBonusPopUpOverTheDriftingBonus) {
    GameHarness game;
    ASSERT_TRUE(shots::Boot(game));
    UIManager* ui = UIManager::Instance();
    PlayerManager::Instance()->SetPlayerLevel(6);
    CurrencyManager::EarnCurrency(CfgGameData::E_Currency::Coin, eng::BigNumber(125000.0));
    shots::Settle(0.5);

    ui->ShowRubyShop();
    game::drive::Wait(0.6);
    Shot("free_offers.png");
    ui->CloseAllDialog();

    // The bonus out on the sea, turned coins, near the west end of its pass beside the pop-up.
    BonusManager* bonus = BonusManager::Instance();
    ASSERT_NE(bonus, nullptr);
    AccessData::SetTimeAppearBonus(Utility::TimeRelate::GetCurrentTimeInSeconds() - 100);
    bonus->RestartAppearance();
    game::drive::Wait(0.6);
    BonusData coins = bonus->_bonus_Data;
    for (auto& p : coins._BonusProperties) p.Percents = p.BonusType == BonusEnums::E_BonusType::Coins ? 1 : 0;
    bonus->_bonus_Data = coins;
    bonus->RandomBonusCurrency();
    BonusMovingItem* mover = bonus->fx_moving_bonus.get();
    mover->_TransformPosition.x = -2.15f;
    mover->_Direction = true;
    mover->_Speed = 0;
    game::drive::Wait(0.1);
    Shot("bonus_drifting.png");
    bonus->ClickBonusItem();
    game::drive::Wait(0.5);
    Shot("bonus_popup.png");
    ui->CloseAllDialog();
    CurrencyManager::ResetStaticsForPlayMode();
}

}  // namespace
