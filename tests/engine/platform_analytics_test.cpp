// Analytics events as the desktop writes them (JSON lines in the data folder, read back after a
// run) and as tests record them; the device identifier kept in the data folder.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/platform/Analytics.h"
#include "engine/platform/Device.h"
#include "engine/platform/Paths.h"
#include "engine/util/WallClock.h"
#include "support/TempDir.h"

using namespace eng;

namespace {

// Each test runs in its own temporary data folder with a clock fixed at 1798966800, so a written
// line can be compared with an exact string. The data folder and the clock source are shared by
// the whole process, so TearDown has to put both back.
class AnalyticsFile : public ::testing::Test {
  protected:
    void SetUp() override {
        previous_ = paths::DataDir();
        paths::SetDataDir(dir_.path());
        Analytics::UseDesktopBackend();
        WallClock::SetSource(std::make_shared<FakeWallClock>(1798966800));
    }
    void TearDown() override {
        WallClock::ResetSource();
        paths::SetDataDir(previous_);
    }
    // Reads the file as it stands now. The ordered JSON type is needed because the plain one sorts
    // its keys, which would hide the order they were written in. A line that is not complete JSON
    // makes parse throw and fails the test; a missing file gives an empty vector.
    std::vector<nlohmann::ordered_json> Lines() const {
        std::vector<nlohmann::ordered_json> lines;
        std::ifstream in(Analytics::DesktopFile());
        for (std::string line; std::getline(in, line);) lines.push_back(nlohmann::ordered_json::parse(line));
        return lines;
    }
    // Outlives TearDown, since fixture members are destroyed after it, so the data folder has been
    // switched back before this object goes.
    TempDir dir_;
    std::string previous_;
};

TEST_F(AnalyticsFile, EachEventIsOneJsonLineInTheDataFolderAndReadsBack) {
    EXPECT_EQ(Analytics::DesktopFile(), dir_.File("analytics.jsonl"));
    Analytics::LogEvent("watch_ad", {{"watch", 1}});
    Analytics::LogEvent("tutorial_complete");
    // The text holds a real newline. Written unescaped, it would split the event over two lines,
    // and Lines() would fail to parse the first half.
    Analytics::LogEvent("level_up", {{"character", "a1\"b\\c\n"}, {"level", 8}});
    // 1 << 40 does not fit in 32 bits, so a value narrowed on its way to the file would show up
    // below.
    Analytics::LogEvent("rate_game_4", {{"done", 1}, {"big", int64_t{1} << 40}, {"neg", -3}});
    Analytics::LogEvent("名前", {{"文字", "港"}});

    // A new run appends to what the earlier one wrote.
    Analytics::UseDesktopBackend();
    Analytics::LogEvent("watch_ad", {{"watch", 0}});

    const std::vector<nlohmann::ordered_json> lines = Lines();
    // Five events from before the backend was chosen again plus one after it; a backend that
    // truncated the file would leave a single line.
    ASSERT_EQ(lines.size(), 6u);
    EXPECT_EQ(lines[0].dump(), R"({"time":1798966800,"event":"watch_ad","params":{"watch":1}})");
    // An event without parameters still carries an empty params object.
    EXPECT_EQ(lines[1].dump(), R"({"time":1798966800,"event":"tutorial_complete","params":{}})");
    EXPECT_EQ(lines[2]["params"]["character"], "a1\"b\\c\n") << "quotes, backslashes and newlines survive";
    EXPECT_EQ(lines[2]["params"]["level"], 8);
    // Parameters keep the order they were given in.
    std::vector<std::string> order;
    // Sorted keys would come out as big, done, neg, so this list can only match if the given order
    // was kept.
    for (auto& [k, v] : lines[3]["params"].items()) order.push_back(k);
    EXPECT_EQ(order, (std::vector<std::string>{"done", "big", "neg"}));
    EXPECT_EQ(lines[3]["params"]["big"], int64_t{1} << 40);
    EXPECT_EQ(lines[3]["params"]["neg"], -3);
    EXPECT_EQ(lines[4]["event"], "名前");
    EXPECT_EQ(lines[4]["params"]["文字"], "港");
    EXPECT_EQ(lines[5]["params"]["watch"], 0);
}

TEST_F(AnalyticsFile, AnEventWithoutANameIsDroppedAndBadTextIsReplacedNotLost) {
    log::Capture cap;
    Analytics::LogEvent("");
    EXPECT_TRUE(cap.Contains("[Analytics] an event without a name is dropped"));
    // The literal is split because b is a hex digit: written together, \xffb would be read as one
    // escape. The byte 0xFF never occurs in valid UTF-8, and U+FFFD, the bytes EF BF BD, is
    // expected in its place.
    Analytics::LogEvent("odd", {{"text", std::string("a\xff"
                                                     "b")}});
    const std::vector<nlohmann::ordered_json> lines = Lines();
    // One line for two calls: the nameless event left nothing in the file.
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0]["event"], "odd");
    EXPECT_EQ(lines[0]["params"]["text"],
              "a\xEF\xBF\xBD"
              "b");
}

