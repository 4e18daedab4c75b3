/*
 * Tests the encrypted store, which keeps its rows in one file and the 32-byte install key in
 * another. A row is stored under a hash of its key name, and its value is sealed together with its
 * type under the install key. Most cases save known values, close the store, change the database
 * or key file from outside, then open it again and check what is readable, logged and set aside.
 * The store has to be closed while its files are changed, since the next Open is what reads them
 * and judges the key.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cfloat>
#include <fstream>

#include "engine/core/Log.h"
#include "engine/store/Prefs.h"
#include "tests/engine/store_helpers.h"
#include "tests/support/TempDir.h"

using eng::SecurePrefs;

namespace {

using store_test::Hex;

class SecurePrefsTest : public ::testing::Test {
  protected:
    std::string Db() const { return dir.File("secure.db"); }
    std::string Key() const { return dir.File("secure.key"); }
    void Reopen() {
        store.Close();
        ASSERT_TRUE(store.Open(Db(), Key()));
    }
    // Saves two values and closes the store, leaving the rows in the database file.
    void SaveTwoAndClose() {
        ASSERT_TRUE(store.Open(Db(), Key()));
        store.SetString("save_user_currency", R"({"Coins":{"coefficient":20.0,"magnitude":1}})");
        store.SetInt("save_bait_id", 4);
        ASSERT_TRUE(store.Save());
        // The hashes are kept because the rows are filed under them, not under the names. Tests
        // that change a row with SQL have no other way to find it.
        hashCurrency = store.KeyHash("save_user_currency");
        hashBait = store.KeyHash("save_bait_id");
        store.Close();
    }

    TempDir dir;
    // Declared after dir, so it is destroyed first and lets go of its files while the folder still
    // exists.
    SecurePrefs store;
    std::string hashCurrency, hashBait;
};

}  // namespace

TEST_F(SecurePrefsTest, SavedValuesSurviveCloseAndReopen) {
    ASSERT_TRUE(store.Open(Db(), Key()));
    store.SetString("language", "zh-Hans");
    store.SetInt("save_guide_GuideDown", 1);
    store.SetBool("notify_enabled", false);
    store.SetFloat("total_buy_plane", 3.25f);
    // Near 1.7e9 neighbouring doubles are 2^-22 apart, about 2.4e-7. The added 2.2e-7 is more than
    // half of that, so the sum rounds to the double just above 1700000000.5, and losing the last
    // bit would fail the check.
    store.SetDouble("time_OfflineEarning", 1700000000.5 + DBL_EPSILON * 1e9);
    store.SetString("gone", "x");
    ASSERT_TRUE(store.Save());
    store.DeleteKey("gone");
    ASSERT_TRUE(store.Save());
    Reopen();
    EXPECT_EQ(store.GetString("language"), "zh-Hans");
    EXPECT_EQ(store.GetInt("save_guide_GuideDown"), 1);
    EXPECT_FALSE(store.GetBool("notify_enabled", true));
    EXPECT_EQ(store.GetFloat("total_buy_plane"), 3.25f);
    EXPECT_EQ(store.GetDouble("time_OfflineEarning"), 1700000000.5 + DBL_EPSILON * 1e9);
    EXPECT_EQ(store.GetInt("language", -1), -1) << "the type is sealed with the value";
    EXPECT_FALSE(store.HasKey("gone"));
    // Six keys were set and "gone" was deleted, so its row has to leave the file and not just the
    // cache.
    EXPECT_EQ(store_test::Query(Db(), "SELECT count(*) FROM kv"), std::vector<std::string>{"5"});
}

TEST_F(SecurePrefsTest, NeitherKeysNorValuesNorTheInstallKeyAreInTheFile) {
    ASSERT_TRUE(store.Open(Db(), Key()));
    store.SetString("save_parking_list", "berth-record-7731");
    store.SetInt("save_user_reg_time", 1712345678);
    ASSERT_TRUE(store.Save());

    struct stat st {};
    ASSERT_EQ(stat(Key().c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    std::string installKey = store_test::ReadBytes(Key());
    ASSERT_EQ(installKey.size(), 32u);

    auto check = [&](const std::string& bytes, const char* when) {
        // Searching an empty string finds nothing and would pass, so a failed read of the files is
        // ruled out first.
        ASSERT_FALSE(bytes.empty()) << when;
        // The number is looked for as decimal text, and the install key both as raw bytes and as
        // hex.
        for (const std::string& secret :
             {std::string("save_parking_list"), std::string("berth-record-7731"),
              std::string("save_user_reg_time"), std::string("1712345678"), installKey, Hex(installKey)}) {
            EXPECT_EQ(bytes.find(secret), std::string::npos) << when << ": " << Hex(secret);
        }
    };
    // Checked twice because SQLite can hold saved rows in the WAL file until a checkpoint moves
    // them into the main file, and both places must hide the plain text.
    check(store_test::DatabaseBytes(Db()), "after the save");
    store.Close();
    check(store_test::DatabaseBytes(Db()), "after the checkpoint at close");

    ASSERT_TRUE(store.Open(Db(), Key()));
    auto stored = store.StoredKeys();
    ASSERT_EQ(stored.size(), 2u);
    for (const auto& id : stored) {
        // 64 hex digits are 32 bytes. The length is the same for names of different lengths, so it
        // gives nothing away about the name.
        EXPECT_EQ(id.size(), 64u);
        EXPECT_EQ(id.find_first_not_of("0123456789abcdef"), std::string::npos) << id;
    }
    EXPECT_EQ(store.KeyHash("save_parking_list").size(), 64u);
}

TEST_F(SecurePrefsTest, EveryWriteUsesAFreshNonce) {
    ASSERT_TRUE(store.Open(Db(), Key()));
    std::string query = "SELECT hex(v) FROM kv WHERE k = '" + store.KeyHash("music_enabled") + "'";
    store.SetBool("music_enabled", true);
    ASSERT_TRUE(store.Save());
    auto first = store_test::Query(Db(), query);
    // The same value again, so the two sealed forms can differ only in what the sealing adds. It
    // also shows that setting an unchanged value still rewrites the row.
    store.SetBool("music_enabled", true);
    ASSERT_TRUE(store.Save());
    auto second = store_test::Query(Db(), query);
    ASSERT_EQ(first.size(), 1u);
    ASSERT_EQ(second.size(), 1u);
    EXPECT_NE(first, second);
}

TEST_F(SecurePrefsTest, AReplacedInstallKeyKeepsTheOldStoreWithItsKey) {
    SaveTwoAndClose();
    const std::string oldKey = store_test::ReadBytes(Key());
    {
        std::ofstream key(Key(), std::ios::binary | std::ios::trunc);
        // Exactly 32 bytes, so the file passes as a key. That it is the wrong one shows only when
        // the stored values fail to decrypt.
        key << std::string(32, '\x5a');
    }
    eng::log::Capture capture;
    ASSERT_TRUE(store.Open(Db(), Key()));
    EXPECT_FALSE(store.HasKey("save_user_currency"));
    EXPECT_EQ(store.GetInt("save_bait_id", 2), 2);
    // One message for each of the two rows.
    EXPECT_EQ(capture.Count("a stored value failed to decrypt"), 2);
    ASSERT_EQ(store.notices().size(), 1u);
    EXPECT_EQ(store.notices()[0].kind, eng::StoreNotice::Kind::KeyLost);
    // The old rows and the key they were sealed under are moved aside, together.
    const auto dbs = store_test::FilesStartingWith(Db() + ".keylost-");
    const auto keys = store_test::FilesStartingWith(Key() + ".keylost-");
    ASSERT_EQ(dbs.size(), 1u);
    ASSERT_EQ(keys.size(), 1u);
    EXPECT_EQ(store_test::Query(dbs[0], "SELECT count(*) FROM kv"), std::vector<std::string>{"2"});
    // The key set aside is the one found at Open, here the replacement bytes; the first key was
    // overwritten by the test itself. The key now in place differs from both.
    EXPECT_EQ(store_test::ReadBytes(keys[0]), std::string(32, '\x5a'));
    EXPECT_NE(store_test::ReadBytes(Key()), oldKey);
    // The new store is empty and works; the next start warns about nothing.
    store.SetInt("fresh", 1);
    ASSERT_TRUE(store.Save());
    eng::log::Capture again;
    // The log is captured from before this Open, so a leftover row sealed under an earlier key
    // would show up here.
    Reopen();
    EXPECT_EQ(store.GetInt("fresh"), 1);
    EXPECT_FALSE(again.Contains("failed to decrypt"));
    EXPECT_TRUE(store.notices().empty());
}

TEST_F(SecurePrefsTest, ATamperedValueReadsAsAbsent) {
    SaveTwoAndClose();
    // One flipped bit in the sealed currency value.
    ASSERT_TRUE(store_test::ChangeValue(Db(), hashCurrency, [](std::string& v) { v.back() ^= 1; }));
    eng::log::Capture capture;
    ASSERT_TRUE(store.Open(Db(), Key()));
    // A value that fails its check is treated as if it had not been stored, so the game falls back
    // to its default and does not get altered data.
    EXPECT_FALSE(store.HasKey("save_user_currency"));
    EXPECT_EQ(store.GetString("save_user_currency", "default"), "default");
    EXPECT_EQ(store.GetInt("save_bait_id"), 4) << "other values are untouched";
    EXPECT_EQ(capture.Count("failed to decrypt"), 1);

    // A truncated value is no better.
    store.Close();
    ASSERT_TRUE(store_test::ChangeValue(Db(), hashBait, [](std::string& v) { v.resize(10); }));
    ASSERT_TRUE(store.Open(Db(), Key()));
    EXPECT_FALSE(store.HasKey("save_bait_id"));
}

TEST_F(SecurePrefsTest, AValueCopiedOntoAnotherKeyReadsAsAbsent) {
    SaveTwoAndClose();
    // Both values are correctly sealed under the same install key. The copy can be refused only
    // because a sealed value is tied to the key it was stored under.
    ASSERT_EQ(store_test::Exec(Db(), "UPDATE kv SET v = (SELECT v FROM kv WHERE k = '" + hashCurrency +
                                         "') WHERE k = '" + hashBait + "'"),
              "");
    eng::log::Capture capture;
    ASSERT_TRUE(store.Open(Db(), Key()));
    EXPECT_FALSE(store.HasKey("save_bait_id"));
    // The copied value is a string. Reading it as one rules out that the default came from a mere
    // type mismatch.
    EXPECT_EQ(store.GetString("save_bait_id", "none"), "none");
    EXPECT_TRUE(store.HasKey("save_user_currency"));
    EXPECT_TRUE(capture.Contains("failed to decrypt"));
}

TEST_F(SecurePrefsTest, WiderKeyFilePermissionsAreTightened) {
    SaveTwoAndClose();
    ASSERT_EQ(chmod(Key().c_str(), 0644), 0);
    eng::log::Capture capture;
    ASSERT_TRUE(store.Open(Db(), Key()));
    EXPECT_TRUE(capture.Contains("had permissions 0644; tightened to 0600"));
    struct stat st {};
    ASSERT_EQ(stat(Key().c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    // Tightening the permissions must keep the key itself, or the old value could not be read.
    EXPECT_EQ(store.GetInt("save_bait_id"), 4);
}

TEST_F(SecurePrefsTest, ABrokenKeyFileOverNoStoredValueIsPutAsideAndReplaced) {
    {
        std::ofstream key(Key(), std::ios::binary);
        key << "short";
    }
    // Given the expected permissions, so that the length is the only thing wrong with this file.
    chmod(Key().c_str(), 0600);
    eng::log::Capture capture;
    ASSERT_TRUE(store.Open(Db(), Key()));
    EXPECT_TRUE(capture.Contains("does not hold an install key of 32 bytes"));
    EXPECT_TRUE(store.notices().empty()) << "nothing was stored under it: nothing to tell";
    store.SetInt("saved", 1);
    ASSERT_TRUE(store.Save());
    // A store that had quietly stayed in memory would pass the Save above, but it would lose the
    // value here.
    Reopen();
    EXPECT_EQ(store.GetInt("saved"), 1) << "the store is written, not left in memory";
    const auto aside = store_test::FilesStartingWith(Key() + ".unusable-");
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_EQ(store_test::ReadBytes(aside[0]), "short") << "the key file is never overwritten";
}

TEST_F(SecurePrefsTest, AnEmptyKeyFileLeftByAKilledStartIsReplaced) {
    { std::ofstream key(Key(), std::ios::binary); }
    // An empty file holds no key, so Open has to make a new one. The reopen then proves that the
    // new key was written, since "kept" can be decrypted only with the same key.
    chmod(Key().c_str(), 0600);
    ASSERT_TRUE(store.Open(Db(), Key()));
    store.SetString("wallet", "kept");
    ASSERT_TRUE(store.Save());
    Reopen();
    EXPECT_EQ(store.GetString("wallet"), "kept");
    EXPECT_EQ(store_test::ReadBytes(Key()).size(), 32u);
    EXPECT_FALSE(std::ifstream(Key() + ".tmp").good()) << "no temporary key file is left behind";
}
