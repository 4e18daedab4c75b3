/*
 * Checks how the framework reads the wall clock and how it turns durations and numbers into text.
 * The clock tests replace the source behind eng::WallClock with a fake one, set it to a local
 * calendar moment, and ask for the current time, the next midnight and the end of the week. The
 * text tests are plain tables of input and exact text. Plain doubles and BigNumber values use
 * different suffix sequences after T (aa, ab against a, b), so an expectation for one does not
 * carry over to the other.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>

#include "engine/util/BigNumber.h"
#include "engine/util/WallClock.h"
#include "framework/util/Utility.h"

using TR = Utility::TimeRelate;
using VF = Utility::ValueFormatRelate;

namespace {
// The fixture keeps its own pointer to the installed fake, so a test can move the time or the zone
// afterwards. The source is global, hence the reset in TearDown.
struct Clock : ::testing::Test {
    void SetUp() override {
        fake = std::make_shared<eng::FakeWallClock>();
        eng::WallClock::SetSource(fake);
    }
    void TearDown() override { eng::WallClock::ResetSource(); }
    // Puts the local clock at a calendar moment (plus a fraction of a second) in a zone.
    void At(int y, int mo, int d, int h, int mi, int s, double fraction = 0, int64_t zone = 0) {
        fake->SetZoneOffset(zone);
        const double local =
            static_cast<double>(eng::WallClock::FromLocalParts(y, mo, d, h, mi, s)) + fraction;
        // The source holds the zone-free instant and readers add the offset back. For 12:00 local
        // at offset 3600 the fake is set to 11:00, and the local reading is 12:00 again.
        fake->Set(local - static_cast<double>(zone));
    }
    std::shared_ptr<eng::FakeWallClock> fake;
};

// Expected values are on the local scale, so no zone offset is applied to them.
double Local(int y, int mo, int d, int h, int mi, int s) {
    return static_cast<double>(eng::WallClock::FromLocalParts(y, mo, d, h, mi, s));
}
}  // namespace

TEST_F(Clock, TheClockIsLocalWallTimeAndMovesWithTheZoneOffset) {
    At(2024, 3, 10, 12, 0, 0, 0.25, 3600);
    EXPECT_DOUBLE_EQ(TR::GetCurrentTimeInSeconds(), Local(2024, 3, 10, 12, 0, 0) + 0.25);
    const double before = TR::GetCurrentTimeInSeconds();
    fake->SetZoneOffset(7200);  // a daylight-saving switch: one hour more on the same instant
    EXPECT_DOUBLE_EQ(TR::GetCurrentTimeInSeconds() - before, 3600.0);
    // Minute and second are left unset and must start as zero for the result to be 12:00:00. The
    // zone stands at 7200 by now, and the conversion must not depend on it.
    eng::LocalTimeParts p;
    p.year = 2024;
    p.month = 3;
    p.day = 10;
    p.hour = 12;
    EXPECT_DOUBLE_EQ(Utility::ConvertToTimestamp(p), Local(2024, 3, 10, 12, 0, 0));
}

// The result is the time left until local midnight, addDays days on. At 23:59:59.5 one day ahead
// is 0.5 s away; at noon zero days ahead is the midnight already past, -43200. Exactly at
// midnight, one day means a full 86400.
TEST_F(Clock, NextDayIsWallClockArithmetic) {
    struct Case {
        int h, mi, s;
        double fraction;
        int addDays;
        double expected;
    } cases[] = {
        {0, 0, 0, 0, 1, 86400},          {23, 59, 59, 0.5, 1, 0.5}, {12, 0, 0, 0, 1, 43200},
        {12, 0, 0, 0, 2, 43200 + 86400}, {12, 0, 0, 0, 0, -43200},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.h) + ":" + std::to_string(c.mi) + " +" + std::to_string(c.addDays));
        // With an offset of -5 hours, a result worked out in the wrong zone would be off by 18000
        // s.
        At(2024, 5, 15, c.h, c.mi, c.s, c.fraction, -5 * 3600);
        EXPECT_NEAR(TR::GetNextDayTimeInSeconds(c.addDays), c.expected, 1e-6);
    }
}

TEST_F(Clock, EndOfWeekIsSundayAtOneSecondToMidnight) {
    // 2024-06-09 is a Sunday.
    struct Case {
        int d, h, mi, s;
        double fraction;
        // A moment on the local clock, not the time left as in the test above. On Sunday it is
        // that same day, even once the moment has passed.
        double expected;
    } cases[] = {
        {3, 8, 0, 0, 0, Local(2024, 6, 9, 23, 59, 59)},       // Monday: six days ahead
        {8, 23, 0, 0, 0, Local(2024, 6, 9, 23, 59, 59)},      // Saturday: one day
        {9, 0, 0, 0, 0, Local(2024, 6, 9, 23, 59, 59)},       // Sunday: today
        {9, 23, 59, 59, 0.5, Local(2024, 6, 9, 23, 59, 59)},  // half a second in the past
        {10, 0, 0, 0, 0, Local(2024, 6, 16, 23, 59, 59)},     // Monday again: next Sunday
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.d);
        At(2024, 6, c.d, c.h, c.mi, c.s, c.fraction, 9 * 3600);
        EXPECT_DOUBLE_EQ(TR::GetNextSundayTimeInSeconds(), c.expected);
    }
}

// Zero and negative durations give "--". Otherwise the text starts at the largest unit that is not
// zero and shows every smaller one with two digits: 90061 = 86400 + 3600 + 60 + 1 gives
// 01d01h01m01s. Days are not capped and may take three digits.
TEST(TimeText, Countdowns) {
    struct Case {
        int64_t seconds;
        const char* text;
    } cases[] = {
        {0, "--"},
        {-5, "--"},
        {1, "01s"},
        {5, "05s"},
        {59, "59s"},
        {60, "01m00s"},
        {3599, "59m59s"},
        {3600, "01h00m00s"},
        {3661, "01h01m01s"},
        {86399, "23h59m59s"},
        {86400, "01d00h00m00s"},
        {90061, "01d01h01m01s"},
        {100 * 86400, "100d00h00m00s"},
    };
    for (const Case& c : cases) EXPECT_EQ(TR::RevertSecondToString(c.seconds), c.text) << c.seconds;
}

// With deci set, two decimals are shown, except that zero stays "0". Without it the value is
// rounded to a whole number: 0.5 gives "1", while 0.3 leaves no digits and gives an empty text.
TEST(NumberText, ValueWithComma) {
    struct Case {
        double v;
        bool deci;
        const char* text;
    } cases[] = {
        {0, false, "0"},
        {0, true, "0"},
        {0.3, false, ""},
        {0.5, false, "1"},
        {7, false, "7"},
        {999, false, "999"},
        {1000, false, "1,000"},
        {1234567, false, "1,234,567"},
        {-1234567, false, "-1,234,567"},
        {1234.5, true, "1,234.50"},
        {0.3, true, "0.30"},
        {1e21, false, "1,000,000,000,000,000,000,000"},
    };
    for (const Case& c : cases) EXPECT_EQ(VF::ValueWithComma(c.v, c.deci), c.text) << c.v << " " << c.deci;
}

// The value is scaled down by thousands, one suffix per step, and f asks for two decimals. The
// suffix is chosen before rounding: 999600 becomes 999.6 with K, so it reads "1000K" and not "1M".
TEST(NumberText, ValueToString) {
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        double v;
        bool f;
        std::string text;
    } cases[] = {
        {999, false, "999"},
        {999.4, false, "999"},
        {1000, false, "1K"},
        {1000, true, "1.00K"},
        {999600, false, "1000K"},
        {999600, true, "999.60K"},
        {1234567, false, "1M"},
        {1234567, true, "1.23M"},
        {1e6, true, "1.00M"},
        {1e9, false, "1B"},
        {1e12, false, "1T"},
        {1e15, false, "1aa"},
        {1e90, false, "1az"},
        // Beyond the table: stops at its last suffix instead of reading past it.
        {1e93, false, "1000az"},
        {1e96, false, "1000000az"},
        {1e300, true, std::string(VF::ValueToString(1e300, true))},
        // Not a number: a fixed text instead of looping for ever.
        {inf, false, VF::kNotANumberText},
        {-inf, true, VF::kNotANumberText},
        {std::nan(""), false, VF::kNotANumberText},
    };
    for (const Case& c : cases) EXPECT_EQ(VF::ValueToString(c.v, c.f), c.text) << c.v;
    EXPECT_NE(VF::ValueToString(1e300, false).find("az"), std::string::npos);
}

TEST(NumberText, SuffixTable) {
    const char* expected[] = {"", "K", "M", "B", "T", "aa", "ab", "ac"};
    for (int i = 0; i < 8; ++i) EXPECT_EQ(VF::GetExtensionWithIndex(i), expected[i]);
    // The index counts powers of 1000. Letter pairs start at 5 with aa, so 5 + 25 = 30 is az, the
    // last suffix in the table.
    EXPECT_EQ(VF::GetExtensionWithIndex(30), "az");
}

// The value is c times 1000 to the power g, shown with one group of thousands written out, so the
// suffix is one step below g: 1.5 at 2 is 1,500,000 and reads "1,500K". With dec up to three
// decimals appear, without trailing zeros.
TEST(NumberText, ToStringWithComma) {
    struct Case {
        double c;
        int64_t g;
        bool dec;
        const char* text;
    } cases[] = {
        {0, 0, false, "0"},        {0.3, 0, false, "0"},
        {5, 0, false, "5"},        {1.5, 2, false, "1,500K"},
        {1, 3, false, "1,000M"},   {999.9, 1, false, "999,900"},
        {2, 6, false, "2,000a"},   {0.9876, 1, true, "987.6"},
        {1.5, 2, true, "1,500K"},  {1.2345678, 2, true, "1,234.568K"},
        {3, 30, false, "3,000y"},  {1, 31, false, "1,000z"},
        {1, 32, false, "1,000aa"},
    };
    for (const Case& c : cases) {
        eng::BigNumber b;
        // The fields are set directly, which lets the table hold a coefficient below 1 beside a
        // magnitude above 0.
        b.coefficient = c.c;
        b.magnitude = c.g;
        EXPECT_EQ(ToStringWithComma(b, c.dec), c.text) << c.c << "e" << c.g;
    }
}

// Decimals are cut, not rounded: 999.9999 at 1 gives "999.999K". From K upward a fraction shows
// three digits, or none if they are all zero, so 1.0005 at 4 is "1T". Single letters run from 5
// (a) to 30 (z), pairs from 31 (aa) to 31 + 675 = 706 (zz), and 707 starts three letters.
TEST(NumberText, LargeNumberShortText) {
    struct Case {
        double c;
        int64_t g;
        const char* text;
    } cases[] = {
        {123.5, 0, "123.5"},
        {7, 0, "7"},
        {0.5, 1, "500"},
        {1.5, 2, "1.500M"},
        {12.05, 1, "12.050K"},
        {2, 3, "2B"},
        {999.9999, 1, "999.999K"},
        {1.2, 1, "1.200K"},
        {-1.5, 2, "-1.500M"},
        {1, 5, "1a"},
        {1, 30, "1z"},
        {1, 31, "1aa"},
        {1, 56, "1az"},
        {1, 57, "1ba"},
        {1, 706, "1zz"},
        {1, 707, "1aaa"},
        {1.0005, 4, "1T"},
    };
    for (const Case& c : cases) {
        eng::BigNumber b;
        b.coefficient = c.c;
        b.magnitude = c.g;
        EXPECT_EQ(ToDisplayString(b), c.text) << c.c << "e" << c.g;
    }
}
