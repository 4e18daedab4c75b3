#pragma once
// The preferences store's common part: typed values under text keys, cached in memory and committed
// to one SQLite file by Save(). Game code takes a KeyValueStore& and works with either the plain
// store (Prefs) or the encrypted one (SecurePrefs).
//
// - Opening loads every row into the cache; Get reads the cache only.
// - Set and Delete change the cache and mark the key dirty; nothing reaches the file until Save().
// - Save() writes every dirty key in ONE transaction. A Save that fails (the file refuses the write)
//   rolls back, keeps its keys dirty, logs an error and returns false; the next Save tries again.
//   A Save that finds the file damaged (a page gone bad since the rows were read at open) keeps
//   the damaged file aside under a new, timestamped name, writes a fresh file from every row in
//   memory (unreadable rows as they were read) and adds a Damaged notice.
// - Each value keeps its type: GetInt on a key that holds a string (or a float, or a bool) returns
//   the default. The five types are distinct; there is no conversion between them.
// - A store that is not open (before Open, after Close) works in memory and never writes a file;
//   its Save() returns true, except for a store read from a file it cannot write (IsReadOnly()),
//   whose Save() returns false: nothing is kept.
// - Nothing damaged is lost: a row that cannot be read stays in the file, readable raw through
//   UnreadableRow(), and before a save overwrites or deletes it, it is copied into the file's
//   side table "kv_damaged" with the time (the last kDamagedCopies copies per row are kept). A
//   file that is not a database is moved aside under a new, timestamped name, never over an
//   earlier one. What opening (and a rebuilding save) met is listed in notices() for the game to tell
//   the player.
//
// Crash safety: the file is in WAL mode with synchronous=FULL. WAL never leaves a half-written
// transaction visible: a process killed during Save leaves the previous save intact, and a Save that
// returned is in the WAL file, which the next open replays, so it survives the process being killed.
// FULL also syncs the WAL at each commit, so a returned Save survives the phone losing power too;
// that costs one fsync per Save, and the game saves rarely (on pause, on quit and after a few
// important writes), so the cost is not felt.
//
// Main thread only, as all game code.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace eng {

// Something met while opening a store that the player must hear of.
struct StoreNotice {
    enum class Kind {
        Damaged,     // stored data could not be read; the game starts that part from its defaults
        KeyLost,     // the install key was missing or unusable: a new store was started
        CannotWrite  // the store cannot be written: the game runs in memory only
    };
    Kind kind = Kind::Damaged;
    std::string detail;  // for the log: what happened
    std::string keptAt;  // where the copy of what was stored is kept (empty when nothing was kept)
};

class KeyValueStore {
  public:
    // Copies of one unreadable row kept in "kv_damaged" (the oldest go first).
    static constexpr int kDamagedCopies = 5;

    enum class ValueType : uint8_t { String = 1, Int = 2, Bool = 3, Float = 4, Double = 5 };
    // Alternative index + 1 is the ValueType.
    using Value = std::variant<std::string, int, bool, float, double>;

    virtual ~KeyValueStore();
    KeyValueStore(const KeyValueStore&) = delete;
    KeyValueStore& operator=(const KeyValueStore&) = delete;

    std::string GetString(std::string_view key, std::string_view defaultValue = {}) const;
    int GetInt(std::string_view key, int defaultValue = 0) const;
    bool GetBool(std::string_view key, bool defaultValue = false) const;
    float GetFloat(std::string_view key, float defaultValue = 0) const;
    double GetDouble(std::string_view key, double defaultValue = 0) const;
    // The stored value with its type, if any.
    std::optional<Value> Get(std::string_view key) const;

    void SetString(std::string_view key, std::string_view value);
    void SetInt(std::string_view key, int value);
    void SetBool(std::string_view key, bool value);
    void SetFloat(std::string_view key, float value);
    void SetDouble(std::string_view key, double value);
    void Set(std::string_view key, Value value);

