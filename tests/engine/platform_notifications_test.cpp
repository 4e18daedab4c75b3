// The simulated notification service as the game and its tests lean on it: channels, the
// permission, sending and cancelling, delivery on the wall clock, the JSON dump; box scaling of
// pictures; the system language's name from the locale.
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <stdexcept>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/platform/Device.h"
#include "engine/platform/Notifications.h"
#include "engine/platform/Paths.h"
#include "engine/platform/Pictures.h"
#include "engine/util/WallClock.h"
#include "support/TempDir.h"

namespace {

using eng::Notification;
using eng::PermissionStatus;
using eng::SimulatedNotifications;

constexpr int64_t kNoon = 1799064000;  // 2027-01-04 12:00:00, a Monday (local seconds)

// Builds a notification with a fixed text, which is why the expected log lines below end in
// "body". By default it may not be shown while the app is in front.
Notification At(int64_t fireTime, const std::string& title = "t", bool inForeground = false) {
    Notification n;
    n.title = title;
    n.text = "body";
    n.fireTime = fireTime;
    n.showInForeground = inForeground;
    return n;
}

// A file that cannot be opened gives an empty string, which the JSON parser then rejects with an
// exception, so a missing dump still fails its test.
std::string ReadFile(const std::string& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST(SimulatedNotifications, ChannelsRegisterUpdateAndFailWhenScripted) {
    SimulatedNotifications sim;
    sim.RegisterChannel({"recall", "Recall", "d", eng::NotificationImportance::Default});
    // The same id updates the channel in place: the count stays 1 and the later name wins.
    sim.RegisterChannel({"recall", "Renamed", "d", eng::NotificationImportance::High});
    ASSERT_EQ(sim.channels().size(), 1u);
    EXPECT_EQ(sim.FindChannel("recall")->name, "Renamed");
    sim.FailChannelRegistration("no channels on this device");
    try {
        sim.RegisterChannel({"promo", "Promo", "d"});
        // Reached only if RegisterChannel returns normally.
        FAIL() << "a scripted failure throws";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "no channels on this device");
    }
    // The failed registration must leave no half-made channel behind.
    EXPECT_EQ(sim.FindChannel("promo"), nullptr);
}

TEST(SimulatedNotifications, PermissionFollowsTheScriptedAnswerAndRequestsAreCounted) {
    SimulatedNotifications sim;
    const std::string p = "android.permission.POST_NOTIFICATIONS";
    EXPECT_EQ(sim.Permission(p), PermissionStatus::NotRequested);
    sim.SetPermissionAnswer(false);
    sim.RequestPermission(p);
    EXPECT_EQ(sim.Permission(p), PermissionStatus::Denied);
    // A denial is not final here: the next request takes the answer scripted by then. Both
    // requests count, hence 2 below.
    sim.SetPermissionAnswer(true);
    sim.RequestPermission(p);
    EXPECT_EQ(sim.Permission(p), PermissionStatus::Granted);
    EXPECT_EQ(sim.permissionRequests(), 2);
    EXPECT_FALSE(sim.UsesExactScheduling());
    sim.RequestExactScheduling();
    EXPECT_TRUE(sim.UsesExactScheduling());
    EXPECT_EQ(sim.exactRequests(), 1);
}

TEST(SimulatedNotifications, TheSameIdReplacesAndCancelsReachScheduledAndShownOnes) {
    SimulatedNotifications sim;
    sim.Send(7, At(kNoon + 60, "first"), "recall");
    // Replaces the entry with id 7, time included, so it is now due at +120 and is still waiting
    // when the clock reaches +10 below.
    sim.Send(7, At(kNoon + 120, "second"), "recall");
    ASSERT_EQ(sim.schedule().size(), 1u);
    EXPECT_EQ(sim.Find(7)->notification.title, "second");
    sim.Send(8, At(kNoon + 10), "promo");
    // The second argument says whether the app is in front. Entry 8 is due at exactly this time
    // and moves to the tray, where Cancel must still find it.
    sim.Advance(kNoon + 10, false);
    ASSERT_NE(sim.FindShown(8), nullptr);
    sim.Cancel(8);
    EXPECT_EQ(sim.FindShown(8), nullptr);
    sim.Send(9, At(kNoon + 10), "promo");
    // Entries 7 and 9 are both still scheduled at this point, so the empty schedule below is the
    // work of this call. The single Cancel above does not add to the counter.
    sim.CancelAll();
    EXPECT_TRUE(sim.schedule().empty());
    EXPECT_TRUE(sim.tray().empty());
    EXPECT_EQ(sim.cancelAllCalls(), 1);
}

TEST(SimulatedNotifications, DueEntriesMoveToTheTrayAndForegroundOnlyOnesAreDroppedWhileShown) {
    eng::log::Capture log;
    SimulatedNotifications sim;
    sim.Send(1, At(kNoon + 60, "background only"), "recall");
    sim.Send(2, At(kNoon + 60, "also in front", true), "recall");
    sim.Send(3, At(kNoon + 3600, "later"), "recall");
    sim.Advance(kNoon + 59, false);
    EXPECT_TRUE(sim.tray().empty()) << "nothing is due before its time";
    // One second later both entries are due, as the fire time itself counts. With the app in
    // front, entry 1 is dropped and counted, while entry 2 is shown because it allows that.
    sim.Advance(kNoon + 60, true);
    EXPECT_EQ(sim.FindShown(1), nullptr);
    EXPECT_NE(sim.FindShown(2), nullptr);
    EXPECT_EQ(sim.droppedInForeground(), 1);
    // A jump well past the due time of +3600 still delivers entry 3. The dropped entry does not
    // return: the schedule ends up empty.
    sim.Advance(kNoon + 7200, false);
    EXPECT_NE(sim.FindShown(3), nullptr);
    EXPECT_TRUE(sim.schedule().empty());
    // Without a desktop presenter every shown notification is logged.
    EXPECT_TRUE(log.Contains("[Notifications] #2 also in front: body"));
    EXPECT_TRUE(log.Contains("[Notifications] #3 later: body"));
    // A dropped entry never reaches the log as shown; it leaves its trace in the operations list
    // instead.
    EXPECT_FALSE(log.Contains("#1 background only"));
    const std::vector<std::string>& ops = sim.operations();
    // kNoon + 60 is written as local time, 12:01:00. The list keeps the order of events, so the
    // first send stands at the front.
    EXPECT_EQ(ops.front(), "send 1 recall at 2027-01-04 12:01:00");
    EXPECT_NE(std::find(ops.begin(), ops.end(), "drop 1 (in the foreground)"), ops.end());
}

TEST(SimulatedNotifications, APresenterThatShowsItKeepsItOutOfTheLog) {
    eng::log::Capture log;
    SimulatedNotifications sim;
    int presented = 0;
    // Counts the call and returns true in one expression. True means the presenter has shown the
    // notification, and the log line is then left out.
    sim.SetPresenter([&](const eng::ScheduledNotification&) { return ++presented > 0; });
    sim.Send(1, At(kNoon), "recall");
    sim.Advance(kNoon, false);
    EXPECT_EQ(presented, 1);
    EXPECT_FALSE(log.Contains("[Notifications] #1"));
}

TEST(SimulatedNotifications, TheDumpIsRewrittenOnEveryChange) {
    TempDir dir;
    SimulatedNotifications sim;
    const std::string path = dir.File("notifications.json");
    sim.SetDumpPath(path);
    sim.Send(5, At(kNoon + 90, "Hi"), "recall");
    // Read straight after Send, with no call to save in between, so the change itself must have
    // written the file.
    auto dump = nlohmann::json::parse(ReadFile(path));
    ASSERT_EQ(dump["schedule"].size(), 1u);
    EXPECT_EQ(dump["schedule"][0]["id"], 5);
    EXPECT_EQ(dump["schedule"][0]["channel"], "recall");
    // 90 seconds after noon; the dump holds readable local time, not the number of seconds.
    EXPECT_EQ(dump["schedule"][0]["fireTime"], "2027-01-04 12:01:30");
    sim.Cancel(5);
    EXPECT_TRUE(nlohmann::json::parse(ReadFile(path))["schedule"].empty());
    // The file is the same text that DumpJson returns, plus a final newline.
    EXPECT_EQ(ReadFile(path), sim.DumpJson() + "\n");
}

TEST(SimulatedNotifications, TheFrameSystemDeliversOnTheWallClockAndHoldsForegroundOnesBack) {
    TempDir dir;
    eng::Engine::Reset();
    eng::paths::SetDataDir(dir.path());
    auto clock = std::make_shared<eng::FakeWallClock>(kNoon);
    // Delivery follows this clock and not the frame time: a step of 1/60 second is enough to
    // deliver an entry due 30 seconds later once the clock has been moved on.
    eng::WallClock::SetSource(clock);
    SimulatedNotifications& sim = eng::Notifications::UseSimulation();
    eng::Notifications::Install();
    // The dump path lies in the data folder that was set above.
    EXPECT_EQ(sim.dumpPath(), dir.path() + "/notifications.json");
    sim.Send(1, At(kNoon + 30), "recall");
    clock->Advance(30);
    eng::Engine::Step(1.0 / 60);
    EXPECT_EQ(sim.droppedInForeground(), 1) << "the app is in front: a background-only one is dropped";
    sim.Send(2, At(kNoon + 60), "recall");
    // A paused engine stands for an app in the background. The same kind of entry that was dropped
    // before is now shown, which also proves that delivery goes on while paused.
    eng::Engine::SetPaused(true);
    clock->Advance(30);
    eng::Engine::Step(1.0 / 60);
    EXPECT_NE(sim.FindShown(2), nullptr);
    // The pause and the fake clock are shared by the process and would otherwise carry over into
    // later tests.
    eng::Engine::SetPaused(false);
    eng::Engine::Reset();
    eng::WallClock::ResetSource();
    eng::Notifications::UseSimulation();
}

struct PictureCase {
    const char* name;
    int srcW, srcH, outW, outH;
};

TEST(BoxResample, ScalesToTwentyFourBitRgbAveragingTheCoveredPixels) {
    // A 4 x 2 picture: left half black, right half white, with alpha that must vanish.
    eng::Picture src;
    src.width = 4;
    src.height = 2;
    src.channels = 4;
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 4; ++x) {
            const uint8_t v = x < 2 ? 0 : 255;
            src.pixels.insert(src.pixels.end(), {v, v, v, 10});
        }
    // Each output pixel covers a 2 x 2 block of one colour. Two pixels of three bytes make 6, so
    // index 3 is the first byte of the white one.
    eng::Picture half = eng::BoxResample(src, 2, 1);
    EXPECT_EQ(half.channels, 3);
    ASSERT_EQ(half.pixels.size(), 6u);
    EXPECT_EQ(half.pixels[0], 0);
    EXPECT_EQ(half.pixels[3], 255);
    eng::Picture one = eng::BoxResample(src, 1, 1);
    // Four pixels of 0 and four of 255 average 127.5, which is rounded up.
    EXPECT_EQ(one.pixels[0], 128) << "half black, half white";
    // A third of a pixel each way: the middle output pixel straddles the edge.
    eng::Picture third = eng::BoxResample(src, 3, 1);
    EXPECT_EQ(third.pixels[0], 0);
    // Each output pixel is 4/3 source pixels wide, so the middle one spans 1.33 to 2.67: two
    // thirds of a pixel black and two thirds white, again 127.5. The tolerance leaves room for
    // rounding of the fractional weights.
    EXPECT_NEAR(third.pixels[3], 128, 1);
    EXPECT_EQ(third.pixels[6], 255);
    // Even at the same size the alpha is removed, giving 4 * 2 * 3 = 24 bytes. A size of 0 x 0 is
    // raised to 1 x 1, so 3 bytes come out and not an empty picture.
    for (PictureCase c :
         {PictureCase{"same size copies", 4, 2, 4, 2}, PictureCase{"zero becomes one", 4, 2, 0, 0}}) {
        eng::Picture out = eng::BoxResample(src, c.outW, c.outH);
        EXPECT_EQ(out.width, std::max(1, c.outW)) << c.name;
        EXPECT_EQ(out.height, std::max(1, c.outH)) << c.name;
        EXPECT_EQ(out.pixels.size(), static_cast<size_t>(out.width * out.height * 3)) << c.name;
    }
}

