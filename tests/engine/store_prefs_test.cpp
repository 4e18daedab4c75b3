#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cfloat>
#include <filesystem>
#include <fstream>

#include "engine/core/Log.h"
#include "engine/store/Prefs.h"
#include "tests/engine/store_helpers.h"
#include "tests/support/TempDir.h"

using eng::Prefs;
using eng::Stores;

namespace {

class PrefsTest : public ::testing::Test {
  protected:
    void SetUp() override { Stores::Close(); }
    void TearDown() override { Stores::Close(); }

    std::string DbPath() const { return dir.File("prefs.db"); }
    void Reopen(Prefs& p) {
        p.Close();
        ASSERT_TRUE(p.Open(DbPath()));
    }
    // Runs `body` in a child process that is then killed, as the system kills a game in the background.
    template <class Body>
    void InKilledProcess(Body body) {
        pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            body();
            raise(SIGKILL);
            _exit(1);
        }
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
    }

    TempDir dir;
};

void FillEveryType(eng::KeyValueStore& s) {
    s.SetString("language", "zh-Hans 中文");
    s.SetString("empty", "");
    s.SetInt("rate_kit_shown_count", -2147483647 - 1);
    s.SetBool("music_enabled", false);
    s.SetFloat("total_buy_plane", 0.1f);
    s.SetDouble("time_Booster", 1700000000.123456789);
    s.SetDouble("tiny", DBL_MIN / 3);
}

void ExpectEveryType(const eng::KeyValueStore& s) {
    EXPECT_EQ(s.GetString("language"), "zh-Hans 中文");
    EXPECT_TRUE(s.HasKey("empty"));
    EXPECT_EQ(s.GetString("empty", "default"), "");
    EXPECT_EQ(s.GetInt("rate_kit_shown_count", 5), -2147483647 - 1);
    EXPECT_EQ(s.GetBool("music_enabled", true), false);
    EXPECT_EQ(s.GetFloat("total_buy_plane"), 0.1f);
    EXPECT_EQ(s.GetDouble("time_Booster"), 1700000000.123456789);
    EXPECT_EQ(s.GetDouble("tiny"), DBL_MIN / 3);
}

}  // namespace

TEST_F(PrefsTest, SavedValuesSurviveCloseAndReopen) {
    Prefs p;
    ASSERT_TRUE(p.Open(DbPath()));
    FillEveryType(p);
    p.SetInt("to_delete", 1);
    ASSERT_TRUE(p.Save());
    p.DeleteKey("to_delete");
    p.SetString("language", "ja");
    p.SetString("language", "zh-Hans 中文");
    ASSERT_TRUE(p.Save());
    EXPECT_FALSE(p.HasUnsavedChanges());
    Reopen(p);
    ExpectEveryType(p);
    EXPECT_FALSE(p.HasKey("to_delete"));
    EXPECT_EQ(p.StoredKeys().size(), 7u);
    EXPECT_EQ(store_test::Query(DbPath(), "PRAGMA journal_mode"), std::vector<std::string>{"wal"});
}

TEST_F(PrefsTest, ChangesWithoutSaveAreLost) {
    Prefs p;
    ASSERT_TRUE(p.Open(DbPath()));
    p.SetInt("saved", 1);
    ASSERT_TRUE(p.Save());
    p.SetInt("saved", 2);
    p.SetInt("unsaved", 3);
    p.DeleteAll();
    p.SetBool("after_wipe", true);
    EXPECT_TRUE(p.HasUnsavedChanges());
    Reopen(p);  // Close does not save
    EXPECT_EQ(p.GetInt("saved"), 1);
    EXPECT_FALSE(p.HasKey("unsaved"));
    EXPECT_FALSE(p.HasKey("after_wipe"));

    p.DeleteAll();
    p.SetBool("after_wipe", true);
    ASSERT_TRUE(p.Save());
    Reopen(p);
    EXPECT_FALSE(p.HasKey("saved"));
    EXPECT_TRUE(p.GetBool("after_wipe"));
}

TEST_F(PrefsTest, EachValueKeepsItsType) {
    Prefs p;
    ASSERT_TRUE(p.Open(DbPath()));
    p.SetString("s", "12");
    p.SetInt("i", 12);
    p.SetFloat("f", 1.5f);
    p.SetDouble("d", 1.5);
    p.SetBool("b", true);
    ASSERT_TRUE(p.Save());
    Reopen(p);
    EXPECT_EQ(p.GetInt("s", -1), -1);
    EXPECT_EQ(p.GetString("i", "none"), "none");
    EXPECT_EQ(p.GetDouble("f", -1), -1);
    EXPECT_EQ(p.GetFloat("d", -1), -1);
    EXPECT_EQ(p.GetInt("b", -1), -1);
    EXPECT_EQ(p.GetBool("i", false), false);
    EXPECT_EQ(p.GetFloat("f"), 1.5f);
    EXPECT_EQ(p.GetInt("missing", 77), 77);
    p.SetInt("s", 5);  // a write replaces the type too
    EXPECT_EQ(p.GetInt("s"), 5);
    EXPECT_EQ(p.GetString("s", "gone"), "gone");
}

