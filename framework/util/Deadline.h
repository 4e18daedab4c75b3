#pragma once
// Stored countdowns against a device clock that moves both ways. A countdown is stored as a clock
// value (its end, or its start when it falls due a fixed period after it); a clock set back, or
// brought back from a detour into the future, would otherwise leave it waiting for the whole
// detour. The one rule for all of them: a stored deadline is never more than its own period ahead
// of now, so what is left is at most the whole period and runs on from here.
#include <algorithm>

namespace deadline {

// The end of a countdown of `period` seconds, never more than `period` ahead of `now`. A period
// below 0 (unknown) leaves the end as it is.
inline double Capped(double end, double period, double now) {
    return period >= 0 ? std::min(end, now + period) : end;
}

// The start of a countdown that falls due `period` after it: never after `now`.
inline double CappedStart(double start, double now) { return std::min(start, now); }

// Caps `end` in place; true when it changed (the caller writes it back).
inline bool Cap(double& end, double period, double now) {
    const double capped = Capped(end, period, now);
    if (capped == end) return false;
    end = capped;
    return true;
}
inline bool CapStart(double& start, double now) { return Cap(start, 0, now); }

}  // namespace deadline
