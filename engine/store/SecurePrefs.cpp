#include <fcntl.h>
#include <sodium.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "engine/core/Log.h"
#include "engine/store/Prefs.h"

namespace eng {
namespace {

constexpr size_t kInstallKeyBytes = crypto_kdf_KEYBYTES;
constexpr char kKdfContext[crypto_kdf_CONTEXTBYTES + 1] = "hbrstore";
constexpr uint64_t kHashSubkey = 1;
constexpr uint64_t kSealSubkey = 2;
constexpr size_t kNonceBytes = crypto_aead_xchacha20poly1305_ietf_NPUBBYTES;
constexpr size_t kTagBytes = crypto_aead_xchacha20poly1305_ietf_ABYTES;
// Row type code of a sealed value; the real type travels inside the sealed bytes.
constexpr int64_t kSealedType = 0;

static_assert(crypto_generichash_KEYBYTES_MAX >= 32 && crypto_aead_xchacha20poly1305_ietf_KEYBYTES == 32);

std::string Hex(const unsigned char* bytes, size_t size) {
    std::string out(size * 2 + 1, '\0');
    sodium_bin2hex(out.data(), out.size(), bytes, size);
    out.pop_back();
    return out;
}

std::string ErrnoText() { return std::strerror(errno); }

std::string Octal(mode_t mode) {
    char buf[8];
    std::snprintf(buf, sizeof buf, "%04o", static_cast<unsigned>(mode & 07777));
    return buf;
}

bool ReadAll(int fd, unsigned char* out, size_t size) {
    size_t got = 0;
    while (got < size) {
        ssize_t n = ::read(fd, out + got, size - got);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        got += static_cast<size_t>(n);
    }
    unsigned char extra = 0;
    return ::read(fd, &extra, 1) == 0;  // exactly `size` bytes
}

bool WriteAll(int fd, const unsigned char* data, size_t size) {
    size_t done = 0;
    while (done < size) {
        ssize_t n = ::write(fd, data + done, size - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

std::string FolderOf(const std::string& path) {
    auto slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

enum class KeyFile { Created, Exists, Failed };

// Makes a new install key file, readable by this user only from its first byte on. The key is
// written and synced under a temporary name and then linked into place, so a process killed at any
// moment leaves either no key file or a whole one, never an empty file that would lock the store.
KeyFile CreateKeyFile(const std::string& path, unsigned char* master, std::string& error) {
    const std::string tmp = path + ".tmp";
    ::unlink(tmp.c_str());
    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) {
        error = ErrnoText();
        return KeyFile::Failed;
    }
    randombytes_buf(master, kInstallKeyBytes);
    bool ok = WriteAll(fd, master, kInstallKeyBytes) && ::fsync(fd) == 0;
    if (!ok) error = ErrnoText();
    ::close(fd);
    if (!ok) {
        sodium_memzero(master, kInstallKeyBytes);
        ::unlink(tmp.c_str());
        return KeyFile::Failed;
    }
    // link() refuses an existing name: another opener that got there first wins.
    if (::link(tmp.c_str(), path.c_str()) != 0) {
        int err = errno;
        sodium_memzero(master, kInstallKeyBytes);
        ::unlink(tmp.c_str());
        if (err == EEXIST) return KeyFile::Exists;
        errno = err;
        error = ErrnoText();
        return KeyFile::Failed;
    }
    ::unlink(tmp.c_str());
    // Make the new name durable before any value is sealed under the key.
    int dir = ::open(FolderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return KeyFile::Created;
}

enum class KeyState { Loaded, Missing, Empty, Unusable };

// Reads the install key. Unusable covers a key file that cannot be read, is a link, a folder or
// anything else than a regular file, or does not hold exactly one key; `why` then says which.
KeyState ReadKey(const std::string& keyPath, unsigned char* master, const std::string& tag,
                 std::string& why) {
    int fd = ::open(keyPath.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ENOENT) return KeyState::Missing;
        why = errno == ELOOP ? "is a link" : "cannot be read: " + ErrnoText();
        return KeyState::Unusable;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        why = "is not a regular file";
        return KeyState::Unusable;
    }
    if (st.st_size == 0) {
        ::close(fd);
        return KeyState::Empty;
    }
    if ((st.st_mode & 077) != 0) {
        log::Warning(tag + " the key file " + keyPath + " had permissions " + Octal(st.st_mode) +
                     "; tightened to 0600");
        if (::fchmod(fd, 0600) != 0) log::Warning(tag + " cannot tighten the key file: " + ErrnoText());
    }
    const bool ok = ReadAll(fd, master, kInstallKeyBytes);
    ::close(fd);
    if (ok) return KeyState::Loaded;
    sodium_memzero(master, kInstallKeyBytes);
    why = "does not hold an install key of " + std::to_string(kInstallKeyBytes) + " bytes";
    return KeyState::Unusable;
}

// True when the database file holds rows (read without changing it).
bool HoldsRows(const std::string& dbPath) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(dbPath, ec)) return false;
    sqlite3* db = nullptr;
    bool rows = false;
    if (sqlite3_open_v2(dbPath.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db, "SELECT count(*) FROM kv", -1, &st, nullptr) == SQLITE_OK &&
            sqlite3_step(st) == SQLITE_ROW)
            rows = sqlite3_column_int64(st, 0) > 0;
        sqlite3_finalize(st);
    }
    sqlite3_close_v2(db);
    return rows;
}

}  // namespace

SecurePrefs::SecurePrefs() : KeyValueStore("[SecurePrefs]") {}

SecurePrefs::~SecurePrefs() { ForgetKeys(); }

void SecurePrefs::ForgetKeys() {
    sodium_memzero(hashKey_.data(), hashKey_.size());
    sodium_memzero(sealKey_.data(), sealKey_.size());
    haveKeys_ = false;
}

void SecurePrefs::Close() {
    KeyValueStore::Close();
    ForgetKeys();
}

bool SecurePrefs::Open(const std::string& dbPath) { return Open(dbPath, FolderOf(dbPath) + "/secure.key"); }

bool SecurePrefs::Open(const std::string& dbPath, const std::string& keyPath, bool readOnly) {
    Close();
    ClearNotices();
    if (sodium_init() < 0) {
        log::Error(tag() + " the crypto library cannot start; the secure store stays in memory");
        return false;
    }
    unsigned char master[kInstallKeyBytes];
    std::string why;
    const KeyState state = ReadKey(keyPath, master, tag(), why);
    if (readOnly) {
        // Nothing may change on disk: show what the key opens, or nothing.
        if (state != KeyState::Loaded) {
            log::Error(tag() + " the key file " + keyPath +
                       " cannot be used; the secure store stays in memory");
            return false;
        }
        DeriveKeys(master);
        return OpenDatabase(dbPath, true);
    }
    if (state == KeyState::Loaded) {
        DeriveKeys(master);
        std::error_code ec;
        if (std::filesystem::is_regular_file(dbPath, ec) && std::filesystem::file_size(dbPath, ec) == 0 &&
            !HoldsRows(dbPath)) {
            // A save that existed (its key did) but is now empty: the player is told, not greeted
            // by a new game without a word.
            const std::string aside = AsideName(dbPath, "corrupt");
            if (MoveWithSideFiles(dbPath, aside)) {
                log::Error(tag() + " " + dbPath + " was empty; kept as " + aside + " and started a new one");
                AddNotice({StoreNotice::Kind::Damaged, dbPath + " was empty", aside});
            }
        }
        if (!OpenDatabase(dbPath)) {
            ForgetKeys();
            return false;
        }
        // Rows that all fail to open mean a key other than theirs (the key file was replaced):
        // they are kept with that key, and a new store starts.
        if (IsOpen() && UnreadableCount() > 0 && StoredKeys().empty()) {
            KeyValueStore::Close();
            ForgetKeys();
            return StartOver(dbPath, keyPath, "does not open any stored value");
        }
        return true;
    }
    // No usable key.
    if (HoldsRows(dbPath)) {
        return StartOver(dbPath, keyPath,
                         state == KeyState::Missing ? "is missing"
                         : state == KeyState::Empty ? "is empty"
                                                    : why);
    }
    if (state != KeyState::Missing) {
        // Nothing was sealed under it: the broken key is put aside (an empty one removed).
        std::error_code ec;
        if (state == KeyState::Empty) {
            std::filesystem::remove(keyPath, ec);
        } else {
            std::filesystem::rename(keyPath, AsideName(keyPath, "unusable"), ec);
        }
        log::Warning(tag() + " the key file " + keyPath + " " +
                     (state == KeyState::Empty ? "was empty" : why) +
                     "; no value was stored under it, and a new install key replaces it");
    }
    return CreateKeyAndOpen(dbPath, keyPath);
}

bool SecurePrefs::StartOver(const std::string& dbPath, const std::string& keyPath, const std::string& why) {
    // The database and the key file go aside together, under names that pair them, so that the old
    // save can still be opened with its own key.
    const std::string dbAside = AsideName(dbPath, "keylost");
    std::string keyAside = keyPath + dbAside.substr(dbPath.size());
    std::error_code ec;
    if (std::filesystem::exists(std::filesystem::symlink_status(keyAside, ec)))
        keyAside = AsideName(keyPath, "keylost");
    if (!MoveWithSideFiles(dbPath, dbAside)) {
        log::Error(tag() + " the key file " + keyPath + " " + why + ", and " + dbPath +
                   " cannot be moved aside; the secure store stays in memory");
        return false;
    }
    if (std::filesystem::exists(std::filesystem::symlink_status(keyPath, ec))) {
        std::filesystem::rename(keyPath, keyAside, ec);
        if (ec) {
            log::Error(tag() + " cannot move the key file " + keyPath + " aside: " + ec.message());
            return false;
        }
    } else {
        keyAside.clear();
    }
    const std::string kept = dbAside + (keyAside.empty() ? "" : " and " + keyAside);
    log::Error(tag() + " the key file " + keyPath + " " + why + "; the stored game is kept as " + kept +
               " and a new one starts");
    AddNotice({StoreNotice::Kind::KeyLost, "the key file " + keyPath + " " + why, kept});
    return CreateKeyAndOpen(dbPath, keyPath);
}

bool SecurePrefs::CreateKeyAndOpen(const std::string& dbPath, const std::string& keyPath) {
    unsigned char master[kInstallKeyBytes];
    std::string error;
    KeyState state = KeyState::Missing;
    switch (CreateKeyFile(keyPath, master, error)) {
        case KeyFile::Created:
            log::Info(tag() + " created a new install key");
            state = KeyState::Loaded;
            break;
        case KeyFile::Failed:
            log::Error(tag() + " cannot create the key file " + keyPath + ": " + error);
            return false;
        case KeyFile::Exists: {
            // Another opener made it first: use theirs.
            std::string why;
            state = ReadKey(keyPath, master, tag(), why);
            break;
        }
    }
    if (state != KeyState::Loaded) {
        log::Error(tag() + " the key file " + keyPath + " cannot be used; the secure store stays in memory");
        return false;
    }
    DeriveKeys(master);
    if (!OpenDatabase(dbPath)) {
        ForgetKeys();
        return false;
    }
    return true;
}

void SecurePrefs::DeriveKeys(unsigned char* master) {
    // Separate subkeys for hashing and sealing, so neither use weakens the other.
    crypto_kdf_derive_from_key(hashKey_.data(), hashKey_.size(), kHashSubkey, kKdfContext, master);
    crypto_kdf_derive_from_key(sealKey_.data(), sealKey_.size(), kSealSubkey, kKdfContext, master);
    sodium_memzero(master, kInstallKeyBytes);
    haveKeys_ = true;
}

std::string SecurePrefs::KeyHash(std::string_view key) const {
    if (!haveKeys_) return std::string(key);
    unsigned char hash[32];
    crypto_generichash(hash, sizeof hash, reinterpret_cast<const unsigned char*>(key.data()), key.size(),
                       hashKey_.data(), hashKey_.size());
    return Hex(hash, sizeof hash);
}

std::string SecurePrefs::RowId(std::string_view key) const { return KeyHash(key); }

KeyValueStore::Row SecurePrefs::EncodeRow(const std::string& rowId, const Value& value) const {
    std::string plain;
    plain.push_back(static_cast<char>(value.index() + 1));
    plain += EncodeValue(value);
    Row row;
    row.type = kSealedType;
    row.blob = true;
    row.bytes.resize(kNonceBytes + plain.size() + kTagBytes);
    auto* out = reinterpret_cast<unsigned char*>(row.bytes.data());
    randombytes_buf(out, kNonceBytes);
    unsigned long long sealedSize = 0;
    crypto_aead_xchacha20poly1305_ietf_encrypt(
        out + kNonceBytes, &sealedSize, reinterpret_cast<const unsigned char*>(plain.data()), plain.size(),
        reinterpret_cast<const unsigned char*>(rowId.data()), rowId.size(), nullptr, out, sealKey_.data());
    row.bytes.resize(kNonceBytes + static_cast<size_t>(sealedSize));
    sodium_memzero(plain.data(), plain.size());
    return row;
}

std::optional<KeyValueStore::Value> SecurePrefs::DecodeRow(const std::string& rowId, int64_t type,
                                                           std::string_view bytes) const {
    std::optional<Value> value;
    if (type == kSealedType && bytes.size() >= kNonceBytes + kTagBytes + 1) {
        const auto* in = reinterpret_cast<const unsigned char*>(bytes.data());
        std::string plain(bytes.size() - kNonceBytes - kTagBytes, '\0');
        unsigned long long plainSize = 0;
        if (crypto_aead_xchacha20poly1305_ietf_decrypt(
                reinterpret_cast<unsigned char*>(plain.data()), &plainSize, nullptr, in + kNonceBytes,
                bytes.size() - kNonceBytes, reinterpret_cast<const unsigned char*>(rowId.data()),
                rowId.size(), in, sealKey_.data()) == 0 &&
            plainSize >= 1) {
            auto valueType = static_cast<unsigned char>(plain[0]);
            if (valueType >= static_cast<unsigned char>(ValueType::String) &&
                valueType <= static_cast<unsigned char>(ValueType::Double)) {
                value = DecodeValue(static_cast<ValueType>(valueType),
                                    std::string_view(plain).substr(1, static_cast<size_t>(plainSize) - 1));
            }
        }
        sodium_memzero(plain.data(), plain.size());
    }
    if (!value) {
        log::Warning(tag() + " a stored value failed to decrypt and reads as absent (key hash " +
                     rowId.substr(0, 12) + ")");
    }
    return value;
}

}  // namespace eng
