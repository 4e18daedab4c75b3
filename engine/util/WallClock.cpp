/*
 * Turns a replaceable time source into local seconds, and converts those to and from calendar
 * fields. The static readers copy the shared pointer out of one mutex-guarded slot and call the
 * source after the lock is released, so a source replaced meanwhile stays alive until the reading
 * ends. Where a reading needs both the UTC time and an offset, one copy serves both calls, so they
 * cannot come from two different sources. The calendar conversions are integer arithmetic and
 * touch no shared state.
 */
#include "engine/util/WallClock.h"

#include <chrono>
#include <cmath>
#include <ctime>

namespace eng {
namespace {

constexpr int64_t kDay = 86400;

// C++ division truncates toward zero, so an inexact negative quotient is lowered by one: -1 /
// 86400 gives 0 and becomes -1, which puts the second before 1970 into day -1. b must not be zero.
int64_t FloorDiv(int64_t a, int64_t b) {
    int64_t q = a / b;
    if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
    return q;
}

struct SourceSlot {
    std::mutex mutex;
    std::shared_ptr<WallClockSource> source = std::make_shared<SystemWallClock>();
};

SourceSlot& Slot() {
    static SourceSlot* slot = new SourceSlot();  // never destroyed: clocks are read during shutdown
    return *slot;
}

}  // namespace

double SystemWallClock::UtcSeconds() const {
    auto now = std::chrono::system_clock::now().time_since_epoch();
    return std::chrono::duration<double>(now).count();
}

int64_t SystemWallClock::ZoneOffsetAt(int64_t utcSeconds) const {
    // tzset picks up a zone change made while the game runs.
    tzset();
    auto t = static_cast<std::time_t>(utcSeconds);
    std::tm tm{};
    if (!localtime_r(&t, &tm)) return 0;
    return static_cast<int64_t>(tm.tm_gmtoff);
}

FakeWallClock::FakeWallClock(double utcSeconds, int64_t zoneOffset) : utc_(utcSeconds), offset_(zoneOffset) {}

void FakeWallClock::Set(double utcSeconds) {
    std::lock_guard<std::mutex> lock(mutex_);
    utc_ = utcSeconds;
}

void FakeWallClock::Advance(double seconds) {
    std::lock_guard<std::mutex> lock(mutex_);
    utc_ += seconds;
}

void FakeWallClock::SetZoneOffset(int64_t seconds) {
    std::lock_guard<std::mutex> lock(mutex_);
    offset_ = seconds;
}

double FakeWallClock::UtcSeconds() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return utc_;
}

int64_t FakeWallClock::ZoneOffsetAt(int64_t) const {
    std::lock_guard<std::mutex> lock(mutex_);
    return offset_;
}

std::shared_ptr<WallClockSource> WallClock::Source() {
    SourceSlot& slot = Slot();
    std::lock_guard<std::mutex> lock(slot.mutex);
    return slot.source;
}

void WallClock::SetSource(std::shared_ptr<WallClockSource> source) {
    // Null stands for the system clock, so the slot never holds an empty pointer and readers need
    // no check; ResetSource relies on this.
    if (!source) source = std::make_shared<SystemWallClock>();
    SourceSlot& slot = Slot();
    std::lock_guard<std::mutex> lock(slot.mutex);
    slot.source = std::move(source);
}

void WallClock::ResetSource() { SetSource(nullptr); }

int64_t WallClock::UtcNow() { return static_cast<int64_t>(std::floor(Source()->UtcSeconds())); }

int64_t WallClock::ZoneOffset() {
    auto source = Source();
    return source->ZoneOffsetAt(static_cast<int64_t>(std::floor(source->UtcSeconds())));
}

double WallClock::NowDouble() {
    auto source = Source();
    double utc = source->UtcSeconds();
    // The offset is looked up for the whole second and the fraction is kept: 10.75 with offset
    // 3600 gives 3610.75.
    return utc + static_cast<double>(source->ZoneOffsetAt(static_cast<int64_t>(std::floor(utc))));
}

int64_t WallClock::Now() {
    auto source = Source();
    auto utc = static_cast<int64_t>(std::floor(source->UtcSeconds()));
    return utc + source->ZoneOffsetAt(utc);
}

LocalTimeParts WallClock::LocalParts(int64_t localSeconds) {
    int64_t days = FloorDiv(localSeconds, kDay);
    int64_t secs = localSeconds - days * kDay;
    LocalTimeParts p;
    p.hour = static_cast<int>(secs / 3600);
    p.minute = static_cast<int>(secs % 3600 / 60);
    p.second = static_cast<int>(secs % 60);
    // Day 0 was a Thursday, hence the 4. The second step keeps days before 1970 in range: day -5
    // gives -1, then 6, a Saturday.
    p.weekday = static_cast<int>(((days + 4) % 7 + 7) % 7);
    // Civil from days: eras of 400 years (146097 days) starting on 0000-03-01.
    int64_t z = days + 719468;
    int64_t era = FloorDiv(z, 146097);
    int64_t doe = z - era * 146097;                                       // [0, 146096]
    // Takes the leap days out before dividing by 365. Day 0 has doe 135080, so yoe is 134991 / 365
    // = 369, doy 306 and mp 10: 1 January 1970.
    int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;  // [0, 399]
    int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);                // [0, 365]
    int64_t mp = (5 * doy + 2) / 153;                                     // [0, 11], March first
    p.day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    p.month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    p.year = yoe + era * 400 + (p.month <= 2 ? 1 : 0);
    return p;
}

int64_t WallClock::FromLocalParts(int64_t year, int month, int day, int hour, int minute, int second) {
    // January and February belong to the year before, as in LocalParts, so a leap day comes last
    // in its year. 1970-01-01 gives y 1969, mp 10, doy 306 and days 0.
    int64_t y = year - (month <= 2 ? 1 : 0);
    int64_t era = FloorDiv(y, 400);
    int64_t yoe = y - era * 400;
    int64_t mp = month > 2 ? month - 3 : month + 9;
    int64_t doy = (153 * mp + 2) / 5 + day - 1;
    int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    int64_t days = era * 146097 + doe - 719468;
    return days * kDay + hour * 3600 + minute * 60 + second;
}

}  // namespace eng
