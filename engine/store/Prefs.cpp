#include "engine/store/Prefs.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "engine/core/Log.h"
#include "engine/platform/Paths.h"

namespace eng {

Prefs::Prefs() : KeyValueStore("[Prefs]") {}
Prefs::~Prefs() = default;

bool Prefs::Open(const std::string& path) {
    ClearNotices();
    return OpenDatabase(path);
}

bool Prefs::OpenReadOnly(const std::string& path) {
    ClearNotices();
    return OpenDatabase(path, true);
}

std::string Prefs::RowId(std::string_view key) const { return std::string(key); }

KeyValueStore::Row Prefs::EncodeRow(const std::string&, const Value& value) const {
    Row row;
    row.type = static_cast<int64_t>(value.index()) + 1;
    row.bytes = EncodeValue(value);
    return row;
}

std::optional<KeyValueStore::Value> Prefs::DecodeRow(const std::string& rowId, int64_t type,
                                                     std::string_view bytes) const {
    std::optional<Value> value;
    if (type >= static_cast<int64_t>(ValueType::String) && type <= static_cast<int64_t>(ValueType::Double)) {
        value = DecodeValue(static_cast<ValueType>(type), bytes);
    }
    if (!value)
        log::Warning(tag() + " the stored value of \"" + rowId + "\" cannot be read; it reads as absent");
    return value;
}

namespace {
struct Both {
    Prefs plain;
    SecurePrefs secure;
    int lockFd = -1;                   // holds the data folder's lock while the stores are open
    bool inUse = false;                // the last Open found another copy of the game on the folder
    std::string lockError;             // the last Open could not take the folder's lock: why
    std::string dir;                   // the folder of the last Open
    bool saveFailing = false;          // the last SaveAll could not write a store
    int saveFailures = 0;              // spells of failing saves since the last Open
    std::vector<StoreNotice> notices;  // the folder's own, and those the game added
};
Both& Global() {
    static Both* both = new Both();  // never destroyed: read during shutdown by anything that saves
    return *both;
}

// True when a file can be made in `dir` (a folder that exists but is read-only, or full, says no).
bool CanWriteIn(const std::string& dir, std::string& why) {
    const std::string probe = dir + "/.write-check-" + std::to_string(::getpid());
    int fd = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) {
        why = std::strerror(errno);
        return false;
    }
    const bool ok = ::write(fd, "x", 1) == 1;
    if (!ok) why = std::strerror(errno);
    ::close(fd);
    ::unlink(probe.c_str());
    return ok;
}

void Unlock(Both& g) {
    if (g.lockFd >= 0) ::close(g.lockFd);  // closing the file releases the lock
    g.lockFd = -1;
}

// Takes the folder's lock in `lockPath`: a regular file (made when absent), never followed through a
// link. False with `why` when it cannot be taken, and with g.inUse when another process holds it.
bool TakeLock(Both& g, const std::string& lockPath, std::string& why) {
    g.lockFd = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0600);
    if (g.lockFd < 0 && (errno == EACCES || errno == EROFS || errno == EISDIR))
        g.lockFd = ::open(lockPath.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (g.lockFd < 0) {
        why = errno == ELOOP ? std::string("it is a link") : std::strerror(errno);
        return false;
    }
    struct stat st {};
    if (::fstat(g.lockFd, &st) != 0 || !S_ISREG(st.st_mode)) {
        why = S_ISDIR(st.st_mode) ? "it is a folder" : "it is not a regular file";
        Unlock(g);
        return false;
    }
    if (::flock(g.lockFd, LOCK_EX | LOCK_NB) != 0) {
        g.inUse = errno == EWOULDBLOCK;
        why = std::strerror(errno);
        Unlock(g);
        return false;
    }
    return true;
}

}  // namespace

Prefs& Stores::Plain() { return Global().plain; }
SecurePrefs& Stores::Secure() { return Global().secure; }

