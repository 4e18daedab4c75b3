// The ruby shop's free panel and the floating bonus's pop-up over the drifting bonus, drawn
// offscreen from the running game. With HARBOUR_SCREENSHOT_DIR set the frames are kept there
// (docs/screenshots holds the committed ones); otherwise they go to a temporary folder.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "app/Driver.h"
#include "data/state/AccessData.h"
#include "data/state/CurrencyManager.h"
#include "data/state/PlayerManager.h"
#include "engine/render/sdl/Window.h"
#include "framework/ui/UIManager.h"
#include "framework/util/Localization.h"
#include "framework/util/Utility.h"
#include "progression/BonusManager.h"
#include "progression/BonusMovingItem.h"
#include "support/GameHarness.h"

namespace {

constexpr int kW = 540, kH = 960;

void Shot(const std::string& name) {
    const char* dir = std::getenv("HARBOUR_SCREENSHOT_DIR");
    const std::string path = (dir ? std::string(dir) : ::testing::TempDir()) + "/" + name;
    ASSERT_TRUE(eng::sdl::RenderOffscreen(kW, kH, path)) << path;
    EXPECT_GT(std::filesystem::file_size(path), 20000u) << path;
    if (!dir) std::filesystem::remove(path);
}

TEST(ProgressionOfferShots, FreePanelAndBonusPopUpOverTheDriftingBonus) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    CurrencyManager::ResetStaticsForPlayMode();
    GameHarness game;
    ASSERT_TRUE(game.StartToHarbour());
    UIManager* ui = UIManager::Instance();
    ASSERT_NE(ui, nullptr);
    Localization::SetLanguage("en");
    PlayerManager::Instance()->SetPlayerLevel(6);
    CurrencyManager::EarnCurrency(CfgGameData::E_Currency::Coin, eng::BigNumber(125000.0));
    game::drive::Wait(2.5);
    ui->CloseAllDialog();
    game::drive::Wait(0.5);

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