    bool HasKey(std::string_view key) const;
    void DeleteKey(std::string_view key);
    // Removes every key, including rows that could not be read.
    void DeleteAll();
    // Commits the dirty keys in one transaction; see above.
    bool Save();

    // The keys as the file holds them: key names for Prefs, keyed hashes for SecurePrefs.
    std::vector<std::string> StoredKeys() const;
    bool HasUnsavedChanges() const;
    bool IsOpen() const;
    // Open on a file that cannot be written: the rows were read, but Save() writes nothing.
    bool IsReadOnly() const;
    // The last Save of an open store could not write the file (a full disk, a folder that can no
    // longer be written); its keys are kept for the next Save.
    bool SaveFailed() const;
    // A row under `key` that is in the file but could not be read: its type code and raw bytes.
    struct RawRow {
        int64_t type = 0;
        std::string bytes;
    };
    // Nothing once a value has been set under the key again.
    std::optional<RawRow> UnreadableRow(std::string_view key) const;
    // Called the first time (per open) a GetInt, GetBool, GetFloat or GetDouble meets a row that is
    // in the file but could not be read, with the key asked for and the row; the getter then
    // returns its default as before. The game keeps a copy and tells the player there. The handler
    // may read and write this store.
    using UnreadableHandler = std::function<void(std::string_view key, const RawRow& raw)>;
    void SetUnreadableHandler(UnreadableHandler handler);
    // The number of rows in the file that could not be read.
    size_t UnreadableCount() const;
    // What the last open met (damaged files moved aside, a lost key, a file that cannot be written).
    const std::vector<StoreNotice>& notices() const;
    // The database file, empty when not open.
    const std::string& path() const;
    // Closes the file WITHOUT saving; the store is then empty and in memory.
    virtual void Close();

  protected:
    // `tag` opens the store's log lines, e.g. "[Prefs]".
    explicit KeyValueStore(std::string tag);

    // Opens (creating when absent) the database and loads all rows. A file that is not a database is
    // moved aside to "<path>.corrupt-<time>" and a new one is started. False (and the store stays in
    // memory) when the file cannot be opened. With `readOnly` (or when the file turns out not to be
    // writable) the rows are read and the store then stays in memory: IsReadOnly() is true.
    bool OpenDatabase(const std::string& path, bool readOnly = false);
    void AddNotice(StoreNotice notice);
    void ClearNotices();
    // A free name for moving `path` aside: "<path>.<what>-<yyyymmdd-hhmmss>" (UTC), with "-2",
    // "-3" ... added while that name is taken, so no earlier copy is ever replaced.
    static std::string AsideName(const std::string& path, const std::string& what);

    const std::string& tag() const;

    // A row as the subclass wants it in the file: a type code and the bytes of the value.
    struct Row {
        int64_t type = 0;
        std::string bytes;
        bool blob = false;  // bind as BLOB rather than TEXT
    };
    // The row id for a key (the key itself, or its hash).
    virtual std::string RowId(std::string_view key) const = 0;
    virtual Row EncodeRow(const std::string& rowId, const Value& value) const = 0;
    // nullopt for a row that cannot be read (logged by the subclass); it then reads as absent.
    virtual std::optional<Value> DecodeRow(const std::string& rowId, int64_t type,
                                           std::string_view bytes) const = 0;

    // Text form of a value, shared by both stores; doubles and floats read back exactly.
    static std::string EncodeValue(const Value& value);
    static std::optional<Value> DecodeValue(ValueType type, std::string_view text);

  private:
    struct Impl;
    bool KeepUnreadable(Impl& s, std::string& error);
    bool Rebuild(Impl& s, const std::string& why);
    // Tells the handler of an unreadable scalar row under `key`, once per open.
    void MetUnreadable(std::string_view key, const std::string& rowId) const;
    template <class T>
    T Scalar(std::string_view key, T defaultValue) const;
    std::unique_ptr<Impl> impl_;
};

// Moves a database file and its write-ahead files (`-wal`, `-shm`) to `to`; false when the main
// file could not be moved.
bool MoveWithSideFiles(const std::string& path, const std::string& to);

}  // namespace eng
