/*
 * Checks the conversion between local seconds and calendar fields, and a clock that adds a zone
 * offset to UTC seconds from a replaceable source. The conversions are plain arithmetic, so they
 * run without a fixture, first on chosen dates and then day by day. The clock tests install a fake
 * source or change the process's time zone, and the fixture resets the source afterwards.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>

#include "engine/util/WallClock.h"

using eng::FakeWallClock;
using eng::LocalTimeParts;
using eng::WallClock;

namespace {

class WallClockTest : public ::testing::Test {
  protected:
    void TearDown() override { WallClock::ResetSource(); }
};

}  // namespace

TEST(WallClockParts, CivilFieldsOfLocalSeconds) {
    struct Case {
        int64_t local;
        LocalTimeParts parts;
    };
    // Weekdays count from Sunday as 0, so second 0, a Thursday, has 4. Negative seconds must round
    // down to the earlier day: -1 is 23:59:59 on 31 December 1969.
    const Case cases[] = {
        {0, {1970, 1, 1, 0, 0, 0, 4}},
        {-1, {1969, 12, 31, 23, 59, 59, 3}},
        {-86400, {1969, 12, 31, 0, 0, 0, 3}},
        {951782400, {2000, 2, 29, 0, 0, 0, 2}},  // leap day of a year divisible by 400
        {951868799, {2000, 2, 29, 23, 59, 59, 2}},
        {1709164800, {2024, 2, 29, 0, 0, 0, 4}},
        {4107542400, {2100, 3, 1, 0, 0, 0, 1}},  // 2100 has no 29 February
        {1234567890, {2009, 2, 13, 23, 31, 30, 5}},
        {-2208988800, {1900, 1, 1, 0, 0, 0, 1}},
        {-12219292800, {1582, 10, 15, 0, 0, 0, 5}},
        {-62135596800, {1, 1, 1, 0, 0, 0, 1}},
        {253402300799, {9999, 12, 31, 23, 59, 59, 5}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(WallClock::LocalParts(c.local), c.parts) << c.local;
        const auto& p = c.parts;
        EXPECT_EQ(WallClock::FromLocalParts(p.year, p.month, p.day, p.hour, p.minute, p.second), c.local)
            << c.local;
    }
}

TEST(WallClockParts, EveryDayRoundTripsAndWeekdaysFollowTheFormula) {
    // Starts one day before the loop, so the successor check also holds on its first pass. The
    // 146400 days on each side of 1970 exceed a full 400-year Gregorian cycle of 146097 days.
    int previousWeekday = WallClock::LocalParts(-400LL * 366 * 86400 - 86400).weekday;
    for (int64_t day = -400LL * 366; day <= 400LL * 366; ++day) {
        int64_t local = day * 86400 + 43210;
        LocalTimeParts p = WallClock::LocalParts(local);
        ASSERT_EQ(WallClock::FromLocalParts(p.year, p.month, p.day, p.hour, p.minute, p.second), local);
        // The extra + 7 keeps the remainder from going negative: day -5 gives -1, then 6, a
        // Saturday.
        ASSERT_EQ(p.weekday, static_cast<int>(((day + 4) % 7 + 7) % 7));
        ASSERT_EQ(p.weekday, (previousWeekday + 1) % 7);
        previousWeekday = p.weekday;
        ASSERT_EQ(p.hour * 3600 + p.minute * 60 + p.second, 43210);
    }
}

TEST_F(WallClockTest, FakeClockAdvancesAndCrossesZoneChanges) {
    auto clock = std::make_shared<FakeWallClock>(1'700'000'000.0, 3600);
    WallClock::SetSource(clock);
    EXPECT_EQ(WallClock::UtcNow(), 1'700'000'000);
    EXPECT_EQ(WallClock::Now(), 1'700'003'600);
    EXPECT_EQ(WallClock::ZoneOffset(), 3600);

    clock->Advance(7 * 86400 + 0.5);
    EXPECT_EQ(WallClock::Now(), 1'700'003'600 + 7 * 86400);
    EXPECT_DOUBLE_EQ(WallClock::NowDouble(), 1'700'003'600.5 + 7 * 86400);

    // A daylight-saving switch moves the local clock by the change of offset, UTC stays.
    int64_t before = WallClock::Now();
    clock->SetZoneOffset(7200);
    EXPECT_EQ(WallClock::Now() - before, 3600);
    EXPECT_EQ(WallClock::UtcNow(), 1'700'000'000 + 7 * 86400);

    // The offset is still 7200, so the local time is -1 + 7200 = 7199; truncating toward zero
    // would give 7200.
    clock->Set(-0.5);
    EXPECT_EQ(WallClock::UtcNow(), -1) << "whole seconds round down";
    EXPECT_EQ(WallClock::Now(), 7199);
}

TEST_F(WallClockTest, SystemClockUsesTheCLibraryZone) {
    const char* old = std::getenv("TZ");
    // Copied because setenv may invalidate the pointer that getenv returned.
    std::string saved = old ? old : "";
    setenv("TZ", "XYZ-3", 1);  // three hours east of UTC, no daylight saving
    WallClock::ResetSource();
    EXPECT_EQ(WallClock::ZoneOffset(), 3 * 3600);
    int64_t utc = WallClock::UtcNow();
    int64_t local = WallClock::Now();
    EXPECT_GE(local - utc, 3 * 3600);
    EXPECT_LE(local - utc, 3 * 3600 + 1);  // a second boundary may pass between the two reads
    EXPECT_LE(std::llabs(utc - static_cast<int64_t>(std::time(nullptr))), 1);
    if (old) {
        setenv("TZ", saved.c_str(), 1);
    } else {
        unsetenv("TZ");
    }
    // Makes the C library read the restored TZ again, so later tests in this process don't keep
    // the three-hour zone.
    tzset();
}
