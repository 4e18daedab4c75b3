#pragma once
// A benchmark program run as a test (HARBOUR_BENCH_SMOKE set): each benchmark makes one short
// pass, to show that it can still build and draw its scene, so warm-ups and repeated floors shrink
// to a frame or two. Its figures then mean nothing.
#include <cstdlib>

namespace bench {

inline bool SmokeRun() {
    static const bool smoke = std::getenv("HARBOUR_BENCH_SMOKE") != nullptr;
    return smoke;
}

// `full` normally, `smoke` in a smoke run.
inline int Count(int full, int smoke = 1) { return SmokeRun() ? smoke : full; }

}  // namespace bench
