// The simulated ads as the desktop program draws them, offscreen: a full dialog with the banner
// strip, and the placeholder interstitial after a long return. With HARBOUR_SCREENSHOT_DIR set the
// pictures are written there (docs/screenshots/ holds the committed ones).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "data/state/CurrencyManager.h"
#include "data/state/PlayerManager.h"
#include "support/GameHarness.h"
#include "support/Screenshots.h"

TEST(AdsScreenshot, ADialogWithTheBannerAndThePlaceholderInterstitial) {
    CurrencyManager::ResetStaticsForPlayMode();
    GameHarness h;
    ASSERT_TRUE(h.StartToHarbour());
    PlayerManager::Instance()->SetPlayerLevel(5);  // interstitials come from level 4
    game::drive::Wait(1.5);
    game::drive::Pause();
    h.Stop();
    CurrencyManager::ResetStaticsForPlayMode();

    const std::string banner = screenshots::Path(h.dataDir(), "ads_banner_dialog.png");
    const std::string placeholder = screenshots::Path(h.dataDir(), "ads_placeholder.png");
    const std::string script = h.dataDir() + "/ads.txt";
    std::ofstream(script) << "wait 3\n"
                             "tap @SettingBtn\n"
                             "wait 1\n"
                             "screenshot "
                          << banner
                          << "\n"
                             "pause\nresume 50\nwait 1\n"  // seeds the start-up quiet time
                             "pause\nresume 300\nwait 2\n"
                             "screenshot "
                          << placeholder << "\n";
    const std::string cmd = std::string(HARBOUR_BINARY) + " --headless --ads fill --frames 1 --data-dir " +
                            h.dataDir() + " --clock " + std::to_string(GameHarness::kStartClock + 60) +
                            " --script " + script + " > " + h.dataDir() + "/out.txt 2>&1";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    EXPECT_GT(std::filesystem::file_size(banner), 1000u);
    EXPECT_GT(std::filesystem::file_size(placeholder), 1000u);
    std::ifstream log(h.dataDir() + "/harbour.log");
    const std::string text((std::istreambuf_iterator<char>(log)), std::istreambuf_iterator<char>());
    EXPECT_NE(text.find("[AdsKit] banner 加载完成 ✓"), std::string::npos);
}
