// A save is never lost in silence. The real game is played to a save, the save is damaged in each
// way a disk, a crash or a curious player can damage it, and the game is started again: it starts
// (or refuses), tells the player what happened and where the copy is, keeps what was stored, and
// leaves every undamaged record as it was. Also: one copy of the game at a time on a data folder.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>

#include "app/Driver.h"
#include "app/Game.h"
#include "data/state/ActivityManager.h"
#include "data/state/CurrencyManager.h"
#include "data/state/GameSaveAndLoadManager.h"
#include "data/state/PlayerManager.h"
#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/store/Prefs.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "events/ExchangeManager.h"
#include "events/PreciousManager.h"
#include "events/SeaMonsterManager.h"
#include "events/TreasureManager.h"
#include "framework/core/SceneLoading.h"
#include "framework/ui/PopupDialog.h"
#include "framework/ui/UIManager.h"
#include "framework/util/Localization.h"
#include "harbour/ground/GroundManager.h"
#include "progression/PlayerLevel.h"
#include "support/EventMarks.h"
#include "support/TempDir.h"
#include "tests/engine/store_helpers.h"

namespace fs = std::filesystem;
using Kind = eng::StoreNotice::Kind;

namespace {

constexpr long long kClock = 1799053200;  // 2027-01-04 09:00 UTC
// The checks pass each of these texts through Localization::Get and search the pop-up for the
// result, so a wording that differs from the game's by one character fails. The path that follows
// the text is checked on its own.
const char* const kDamagedText =
    "Part of your saved game could not be read, so that part starts afresh. A copy of what was stored is "
    "kept in:";
const char* const kKeyLostText =
    "The key that opens your saved game was missing or damaged, so a new game has started. Your old save "
    "and its key are kept in:";
const char* const kCannotWriteText =
    "Your game cannot be saved: the folder below cannot be written. Press OK to play on without saving, or "
    "Cancel to quit.";

// What the player has, read from the running game.
struct Progress {
    double coins = 0;
    size_t ships = 0;
    int level = 0;
    std::string language;
    // Compares each field exactly, the coins as plain doubles, so a save shown again must give
    // back the very same numbers.
    bool operator==(const Progress&) const = default;
};

// Reads a mix of places: coins from a static, ships and level from managers, the language from the
// open store. A manager that does not exist leaves its field at 0, so call this while the game
// runs.
Progress Current() {
    Progress p;
    p.coins = CurrencyManager::saveUserCurrency.Coins.ToDouble();
    if (auto* saves = GameSaveAndLoadManager::Instance())
        p.ships = saves->userParkingSaveObj.listParkingPlanes.size();
    if (auto* player = PlayerManager::Instance()) p.level = player->GetPlayerLevel();
    p.language = eng::Stores::Secure().GetString("language");
    return p;
}

// A folder the game cannot write: read-only for a user, immutable for root (whom modes do not stop).
bool MakeReadOnly(const std::string& dir, bool on) {
    // Both ways act on the folder alone: entries can no longer be created, removed or renamed,
    // while the files already inside keep their own modes. False means the system refused the
    // change, and the caller then skips its test.
    if (geteuid() == 0) return std::system(("chattr " + std::string(on ? "+i " : "-i ") + dir).c_str()) == 0;
    return chmod(dir.c_str(), on ? 0555 : 0755) == 0;
}

// Drives the game in this process against one temporary data folder. The usual order is
// PlayAndKeepACopy, Restore, damage done to the stopped game's files, Boot, checks on the pop-up
// and on Current, then Stop.
class SaveDamage : public ::testing::Test {
  protected:
    // A failed ASSERT leaves the test body at once with the game still up, so it is shut down
    // here. After a normal end this does nothing.
    void TearDown() override { Stop(); }

    std::string Dir() const { return dir.File("data"); }
    std::string Db() const { return Dir() + "/secure.db"; }
    std::string Key() const { return Dir() + "/secure.key"; }

