#include <fcntl.h>
#include <sodium.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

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

bool SecurePrefs::Open(const std::string& dbPath, const std::string& keyPath) {
    Close();
    if (sodium_init() < 0) {
        log::Error(tag() + " the crypto library cannot start; the secure store stays in memory");
        return false;
    }
    if (!LoadInstallKey(keyPath)) return false;
    if (!OpenDatabase(dbPath)) {
        ForgetKeys();
        return false;
    }
    return true;
}

bool SecurePrefs::LoadInstallKey(const std::string& keyPath) {
    unsigned char master[kInstallKeyBytes];
    int fd = ::open(keyPath.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    // An empty key file can only come from an earlier build killed while making it; nothing was
    // ever sealed under it, so it is replaced.
    if (fd >= 0) {
        struct stat empty {};
        if (::fstat(fd, &empty) == 0 && S_ISREG(empty.st_mode) && empty.st_size == 0) {
            ::close(fd);
            log::Warning(tag() + " the key file " + keyPath + " was empty; a new install key replaces it");
            ::unlink(keyPath.c_str());
            fd = -1;
            errno = ENOENT;
        }
    }
    if (fd < 0 && errno == ENOENT) {
        std::string error;
        switch (CreateKeyFile(keyPath, master, error)) {
            case KeyFile::Created:
                log::Info(tag() + " created a new install key");
                DeriveKeys(master);
                return true;
            case KeyFile::Failed:
                log::Error(tag() + " cannot create the key file " + keyPath + ": " + error);
                return false;
            case KeyFile::Exists:
                fd = ::open(keyPath.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
                break;
        }
    }
    if (fd < 0) {
        log::Error(tag() + " cannot open the key file " + keyPath + ": " + ErrnoText());
        return false;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        log::Error(tag() + " the key file " + keyPath + " is not a regular file");
        ::close(fd);
        return false;
    }
    if ((st.st_mode & 077) != 0) {
        log::Warning(tag() + " the key file " + keyPath + " had permissions " + Octal(st.st_mode) +
                     "; tightened to 0600");
        if (::fchmod(fd, 0600) != 0) log::Warning(tag() + " cannot tighten the key file: " + ErrnoText());
    }
    bool ok = ReadAll(fd, master, sizeof master);
    ::close(fd);
    if (!ok) {
        sodium_memzero(master, sizeof master);
        log::Error(tag() + " the key file " + keyPath +
                   " does not hold a valid install key; the secure store stays in memory");
        return false;
    }
    DeriveKeys(master);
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
