/*
 * Tests the two key-value stores against real files in a temporary folder: a single Prefs on one
 * database, and the static Stores pair that opens a folder holding a plain and a secure store.
 * Values go into an in-memory cache, Save writes the pending changes to the SQLite file, and a
 * Close and Open then shows what really reached it. Stores is process-wide state, so the fixture
 * closes it around each test. Cases that need a killed process or a file size limit run in a
 * forked child, which reports to the parent by its signal or exit code. Damage is done to the
 * files directly, behind the store's back.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cfloat>
#include <filesystem>
#include <fstream>
#include <functional>

#include "engine/core/Log.h"
#include "engine/store/Prefs.h"
#include "tests/engine/store_helpers.h"
#include "tests/support/TempDir.h"

using eng::Prefs;
using eng::Stores;

namespace {

class PrefsTest : public ::testing::Test {
  protected:
    // Stores is static, so a store left open by one test would be seen by the next. Closing it in
    // TearDown also comes before the fixture's members are destroyed, so the files are let go
    // while dir still exists.
    void SetUp() override { Stores::Close(); }
    void TearDown() override { Stores::Close(); }

    std::string DbPath() const { return dir.File("prefs.db"); }
    // Drops the cache and reads the file again, so the expectations after it test what was stored
    // and not what is in memory. A failed assertion here leaves this helper only; the calling test
    // goes on.
    void Reopen(Prefs& p) {
        p.Close();
        ASSERT_TRUE(p.Open(DbPath()));
    }
    // Runs `body` in a child process that is then killed, as the system kills a game in the background.
    template <class Body>
    void InKilledProcess(Body body) {
        // The body builds its own Prefs after the fork, because an SQLite connection must not be
        // carried from a parent into its child.
        pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            body();
            // SIGKILL cannot be caught, so no destructor, exit handler or stream flush runs. What
            // the parent finds afterwards is what the body had already handed to the system.
            raise(SIGKILL);
            _exit(1);
        }
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        // A body that gives up with _exit ends normally, not by a signal, so a failed Open or Save
        // in the child fails the test here.
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
    }

    TempDir dir;
};

// Writes seven keys, with values picked to break a lossy round trip: text outside ASCII, an empty
// string, the lowest int, and floating-point values with no short exact decimal form. Tests that
// count stored rows rely on the seven.
void FillEveryType(eng::KeyValueStore& s) {
    s.SetString("language", "zh-Hans 中文");
    s.SetString("empty", "");
    // The lowest 32-bit int is written as a subtraction because 2147483648 does not fit an int
    // literal.
    s.SetInt("rate_kit_shown_count", -2147483647 - 1);
    s.SetBool("music_enabled", false);
    s.SetFloat("total_buy_plane", 0.1f);
    s.SetDouble("time_Booster", 1700000000.123456789);
    // A third of DBL_MIN is a subnormal number, which a store that flushes small values to zero
    // would lose.
    s.SetDouble("tiny", DBL_MIN / 3);
}

// Floating-point values are compared with EXPECT_EQ, not a tolerance, so one lost bit fails. Where
// a default is passed it differs from the stored value: a missing "music_enabled" would read true,
// and a missing "empty" would read "default".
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
    // This key is saved first so that it has a row in the file. The later DeleteKey must then
    // remove that row, not merely forget a pending change.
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
    // The seven keys of FillEveryType; an eighth would be the row of "to_delete".
    EXPECT_EQ(p.StoredKeys().size(), 7u);
    // WAL mode is recorded in the database file itself, so a query from outside the store sees it
    // as well.
    EXPECT_EQ(store_test::Query(DbPath(), "PRAGMA journal_mode"), std::vector<std::string>{"wal"});
}

TEST_F(PrefsTest, ChangesWithoutSaveAreLost) {
    Prefs p;
    ASSERT_TRUE(p.Open(DbPath()));
    p.SetInt("saved", 1);
    ASSERT_TRUE(p.Save());
    // An overwrite, a new key, a wipe and a write after the wipe are all left pending. After the
    // reopen "saved" must be 1 again, which shows that not even DeleteAll touched the file before
    // a Save.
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
    // Reading under another type gives the default, with no conversion: the string "12" does not
    // become 12, and a float is not widened to a double.
    EXPECT_EQ(p.GetInt("s", -1), -1);
    EXPECT_EQ(p.GetString("i", "none"), "none");
    EXPECT_EQ(p.GetDouble("f", -1), -1);
    EXPECT_EQ(p.GetFloat("d", -1), -1);
    EXPECT_EQ(p.GetInt("b", -1), -1);
    // The stored 12 would read true if it were converted, so false shows that the default was
    // used.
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
    // RAISE(ABORT) undoes just the refused statement and leaves SQLite's transaction open. The
    // "a=1" found below therefore depends on Save rolling back the whole transaction when "b" is
    // refused.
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
    // No value is set again before this save. It can write all three keys only because the failed
    // one left them marked as unsaved.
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
        // The file must still say 7 afterwards, the value of the last Save that returned true.
        p.SetInt("level", 8);  // never saved
    });
    Prefs p;
    ASSERT_TRUE(p.Open(DbPath()));
    EXPECT_EQ(p.GetString("save_user_currency"), "{\"Coins\":1}");
    EXPECT_EQ(p.GetInt("level"), 7);
}

TEST_F(PrefsTest, AFileThatIsNotADatabaseIsSetAsideNotFatal) {
    {
        // The inner scope closes the stream, so the 4096 bytes are in the file before Open looks
        // at it.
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
    // Both copies must exist, so a name taken by the first cannot be used again for the second.
    // The checks by index rely on FilesStartingWith listing the earlier copy first.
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
    // An empty log means that using the stores before Open is a normal state and not one to warn
    // about. SaveAll also reports success there, although there is no file to write.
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
    // Writes through the base class reference must reach the same secure store, so "save_bait_id"
    // is looked for there after the reopen.
    eng::KeyValueStore& either = Stores::Secure();
    either.SetInt("save_bait_id", 3);
    Stores::Close();  // commits
    EXPECT_FALSE(Stores::Plain().HasKey("I2 Language")) << "closed stores are empty and in memory";

    ASSERT_TRUE(Stores::Open(data));
    EXPECT_EQ(Stores::Plain().GetString("I2 Language"), "English");
    // The default is true, so false can only come from the stored value.
    EXPECT_FALSE(Stores::Secure().GetBool("sound_enabled", true));
    EXPECT_EQ(Stores::Secure().GetInt("save_bait_id"), 3);
    EXPECT_FALSE(Stores::Plain().HasKey("sound_enabled")) << "the two stores are separate";
}

TEST_F(PrefsTest, ASaveOnAFileThatWentBadIsKeptAsideAndRebuiltFromWhatWasRead) {
    {
        Prefs p;
        ASSERT_TRUE(p.Open(DbPath()));
        // The letter depends on the row, so a mixed-up row would show: row_299 holds forty times
        // 'a' + 13, as 299 % 26 is 13. The enclosing block ends this Prefs before the file is
        // damaged.
        for (int i = 0; i < 300; ++i) p.SetString("row_" + std::to_string(i), std::string(40, 'a' + i % 26));
        FillEveryType(p);
        ASSERT_TRUE(p.Save());
    }
    ASSERT_TRUE(store_test::DamageKeyIndex(DbPath()));
    // Measured before the store opens the file again, so it can be matched with the size of the
    // copy set aside.
    const uintmax_t damagedSize = std::filesystem::file_size(DbPath());
    Prefs p;
    ASSERT_TRUE(p.Open(DbPath())) << "the rows still read by a scan";
    // Opening reads the rows without using the damaged index, so nothing is reported yet. The
    // damage comes to light at the first save.
    EXPECT_TRUE(p.notices().empty());
    ExpectEveryType(p);
    // One new key and one deletion are pending when the save meets the damage. Both must be
    // carried into the rebuilt file along with the rows read at Open.
    p.SetInt("level", 9);
    p.DeleteKey("row_7");
    {
        eng::log::Capture capture;
        EXPECT_TRUE(p.Save()) << "the save is written to a rebuilt file";
        EXPECT_TRUE(capture.Contains("went bad while the game ran"));
    }
    EXPECT_FALSE(p.SaveFailed());
    const auto aside = store_test::FilesStartingWith(DbPath() + ".corrupt-");
    ASSERT_EQ(aside.size(), 1u) << "the damaged file is kept";
    EXPECT_EQ(std::filesystem::file_size(aside[0]), damagedSize);
    ASSERT_EQ(p.notices().size(), 1u);
    EXPECT_EQ(p.notices()[0].kind, eng::StoreNotice::Kind::Damaged);
    EXPECT_EQ(p.notices()[0].keptAt, aside[0]);
    EXPECT_EQ(store_test::Query(DbPath(), "PRAGMA integrity_check"), std::vector<std::string>{"ok"});
    // Later saves go on as usual, and the next start reads everything the game had.
    p.SetInt("level", 10);
    EXPECT_TRUE(p.Save());
    Reopen(p);
    ExpectEveryType(p);
    EXPECT_EQ(p.GetInt("level"), 10);
    EXPECT_FALSE(p.HasKey("row_7"));
    EXPECT_EQ(p.GetString("row_299"), std::string(40, 'a' + 299 % 26));
    // 300 rows less "row_7", plus the seven of FillEveryType, plus "level": 307.
    EXPECT_EQ(p.StoredKeys().size(), 300u - 1 + 7 + 1);
}

TEST_F(PrefsTest, SavesThatStartFailingOnAFullDiskAreToldOnceAndKeepTheirKeys) {
    // The disk fills mid-session: a child process whose files may not grow past a few pages.
    const std::string data = dir.File("data");
    // The size limit applies to the whole process, so it is set in a child and cannot disturb the
    // test runner. The exit codes 2 to 10 tell which step failed, and the parent prints the code
    // through its assertion.
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        // Writing past the limit raises SIGXFSZ, which ends the process by default. When it is
        // ignored the write fails with an error instead, as the store would see on a full disk.
        signal(SIGXFSZ, SIG_IGN);
        if (!Stores::Open(data)) _exit(2);
        Stores::Secure().SetInt("level", 3);
        if (!Stores::SaveAll() || Stores::SaveFailures() != 0) _exit(3);
        rlimit small{};
        getrlimit(RLIMIT_FSIZE, &small);
        // Only the soft limit is lowered below, so an unprivileged process may raise it back to
        // this value.
        const rlimit roomy = small;
        small.rlim_cur = 64 * 1024;
        if (setrlimit(RLIMIT_FSIZE, &small) != 0) _exit(4);
        // The value is 262144 bytes and the limit 65536, so the save cannot fit whatever the file
        // held before.
        Stores::Secure().SetString("save_parking_list", std::string(256 * 1024, 'p'));
        Stores::Secure().SetInt("level", 4);
        if (Stores::SaveAll() || Stores::SaveAll()) _exit(5);  // the disk is full, twice
        // Two saves failed but the count is 1: a run of failures is counted once, when it starts.
        // The notices follow the same rule.
        if (Stores::SaveFailures() != 1 || !Stores::Secure().SaveFailed()) _exit(6);
        if (!Stores::Secure().HasUnsavedChanges()) _exit(7);
        int cannotWrite = 0;
        for (const eng::StoreNotice& n : Stores::Notices())
            cannotWrite += n.kind == eng::StoreNotice::Kind::CannotWrite && n.keptAt == data;
        if (cannotWrite != 1) _exit(8);
        // Room again: the next save writes what the game kept in memory.
        if (setrlimit(RLIMIT_FSIZE, &roomy) != 0) _exit(9);
        if (!Stores::SaveAll() || Stores::Secure().SaveFailed()) _exit(10);
        Stores::Close();
        // Leaves without returning into the test framework, which would otherwise run on in the
        // child as well.
        _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_EQ(WEXITSTATUS(status), 0);
    ASSERT_TRUE(Stores::Open(data));
    EXPECT_EQ(Stores::Secure().GetInt("level"), 4);
    EXPECT_EQ(Stores::Secure().GetString("save_parking_list").size(), 256u * 1024);
}

TEST_F(PrefsTest, ALockThatCannotBeTakenRefusesTheStart) {
    struct Case {
        const char* name;
        // Puts the obstacle at the path of the lock file before the store is opened.
        std::function<void(const std::string& lock)> make;
        const char* why;
    };
    const Case cases[] = {
        {"a dangling link",
         [](const std::string& l) { std::filesystem::create_symlink("/nonexistent/x", l); }, "it is a link"},
        {"a link to a file",
         [&](const std::string& l) {
             std::ofstream(dir.File("elsewhere")) << "";
             std::filesystem::create_symlink(dir.File("elsewhere"), l);
         },
         "it is a link"},
        {"a folder", [](const std::string& l) { std::filesystem::create_directory(l); }, "it is a folder"},
        {"a pipe", [](const std::string& l) { ASSERT_EQ(mkfifo(l.c_str(), 0600), 0); },
         "it is not a regular file"},
    };
    int n = 0;
    // Each case has its own folder, data0 to data3, so the obstacle of one cannot affect the next.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string data = dir.File("data" + std::to_string(n++));
        std::filesystem::create_directories(data);
        c.make(data + "/harbour.lock");
        eng::log::Capture capture;
        EXPECT_FALSE(Stores::Open(data));
        EXPECT_FALSE(Stores::IsOpen()) << "nothing is opened";
        // A lock that cannot be taken is told apart from one that is held elsewhere: InUse stays
        // false and LockError gives the reason.
        EXPECT_FALSE(Stores::InUse());
        EXPECT_EQ(Stores::LockError(),
                  "the lock file " + data + "/harbour.lock cannot be taken (" + c.why + ")");
        EXPECT_FALSE(std::filesystem::exists(data + "/secure.db")) << "nothing is written";
        Stores::Close();
    }
    // A plain lock file is taken, and the error is gone.
    ASSERT_TRUE(Stores::Open(dir.File("fine")));
    EXPECT_EQ(Stores::LockError(), "");
}