TEST_F(AnalyticsFile, ARecordingKeepsTheEventsInOrderAndWritesNoFile) {
    // Takes the place of the desktop backend chosen in SetUp, so the events below reach rec and
    // the file is never created.
    auto rec = AnalyticsRecording::Install();
    Analytics::LogEvent("rate_game_4", {{"done", 1}});
    Analytics::LogEvent("level_up", {{"character", "id"}, {"level", 9}});
    Analytics::LogEvent("rate_game_1", {{"done", 1}});
    EXPECT_EQ(rec->Names(), (std::vector<std::string>{"rate_game_4", "level_up", "rate_game_1"}));
    EXPECT_EQ(rec->Count("rate_game_4"), 1);
    ASSERT_NE(rec->Last("level_up"), nullptr);
    EXPECT_EQ(rec->Last("level_up")->Int("level"), 9);
    EXPECT_EQ(rec->Last("level_up")->Text("character"), "id");
    EXPECT_EQ(rec->Last("level_up")->Int("character"), -1) << "a text parameter is no integer";
    EXPECT_EQ(rec->Last("missing"), nullptr);
    EXPECT_FALSE(std::filesystem::exists(Analytics::DesktopFile()));
    // Takes the recording out of use again, as the backend is shared by later tests.
    Analytics::UseDesktopBackend();
}

class DeviceIdentifier : public AnalyticsFile {};

TEST_F(DeviceIdentifier, MadeOnceKeptInTheDataFolderAndNewInAFreshOne) {
    const std::string first = Device::UniqueIdentifier();
    ASSERT_EQ(first.size(), 32u);
    // No character outside the set is found, so all 32 are lowercase hex digits.
    EXPECT_EQ(first.find_first_not_of("0123456789abcdef"), std::string::npos);
    EXPECT_EQ(Device::UniqueIdentifierFile(), dir_.File("device_id"));
    EXPECT_TRUE(std::filesystem::exists(dir_.File("device_id")));
    EXPECT_EQ(Device::UniqueIdentifier(), first);

    {
        TempDir other;
        paths::SetDataDir(other.path());
        const std::string fresh = Device::UniqueIdentifier();
        EXPECT_NE(fresh, first) << "a fresh data folder gets a new identifier";
        EXPECT_EQ(Device::UniqueIdentifier(), fresh);
        paths::SetDataDir(dir_.path());
    }
    // Back in the first folder the first identifier returns, so it follows the folder's file and
    // is not one value held for the whole process.
    EXPECT_EQ(Device::UniqueIdentifier(), first) << "the same after a restart";
}

TEST_F(DeviceIdentifier, ADamagedFileIsReplacedOnce) {
    // Empty, too short, the right length without hex digits, and hex digits in upper case: the
    // last shows that length and digits alone are not enough.
    for (const char* bad :
         {"", "short", "ZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZ", "0123456789ABCDEF0123456789ABCDEF"}) {
        {
            // The inner block closes the stream, and so flushes it, before the identifier is read.
            // Truncating removes the good identifier that the previous round stored.
            std::ofstream out(dir_.File("device_id"), std::ios::trunc);
            out << bad;
        }
        const std::string id = Device::UniqueIdentifier();
        EXPECT_EQ(id.size(), 32u) << bad;
        EXPECT_NE(id, bad);
        // A second call gives the same value, so the replacement was saved and is not made anew on
        // each call.
        EXPECT_EQ(Device::UniqueIdentifier(), id) << bad;
    }
}

}  // namespace
