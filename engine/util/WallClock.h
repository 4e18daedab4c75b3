#pragma once
// The wall clock: seconds since 1970-01-01 on the device's LOCAL clock, that is the UTC seconds plus
// the zone offset in force at that moment. Every stored time and every day or week boundary of the
// game is in these seconds, so a zone or daylight-saving change moves the clock by the change of offset.
//
// The source is injectable: tests install a FakeWallClock to move through days and weeks and across
// zone changes without sleeping. The real source reads the system clock and the C library's local
// time zone. Safe from any thread.
#include <cstdint>
#include <memory>
#include <mutex>

namespace eng {

// Calendar fields of a local-seconds value.
struct LocalTimeParts {
    int64_t year = 1970;
    int month = 1;  // 1-12
    int day = 1;    // 1-31
    int hour = 0;
    int minute = 0;
    int second = 0;
    int weekday = 4;  // Sunday 0 .. Saturday 6

    bool operator==(const LocalTimeParts&) const = default;
};

class WallClockSource {
  public:
    virtual ~WallClockSource() = default;
    // UTC seconds since 1970, with fractions.
    virtual double UtcSeconds() const = 0;
    // Zone offset (local minus UTC, in seconds) in force at `utcSeconds`.
    virtual int64_t ZoneOffsetAt(int64_t utcSeconds) const = 0;
};

// The system clock and the C library's local zone (TZ or /etc/localtime).
class SystemWallClock : public WallClockSource {
  public:
    double UtcSeconds() const override;
    int64_t ZoneOffsetAt(int64_t utcSeconds) const override;
};

// A clock for tests: stands still until moved. Starts at UTC 0 with offset 0.
class FakeWallClock : public WallClockSource {
  public:
    explicit FakeWallClock(double utcSeconds = 0, int64_t zoneOffset = 0);
    void Set(double utcSeconds);
    void Advance(double seconds);
    // The offset in force from now on (moving across a zone or daylight-saving change).
    void SetZoneOffset(int64_t seconds);

    double UtcSeconds() const override;
    int64_t ZoneOffsetAt(int64_t utcSeconds) const override;

  private:
    mutable std::mutex mutex_;
    double utc_;
    int64_t offset_;
};

class WallClock {
  public:
    // Local seconds since 1970 (whole seconds, rounded down).
    static int64_t Now();
    // Local seconds since 1970 with fractions.
    static double NowDouble();
    // UTC seconds since 1970 (whole seconds, rounded down).
    static int64_t UtcNow();
    // The zone offset in force now, in seconds (local minus UTC).
    static int64_t ZoneOffset();

    // Calendar fields of local seconds, by plain civil-from-days arithmetic (proleptic Gregorian,
    // correct for negative seconds): weekday = (floor(local / 86400) + 4) mod 7, Sunday 0.
    static LocalTimeParts LocalParts(int64_t localSeconds);
    // The inverse for valid fields (weekday ignored): local seconds of that calendar moment.
    static int64_t FromLocalParts(int64_t year, int month, int day, int hour = 0, int minute = 0,
                                  int second = 0);

    static void SetSource(std::shared_ptr<WallClockSource> source);
    // Back to the system clock.
    static void ResetSource();
    static std::shared_ptr<WallClockSource> Source();
};

}  // namespace eng