bool Stores::Open(const std::string& dir) {
    Close();
    Both& g = Global();
    g.inUse = false;
    g.lockError.clear();
    g.dir = dir;
    g.saveFailing = false;
    g.saveFailures = 0;
    g.notices.clear();
    auto cannotWrite = [&](const std::string& why) {
        log::Error("[Stores] the data folder " + dir + " cannot be written (" + why +
                   "); the game runs in memory and nothing is saved");
        g.notices.push_back({StoreNotice::Kind::CannotWrite,
                             "the data folder " + dir + " cannot be written (" + why + ")", dir});
    };
    std::error_code ec;
    if (dir.empty() || !paths::MakeDirs(dir)) {
        cannotWrite(dir.empty() ? "no folder was named" : "it is not a folder and cannot be created");
        return false;
    }
    // One copy of the game at a time on a folder: an advisory lock that the kernel drops with the
    // process, so a killed copy never leaves a stale lock behind.
    const std::string lockPath = dir + "/harbour.lock";
    std::string why;
    const bool writable = CanWriteIn(dir, why);
    std::string lockWhy;
    if (!TakeLock(g, lockPath, lockWhy)) {
        if (g.inUse) {
            log::Error("[Stores] another copy of the game is using the data folder " + dir);
            return false;
        }
        // A folder that cannot be written needs no lock: nothing is ever written to it. Anywhere
        // else a lock that cannot be taken could let two copies write the same save.
        if (writable) {
            g.lockError = "the lock file " + lockPath + " cannot be taken (" + lockWhy + ")";
            log::Error("[Stores] " + g.lockError);
            return false;
        }
    }
    if (!writable) {
        cannotWrite(why);
        // What is there is still shown; nothing is written.
        Plain().OpenReadOnly(dir + "/prefs.db");
        Secure().Open(dir + "/secure.db", dir + "/secure.key", true);
        return false;
    }
    bool plain = Plain().Open(dir + "/prefs.db");
    bool secure = Secure().Open(dir + "/secure.db", dir + "/secure.key");
    if (Plain().IsReadOnly() || Secure().IsReadOnly()) {
        cannotWrite("its save files are read-only");
        return false;
    }
    if (!plain || !secure) cannotWrite("its save files cannot be opened");
    return plain && secure;
}

bool Stores::InUse() { return Global().inUse; }
const std::string& Stores::LockError() { return Global().lockError; }

std::vector<StoreNotice> Stores::Notices() {
    std::vector<StoreNotice> all = Plain().notices();
    all.insert(all.end(), Secure().notices().begin(), Secure().notices().end());
    all.insert(all.end(), Global().notices.begin(), Global().notices.end());
    return all;
}

void Stores::AddNotice(StoreNotice notice) { Global().notices.push_back(std::move(notice)); }

bool Stores::CanSave() {
    for (const StoreNotice& n : Notices())
        if (n.kind == StoreNotice::Kind::CannotWrite) return false;
    return true;
}

bool Stores::SaveAll() {
    bool plain = Plain().Save();
    bool secure = Secure().Save();
    Both& g = Global();
    const bool failing = Plain().SaveFailed() || Secure().SaveFailed();
    if (failing && !g.saveFailing) {
        // Saves that worked and now fail (the disk filled, the folder was made read-only): the
        // player hears of it once per spell of failures; what is in memory stays for the next try.
        log::Error("[Stores] the data folder " + g.dir +
                   " can no longer be written; the game keeps its state "
                   "in memory and tries again at the next save");
        g.notices.push_back({StoreNotice::Kind::CannotWrite,
                             "the data folder " + g.dir + " can no longer be written", g.dir});
        g.saveFailures++;
    }
    g.saveFailing = failing;
    return plain && secure;
}

int Stores::SaveFailures() { return Global().saveFailures; }

void Stores::Close() {
    SaveAll();
    Plain().Close();
    Secure().Close();
    Unlock(Global());
}

bool Stores::IsOpen() { return Plain().IsOpen() && Secure().IsOpen(); }

}  // namespace eng
