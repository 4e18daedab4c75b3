// The main screen and the settings dialog (in English and in Japanese) drawn offscreen from the
// running game, as the player sees them. With HARBOUR_SCREENSHOT_DIR set the frames are kept
// there (docs/screenshots holds the committed ones); otherwise they go to a temporary folder.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "app/Driver.h"
#include "app/scenes/MainScene.h"
#include "engine/core/Scene.h"
#include "engine/render/sdl/Window.h"
#include "engine/ui/Text.h"
#include "framework/ui/SettingDialog.h"
#include "framework/ui/UIManager.h"
#include "framework/util/Localization.h"
#include "support/GameHarness.h"

namespace {

constexpr int kW = 540, kH = 960;

std::string ShotPath(const std::string& name) {
    const char* dir = std::getenv("HARBOUR_SCREENSHOT_DIR");
    return (dir ? std::string(dir) : ::testing::TempDir()) + "/" + name;
}

void Shot(const std::string& name) {
    const std::string path = ShotPath(name);
    ASSERT_TRUE(eng::sdl::RenderOffscreen(kW, kH, path)) << path;
    EXPECT_GT(std::filesystem::file_size(path), 20000u) << path;
    if (!std::getenv("HARBOUR_SCREENSHOT_DIR")) std::filesystem::remove(path);
}

TEST(MainScreenShots, MainScreenAndSettingsInEnglishAndJapanese) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    GameHarness game;
    ASSERT_TRUE(game.StartToHarbour());
    // Until the main scene's builder builds the interface itself, build it over the running scene.
    if (!UIManager::Instance()) {
        eng::Scene* main = eng::SceneManager::GetSceneByName("SceneGameMain").get();
        ASSERT_NE(main, nullptr);
        BuildMainSceneUI(*main);
        UIManager::Instance()->InitData();
    }
    UIManager* ui = UIManager::Instance();
    ASSERT_NE(ui, nullptr);
    Localization::SetLanguage("en");
    ui->CloseAllDialog();
    game::drive::Wait(2.5);  // the loading screen fades, toasts and start-up prompts settle
    ui->CloseAllDialog();
    game::drive::Wait(0.5);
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
