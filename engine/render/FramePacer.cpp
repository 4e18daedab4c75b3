/*
 * Steps the engine and builds a frame on each turn, draws it only when it differs enough from the
 * last one drawn, and uses the outcome to say how long the loop may sleep.
 */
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
    sinceDrawn_ += realSeconds;
    const DrawList& frame = Render::BuildFrame();
    // The comparison is with the last frame drawn, not the last built, so a skipped ambient change
    // still counts next turn.
    const DrawList::Change change = haveLast_ ? frame.ChangeFrom(last_) : DrawList::Change::Other;
    changing_ = change != DrawList::Change::None;
    ambientOnly_ = change == DrawList::Change::AmbientOnly;
    if (!redraw) {
        if (!changing_) return false;
        if (ambientOnly_ && sinceDrawn_ < kAmbientFrameSeconds) return false;
    }
    Render::backend().Render(frame);
    last_ = frame;
    haveLast_ = true;
    sinceDrawn_ = 0;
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
    // At 12.3 this waits 0.702 s; the 1e-6 makes an exact 12.0 wait for 13.
    wait = std::min(wait, std::ceil(now + 1e-6) - now + 0.002);
    return std::max(0.0, wait);
}

}  // namespace eng
