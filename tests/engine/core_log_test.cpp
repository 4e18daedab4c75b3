// The log file in the data folder keeps to a bounded size: at its limit it becomes "<name>.1"
// (one old copy, replacing the one before) and a new file starts, also when the game starts on a
// log that is already full.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/core/Log.h"
#include "tests/support/TempDir.h"

namespace fs = std::filesystem;

namespace {
std::string Read(const std::string& path) {
    std::ifstream in(path);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}
}  // namespace

TEST(LogFile, RotatesAtItsLimitKeepingOneOldCopy) {
    TempDir dir;
    const std::string path = dir.File("harbour.log");
    eng::log::SetEcho(false);
    eng::log::SetFileLimit(2000);
    eng::log::OpenFile(path);
    for (int i = 0; i < 200; ++i) eng::log::Info("[Test] line " + std::to_string(i) + std::string(40, '.'));
    eng::log::CloseFile();
    EXPECT_LT(fs::file_size(path), 2000u);
    ASSERT_TRUE(fs::exists(path + ".1"));
    EXPECT_LT(fs::file_size(path + ".1"), 2100u);
    EXPECT_FALSE(fs::exists(path + ".2")) << "one old copy only";
    EXPECT_NE(Read(path).find("line 199"), std::string::npos) << "the newest lines are in the log";
    EXPECT_EQ(Read(path).find("line 0."), std::string::npos);
    // A start on a log that is already at its limit begins a new one.
    std::ofstream(path, std::ios::trunc) << std::string(2500, 'x') << "\n";
    eng::log::OpenFile(path);
    eng::log::Info("[Test] after the start");
    eng::log::CloseFile();
    EXPECT_EQ(Read(path + ".1"), std::string(2500, 'x') + "\n");
    EXPECT_NE(Read(path).find("after the start"), std::string::npos);
    EXPECT_LT(fs::file_size(path), 100u);
    eng::log::SetFileLimit(0);
    eng::log::SetEcho(true);
}
