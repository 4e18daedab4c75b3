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
// under another install key) reads as absent and is logged as a warning; it never stops the game.
// Because keys are hashed, StoredKeys() and DeleteAll() work on hashes only.
//
// Stores: Open(dir) opens "prefs.db", "secure.db" and "secure.key" in `dir`. Plain() and Secure() are
// always usable: before Open (and after Close) they are in-memory stores that never write a file and
// log nothing. Values set in memory before Open are dropped when the files open.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/store/KeyValueStore.h"

namespace eng {

class Prefs : public KeyValueStore {
  public:
    Prefs();
    ~Prefs() override;
    // Opens (creating when absent) the database file and loads all its rows.
    bool Open(const std::string& path);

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
    // Opens the database and its install key (created when absent). False, with the store left in
    // memory, when the key file cannot be read or made, or the database cannot be opened.
    bool Open(const std::string& dbPath, const std::string& keyPath);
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
    bool LoadInstallKey(const std::string& keyPath);
    // Derives the hashing and sealing keys from the install key, then wipes `master`.
    void DeriveKeys(unsigned char* master);
    void ForgetKeys();

    bool haveKeys_ = false;
    std::array<unsigned char, 32> hashKey_{};
    std::array<unsigned char, 32> sealKey_{};
};

class Stores {
  public:
    // Opens (or creates) both stores in `dir`, creating the folder. A store already open is saved and
    // closed first. False when either store could not be opened (that one stays in memory).
    static bool Open(const std::string& dir);
    static Prefs& Plain();
    static SecurePrefs& Secure();
    // Commits both stores; false when either save failed.
    static bool SaveAll();
    // Commits and closes both; they are in memory again until the next Open.
    static void Close();
    static bool IsOpen();
};

}  // namespace eng