TEST(Pictures, WritingStaysDirectlyInTheDataFolder) {
    TempDir dir;
    eng::paths::SetDataDir(dir.path());
    std::string error;
    auto path = eng::Pictures::WriteDataFile("promo.jpg", {1, 2, 3}, error);
    // Stops here on failure, because the next line dereferences the result.
    ASSERT_TRUE(path);
    EXPECT_EQ(*path, dir.path() + "/promo.jpg");
    // A step up, a subfolder, the parent itself and an empty name are all refused, with a message
    // in error and no path returned.
    for (const char* bad : {"../escape.jpg", "a/b.jpg", "..", ""}) {
        EXPECT_FALSE(eng::Pictures::WriteDataFile(bad, {1}, error)) << bad;
        EXPECT_FALSE(error.empty());
    }
}

TEST(Device, TheSystemLanguageIsNamedFromTheLocale) {
    // For Chinese the region decides the script: TW and HK give traditional, CN, SG and no region
    // at all give simplified. For the others the region does not matter, as pt_BR shows, and an
    // unlisted language gives "Unknown" instead of an empty name.
    const std::pair<const char*, const char*> cases[] = {{"zh_TW", "ChineseTraditional"},
                                                         {"zh_HK", "ChineseTraditional"},
                                                         {"zh_CN", "ChineseSimplified"},
                                                         {"zh_SG", "ChineseSimplified"},
                                                         {"zh", "ChineseSimplified"},
                                                         {"de_DE", "German"},
                                                         {"pt_BR", "Portuguese"},
                                                         {"en", "English"},
                                                         {"xx_YY", "Unknown"}};
    for (const auto& [locale, name] : cases)
        EXPECT_EQ(eng::Device::LanguageNameOfLocale(locale), name) << locale;
}

}  // namespace
