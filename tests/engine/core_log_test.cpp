// What the log shows on the terminal and what it keeps in its file, and how the file keeps to a
// bounded size: at its limit it becomes "<name>.1" (one old copy, replacing the one before) and a
// new file starts, also when the game starts on a log that is already full.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "engine/core/Log.h"
#include "support/TempDir.h"

using namespace eng;
namespace fs = std::filesystem;

namespace {

std::string Read(const std::string& path) {
    std::ifstream f(path);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

// Standard error sent to a file while it lives.
class StderrToFile {
  public:
    explicit StderrToFile(const std::string& path) {
        std::fflush(stderr);
        saved_ = dup(fileno(stderr));
        if (!std::freopen(path.c_str(), "w", stderr)) ADD_FAILURE() << "cannot redirect stderr";
    }
    ~StderrToFile() {
        std::fflush(stderr);
        dup2(saved_, fileno(stderr));
        close(saved_);
    }

  private:
    int saved_ = -1;
};

TEST(Log, TheTerminalShowsTheStartLineAndEachWarningOnceTheFileEverything) {
    TempDir dir;
    log::OpenFile(dir.File("harbour.log"));
    {
        StderrToFile redirect(dir.File("terminal.txt"));
        log::SetEcho(true);
        log::Announce("[Game] data folder here");
        for (int i = 0; i < 3; ++i) {
            log::Info("[Save] nothing readable is stored under \"x\"");
            log::Info("[Haptics] light");
            log::Warning("[Audio] cannot open the audio device");
        }
        log::Error("[Save] the store cannot be written");
        log::SetEcho(false);
    }
    log::CloseFile();
    const std::string terminal = Read(dir.File("terminal.txt"));
    EXPECT_EQ(terminal.find("[Game] data folder here\n"), 0u) << terminal;
    EXPECT_EQ(terminal.find("nothing readable"), std::string::npos) << terminal;
    EXPECT_EQ(terminal.find("[Haptics]"), std::string::npos) << terminal;
    const size_t first = terminal.find("cannot open the audio device");
    ASSERT_NE(first, std::string::npos) << terminal;
    EXPECT_EQ(terminal.find("cannot open the audio device", first + 1), std::string::npos)
        << "once: " << terminal;
    EXPECT_NE(terminal.find("error   [Save] the store cannot be written"), std::string::npos) << terminal;

    const std::string file = Read(dir.File("harbour.log"));
    EXPECT_NE(file.find("[Game] data folder here"), std::string::npos);
    size_t haptics = 0;
    for (size_t at = file.find("[Haptics] light"); at != std::string::npos;
         at = file.find("[Haptics] light", at + 1))
        ++haptics;
    EXPECT_EQ(haptics, 3u) << "the file keeps every line: " << file;
    EXPECT_NE(file.find("nothing readable"), std::string::npos);
}

TEST(LogFile, RotatesAtItsLimitKeepingOneOldCopy) {
    TempDir dir;
    const std::string path = dir.File("harbour.log");
    log::SetEcho(false);
    log::SetFileLimit(2000);
    log::OpenFile(path);
    for (int i = 0; i < 200; ++i) log::Info("[Test] line " + std::to_string(i) + std::string(40, '.'));
    log::CloseFile();
    EXPECT_LT(fs::file_size(path), 2000u);
    ASSERT_TRUE(fs::exists(path + ".1"));
    EXPECT_LT(fs::file_size(path + ".1"), 2100u);
    EXPECT_FALSE(fs::exists(path + ".2")) << "one old copy only";
    EXPECT_NE(Read(path).find("line 199"), std::string::npos) << "the newest lines are in the log";
    EXPECT_EQ(Read(path).find("line 0."), std::string::npos);
    // A start on a log that is already at its limit begins a new one.
    std::ofstream(path, std::ios::trunc) << std::string(2500, 'x') << "\n";
    log::OpenFile(path);
    log::Info("[Test] after the start");
    log::CloseFile();
    EXPECT_EQ(Read(path + ".1"), std::string(2500, 'x') + "\n");
    EXPECT_NE(Read(path).find("after the start"), std::string::npos);
    EXPECT_LT(fs::file_size(path), 100u);
    log::SetFileLimit(0);
    log::SetEcho(true);
}

}  // namespace