    // Boots the real game on the data folder and runs it until the harbour is playable.
    bool Boot(bool refuseUnsaved = false) {
        game::BootOptions o;
        o.dataDir = Dir();
        // Each attempt to boot starts one hour after the one before, counted even when it fails:
        // the first at kClock, the third at kClock + 7200.
        o.clock = kClock + 3600 * runs++;
        o.echoLog = false;
        o.refuseUnsaved = refuseUnsaved;
        // A refused boot returns before `running` is set, so Stop will not shut down a game that
        // never started. The reason is then in game::BootError().
        if (!game::Boot(o)) return false;
        // Set before the wait below, so that a game which starts but never reaches the harbour is
        // still shut down by Stop.
        running = true;
        // Gives up after 1200 frames. Ready means that the ground scene is loaded, no loading is
        // under way, no scene is pending and the fade object is gone; a missing LoadingManager
        // counts as not loading, but a missing SceneLoadingManager does not count as ready.
        for (int i = 0; i < 60 * 20; ++i) {
            game::drive::Frames(1);
            LoadingManager* l = LoadingManager::Instance();
            if (eng::SceneManager::GetSceneByName("SceneGround").isLoaded() && (!l || !l->isLoading()) &&
                SceneLoadingManager::Instance() && SceneLoadingManager::Instance()->pendingScene.empty() &&
                !eng::Object::Find("SceneTransitionFade")) {
                game::drive::Frames(5);
                return true;
            }
        }
        return false;
    }
    void Stop() {
        if (running) game::Shutdown();
        running = false;
    }

    // The pop-up's message while it is shown, else empty.
    static std::string PopupText() {
        // Any missing link, or a hidden pop-up, gives the same empty text, so an empty result only
        // says that the player sees no message.
        UIManager* ui = UIManager::Instance();
        PopupDialog* popup = ui ? ui->popupDialog.get() : nullptr;
        if (!popup || !popup->gameObject()->activeInHierarchy() || !popup->contentText.get()) return "";
        return popup->contentText->text();
    }

    // A game with progress of its own, saved and stopped; its folder copied to `pristine`.
    void PlayAndKeepACopy() {
        // A failed ASSERT in this helper ends the helper and not the test, which is why its
        // callers look at HasFatalFailure() right after it.
        ASSERT_TRUE(Boot());
        EXPECT_EQ(PopupText(), "") << "a new player is told nothing";
        for (int i = 0; i < 3; ++i) GroundManager::Instance()->ButtonBuyNewAdPlane(2 + i);
        CurrencyManager::EarnCurrency(CfgGameData::E_Currency::Coin, eng::BigNumber(1234));
        game::drive::Wait(1.5);
        // The game is stopped before the folder is copied, so the copy is taken while no running
        // game has the database open.
        Stop();
        // This removes a file or an empty folder and does nothing when the path is absent. A
        // filled folder would make it throw, so the helper is meant to run once per test.
        fs::remove(pristine);
        fs::copy(Dir(), pristine, fs::copy_options::recursive);
        // `saved` is read after a second start, so it holds what comes back from the disk and not
        // what the first run had in memory. At least three ships must be there, one for each
        // purchase above.
        ASSERT_TRUE(Boot());
        saved = Current();
        ASSERT_GE(saved.ships, 3u);
        Stop();
    }

    void Restore() {
        // Write access comes first, as nothing can be removed from a read-only folder. Emptying
        // the whole folder also clears the copies set aside by an earlier round, and the checks
        // that expect exactly one such file depend on that.
        MakeReadOnly(Dir(), false);
        fs::remove_all(Dir());
        fs::copy(pristine, Dir(), fs::copy_options::recursive);
    }