TEST_F(PrefsTest, SaveIsOneTransactionAndAFailedSaveKeepsItsKeys) {
    Prefs p;
    ASSERT_TRUE(p.Open(DbPath()));
    p.SetInt("a", 1);
    ASSERT_TRUE(p.Save());
    // The file refuses the second row of the next save.
    ASSERT_EQ(store_test::Exec(DbPath(),
                               "CREATE TRIGGER refuse BEFORE INSERT ON kv WHEN NEW.k = 'b' "
                               "BEGIN SELECT RAISE(ABORT, 'disk says no'); END"),
              "");
    p.SetInt("a", 2);
    p.SetInt("b", 3);
    p.SetInt("c", 4);
    {
        eng::log::Capture capture;
        EXPECT_FALSE(p.Save());
        EXPECT_TRUE(capture.Contains("disk says no"));
    }
    EXPECT_TRUE(p.HasUnsavedChanges());
    EXPECT_EQ(p.GetInt("a"), 2) << "the cache keeps the new values";
    // Nothing of the failed save reached the file: "a" (written before "b") was rolled back.
    EXPECT_EQ(store_test::Query(DbPath(), "SELECT k || '=' || v FROM kv ORDER BY k"),
              std::vector<std::string>{"a=1"});

    ASSERT_EQ(store_test::Exec(DbPath(), "DROP TRIGGER refuse"), "");
    EXPECT_TRUE(p.Save());
    EXPECT_FALSE(p.HasUnsavedChanges());
    Reopen(p);
    EXPECT_EQ(p.GetInt("a"), 2);
    EXPECT_EQ(p.GetInt("b"), 3);
    EXPECT_EQ(p.GetInt("c"), 4);
}

TEST_F(PrefsTest, ASaveThatReturnedSurvivesTheProcessBeingKilled) {
    InKilledProcess([&] {
        Prefs p;
        if (!p.Open(DbPath())) _exit(2);
        p.SetString("save_user_currency", "{\"Coins\":1}");
        p.SetInt("level", 7);
        if (!p.Save()) _exit(3);
        p.SetInt("level", 8);  // never saved
    });
    Prefs p;
    ASSERT_TRUE(p.Open(DbPath()));
    EXPECT_EQ(p.GetString("save_user_currency"), "{\"Coins\":1}");
    EXPECT_EQ(p.GetInt("level"), 7);
}

TEST_F(PrefsTest, AFileThatIsNotADatabaseIsSetAsideNotFatal) {
    {
        std::ofstream garbage(DbPath(), std::ios::binary);
        garbage << std::string(4096, 'x');
    }
    eng::log::Capture capture;
    Prefs p;
    ASSERT_TRUE(p.Open(DbPath()));
    EXPECT_TRUE(capture.Contains("is not a readable database"));
    auto aside = store_test::FilesStartingWith(DbPath() + ".corrupt-");
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_EQ(store_test::ReadBytes(aside[0]), std::string(4096, 'x'));
    ASSERT_EQ(p.notices().size(), 1u);
    EXPECT_EQ(p.notices()[0].keptAt, aside[0]);
    p.SetInt("fresh", 1);
    ASSERT_TRUE(p.Save());
    Reopen(p);
    EXPECT_EQ(p.GetInt("fresh"), 1);
    // A second damage, within the same second, keeps the first copy beside the second.
    p.Close();
    {
        std::ofstream garbage(DbPath(), std::ios::binary | std::ios::trunc);
        garbage << std::string(4096, 'y');
    }
    ASSERT_TRUE(p.Open(DbPath()));
    aside = store_test::FilesStartingWith(DbPath() + ".corrupt-");
    ASSERT_EQ(aside.size(), 2u);
    EXPECT_EQ(store_test::ReadBytes(aside[0]), std::string(4096, 'x'));
    EXPECT_EQ(store_test::ReadBytes(aside[1]), std::string(4096, 'y'));
}

TEST_F(PrefsTest, StoresBeforeOpenAreQuietAndInMemory) {
    eng::log::Capture capture;
    Stores::Plain().SetInt("x", 1);
    Stores::Secure().SetString("y", "z");
    EXPECT_EQ(Stores::Plain().GetInt("x"), 1);
    EXPECT_EQ(Stores::Secure().GetString("y"), "z");
    EXPECT_TRUE(Stores::SaveAll());
    EXPECT_FALSE(Stores::IsOpen());
    EXPECT_EQ(capture.All(), "");
}

TEST_F(PrefsTest, StoresOpenAFolderAndCloseCommits) {
    std::string data = dir.File("data");
    ASSERT_TRUE(Stores::Open(data));
    EXPECT_TRUE(Stores::IsOpen());
    for (const char* file : {"prefs.db", "secure.db", "secure.key"}) {
        EXPECT_TRUE(std::filesystem::exists(data + "/" + file)) << file;
    }
    Stores::Plain().SetString("I2 Language", "English");
    Stores::Secure().SetBool("sound_enabled", false);
    eng::KeyValueStore& either = Stores::Secure();
    either.SetInt("save_bait_id", 3);
    Stores::Close();  // commits
    EXPECT_FALSE(Stores::Plain().HasKey("I2 Language")) << "closed stores are empty and in memory";

    ASSERT_TRUE(Stores::Open(data));
    EXPECT_EQ(Stores::Plain().GetString("I2 Language"), "English");
    EXPECT_FALSE(Stores::Secure().GetBool("sound_enabled", true));
    EXPECT_EQ(Stores::Secure().GetInt("save_bait_id"), 3);
    EXPECT_FALSE(Stores::Plain().HasKey("sound_enabled")) << "the two stores are separate";
}
