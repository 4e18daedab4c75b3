// The main screen and the settings dialog (in English and in Japanese) drawn offscreen from the
// running game, as the player sees them. With HARBOUR_SCREENSHOT_DIR set the frames are kept
// there (docs/screenshots holds the committed ones); otherwise they go to a temporary folder.
#include <gtest/gtest.h>

#include "app/Driver.h"
#include "engine/ui/Text.h"
#include "framework/ui/SettingDialog.h"
#include "framework/ui/UIManager.h"
#include "framework/util/Localization.h"
#include "render/Shots.h"
#include "support/GameHarness.h"

namespace {

using shots::Shot;

TEST(MainScreenShots, MainScreenAndSettingsInEnglishAndJapanese) {
    GameHarness game;
    ASSERT_TRUE(shots::Boot(game));
    UIManager* ui = UIManager::Instance();
    ui->CloseAllDialog();
    shots::Settle(0.5);
    Shot("main_screen.png");

    ui->ShowSettingDialog();
    game::drive::Wait(0.6);
    Shot("settings_en.png");

    auto* settings = ui->GetActiveDialogByType<SettingDialog>(GameData::E_Activity::Setting);
    ASSERT_NE(settings, nullptr);
    settings->languageDialog->SetLanguage_Jap();
    game::drive::Wait(0.6);
    EXPECT_EQ(settings->lanText->text(), "日本語");
    Shot("settings_ja.png");
    Localization::SetLanguage("en");
}

}  // namespace
