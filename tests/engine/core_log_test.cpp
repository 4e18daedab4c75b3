// What the log shows on the terminal and what it keeps in its file.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "engine/core/Log.h"
#include "support/TempDir.h"

using namespace eng;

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

}  // namespace
