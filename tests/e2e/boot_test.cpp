/*
 * Starts the game in two ways and checks what each leaves on disk. The first test drives it inside
 * the test process through the harness, writes a value, and restarts on the same data directory.
 * The second runs the built program as a child process and reads the scene order from its log.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/store/Prefs.h"
#include "engine/util/WallClock.h"
#include "support/GameHarness.h"

TEST(Boot, ReachesTheHarbourAndRestartsFromTheSameStore) {
    GameHarness h;
    ASSERT_TRUE(h.StartToHarbour());
    EXPECT_TRUE(eng::SceneManager::GetSceneByName("SceneGameMain").isLoaded());
    EXPECT_GE(eng::WallClock::UtcNow(), GameHarness::kStartClock);
    eng::Stores::Secure().SetString("probe", "kept");
    game::drive::Pause();  // a pause commits what was written
    eng::Stores::SaveAll();
    game::drive::Resume();
    // Starts again with the clock 120 s further on, which the time check below relies on.
    ASSERT_TRUE(h.Restart(120));
    EXPECT_EQ(eng::Stores::Secure().GetString("probe", ""), "kept");
    EXPECT_GE(eng::WallClock::UtcNow(), GameHarness::kStartClock + 120);
    namespace fs = std::filesystem;
    EXPECT_TRUE(fs::exists(h.dataDir() + "/secure.db"));
    EXPECT_TRUE(fs::exists(h.dataDir() + "/harbour.log"));
    struct stat st {};
    ASSERT_EQ(stat((h.dataDir() + "/secure.key").c_str(), &st), 0);
    // The mask drops the file type bits; 0600 leaves the key readable and writable by its owner
    // alone.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST(Boot, HeadlessProgramBootsThroughTheThreeScenesAndExitsCleanly) {
    TempDir dir;
    std::string cmd = std::string(HARBOUR_BINARY) + " --headless --frames 300 --data-dir " + dir.path() +
                      " > " + dir.File("out.txt") + " 2>&1";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    std::string log;
    {
        FILE* f = std::fopen(dir.File("harbour.log").c_str(), "r");
        ASSERT_NE(f, nullptr);
        char buf[4096];
        size_t n;
        while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) log.append(buf, n);
        std::fclose(f);
    }
    size_t loading = log.find("[Scene] SceneLoading loaded");
    size_t main = log.find("[Scene] SceneGameMain loaded");
    size_t ground = log.find("[Scene] SceneGround loaded");
    // Checked before the order, since npos is the largest size_t: a missing ground scene would
    // otherwise pass as coming last.
    ASSERT_NE(loading, std::string::npos) << log;
    ASSERT_NE(main, std::string::npos) << log;
    ASSERT_NE(ground, std::string::npos) << log;
    EXPECT_LT(loading, main);
    EXPECT_LT(main, ground);
}
