/*
 * Advances the game and real clocks by one frame, holding back time that passed outside frames
 * until the next BeginFrame consumes it.
 */
#include "engine/core/Time.h"

#include <algorithm>

namespace eng {

void Time::BeginFrame(double realSeconds) {
    if (realSeconds < 0) realSeconds = 0;
    double unscaled = realSeconds + pendingAway_;
    pendingAway_ = 0;
    realtime_ += realSeconds;
    unscaledDeltaTime_ = static_cast<float>(unscaled);
    unscaledTime_ += unscaled;
    // The cap grows by the idle time: a 2 s frame after 2 s of idle may pass up to 2.33 s, so all
    // 2 s count, where without idle time only 0.33 s would.
    double capped = std::min(unscaled, static_cast<double>(maximumDeltaTime_) + pendingIdle_);
    pendingIdle_ = 0;
    deltaTime_ = static_cast<float>(capped * timeScale_);
    time_ += deltaTime_;
    smoothDeltaTime_ =
        frameCount_ == 0 ? deltaTime_ : smoothDeltaTime_ + (deltaTime_ - smoothDeltaTime_) * 0.2f;
    ++frameCount_;
}

void Time::AddRealTime(double seconds) {
    if (seconds <= 0) return;
    realtime_ += seconds;
    pendingAway_ += seconds;
}

void Time::AddIdleTime(double seconds) {
    if (seconds > 0) pendingIdle_ += seconds;
}

void Time::Reset() {
    time_ = unscaledTime_ = realtime_ = 0;
    deltaTime_ = smoothDeltaTime_ = unscaledDeltaTime_ = 0;
    frameCount_ = 0;
    timeScale_ = 1;
    targetFrameRate_ = 60;
    maximumDeltaTime_ = 1.0f / 3.0f;
    fixedDeltaTime_ = 0.02f;
    pendingAway_ = 0;
    pendingIdle_ = 0;
}

}  // namespace eng
