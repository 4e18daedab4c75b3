/*
 * Works in wall-clock seconds held as doubles: day and week limits come from whole multiples of
 * 86400, and lengths of time are written as short text.
 */
#include <cmath>
#include <cstdio>

#include "framework/util/Utility.h"

namespace {
constexpr double kDay = 86400.0;

// Start of the local day that holds the clock value `t`, in clock seconds.
double DayStart(double t) { return std::floor(t / kDay) * kDay; }
}  // namespace

double Utility::ConvertToTimestamp(const eng::LocalTimeParts& date) {
    return static_cast<double>(
        eng::WallClock::FromLocalParts(date.year, date.month, date.day, date.hour, date.minute, date.second));
}

double Utility::TimeRelate::GetCurrentTimeInSeconds() { return eng::WallClock::NowDouble(); }

// Gives the seconds left, not a clock time: with `addDays` 1 at 23:00 the result is 3600.
double Utility::TimeRelate::GetNextDayTimeInSeconds(int addDays) {
    const double now = GetCurrentTimeInSeconds();
    return DayStart(now) + static_cast<double>(addDays) * kDay - now;
}

double Utility::TimeRelate::GetNextSundayTimeInSeconds() {
    const double now = GetCurrentTimeInSeconds();
    const double day = std::floor(now / kDay);
    // Sunday 0 .. Saturday 6; 1970-01-01 was a Thursday.
    const int weekday = static_cast<int>(std::fmod(std::fmod(day + 4, 7) + 7, 7));
    // Day 0, a Thursday, is weekday 4 and gives 3 days ahead; a Sunday gives 7 % 7 = 0, so the
    // result is 23:59:59 of that same day, as a clock value.
    const int daysAhead = (7 - weekday) % 7;
    return (day + daysAhead) * kDay + 23 * 3600 + 59 * 60 + 59;
}

std::string Utility::TimeRelate::RevertSecondToString(int64_t seconds) {
    if (seconds < 1) return "--";
    const long long d = seconds / 86400;
    const int h = static_cast<int>((seconds % 86400) / 3600);
    const int m = static_cast<int>((seconds % 3600) / 60);
    const int s = static_cast<int>(seconds % 60);
    char buf[64];
    // The largest unit that is not zero comes first: 3725 reads "01h02m05s" and 65 reads "01m05s".
    if (seconds >= 86400)
        std::snprintf(buf, sizeof buf, "%02lldd%02dh%02dm%02ds", d, h, m, s);
    else if (seconds >= 3600)
        std::snprintf(buf, sizeof buf, "%02dh%02dm%02ds", h, m, s);
    else if (seconds >= 60)
        std::snprintf(buf, sizeof buf, "%02dm%02ds", m, s);
    else
        std::snprintf(buf, sizeof buf, "%02ds", s);
    return buf;
}
