/*
 * Formats log lines and hands them to the terminal, the log file and the registered sinks. Write
 * and Announce both end in Emit, which filters, prints and rotates the file under one mutex, then
 * calls the sinks after releasing it. The settings, the open file and the sink table live in a
 * single State guarded by that mutex. Capture is a sink that stores lines in a block of its own
 * with its own mutex.
 */
#include "engine/core/Log.h"

#include <chrono>
#include <cstdio>
#include <ctime>
#include <map>
#include <mutex>
#include <string>
#include <unordered_set>
#include <vector>

namespace eng::log {
namespace {
struct State {
    std::mutex mutex;
    std::FILE* file = nullptr;
    std::string path;  // of the open file
    long size = 0;     // bytes in it
    long limit = kDefaultFileLimit;
    Level minLevel = Level::Info;
    bool echo = true;
    Level echoLevel = Level::Warning;
    // Filled by Emit when a line passes the echo level; announced lines are not entered.
    std::unordered_set<std::string> echoed;  // the texts the terminal has shown this run
    int nextSink = 1;
    std::map<int, Sink> sinks;
};
State& S() {
    static State* s = new State();  // never destroyed: threads may log during shutdown
    return *s;
}

// A log that has reached its limit becomes "<path>.1" (replacing the one before) and a new one
// starts, so the log never holds more than twice the limit on disk.
void OpenLocked(State& s) {
    s.file = std::fopen(s.path.c_str(), "a");
    // Appending to an existing file starts from its present length, so a log left full by an
    // earlier run is rotated on opening. When the file cannot be opened, `file` stays null and
    // Emit skips it.
    s.size = s.file ? std::ftell(s.file) : 0;
    if (s.file && s.size >= s.limit) {
        std::fclose(s.file);
        std::rename(s.path.c_str(), (s.path + ".1").c_str());
        s.file = std::fopen(s.path.c_str(), "a");
        s.size = 0;
    }
}
}  // namespace

const char* LevelName(Level level) {
    switch (level) {
        case Level::Debug:
            return "debug";
        case Level::Info:
            return "info";
        case Level::Warning:
            return "warning";
        case Level::Error:
            return "error";
    }
    // Reached when the value matches none of the enumerators, such as a cast integer.
    return "?";
}

namespace {
void Emit(Level level, std::string_view text, bool announce) {
    State& s = S();
    std::vector<Sink> sinks;
    std::string line(text);
    {
        std::lock_guard<std::mutex> lock(s.mutex);
        // A dropped line reaches no sink either; an announced one passes whatever the minimum
        // level is.
        if (level < s.minLevel && !announce) return;
        // A warning repeated every frame would bury the terminal: each text shows there once.
        if (s.echoed.size() > 4096) s.echoed.clear();
        // The order of the tests matters: the text is remembered only when the line is about to be
        // shown, so a line below the echo level does not use up its one showing.
        const bool echo = s.echo && (announce || (level >= s.echoLevel && s.echoed.insert(line).second));
        if (echo || s.file) {
            auto now = std::chrono::system_clock::now();
            std::time_t t = std::chrono::system_clock::to_time_t(now);
            std::tm tm{};
            localtime_r(&t, &tm);
            char stamp[32];
            std::strftime(stamp, sizeof stamp, "%H:%M:%S", &tm);
            if (echo) {
                if (announce)
                    std::fprintf(stderr, "%s\n", line.c_str());
                else
                    std::fprintf(stderr, "%s %-7s %s\n", stamp, LevelName(level), line.c_str());
            }
            if (s.file) {
                const int n = std::fprintf(s.file, "%s %-7s %s\n", stamp, LevelName(level), line.c_str());
                std::fflush(s.file);
                if (n > 0) s.size += n;
                // Checked after the write, so a line is not split over two files. OpenLocked then
                // finds the file full, renames it and starts the next.
                if (s.size >= s.limit) {
                    std::fclose(s.file);
                    OpenLocked(s);
                }
            }
        }
        for (auto& [id, sink] : s.sinks) sinks.push_back(sink);
    }
    // Called on copies with the mutex released, because a sink that logs, or adds or removes a
    // sink, would otherwise block on the lock this thread holds.
    for (auto& sink : sinks) sink(level, line);
}
}  // namespace

void Write(Level level, std::string_view text) { Emit(level, text, false); }

void Announce(std::string_view text) { Emit(Level::Info, text, true); }

void OpenFile(const std::string& path) {
    State& s = S();
    std::lock_guard<std::mutex> lock(s.mutex);
    if (s.file) std::fclose(s.file);
    s.path = path;
    OpenLocked(s);
}

void SetFileLimit(long bytes) {
    std::lock_guard<std::mutex> lock(S().mutex);
    // Takes effect at the next write or open; a file already over the new limit is not rotated
    // here.
    S().limit = bytes > 0 ? bytes : kDefaultFileLimit;
}

void CloseFile() {
    State& s = S();
    std::lock_guard<std::mutex> lock(s.mutex);
    if (s.file) std::fclose(s.file);
    s.file = nullptr;
}

void SetMinLevel(Level level) {
    std::lock_guard<std::mutex> lock(S().mutex);
    S().minLevel = level;
}

void SetEcho(bool echo) {
    std::lock_guard<std::mutex> lock(S().mutex);
    S().echo = echo;
    // Forgets the texts shown so far, so each may appear on the terminal once more.
    S().echoed.clear();
}

void SetEchoLevel(Level level) {
    std::lock_guard<std::mutex> lock(S().mutex);
    S().echoLevel = level;
}

int AddSink(Sink sink) {
    std::lock_guard<std::mutex> lock(S().mutex);
    int id = S().nextSink++;
    S().sinks[id] = std::move(sink);
    return id;
}

void RemoveSink(int id) {
    std::lock_guard<std::mutex> lock(S().mutex);
    S().sinks.erase(id);
}

struct Capture::Data {
    std::mutex mutex;
    std::vector<std::string> lines;
};

Capture::Capture() : data_(new Data()) {
    // The sink keeps a plain pointer to the heap block, not to the Capture itself.
    Data* d = data_;
    id_ = AddSink([d](Level, const std::string& line) {
        std::lock_guard<std::mutex> lock(d->mutex);
        d->lines.push_back(line);
    });
}

Capture::~Capture() {
    // The sink is unregistered before the block it writes to is freed.
    RemoveSink(id_);
    delete data_;
}

bool Capture::Contains(std::string_view fragment) const { return Count(fragment) > 0; }

int Capture::Count(std::string_view fragment) const {
    std::lock_guard<std::mutex> lock(data_->mutex);
    int n = 0;
    // Counts lines, not occurrences: "a a" counts once for "a". An empty fragment matches every
    // line.
    for (auto& l : data_->lines)
        if (l.find(fragment) != std::string::npos) ++n;
    return n;
}

std::string Capture::All() const {
    std::lock_guard<std::mutex> lock(data_->mutex);
    std::string out;
    for (auto& l : data_->lines) out += l + "\n";
    return out;
}

void Capture::Clear() {
    std::lock_guard<std::mutex> lock(data_->mutex);
    data_->lines.clear();
}

}  // namespace eng::log
