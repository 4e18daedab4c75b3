#include "engine/store/KeyValueStore.h"

#include <sqlite3.h>

#include <charconv>
#include <cstdio>
#include <filesystem>
#include <map>
#include <set>
#include <system_error>

#include "engine/core/Log.h"
#include "engine/util/WallClock.h"

namespace eng {
namespace {

// One statement, finalised with its owner.
struct Statement {
    sqlite3_stmt* stmt = nullptr;
    ~Statement() { sqlite3_finalize(stmt); }
};

bool Exec(sqlite3* db, const char* sql, std::string& error) {
    char* message = nullptr;
    int rc = sqlite3_exec(db, sql, nullptr, nullptr, &message);
    if (rc != SQLITE_OK) {
        error = message ? message : sqlite3_errstr(rc);
        sqlite3_free(message);
        return false;
    }
    return true;
}

// The first column of the first row of `sql`.
bool QueryText(sqlite3* db, const char* sql, std::string& out, std::string& error) {
    Statement st;
    int rc = sqlite3_prepare_v2(db, sql, -1, &st.stmt, nullptr);
    if (rc == SQLITE_OK) rc = sqlite3_step(st.stmt);
    if (rc != SQLITE_ROW && rc != SQLITE_DONE) {
        error = sqlite3_errmsg(db);
        return false;
    }
    const auto* text =
        rc == SQLITE_ROW ? reinterpret_cast<const char*>(sqlite3_column_text(st.stmt, 0)) : nullptr;
    out = text ? text : "";
    return true;
}

template <class T>
std::string NumberText(T v) {
    char buf[64];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
    return ec == std::errc() ? std::string(buf, end) : std::string("0");
}

template <class T>
std::optional<T> ParseNumber(std::string_view text) {
    T v{};
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return v;
}

}  // namespace

struct KeyValueStore::Impl {
    std::string tag;
    std::string path;
    sqlite3* db = nullptr;
    std::map<std::string, Value, std::less<>> cache;        // by row id
    std::set<std::string, std::less<>> dirty;               // row ids to write or delete
    std::map<std::string, RawRow, std::less<>> unreadable;  // rows in the file that did not decode
    std::vector<StoreNotice> notices;                       // what the last open met
    bool readOnly = false;                                  // read from a file that cannot be written
    bool wipe = false;                                      // DeleteAll since the last save
    bool saveFailed = false;                                // the last Save could not write the file
    std::set<std::string, std::less<>> told;                // unreadable rows handed to the handler
    UnreadableHandler onUnreadable;

