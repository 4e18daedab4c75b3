#include "engine/render/FramePacer.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "engine/render/Render.h"
#include "engine/util/WallClock.h"

namespace eng {

bool FramePacer::Turn(double realSeconds, double idleSeconds, bool redraw) {
    ++turns_;
    Time::AddIdleTime(idleSeconds);
    Engine::Step(realSeconds);
    const DrawList& frame = Render::BuildFrame();
    changing_ = !haveLast_ || !frame.SameAs(last_);
    if (!changing_ && !redraw) return false;
    Render::backend().Render(frame);
    last_ = frame;
    haveLast_ = true;
    ++drawn_;
    return true;
}

double FramePacer::SecondsUntilNextTurn() const {
    if (changing_ || Engine::IsAnimating()) return 0;
    double wait = kMaxWaitSeconds;
    const double due = Engine::SecondsUntilDue();
    wait = std::min(wait, due <= 0 ? kPollSeconds : due);
    // Countdowns show whole seconds of the wall clock: wake just after the next one begins.
    const double now = WallClock::NowDouble();
    wait = std::min(wait, std::ceil(now + 1e-6) - now + 0.002);
    return std::max(0.0, wait);
}

}  // namespace eng
