#pragma once
// The two preferences stores and their global access.
//
// Prefs: plain values on one SQLite file; the file holds the key names, a type code and the value
// as text.
//
// SecurePrefs: the same interface on its own SQLite file, for game state. For each key the file holds
// a keyed hash (BLAKE2b through crypto_generichash, hex) instead of the key, and the value (with its
// type) sealed by XChaCha20-Poly1305 with a fresh random nonce on every write and the hashed key as
// additional data, so a value copied onto another key's row does not open. The keys for both come
// from one random per-install key kept in a file beside the database ("secure.key", 32 bytes, created
// owner-only with open(O_CREAT|O_EXCL, 0600); wider permissions found on open are logged and
// tightened). No key is built into the code. A value that fails to decrypt (tampered, moved, or sealed
// under another install key) reads as absent and is logged as a warning; it never stops the game,
// and its sealed bytes stay readable through UnreadableRow() and are kept before any overwrite.
// Because keys are hashed, StoredKeys() and DeleteAll() work on hashes only.
//
// Stores: Open(dir) opens "prefs.db", "secure.db" and "secure.key" in `dir`. Plain() and Secure() are
// always usable: before Open (and after Close) they are in-memory stores that never write a file and
// log nothing. Values set in memory before Open are dropped when the files open.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/store/KeyValueStore.h"

namespace eng {

class Prefs : public KeyValueStore {
  public:
    Prefs();
    ~Prefs() override;
    // Opens (creating when absent) the database file and loads all its rows.
    bool Open(const std::string& path);
    // Reads the rows of the file, if any, and stays in memory: nothing is ever written.
    bool OpenReadOnly(const std::string& path);

  protected:
    std::string RowId(std::string_view key) const override;
    Row EncodeRow(const std::string& rowId, const Value& value) const override;
    std::optional<Value> DecodeRow(const std::string& rowId, int64_t type,
                                   std::string_view bytes) const override;
};

class SecurePrefs : public KeyValueStore {
  public:
    SecurePrefs();
    ~SecurePrefs() override;
    // Opens the database and its install key (created when absent). A key that is missing, empty,
    // unreadable or of the wrong form while the database holds rows (or one that opens none of
    // them) never costs the save: the database and the old key file are moved aside together under
    // timestamped names, a new key and store start, and a KeyLost notice says where the copy is.
    // False, with the store left in memory, when no key can be made or the database not opened.
    // With `readOnly` nothing on disk changes: the rows are read under the existing key, if any.
    bool Open(const std::string& dbPath, const std::string& keyPath, bool readOnly = false);
    // As above with the key file "secure.key" in the database's folder.
    bool Open(const std::string& dbPath);
    // Closes without saving and forgets the install key.
    void Close() override;

    // The row id of a key: hex of its keyed hash (the key itself while not open).
    std::string KeyHash(std::string_view key) const;

  protected:
    std::string RowId(std::string_view key) const override;
    Row EncodeRow(const std::string& rowId, const Value& value) const override;
    std::optional<Value> DecodeRow(const std::string& rowId, int64_t type,
                                   std::string_view bytes) const override;

  private:
    bool StartOver(const std::string& dbPath, const std::string& keyPath, const std::string& why);
    bool CreateKeyAndOpen(const std::string& dbPath, const std::string& keyPath);
    // Derives the hashing and sealing keys from the install key, then wipes `master`.
    void DeriveKeys(unsigned char* master);
    void ForgetKeys();

    bool haveKeys_ = false;
    std::array<unsigned char, 32> hashKey_{};
    std::array<unsigned char, 32> sealKey_{};
};

class Stores {
  public:
    // Opens (or creates) both stores in `dir`, creating the folder, and takes the folder's lock
    // ("harbour.lock", an advisory lock the kernel drops when the process ends, however it ends).
    // A store already open is saved and closed first. False when either store could not be opened
    // (that one stays in memory), when another process holds the folder (InUse(); nothing is
    // opened) or when the folder or its files cannot be written (a CannotWrite notice; what is
    // stored is read but never written).
    static bool Open(const std::string& dir);
    static bool InUse();
    // Why the last Open could not take the folder's lock (a link, a folder or a file system that
    // refuses locks under that name); empty when it was taken or another copy holds it. The stores
    // are then not opened: without the lock two copies could write one save.
    static const std::string& LockError();
    // What the last Open met, and what the game added since: for the player to be told once.
    static std::vector<StoreNotice> Notices();
    static void AddNotice(StoreNotice notice);
    // False when the last Open found the folder or its files cannot be written.
    static bool CanSave();
    static Prefs& Plain();
    static SecurePrefs& Secure();
    // Commits both stores; false when either save failed. Saves that start failing after they
    // worked add a CannotWrite notice (once per spell of failures) and count in SaveFailures().
    static bool SaveAll();
    static int SaveFailures();
    // Commits and closes both; they are in memory again until the next Open.
    static void Close();
    static bool IsOpen();
};

}  // namespace eng
