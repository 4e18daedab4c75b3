// The rating prompt with four stars lit, in English and in Chinese, drawn by the real program
// offscreen: the harness leaves a store with the language chosen, then the program opens the
// prompt and taps the fourth star through a script. With HARBOUR_SCREENSHOT_DIR set, the pictures
// are written there (docs/screenshots/ holds the committed ones).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "data/state/CurrencyManager.h"
#include "framework/util/Localization.h"
#include "support/GameHarness.h"
#include "support/Screenshots.h"

TEST(RatePromptScreenshot, FourStarsLitInEnglishAndInChinese) {
    for (const char* lang : {"en", "zh"}) {
        SCOPED_TRACE(lang);
        CurrencyManager::ResetStaticsForPlayMode();
        GameHarness h;
        ASSERT_TRUE(h.StartToHarbour());
        Localization::SetLanguage(lang);
        game::drive::Wait(0.5);
        h.Stop();
        CurrencyManager::ResetStaticsForPlayMode();
        Localization::SetLanguage("en");

        const std::string script = h.dataDir() + "/rate.txt";
        std::ofstream(script) << "wait 8\nopen PopupRate\nwait 0.5\ntap @Star_3\nwait 0.8\n";
        const std::string out = screenshots::Path(h.dataDir(), std::string("rate_prompt_") + lang + ".png");
        const std::string cmd = std::string(HARBOUR_BINARY) + " --headless --data-dir " + h.dataDir() +
                                " --clock " + std::to_string(GameHarness::kStartClock + 60) + " --script " +
                                script + " --screenshot " + out + " > " + h.dataDir() + "/out.txt 2>&1";
        ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
        EXPECT_GT(std::filesystem::file_size(out), 1000u);
    }
}
