#pragma once
// Test helpers that reach a store's SQLite file directly, the way a curious player or a broken disk would.
#include <sqlite3.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace store_test {

// Runs `sql` on the database file through its own connection; returns the error text, empty when fine.
inline std::string Exec(const std::string& path, const std::string& sql) {
    sqlite3* db = nullptr;
    std::string error;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        error = db ? sqlite3_errmsg(db) : "cannot open";
    } else {
        char* message = nullptr;
        if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &message) != SQLITE_OK) {
            error = message ? message : "failed";
        }
        sqlite3_free(message);
    }
    sqlite3_close(db);
    return error;
}

// The first column of every row `sql` returns, as text.
inline std::vector<std::string> Query(const std::string& path, const std::string& sql) {
    std::vector<std::string> out;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v2(db, sql.c_str(), -1, &stmt, nullptr) == SQLITE_OK) {
            while (sqlite3_step(stmt) == SQLITE_ROW) {
                const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
                out.push_back(text ? text : "");
            }
        }
        sqlite3_finalize(stmt);
    }
    sqlite3_close(db);
    return out;
}

// Rewrites the value bytes of row `id` in the store's table through `change`; false when there is no row.
template <class Change>
bool ChangeValue(const std::string& path, const std::string& id, Change change) {
    sqlite3* db = nullptr;
    bool done = false;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
        sqlite3_stmt* select = nullptr;
        std::string bytes;
        bool found = false;
        if (sqlite3_prepare_v2(db, "SELECT v FROM kv WHERE k = ?1", -1, &select, nullptr) == SQLITE_OK) {
            sqlite3_bind_text(select, 1, id.c_str(), -1, SQLITE_TRANSIENT);
            if (sqlite3_step(select) == SQLITE_ROW) {
                const void* blob = sqlite3_column_blob(select, 0);
                bytes.assign(static_cast<const char*>(blob),
                             static_cast<size_t>(sqlite3_column_bytes(select, 0)));
                found = true;
            }
        }
        sqlite3_finalize(select);
        if (found) {
            change(bytes);
            sqlite3_stmt* update = nullptr;
            if (sqlite3_prepare_v2(db, "UPDATE kv SET v = ?2 WHERE k = ?1", -1, &update, nullptr) ==
                SQLITE_OK) {
                sqlite3_bind_text(update, 1, id.c_str(), -1, SQLITE_TRANSIENT);
                sqlite3_bind_blob(update, 2, bytes.data(), static_cast<int>(bytes.size()), SQLITE_TRANSIENT);
                done = sqlite3_step(update) == SQLITE_DONE;
            }
            sqlite3_finalize(update);
        }
    }
    sqlite3_close(db);
    return done;
}

// The files (or folders) whose path starts with `prefix`, sorted; their "-wal" and "-shm" left out.
inline std::vector<std::string> FilesStartingWith(const std::string& prefix) {
    std::vector<std::string> out;
    const std::filesystem::path p(prefix);
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(p.parent_path(), ec)) {
        const std::string name = e.path().string();
        auto endsWith = [&](const char* s) {
            const std::string t(s);
            return name.size() >= t.size() && name.compare(name.size() - t.size(), t.size(), t) == 0;
        };
        if (name.rfind(prefix, 0) == 0 && !endsWith("-wal") && !endsWith("-shm")) out.push_back(name);
    }
    std::sort(out.begin(), out.end());
    return out;
}

// Lower-case hex of raw bytes.
inline std::string Hex(const std::string& bytes) {
    static const char kHex[] = "0123456789abcdef";
    std::string out;
    for (unsigned char c : bytes) {
        out.push_back(kHex[c >> 4]);
        out.push_back(kHex[c & 15]);
    }
    return out;
}

inline std::string ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The bytes of the database and of its write-ahead log, where a commit lives until a checkpoint.
inline std::string DatabaseBytes(const std::string& path) {
    return ReadBytes(path) + ReadBytes(path + "-wal");
}

// Overwrites the page of the table's primary-key index with noise, as a bad sector would: the rows
// still read by a scan, but every write through the index finds the file malformed. The file must
// be closed (its log checkpointed). False when there is no such index.
inline bool DamageKeyIndex(const std::string& path) {
    const auto root = Query(path, "SELECT rootpage FROM sqlite_master WHERE name = 'sqlite_autoindex_kv_1'");
    const auto size = Query(path, "PRAGMA page_size");
    if (root.size() != 1 || size.size() != 1) return false;
    const long page = std::stol(size[0]);
    std::fstream file(path, std::ios::binary | std::ios::in | std::ios::out);
    file.seekp((std::stol(root[0]) - 1) * page);
    for (long i = 0; i < page; ++i) file.put(static_cast<char>((i * 37 + 11) & 0xff));
    return static_cast<bool>(file);
}

}  // namespace store_test
