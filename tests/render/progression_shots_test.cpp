// The progression dialogs drawn offscreen from the running game, as the player sees them: the
// ship shop with its bait pop-up, the new-ship dialog, the booster, the tech upgrades, the career
// and the level-up bonus. With HARBOUR_SCREENSHOT_DIR set the frames are kept there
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
#include "engine/ui/Button.h"
#include "framework/ui/UIManager.h"
#include "framework/util/Localization.h"
#include "framework/util/Utility.h"
#include "progression/ShopPlaneDialog.h"
#include "support/GameHarness.h"

namespace {

constexpr int kW = 540, kH = 960;
using Type = GameData::E_Activity;

void Shot(const std::string& name) {
    const char* dir = std::getenv("HARBOUR_SCREENSHOT_DIR");
    const std::string path = (dir ? std::string(dir) : ::testing::TempDir()) + "/" + name;
    ASSERT_TRUE(eng::sdl::RenderOffscreen(kW, kH, path)) << path;
    EXPECT_GT(std::filesystem::file_size(path), 20000u) << path;
    if (!dir) std::filesystem::remove(path);
}

TEST(ProgressionShots, ShopBaitNewShipBoosterTechCareerAndLevelBonus) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    CurrencyManager::ResetStaticsForPlayMode();
    GameHarness game;
    ASSERT_TRUE(game.StartToHarbour());
    UIManager* ui = UIManager::Instance();
    ASSERT_NE(ui, nullptr);
    Localization::SetLanguage("en");
    PlayerManager* player = PlayerManager::Instance();
    player->SetPlayerLevel(7);
    player->SetUnlockedPlaneId(10);
    CurrencyManager::EarnCurrency(CfgGameData::E_Currency::Coin, eng::BigNumber(2500000.0));
    CurrencyManager::EarnCurrency(CfgGameData::E_Currency::Ruby, eng::BigNumber(40));
    game::drive::Wait(2.5);
    ui->CloseAllDialog();
    game::drive::Wait(0.5);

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
