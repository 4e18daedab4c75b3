#pragma once
// Frame time. Game time is scaled and its delta capped (maximumDeltaTime) so the first frame after
// a long stall does not fire every game-time wait at once; real time includes the time away.
#include <cstdint>

namespace eng {

class Time {
  public:
    static float time() { return static_cast<float>(time_); }
    static double timeAsDouble() { return time_; }
    static float deltaTime() { return deltaTime_; }
    static float smoothDeltaTime() { return smoothDeltaTime_; }
    static float unscaledDeltaTime() { return unscaledDeltaTime_; }
    static float unscaledTime() { return static_cast<float>(unscaledTime_); }
    static double realtimeSinceStartup() { return realtime_; }
    static int64_t frameCount() { return frameCount_; }
    static float timeScale() { return timeScale_; }
    static void SetTimeScale(float s) { timeScale_ = s < 0 ? 0 : s; }
    static int targetFrameRate() { return targetFrameRate_; }
    static void SetTargetFrameRate(int fps) { targetFrameRate_ = fps; }
    static float maximumDeltaTime() { return maximumDeltaTime_; }
    static void SetMaximumDeltaTime(float s) { maximumDeltaTime_ = s; }
    static float fixedDeltaTime() { return fixedDeltaTime_; }
    static void SetFixedDeltaTime(float s) { fixedDeltaTime_ = s > 0.0001f ? s : 0.0001f; }

    // Driven by the engine: one frame of `realSeconds` real time.
    static void BeginFrame(double realSeconds);
    // Real time that passed without a frame (the app was away); counted into the next frame's
    // real delta and into real time at once.
    static void AddRealTime(double seconds);
    // Real time the window loop slept through because nothing was due before its end: the next
    // frame's game time may grow by it past the usual cap, so a wait that came due meanwhile
    // fires on that frame instead of lagging behind the clock.
    static void AddIdleTime(double seconds);
    static void Reset();

  private:
    static inline double time_ = 0;
    static inline double unscaledTime_ = 0;
    static inline double realtime_ = 0;
    static inline float deltaTime_ = 0;
    static inline float smoothDeltaTime_ = 0;
    static inline float unscaledDeltaTime_ = 0;
    static inline int64_t frameCount_ = 0;
    static inline float timeScale_ = 1;
    static inline int targetFrameRate_ = 60;
    static inline float maximumDeltaTime_ = 1.0f / 3.0f;
    static inline float fixedDeltaTime_ = 0.02f;
    static inline double pendingAway_ = 0;
    static inline double pendingIdle_ = 0;
};

}  // namespace eng
