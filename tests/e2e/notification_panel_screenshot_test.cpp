// The notification test panel expanded over the harbour, drawn by the real program offscreen with
// --notification-test-menu and a small catalogue in place of the shipped one. With
// HARBOUR_SCREENSHOT_DIR set, the picture is kept there (docs/screenshots/notification_panel.png).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "engine/platform/Paths.h"
#include "engine/util/Json.h"
#include "services/NotificationTestKit.h"
#include "support/Screenshots.h"
#include "support/TempDir.h"

namespace fs = std::filesystem;

TEST(NotificationPanelScreenshot, TheExpandedPanelWithASmallCatalogue) {
    TempDir dir;
    // The shipped assets, with the kit's settings replaced by the small catalogue; its promotion
    // item's picture is one of the harbour's own drawings.
    const fs::path assets = fs::path(dir.path()) / "assets";
    fs::create_directories(assets / "kits");
    for (const auto& entry : fs::directory_iterator(eng::paths::AssetsDir()))
        if (entry.path().filename() != "kits")
            fs::create_directory_symlink(entry.path(), assets / entry.path().filename());
    auto catalogue = notifytest::SmallCatalogue();
    catalogue->config.imageFolder = "sprites/AtlasBgFx/";
    catalogue->config.notifications.back()->image = "lighthouse";
    std::ofstream(assets / "kits" / "NotificationKitConfig.json") << eng::json::Write(*catalogue, 2);

    // Tap the panel's toggle (at 122 interface units, 1.5 screen pixels each) once the harbour is in.
    const std::string script = dir.File("panel.txt");
    std::ofstream(script) << "wait 6\ntap 540 215\nwait 1\n";
    const std::string out = screenshots::Path(dir.path(), "notification_panel.png");
    const std::string data = dir.File("data");
    const std::string cmd = "HARBOUR_ASSETS=" + assets.string() + " " + std::string(HARBOUR_BINARY) +
                            " --headless --notification-test-menu --data-dir " + data + " --clock " +
                            std::to_string(notifytest::kMonday9) + " --script " + script + " --frames 10" +
                            " --screenshot " + out + " > " + dir.File("out.txt") + " 2>&1";
    ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
    EXPECT_GT(fs::file_size(out), 1000u);
    // The panel exported the picture into the data folder as it drew its row.
    EXPECT_TRUE(fs::exists(fs::path(data) / "lighthouse.jpg"));
    std::ifstream log(fs::path(data) / "harbour.log");
    std::stringstream text;
    text << log.rdbuf();
    EXPECT_EQ(text.str().find("找不到大图"), std::string::npos) << text.str();
}