    // The row id of a stored key and the raw bytes of its row.
    std::string Hash(const std::string& key) {
        // Opens the store on its own with the folder's key, so call it while the game is stopped
        // and before the database or the key is damaged. The id stays good after Restore, which
        // brings back the same key.
        eng::SecurePrefs store;
        EXPECT_TRUE(store.Open(Db(), Key()));
        return store.KeyHash(key);
    }
    std::string RowBytes(const std::string& id) {
        std::string bytes;
        // The callback copies the value and leaves it unchanged, so the change helper serves here
        // as a plain read.
        store_test::ChangeValue(Db(), id, [&](std::string& v) { bytes = v; });
        return bytes;
    }
    static std::string Hex(const std::string& bytes) { return store_test::Hex(bytes); }
    static void Resize(const std::string& path, uintmax_t size) { fs::resize_file(path, size); }

    // Must stay above `pristine`, whose initialiser calls dir.File: members are initialised in the
    // order they are declared.
    TempDir dir;
    std::string pristine = dir.File("pristine");
    Progress saved;
    int runs = 0;
    bool running = false;
};

}  // namespace

TEST_F(SaveDamage, EachDamageStartsTellsThePlayerAndKeepsWhatWasStored) {
    PlayAndKeepACopy();
    if (HasFatalFailure()) return;
    const std::string parking = "save_parking_list";
    const std::string parkingId = Hash(parking);
    const std::string walletId = Hash("save_user_currency");
    // The damage steps fill this and recordKept reads it later, both by reference, so recordKept
    // must run after the damage of its own row.
    std::string sealed;  // the bytes the damaged row holds, as the backup must keep them

    struct Row {
        const char* name;
        std::function<void()> damage;
        const char* told;  // the message's first sentence
        std::function<void()> kept;
        bool recordsIntact;  // every record but the berths comes back as saved
    };
    // For damage to a single record: the raw bytes are expected in hex under the key with "_bad"
    // added, and the "_bad_list" entry must name a further copy.
    auto recordKept = [&] {
        EXPECT_EQ(eng::Stores::Secure().GetString(parking + "_bad"), Hex(sealed))
            << "the sealed bytes are kept";
        EXPECT_NE(eng::Stores::Secure().GetString(parking + "_bad_list").find(parking + "_bad_20"),
                  std::string::npos);
        EXPECT_LT(Current().ships, saved.ships) << "the berths start from their defaults";
    };
    // For damage to the whole database file: one file must have been set aside at its damaged
    // size, 2048 or 0 bytes. The prefix and size are captured by value because the returned check
    // runs long after this call.
    auto fileKept = [&](const std::string& prefix, uintmax_t size) {
        return [this, prefix, size] {
            const auto files = store_test::FilesStartingWith(prefix);
            ASSERT_EQ(files.size(), 1u) << prefix;
            EXPECT_EQ(fs::file_size(files[0]), size);
            EXPECT_NE(PopupText().find(files[0]), std::string::npos) << "the player is told where";
        };
    };
    // For a lost key: the old database must be set aside with rows still in it, and the key beside
    // it if there was one. With keyCopy false no key file may appear, and checkKey is null and
    // must not be called.
    auto storeAndKeyKept = [&](bool keyCopy, std::function<void(const std::string&)> checkKey) {
        return [this, keyCopy, checkKey] {
            const auto dbs = store_test::FilesStartingWith(Db() + ".keylost-");
            ASSERT_EQ(dbs.size(), 1u);
            EXPECT_NE(store_test::Query(dbs[0], "SELECT count(*) FROM kv"), std::vector<std::string>{"0"});
            EXPECT_NE(PopupText().find(dbs[0]), std::string::npos);
            const auto keys = store_test::FilesStartingWith(Key() + ".keylost-");
            ASSERT_EQ(keys.size(), keyCopy ? 1u : 0u);
            if (keyCopy) checkKey(keys[0]);
            EXPECT_LT(Current().ships, saved.ships) << "a new game";
        };
    };
    const Row rows[] = {
        {"a flipped byte in one value",
         [&] {
             // Flips one bit of the middle byte, so a 100-byte value changes at index 50. The row
             // is read back afterwards because the backup must hold the damaged bytes, not the
             // good ones.
             store_test::ChangeValue(Db(), parkingId, [](std::string& v) { v[v.size() / 2] ^= 0x40; });
             sealed = RowBytes(parkingId);
         },
         kDamagedText, recordKept, true},
        {"a moved row",
         [&] {
             // The wallet's bytes are whole in themselves but now sit under the berths' id, and
             // the game must still treat them as damage. The wallet's own row is not touched, so
             // the coins must come back.
             sealed = RowBytes(walletId);
             store_test::ChangeValue(Db(), parkingId, [&](std::string& v) { v = sealed; });
         },
         kDamagedText, recordKept, true},
        {"a changed type",
         [&] {
             // Only the type column changes and the value's bytes stay as they were, so this shows
             // that a wrong type alone counts as damage.
             EXPECT_EQ(store_test::Exec(Db(), "UPDATE kv SET t = 4 WHERE k = '" + parkingId + "'"), "");
             sealed = RowBytes(parkingId);
         },
         kDamagedText, recordKept, true},
        {"a truncated database", [&] { Resize(Db(), 2048); }, kDamagedText,
         fileKept(Db() + ".corrupt-", 2048), false},
        {"a 0-byte database", [&] { Resize(Db(), 0); }, kDamagedText, fileKept(Db() + ".corrupt-", 0), false},
        {"an empty key", [&] { Resize(Key(), 0); }, kKeyLostText,
         storeAndKeyKept(true, [](const std::string& k) { EXPECT_EQ(fs::file_size(k), 0u); }), false},
        {"a missing key", [&] { fs::remove(Key()); }, kKeyLostText, storeAndKeyKept(false, nullptr), false},
        {"a wrong-size key", [&] { Resize(Key(), 16); }, kKeyLostText,
         storeAndKeyKept(true, [](const std::string& k) { EXPECT_EQ(fs::file_size(k), 16u); }), false},
        {"a folder for a key",
         [&] {
             fs::remove(Key());
             fs::create_directory(Key());
         },
         kKeyLostText, storeAndKeyKept(true, [](const std::string& k) { EXPECT_TRUE(fs::is_directory(k)); }),
         false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Every case starts from the same good folder, so the cases do not depend on their order.
        Restore();
        row.damage();
        ASSERT_TRUE(Boot()) << "the game starts";
        const std::string text = PopupText();
        EXPECT_NE(text.find(Localization::Get(row.told)), std::string::npos) << text;
        EXPECT_EQ(text, game::StoreNoticeText());
        // Runs before the pop-up is confirmed, since some of these checks look for the path of the
        // copy in its text.
        row.kept();
        const Progress now = Current();
        EXPECT_EQ(now.language, saved.language) << "the settings are untouched";
        // Coins and level can only be compared where one record was hit; when the whole database
        // or the key is lost, a new game has started.
        if (row.recordsIntact) {
            EXPECT_EQ(now.coins, saved.coins) << "the undamaged wallet is intact";
            EXPECT_EQ(now.level, saved.level);
        }
        // The player confirms; the game plays on and saves, and the next start is quiet.
        UIManager::Instance()->popupDialog->OnConfirm();
        game::drive::Wait(1.5);
        EXPECT_TRUE(game::StoreNoticeShown());
        Stop();
        // There is no Restore before this start: it runs on the folder as the game itself repaired
        // it.
        ASSERT_TRUE(Boot());
        EXPECT_EQ(PopupText(), "") << "told once: the next start has nothing to say";
        Stop();
    }
}

TEST_F(SaveDamage, AFolderThatCannotBeWrittenShowsTheSaveAndWritesNothing) {
    PlayAndKeepACopy();
    if (HasFatalFailure()) return;
    Restore();
    // Some file systems and containers cannot make a folder immutable, even for root.
    if (!MakeReadOnly(Dir(), true)) GTEST_SKIP() << "this machine cannot make a folder read-only";
    // Taken after the folder is locked and compared after Stop, so a write made while shutting
    // down would be noticed too.
    const std::string before = store_test::DatabaseBytes(Db());
    // Headless: the run refuses, naming the folder.
    EXPECT_FALSE(Boot(/*refuseUnsaved=*/true));
    EXPECT_NE(game::BootError().find("cannot be saved: the data folder " + Dir()), std::string::npos)
        << game::BootError();
    // In a window: the save is shown, the player is asked, and playing on writes nothing.
    ASSERT_TRUE(Boot());
    EXPECT_EQ(Current(), saved) << "the existing save is shown";
    const std::string text = PopupText();
    EXPECT_NE(text.find(Localization::Get(kCannotWriteText)), std::string::npos) << text;
    EXPECT_NE(text.find(Dir()), std::string::npos);
    UIManager::Instance()->popupDialog->OnConfirm();
    game::drive::Wait(0.5);
    EXPECT_FALSE(eng::Engine::quitRequested()) << "confirmed: the game plays on in memory";
    // Gives the game something new to save; without it, an unchanged database would prove little.
    CurrencyManager::EarnCurrency(CfgGameData::E_Currency::Coin, eng::BigNumber(5));
    game::drive::Wait(1.5);
    Stop();
    EXPECT_EQ(store_test::DatabaseBytes(Db()), before) << "nothing was written";
    // Cancelled: the game quits rather than play where nothing is kept.
    ASSERT_TRUE(Boot());
    UIManager::Instance()->popupDialog->OnCancel();
    game::drive::Frames(2);
    EXPECT_TRUE(eng::Engine::quitRequested());
    Stop();
    // The folder is made writable again so that its contents can be removed.
    MakeReadOnly(Dir(), false);
}

TEST_F(SaveDamage, DamageTwiceInARowKeepsBothCopies) {
    PlayAndKeepACopy();
    if (HasFatalFailure()) return;
    Restore();
    const std::string parking = "save_parking_list";
    const std::string id = Hash(parking);
    std::vector<std::string> sealed;
    // No Restore between the rounds: the second one damages the row that the game wrote afresh
    // after the first.
    for (int round = 0; round < 2; ++round) {
        store_test::ChangeValue(Db(), id, [&](std::string& v) {
            // Round 0 changes byte 10 and round 1 byte 11, so the value must have at least 12
            // bytes. The hex is taken after the flip, as the damaged bytes are what must be kept.
            v[10 + static_cast<size_t>(round)] ^= 1;
            sealed.push_back(Hex(v));
        });
        ASSERT_TRUE(Boot());
        game::drive::Wait(1.5);  // the fresh berths are written over the damaged row
        Stop();
    }
    ASSERT_TRUE(Boot());
    auto& store = eng::Stores::Secure();
    // The list is a JSON array of store keys, each holding one copy, with the older damage first.
    const auto names = eng::json::Json::parse(store.GetString(parking + "_bad_list"));
    ASSERT_EQ(names.size(), 2u);
    EXPECT_EQ(store.GetString(names[0].get<std::string>()), sealed[0]);
    EXPECT_EQ(store.GetString(names[1].get<std::string>()), sealed[1]);
    Stop();
    // The store's own copies of the replaced rows are kept too.
    EXPECT_EQ(store_test::Query(Db(), "SELECT count(*) FROM kv_damaged WHERE k = '" + id + "'"),
              std::vector<std::string>{"2"});

    // A database overwritten twice leaves two files, side by side.
    for (int round = 0; round < 2; ++round) {
        { std::ofstream(Db(), std::ios::binary | std::ios::trunc) << std::string(5000, 'a' + round); }
        ASSERT_TRUE(Boot());
        Stop();
    }
    const auto files = store_test::FilesStartingWith(Db() + ".corrupt-");
    ASSERT_EQ(files.size(), 2u);
    EXPECT_EQ(store_test::ReadBytes(files[0]), std::string(5000, 'a'));
    EXPECT_EQ(store_test::ReadBytes(files[1]), std::string(5000, 'b'));
}

TEST_F(SaveDamage, ASecondCopyRefusesUntilTheFirstIsKilled) {
    ASSERT_TRUE(Boot());
    // The game is stopped before the fork, so the child does not inherit a running game and has to
    // take the folder itself.
    Stop();
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    // The child leaves only through _exit or a signal, so it never runs the test framework's
    // ending or the destructors it shares with the parent. Status 2 means that the boot failed, 3
    // that the pipe could not be written.
    if (pid == 0) {
        close(fds[0]);
        game::BootOptions o;
        o.dataDir = Dir();
        o.clock = kClock;
        o.echoLog = false;
        if (!game::Boot(o)) _exit(2);
        const char up = 1;
        if (write(fds[1], &up, 1) != 1) _exit(3);
        for (;;) game::drive::Frames(1);
    }
    // With the parent's write end closed, a child that dies early makes the read below return 0
    // and fail the check, where it would otherwise wait for ever.
    close(fds[1]);
    char up = 0;
    ASSERT_EQ(read(fds[0], &up, 1), 1) << "the first copy started";
    close(fds[0]);
    // In this process, and as the program.
    EXPECT_FALSE(Boot());
    EXPECT_EQ(game::BootError(), "another copy of the game is using the data folder " + Dir() +
                                     "; only one copy can run on a folder at a time");
    const std::string cmd =
        std::string(HARBOUR_BINARY) + " --headless --frames 5 --data-dir " + Dir() + " 2>&1";
    FILE* out = popen(cmd.c_str(), "r");
    ASSERT_NE(out, nullptr);
    std::string text;
    for (char buf[256]; fgets(buf, sizeof buf, out);) text += buf;
    const int status = pclose(out);
    EXPECT_EQ(WEXITSTATUS(status), 1) << text;
    EXPECT_NE(text.find("another copy of the game is using the data folder " + Dir()), std::string::npos)
        << text;

    // SIGKILL cannot be caught, so the child gets no chance to clean up. Waiting for it makes sure
    // the process is gone before the folder is tried again, and WIFSIGNALED shows that it was
    // still running until then.
    kill(pid, SIGKILL);
    int childStatus = 0;
    waitpid(pid, &childStatus, 0);
    ASSERT_TRUE(WIFSIGNALED(childStatus));
    EXPECT_TRUE(Boot()) << "a killed copy leaves no lock behind: " << game::BootError();
}

TEST_F(SaveDamage, ASaveOnAFileThatWentBadIsRebuiltAndThePlayerIsToldOnce) {
    PlayAndKeepACopy();
    if (HasFatalFailure()) return;
    Restore();
    // A bad page in the key index: the save still loads (its rows read by a scan), but every write
    // through the index finds the file malformed.
    ASSERT_TRUE(store_test::DamageKeyIndex(Db()));
    ASSERT_TRUE(Boot());
    EXPECT_EQ(Current(), saved);
    CurrencyManager::EarnCurrency(CfgGameData::E_Currency::Coin, eng::BigNumber(77));
    // The pause makes the game save, and this is the write that meets the damaged index. Until
    // here the start has succeeded and shown the full progress.
    game::drive::Pause();
    game::drive::Resume(1);
    game::drive::Wait(0.5);
    const auto aside = store_test::FilesStartingWith(Db() + ".corrupt-");
    ASSERT_EQ(aside.size(), 1u) << "the damaged file is kept";
    const std::string text = PopupText();
    EXPECT_NE(text.find(Localization::Get(kDamagedText)), std::string::npos) << text;
    EXPECT_NE(text.find(aside[0]), std::string::npos) << text;
    PopupDialog* popup = UIManager::Instance()->popupDialog.get();
    EXPECT_FALSE(popup->cancelButton->gameObject()->activeSelf()) << "nothing to choose: OK alone";
    popup->OnConfirm();
    game::drive::Wait(1.5);
    EXPECT_FALSE(eng::Engine::quitRequested());
    EXPECT_EQ(PopupText(), "");
    Stop();
    // Run on the stopped game's new file; SQLite answers with the single row "ok" when it finds no
    // damage.
    EXPECT_EQ(store_test::Query(Db(), "PRAGMA integrity_check"), std::vector<std::string>{"ok"});
    ASSERT_TRUE(Boot());
    EXPECT_EQ(PopupText(), "") << "told once";
    Progress now = Current();
    EXPECT_EQ(now.coins, saved.coins + 77) << "everything the game had was written to the new file";
    EXPECT_EQ(now.ships, saved.ships);
    EXPECT_EQ(now.level, saved.level);
    Stop();
}

TEST_F(SaveDamage, SavesThatStartFailingAskThePlayerOrStopAHeadlessRunAndLoseNothingReadable) {
    PlayAndKeepACopy();
    if (HasFatalFailure()) return;
    Restore();
    // The file starts refusing writes after the start, as a full disk does.
    const std::string refuse =
        "CREATE TRIGGER refuse BEFORE INSERT ON kv BEGIN SELECT RAISE(FAIL, 'database or disk is full'); END";
    ASSERT_TRUE(Boot());
    // Added after the start through a separate connection, so the game opens a good file and only
    // its later inserts into kv fail. Reading is not affected.
    ASSERT_EQ(store_test::Exec(Db(), refuse), "");
    CurrencyManager::EarnCurrency(CfgGameData::E_Currency::Coin, eng::BigNumber(55));
    game::drive::Pause();
    game::drive::Resume(1);
    game::drive::Wait(0.5);
    const std::string text = PopupText();
    EXPECT_NE(text.find(Localization::Get(kCannotWriteText)), std::string::npos) << text;
    EXPECT_NE(text.find(Dir()), std::string::npos) << text;
    PopupDialog* popup = UIManager::Instance()->popupDialog.get();
    EXPECT_TRUE(popup->cancelButton->gameObject()->activeSelf()) << "the player chooses";
    popup->OnConfirm();
    game::drive::Wait(0.5);
    EXPECT_FALSE(eng::Engine::quitRequested()) << "confirmed: the game plays on";
    // Room again: the next save writes what was kept in memory; the pop-up is not shown again.
    ASSERT_EQ(store_test::Exec(Db(), "DROP TRIGGER refuse"), "");
    // The same save is tried again without the trigger. The 55 coins earned while writes were
    // refused must now reach the file, as the next start confirms.
    game::drive::Pause();
    game::drive::Resume(1);
    game::drive::Wait(0.5);
    EXPECT_EQ(PopupText(), "");
    Stop();
    ASSERT_TRUE(Boot());
    EXPECT_EQ(Current().coins, saved.coins + 55) << "nothing was lost";
    EXPECT_EQ(PopupText(), "");
    Stop();

    // Headless: the run stops with the reason, and the program exits with status 1.
    ASSERT_TRUE(Boot(/*refuseUnsaved=*/true));
    ASSERT_EQ(store_test::Exec(Db(), refuse), "");
    // This coin never reaches the file, which is why the last check of the test expects 55 more
    // coins than `saved` and not 56.
    CurrencyManager::EarnCurrency(CfgGameData::E_Currency::Coin, eng::BigNumber(1));
    game::drive::Pause();
    game::drive::Frames(2);
    EXPECT_TRUE(eng::Engine::quitRequested());
    EXPECT_NE(game::RunError().find("can no longer be written"), std::string::npos) << game::RunError();
    Stop();
    // The trigger is part of the database file, so it is still there when the program starts on
    // the folder. The script then pauses the game to make it save.
    const std::string script = dir.File("pause.txt");
    std::ofstream(script) << "wait 1\npause\nresume 5\nwait 1\n";
    const std::string cmd = std::string(HARBOUR_BINARY) + " --headless --data-dir " + Dir() +
                            " --clock 1799053200 --script " + script + " 2>&1";
    FILE* out = popen(cmd.c_str(), "r");
    ASSERT_NE(out, nullptr);
    std::string printed;
    for (char buf[256]; fgets(buf, sizeof buf, out);) printed += buf;
    const int status = pclose(out);
    EXPECT_EQ(WEXITSTATUS(status), 1) << printed;
    EXPECT_NE(printed.find("the data folder " + Dir() + " can no longer be written"), std::string::npos)
        << printed;
    ASSERT_EQ(store_test::Exec(Db(), "DROP TRIGGER refuse"), "");
    ASSERT_TRUE(Boot());
    EXPECT_EQ(Current().coins, saved.coins + 55) << "what was saved before is intact";
    Stop();
}

TEST_F(SaveDamage, ADamagedEventWindowKeepsTheEventsProgressAndIsToldOnce) {
    using E = GameData::E_Activity;
    ASSERT_TRUE(Boot());
    // Each level-up can open dialogs, so they are closed before the next one.
    while (PlayerManager::Instance()->GetPlayerLevel() < 15) {
        PlayerLevel::Instance()->LevelUp();
        game::drive::Wait(1.0);
        UIManager::Instance()->CloseAllDialog();
    }
    game::drive::Wait(1.5);
    ASSERT_TRUE(ActivityManager::IsActivityInTime(E::SeasonPass));
    ExchangeManager::Instance()->AddExchangeScore(E::SeasonPass, 7);
    const long long score = ExchangeManager::Instance()->ScoreOf(E::SeasonPass);
    ASSERT_GT(score, 0);
    // Leaves a mark in three other events, so that a wipe set off by the damaged window would show
    // as a missing mark after the restart.
    for (E event : {E::Treasure, E::Monster, E::PreciousNormal})
        ASSERT_TRUE(eventmarks::Mark(event)) << static_cast<int>(event);
    Stop();

    const std::string key = ActivityManager::StartKey(E::SeasonPass);
    const std::string id = Hash(key);
    ASSERT_TRUE(store_test::ChangeValue(Db(), id, [](std::string& v) { v[v.size() / 2] ^= 0x08; }));
    // Read after the bit flip, since the kept copy must equal the damaged bytes.
    const std::string sealed = RowBytes(id);
    ASSERT_TRUE(Boot());
    game::drive::Wait(2.5);  // the calendar's rounds
    EXPECT_EQ(ExchangeManager::Instance()->ScoreOf(E::SeasonPass), score) << "the progress is kept";
    for (E event : {E::Treasure, E::Monster, E::PreciousNormal})
        EXPECT_TRUE(eventmarks::Marked(event)) << "no wipe of " << static_cast<int>(event);
    EXPECT_TRUE(ActivityManager::IsActivityInTime(E::SeasonPass)) << "the event runs on";
    EXPECT_EQ(eng::Stores::Secure().GetString(key + "_bad"), Hex(sealed)) << "a copy is kept";
    const std::string text = PopupText();
    EXPECT_NE(text.find(Localization::Get(kDamagedText)), std::string::npos) << text;
    // A damaged record is copied inside the store, so the pop-up names the key of the copy where
    // the other cases name a file.
    EXPECT_NE(text.find(key + "_bad_20"), std::string::npos) << text;
    UIManager::Instance()->popupDialog->OnConfirm();
    game::drive::Wait(2.5);
    EXPECT_EQ(PopupText(), "") << "told once";
    Stop();
    ASSERT_TRUE(Boot());
    game::drive::Wait(1.5);
    EXPECT_EQ(PopupText(), "");
    EXPECT_EQ(ExchangeManager::Instance()->ScoreOf(E::SeasonPass), score);
    Stop();
}
