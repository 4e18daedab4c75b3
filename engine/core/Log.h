#pragma once
// Engine log: four levels, UTF-8 text, safe from any thread. Every line goes, once a data folder
// is known, to "harbour.log" in it; the terminal (standard error) shows only warnings and errors,
// each text once a run, and the lines written with Announce. Game lines carry their own
// bracketed tag.
#include <functional>
#include <string>
#include <string_view>

namespace eng::log {

enum class Level { Debug, Info, Warning, Error };

void Write(Level level, std::string_view text);
inline void Debug(std::string_view text) { Write(Level::Debug, text); }
inline void Info(std::string_view text) { Write(Level::Info, text); }
inline void Warning(std::string_view text) { Write(Level::Warning, text); }
inline void Error(std::string_view text) { Write(Level::Error, text); }
// An info line the terminal shows too (the game's start line).
void Announce(std::string_view text);

// Opens (appends to) the log file; called when the data folder is set. A log that reaches its
// size limit is renamed to "<path>.1", replacing the copy before, and a new one starts.
void OpenFile(const std::string& path);
constexpr long kDefaultFileLimit = 4L * 1024 * 1024;
// The size at which the log file is rotated (bytes; 0 restores the default).
void SetFileLimit(long bytes);
void CloseFile();
// Lines below this level are dropped (standard error and file alike). Default: Info.
void SetMinLevel(Level level);
// When false, nothing goes to standard error (tests keep their output quiet). Default: true.
void SetEcho(bool echo);
// Lines below this level stay off the terminal (the file has them). Default: Warning.
void SetEchoLevel(Level level);

// Observers receive every line (after the level filter); tests use them to read what was logged.
using Sink = std::function<void(Level, const std::string&)>;
int AddSink(Sink sink);
void RemoveSink(int id);

const char* LevelName(Level level);

// Captures the lines written while it lives; for tests.
class Capture {
  public:
    Capture();
    ~Capture();
    Capture(const Capture&) = delete;
    Capture& operator=(const Capture&) = delete;
    bool Contains(std::string_view fragment) const;
    int Count(std::string_view fragment) const;
    std::string All() const;
    void Clear();

  private:
    int id_ = 0;
    struct Data;
    Data* data_;
};

}  // namespace eng::log