    void MarkDirty(std::string id) { dirty.insert(std::move(id)); }
};

KeyValueStore::KeyValueStore(std::string tag) : impl_(std::make_unique<Impl>()) {
    impl_->tag = std::move(tag);
}

KeyValueStore::~KeyValueStore() { KeyValueStore::Close(); }

const std::string& KeyValueStore::tag() const { return impl_->tag; }
bool KeyValueStore::IsOpen() const { return impl_->db != nullptr; }
bool KeyValueStore::IsReadOnly() const { return impl_->readOnly; }
bool KeyValueStore::SaveFailed() const { return impl_->saveFailed; }
const std::vector<StoreNotice>& KeyValueStore::notices() const { return impl_->notices; }
void KeyValueStore::AddNotice(StoreNotice notice) { impl_->notices.push_back(std::move(notice)); }
void KeyValueStore::ClearNotices() { impl_->notices.clear(); }
size_t KeyValueStore::UnreadableCount() const { return impl_->unreadable.size(); }

std::optional<KeyValueStore::RawRow> KeyValueStore::UnreadableRow(std::string_view key) const {
    const std::string id = RowId(key);
    auto it = impl_->unreadable.find(id);
    if (it == impl_->unreadable.end() || impl_->cache.count(id)) return std::nullopt;
    return it->second;
}

void KeyValueStore::SetUnreadableHandler(UnreadableHandler handler) {
    impl_->onUnreadable = std::move(handler);
}

void KeyValueStore::MetUnreadable(std::string_view key, const std::string& rowId) const {
    Impl& s = *impl_;
    if (!s.onUnreadable || s.cache.count(rowId) || s.told.count(rowId)) return;
    auto it = s.unreadable.find(rowId);
    if (it == s.unreadable.end()) return;
    s.told.insert(rowId);  // first: the handler may read the key again
    const RawRow raw = it->second;
    s.onUnreadable(key, raw);
}

std::string KeyValueStore::AsideName(const std::string& path, const std::string& what) {
    const auto p = WallClock::LocalParts(WallClock::UtcNow());
    char stamp[48];
    std::snprintf(stamp, sizeof stamp, "%04lld%02d%02d-%02d%02d%02d", static_cast<long long>(p.year), p.month,
                  p.day, p.hour, p.minute, p.second);
    const std::string base = path + "." + what + "-" + stamp;
    std::string name = base;
    std::error_code ec;
    for (int n = 2; std::filesystem::exists(std::filesystem::symlink_status(name, ec)); ++n)
        name = base + "-" + std::to_string(n);
    return name;
}
const std::string& KeyValueStore::path() const { return impl_->path; }
bool KeyValueStore::HasUnsavedChanges() const { return impl_->wipe || !impl_->dirty.empty(); }

std::string KeyValueStore::EncodeValue(const Value& value) {
    switch (value.index()) {
        case 0:
            return std::get<std::string>(value);
        case 1:
            return NumberText(std::get<int>(value));
        case 2:
            return std::get<bool>(value) ? "1" : "0";
        case 3:
            return NumberText(std::get<float>(value));
        default:
            return NumberText(std::get<double>(value));
    }
}

std::optional<KeyValueStore::Value> KeyValueStore::DecodeValue(ValueType type, std::string_view text) {
    switch (type) {
        case ValueType::String:
            return Value(std::in_place_index<0>, std::string(text));
        case ValueType::Int:
            if (auto v = ParseNumber<int>(text)) return Value(std::in_place_index<1>, *v);
            return std::nullopt;
        case ValueType::Bool:
            if (text == "1" || text == "0") return Value(std::in_place_index<2>, text == "1");
            return std::nullopt;
        case ValueType::Float:
            if (auto v = ParseNumber<float>(text)) return Value(std::in_place_index<3>, *v);
            return std::nullopt;
        case ValueType::Double:
            if (auto v = ParseNumber<double>(text)) return Value(std::in_place_index<4>, *v);
            return std::nullopt;
    }
    return std::nullopt;
}

namespace {
// Reads every row of the open database; false with `error` when the file cannot be read.
template <class Decode, class Cache, class Unreadable>
bool LoadRows(sqlite3* db, Decode decode, Cache& cache, Unreadable& unreadable, std::string& error) {
    Statement select;
    int rc = sqlite3_prepare_v2(db, "SELECT k, t, v FROM kv", -1, &select.stmt, nullptr);
    while (rc == SQLITE_OK || rc == SQLITE_ROW) {
        rc = sqlite3_step(select.stmt);
        if (rc != SQLITE_ROW) break;
        const auto* k = reinterpret_cast<const char*>(sqlite3_column_text(select.stmt, 0));
        std::string id = k ? k : "";
        int64_t type = sqlite3_column_int64(select.stmt, 1);
        const void* bytes = sqlite3_column_blob(select.stmt, 2);
        int size = sqlite3_column_bytes(select.stmt, 2);
        std::string_view data(static_cast<const char*>(bytes), bytes ? static_cast<size_t>(size) : 0);
        if (auto value = decode(id, type, data)) {
            cache.emplace(std::move(id), std::move(*value));
        } else {
            unreadable.emplace(std::move(id), KeyValueStore::RawRow{type, std::string(data)});
        }
    }
    if (rc == SQLITE_DONE) return true;
    error = sqlite3_errmsg(db);
    return false;
}
}  // namespace

bool KeyValueStore::OpenDatabase(const std::string& path, bool readOnly) {
    KeyValueStore::Close();
    Impl& s = *impl_;
    auto decode = [this](const std::string& id, int64_t type, std::string_view data) {
        return DecodeRow(id, type, data);
    };
    if (readOnly) {
        // Shown but never written: read what is there and stay in memory.
        std::string error;
        auto load = [&](const std::string& name, int flags) {
            sqlite3* db = nullptr;
            s.cache.clear();
            s.unreadable.clear();
            const bool loaded = sqlite3_open_v2(name.c_str(), &db, flags, nullptr) == SQLITE_OK &&
                                LoadRows(db, decode, s.cache, s.unreadable, error);
            sqlite3_close_v2(db);
            return loaded;
        };
        // A write-ahead-log database in a folder that cannot be written has no shared-memory file to
        // read through: it is then read as an unchanging file, which after a clean close it is.
        std::string uri = "file:";
        for (char c : path) {
            if (c == '%' || c == '?' || c == '#') {
                char hex[4];
                std::snprintf(hex, sizeof hex, "%%%02X", static_cast<unsigned char>(c));
                uri += hex;
            } else {
                uri += c;
            }
        }
        uri += "?immutable=1";
        std::error_code ec;
        bool ok = std::filesystem::is_regular_file(path, ec) &&
                  (load(path, SQLITE_OPEN_READONLY) || load(uri, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI));
        if (!ok) {
            s.cache.clear();
            s.unreadable.clear();
            log::Warning(s.tag + " cannot read " + path + " read-only; the store starts empty in memory");
        }
        s.readOnly = true;
        return ok;
    }
    for (int attempt = 0; attempt < 2; ++attempt) {
        sqlite3* db = nullptr;
        std::string error;
        int rc = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
        bool ok = rc == SQLITE_OK;
        if (!ok) error = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
        if (ok && sqlite3_db_readonly(db, "main") == 1) {
            // The file is there but cannot be written: read it, never write it.
            sqlite3_close_v2(db);
            log::Error(s.tag + " " + path + " cannot be written");
            return OpenDatabase(path, true);
        }
        if (ok) sqlite3_busy_timeout(db, 2000);
        // journal_mode answers with the mode in force; a file that is not a database fails here.
        std::string mode;
        ok = ok && QueryText(db, "PRAGMA journal_mode=WAL", mode, error);
        if (ok && mode != "wal") {
            log::Warning(s.tag + " " + path + " cannot use a write-ahead log (journal mode " + mode +
                         "); saves stay atomic but are slower");
        }
        ok = ok && Exec(db, "PRAGMA synchronous=FULL", error) &&
             Exec(db,
                  "CREATE TABLE IF NOT EXISTS kv (k TEXT PRIMARY KEY NOT NULL, t INTEGER NOT NULL, v BLOB "
                  "NOT NULL)",
                  error);
        std::map<std::string, Value, std::less<>> cache;
        std::map<std::string, RawRow, std::less<>> unreadable;
        ok = ok && LoadRows(db, decode, cache, unreadable, error);
        if (ok) {
            s.db = db;
            s.path = path;
            s.cache = std::move(cache);
            s.unreadable = std::move(unreadable);
            return true;
        }
        int code = db ? sqlite3_errcode(db) : rc;
        sqlite3_close_v2(db);
        if (attempt == 0 && (code == SQLITE_NOTADB || code == SQLITE_CORRUPT)) {
            // An unreadable file must not stop the game: keep it for inspection, beside any earlier
            // copy, and start afresh.
            const std::string aside = AsideName(path, "corrupt");
            std::error_code ec;
            std::filesystem::rename(path, aside, ec);
            if (ec) {
                log::Error(s.tag + " " + path + " is not a readable database (" + error +
                           ") and cannot be moved aside: " + ec.message());
                return false;
            }
            for (const char* side : {"-wal", "-shm"}) {
                if (std::filesystem::exists(path + side, ec))
                    std::filesystem::rename(path + side, aside + side, ec);
            }
            log::Error(s.tag + " " + path + " is not a readable database (" + error + "); moved to " + aside +
                       " and started a new one");
            AddNotice(
                {StoreNotice::Kind::Damaged, path + " is not a readable database (" + error + ")", aside});
            continue;
        }
        log::Error(s.tag + " cannot open " + path + ": " + error);
        return false;
    }
    return false;
}

void KeyValueStore::Close() {
    Impl& s = *impl_;
    if (s.db) sqlite3_close_v2(s.db);
    s.db = nullptr;
    s.path.clear();
    s.cache.clear();
    s.dirty.clear();
    s.unreadable.clear();
    s.readOnly = false;
    s.wipe = false;
    s.saveFailed = false;
    s.told.clear();
}

std::optional<KeyValueStore::Value> KeyValueStore::Get(std::string_view key) const {
    auto it = impl_->cache.find(RowId(key));
    if (it == impl_->cache.end()) return std::nullopt;
    return it->second;
}

namespace {
template <class T, class Map, class Id>
T Typed(const Map& cache, const Id& id, T defaultValue) {
    auto it = cache.find(id);
    if (it == cache.end()) return defaultValue;
    if (const T* v = std::get_if<T>(&it->second)) return *v;
    return defaultValue;
}
}  // namespace

template <class T>
T KeyValueStore::Scalar(std::string_view key, T defaultValue) const {
    const std::string id = RowId(key);
    auto it = impl_->cache.find(id);
    if (it == impl_->cache.end()) {
        if (impl_->onUnreadable && !impl_->unreadable.empty()) MetUnreadable(key, id);
        return defaultValue;
    }
    if (const T* v = std::get_if<T>(&it->second)) return *v;
    return defaultValue;
}

std::string KeyValueStore::GetString(std::string_view key, std::string_view defaultValue) const {
    return Typed<std::string>(impl_->cache, RowId(key), std::string(defaultValue));
}
int KeyValueStore::GetInt(std::string_view key, int defaultValue) const {
    return Scalar<int>(key, defaultValue);
}
bool KeyValueStore::GetBool(std::string_view key, bool defaultValue) const {
    return Scalar<bool>(key, defaultValue);
}
float KeyValueStore::GetFloat(std::string_view key, float defaultValue) const {
    return Scalar<float>(key, defaultValue);
}
double KeyValueStore::GetDouble(std::string_view key, double defaultValue) const {
    return Scalar<double>(key, defaultValue);
}

void KeyValueStore::Set(std::string_view key, Value value) {
    std::string id = RowId(key);
    impl_->cache.insert_or_assign(id, std::move(value));
    impl_->MarkDirty(std::move(id));
}

void KeyValueStore::SetString(std::string_view key, std::string_view value) {
    Set(key, Value(std::in_place_index<0>, std::string(value)));
}
void KeyValueStore::SetInt(std::string_view key, int value) {
    Set(key, Value(std::in_place_index<1>, value));
}
void KeyValueStore::SetBool(std::string_view key, bool value) {
    Set(key, Value(std::in_place_index<2>, value));
}
void KeyValueStore::SetFloat(std::string_view key, float value) {
    Set(key, Value(std::in_place_index<3>, value));
}
void KeyValueStore::SetDouble(std::string_view key, double value) {
    Set(key, Value(std::in_place_index<4>, value));
}

bool KeyValueStore::HasKey(std::string_view key) const { return impl_->cache.count(RowId(key)) > 0; }

void KeyValueStore::DeleteKey(std::string_view key) {
    std::string id = RowId(key);
    bool cached = impl_->cache.erase(id) > 0;
    if (cached || impl_->unreadable.count(id)) impl_->MarkDirty(std::move(id));
}

void KeyValueStore::DeleteAll() {
    impl_->cache.clear();
    impl_->dirty.clear();
    impl_->wipe = true;
}

std::vector<std::string> KeyValueStore::StoredKeys() const {
    std::vector<std::string> keys;
    keys.reserve(impl_->cache.size());
    for (const auto& [id, value] : impl_->cache) keys.push_back(id);
    return keys;
}

bool KeyValueStore::KeepUnreadable(Impl& s, std::string& error) {
    // The unreadable rows this save would replace or delete are copied aside first.
    std::vector<const std::string*> doomed;
    for (const auto& [id, raw] : s.unreadable)
        if (s.wipe || s.dirty.count(id)) doomed.push_back(&id);
    if (doomed.empty()) return true;
    if (!Exec(s.db,
              "CREATE TABLE IF NOT EXISTS kv_damaged (k TEXT NOT NULL, t INTEGER NOT NULL, v BLOB NOT NULL, "
              "kept_at INTEGER NOT NULL)",
              error))
        return false;
    Statement copy, prune;
    if (sqlite3_prepare_v2(
            s.db, "INSERT INTO kv_damaged (k, t, v, kept_at) SELECT k, t, v, ?2 FROM kv WHERE k = ?1", -1,
            &copy.stmt, nullptr) != SQLITE_OK ||
        sqlite3_prepare_v2(
            s.db,
            "DELETE FROM kv_damaged WHERE k = ?1 AND rowid NOT IN (SELECT rowid FROM kv_damaged "
            "WHERE k = ?1 ORDER BY rowid DESC LIMIT ?2)",
            -1, &prune.stmt, nullptr) != SQLITE_OK) {
        error = sqlite3_errmsg(s.db);
        return false;
    }
    for (const std::string* id : doomed) {
        sqlite3_bind_text(copy.stmt, 1, id->data(), static_cast<int>(id->size()), SQLITE_STATIC);
        sqlite3_bind_int64(copy.stmt, 2, WallClock::UtcNow());
        sqlite3_bind_text(prune.stmt, 1, id->data(), static_cast<int>(id->size()), SQLITE_STATIC);
        sqlite3_bind_int(prune.stmt, 2, kDamagedCopies);
        const bool done = sqlite3_step(copy.stmt) == SQLITE_DONE && sqlite3_step(prune.stmt) == SQLITE_DONE;
        sqlite3_reset(copy.stmt);
        sqlite3_reset(prune.stmt);
        if (!done) {
            error = sqlite3_errmsg(s.db);
            return false;
        }
        log::Warning(s.tag + " an unreadable row (" + id->substr(0, 12) +
                     ") is replaced; its stored bytes are kept in kv_damaged");
    }
    return true;
}

namespace {
// Opens a database for the store's rows: write-ahead log, synced commits, the table made.
sqlite3* OpenForRows(const std::string& path, const std::string& tag, std::string& error) {
    sqlite3* db = nullptr;
    int rc = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    std::string mode;
    bool ok = rc == SQLITE_OK;
    if (!ok) error = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
    if (ok) sqlite3_busy_timeout(db, 2000);
    ok = ok && QueryText(db, "PRAGMA journal_mode=WAL", mode, error);
    if (ok && mode != "wal") {
        log::Warning(tag + " " + path + " cannot use a write-ahead log (journal mode " + mode +
                     "); saves stay atomic but are slower");
    }
    ok = ok && Exec(db, "PRAGMA synchronous=FULL", error) &&
         Exec(db,
              "CREATE TABLE IF NOT EXISTS kv (k TEXT PRIMARY KEY NOT NULL, t INTEGER NOT NULL, v BLOB NOT "
              "NULL)",
              error);
    if (ok) return db;
    sqlite3_close_v2(db);
    return nullptr;
}

void RemoveWithSideFiles(const std::string& path) {
    std::error_code ec;
    for (const char* side : {"", "-wal", "-shm"}) std::filesystem::remove(path + side, ec);
}
}  // namespace

bool KeyValueStore::Rebuild(Impl& s, const std::string& why) {
    // The file went bad under a running game (a damaged page that the scan at open went round):
    // every row it held was read then and is in memory, so the damaged file is kept aside and a
    // fresh one is written from what the game has, rows that could not be read included.
    sqlite3_close_v2(s.db);
    s.db = nullptr;
    const std::string aside = AsideName(s.path, "corrupt");
    std::string error;
    sqlite3* db = nullptr;
    if (!MoveWithSideFiles(s.path, aside)) {
        error = "it cannot be moved aside";
    } else if ((db = OpenForRows(s.path, s.tag, error))) {
        bool ok = Exec(db, "BEGIN IMMEDIATE", error);
        Statement insert;
        if (ok && sqlite3_prepare_v2(db, "INSERT OR REPLACE INTO kv (k, t, v) VALUES (?1, ?2, ?3)", -1,
                                     &insert.stmt, nullptr) != SQLITE_OK) {
            ok = false;
            error = sqlite3_errmsg(db);
        }
        auto put = [&](const std::string& id, int64_t type, const std::string& bytes, bool blob) {
            sqlite3_bind_text(insert.stmt, 1, id.data(), static_cast<int>(id.size()), SQLITE_STATIC);
            sqlite3_bind_int64(insert.stmt, 2, type);
            if (blob)
                sqlite3_bind_blob(insert.stmt, 3, bytes.data(), static_cast<int>(bytes.size()),
                                  SQLITE_STATIC);
            else
                sqlite3_bind_text(insert.stmt, 3, bytes.data(), static_cast<int>(bytes.size()),
                                  SQLITE_STATIC);
            const bool done = sqlite3_step(insert.stmt) == SQLITE_DONE;
            if (!done) error = sqlite3_errmsg(db);
            sqlite3_reset(insert.stmt);
            sqlite3_clear_bindings(insert.stmt);
            return done;
        };
        for (auto it = s.unreadable.begin(); ok && it != s.unreadable.end(); ++it)
            if (!s.wipe && !s.cache.count(it->first) && !s.dirty.count(it->first))
                ok = put(it->first, it->second.type, it->second.bytes, true);
        for (auto it = s.cache.begin(); ok && it != s.cache.end(); ++it) {
            const Row row = EncodeRow(it->first, it->second);
            ok = put(it->first, row.type, row.bytes, row.blob);
        }
        ok = ok && Exec(db, "COMMIT", error);
        if (!ok) {
            sqlite3_close_v2(db);
            db = nullptr;
        }
    }
    if (!db) {
        // Nothing could be rebuilt (a full disk, say): the damaged file goes back, and the rows
        // stay in memory for the next try.
        std::error_code ec;
        if (std::filesystem::exists(aside, ec)) {
            RemoveWithSideFiles(s.path);
            MoveWithSideFiles(aside, s.path);
        }
        s.db = OpenForRows(s.path, s.tag, error);
        log::Error(s.tag + " " + s.path + " is damaged (" + why + ") and could not be rebuilt: " + error);
        return false;
    }
    s.db = db;
    if (s.wipe) s.unreadable.clear();
    for (const auto& id : s.dirty) s.unreadable.erase(id);
    s.dirty.clear();
    s.wipe = false;
    s.saveFailed = false;
    log::Error(s.tag + " " + s.path + " went bad while the game ran (" + why + "); kept as " + aside +
               " and rebuilt from what the game had read");
    AddNotice({StoreNotice::Kind::Damaged, s.path + " went bad while the game ran (" + why + ")", aside});
    return true;
}

bool KeyValueStore::Save() {
    Impl& s = *impl_;
    if (!s.db) {
        // In memory: nothing is ever written. A store read from a file it cannot write says so.
        s.dirty.clear();
        s.wipe = false;
        return !s.readOnly;
    }
    if (s.dirty.empty() && !s.wipe) return true;

    std::string error;
    bool ok = Exec(s.db, "BEGIN IMMEDIATE", error);
    bool began = ok;
    ok = ok && KeepUnreadable(s, error);
    if (ok && s.wipe) ok = Exec(s.db, "DELETE FROM kv", error);
    Statement upsert, remove;
    if (ok) {
        ok = sqlite3_prepare_v2(s.db, "INSERT OR REPLACE INTO kv (k, t, v) VALUES (?1, ?2, ?3)", -1,
                                &upsert.stmt, nullptr) == SQLITE_OK &&
             sqlite3_prepare_v2(s.db, "DELETE FROM kv WHERE k = ?1", -1, &remove.stmt, nullptr) == SQLITE_OK;
        if (!ok) error = sqlite3_errmsg(s.db);
    }
    for (auto it = s.dirty.begin(); ok && it != s.dirty.end(); ++it) {
        const std::string& id = *it;
        auto cached = s.cache.find(id);
        sqlite3_stmt* stmt = nullptr;
        Row row;
        if (cached != s.cache.end()) {
            row = EncodeRow(id, cached->second);
            stmt = upsert.stmt;
            sqlite3_bind_text(stmt, 1, id.data(), static_cast<int>(id.size()), SQLITE_STATIC);
            sqlite3_bind_int64(stmt, 2, row.type);
            if (row.blob) {
                sqlite3_bind_blob(stmt, 3, row.bytes.data(), static_cast<int>(row.bytes.size()),
                                  SQLITE_STATIC);
            } else {
                sqlite3_bind_text(stmt, 3, row.bytes.data(), static_cast<int>(row.bytes.size()),
                                  SQLITE_STATIC);
            }
        } else {
            stmt = remove.stmt;
            sqlite3_bind_text(stmt, 1, id.data(), static_cast<int>(id.size()), SQLITE_STATIC);
        }
        ok = sqlite3_step(stmt) == SQLITE_DONE;
        if (!ok) error = sqlite3_errmsg(s.db);
        sqlite3_reset(stmt);
        sqlite3_clear_bindings(stmt);
    }
    if (ok) ok = Exec(s.db, "COMMIT", error);
    if (!ok) {
        const int code = sqlite3_errcode(s.db) & 0xff;
        if (began && !sqlite3_get_autocommit(s.db)) {
            std::string ignored;
            Exec(s.db, "ROLLBACK", ignored);
        }
        if ((code == SQLITE_CORRUPT || code == SQLITE_NOTADB) && Rebuild(s, error)) return true;
        s.saveFailed = true;
        log::Error(s.tag + " save failed, " + std::to_string(s.dirty.size()) +
                   " keys kept for the next save: " + error);
        return false;
    }
    s.saveFailed = false;
    if (s.wipe) s.unreadable.clear();
    for (const auto& id : s.dirty) s.unreadable.erase(id);
    s.dirty.clear();
    s.wipe = false;
    return true;
}

bool MoveWithSideFiles(const std::string& path, const std::string& to) {
    std::error_code ec;
    std::filesystem::rename(path, to, ec);
    if (ec) return false;
    for (const char* side : {"-wal", "-shm"})
        if (std::filesystem::exists(path + side, ec)) std::filesystem::rename(path + side, to + side, ec);
    return true;
}

}  // namespace eng
