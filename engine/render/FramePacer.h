#pragma once
// When a window loop steps the engine and when it draws, so that a still screen costs nothing.
//
// Each turn steps the engine and builds the frame; the frame goes to the backend only when it
// differs from the last one drawn (a tween, a moving object, a changed sprite, text or colour, a
// particle, a scene change, the effect of input), or when the window asks for a redraw (shown,
// resized). Between turns the loop may wait for input for SecondsUntilNextTurn(): nothing while
// the picture is changing or something animates, otherwise until the next routine wake-up or
// timed call is due or the wall clock's next second begins (countdown texts), whichever is first.
// Routines that look again every frame (a condition, the next frame) only wait: they are looked
// at a few times a second while the picture is still, not sixty.
//
// While nothing but ambient objects (AmbientMotion: waves, fish, bobbing arrows, the
// tutorial's pulsing hand) changes the picture, a frame is drawn only once a 30 Hz frame's time
// has passed since the last one, so a harbour where only the sea moves draws every other turn.
// Anything else that changes (a drag, a sailing ship, a flying reward, a new text) is drawn in
// the turn it happens, with the ambient motion up to date.
#include "engine/render/RenderBackend.h"

namespace eng {

class FramePacer {
  public:
    // How often routines that poll every frame are looked at while the picture is still.
    static constexpr double kPollSeconds = 0.25;
    // The longest sleep, so that a clock that jumps (a suspended machine) is seen again soon.
    static constexpr double kMaxWaitSeconds = 5.0;
    // While only ambient motion changes the picture, frames are at least this far apart: a 30 Hz
    // frame less half a 60 Hz one, so that turns at 60 Hz draw every other one and a loop that
    // runs slower draws every turn.
    static constexpr double kAmbientFrameSeconds = 1.0 / 30 - 1.0 / 120;

    // Steps the engine by `realSeconds` of real time, of which `idleSeconds` were slept through
    // with nothing due, builds the frame and draws it when it changed or `redraw` is set.
    // True when it was drawn.
    bool Turn(double realSeconds, double idleSeconds = 0, bool redraw = false);
    // Real seconds the loop may wait for input before the next turn; 0 for the next frame.
    double SecondsUntilNextTurn() const;

    long long turns() const { return turns_; }
    long long framesDrawn() const { return drawn_; }
    // Whether the last turn built a picture that differed from the last one drawn.
    bool changing() const { return changing_; }
    // Whether it differed only in what ambient objects draw.
    bool ambientOnly() const { return ambientOnly_; }

  private:
    DrawList last_;
    bool haveLast_ = false;
    bool changing_ = true;
    bool ambientOnly_ = false;
    double sinceDrawn_ = 0;  // real seconds since the last frame drawn
    long long turns_ = 0, drawn_ = 0;
};

}  // namespace eng
