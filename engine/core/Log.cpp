#include "engine/core/Log.h"

#include <chrono>
#include <cstdio>
#include <ctime>
#include <map>
#include <mutex>
#include <unordered_set>
#include <vector>

namespace eng::log {
namespace {
struct State {
    std::mutex mutex;
    std::FILE* file = nullptr;
    Level minLevel = Level::Info;
    bool echo = true;
    Level echoLevel = Level::Warning;
    std::unordered_set<std::string> echoed;  // the texts the terminal has shown this run
    int nextSink = 1;
    std::map<int, Sink> sinks;
};
State& S() {
    static State* s = new State();  // never destroyed: threads may log during shutdown
    return *s;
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
    return "?";
}

namespace {
void Emit(Level level, std::string_view text, bool announce) {
    State& s = S();
    std::vector<Sink> sinks;
    std::string line(text);
    {
        std::lock_guard<std::mutex> lock(s.mutex);
        if (level < s.minLevel && !announce) return;
        // A warning repeated every frame would bury the terminal: each text shows there once.
        if (s.echoed.size() > 4096) s.echoed.clear();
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
                std::fprintf(s.file, "%s %-7s %s\n", stamp, LevelName(level), line.c_str());
                std::fflush(s.file);
            }
        }
        for (auto& [id, sink] : s.sinks) sinks.push_back(sink);
    }
    for (auto& sink : sinks) sink(level, line);
}
}  // namespace

void Write(Level level, std::string_view text) { Emit(level, text, false); }

void Announce(std::string_view text) { Emit(Level::Info, text, true); }

void OpenFile(const std::string& path) {
    State& s = S();
    std::lock_guard<std::mutex> lock(s.mutex);
    if (s.file) std::fclose(s.file);
    s.file = std::fopen(path.c_str(), "a");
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
    Data* d = data_;
    id_ = AddSink([d](Level, const std::string& line) {
        std::lock_guard<std::mutex> lock(d->mutex);
        d->lines.push_back(line);
    });
}

Capture::~Capture() {
    RemoveSink(id_);
    delete data_;
}

bool Capture::Contains(std::string_view fragment) const { return Count(fragment) > 0; }

int Capture::Count(std::string_view fragment) const {
    std::lock_guard<std::mutex> lock(data_->mutex);
    int n = 0;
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
