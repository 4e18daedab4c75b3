#pragma once
// The preferences store's common part: typed values under text keys, cached in memory and committed
// to one SQLite file by Save(). Game code takes a KeyValueStore& and works with either the plain
// store (Prefs) or the encrypted one (SecurePrefs).
//
// - Opening loads every row into the cache; Get reads the cache only.
// - Set and Delete change the cache and mark the key dirty; nothing reaches the file until Save().
// - Save() writes every dirty key in ONE transaction. A Save that fails (the file refuses the write)
//   rolls back, keeps its keys dirty, logs an error and returns false; the next Save tries again.
// - Each value keeps its type: GetInt on a key that holds a string (or a float, or a bool) returns
//   the default. The five types are distinct; there is no conversion between them.
// - A store that is not open (before Open, after Close) works in memory and never writes a file;
//   its Save() returns true.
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
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace eng {

class KeyValueStore {
  public:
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
    // The database file, empty when not open.
    const std::string& path() const;
    // Closes the file WITHOUT saving; the store is then empty and in memory.
    virtual void Close();

  protected:
    // `tag` opens the store's log lines, e.g. "[Prefs]".
    explicit KeyValueStore(std::string tag);

    // Opens (creating when absent) the database and loads all rows. A file that is not a database is
    // moved aside to "<path>.corrupt" and a new one is started. False (and the store stays in memory)
    // when the file cannot be opened.
    bool OpenDatabase(const std::string& path);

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
    std::unique_ptr<Impl> impl_;
};

}  // namespace eng
