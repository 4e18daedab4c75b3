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
#include "engine/render/RenderBackend.h"

namespace eng {

class FramePacer {
  public:
    // How often routines that poll every frame are looked at while the picture is still.
    static constexpr double kPollSeconds = 0.25;
    // The longest sleep, so that a clock that jumps (a suspended machine) is seen again soon.
    static constexpr double kMaxWaitSeconds = 5.0;

    // Steps the engine by `realSeconds` of real time, of which `idleSeconds` were slept through
    // with nothing due, builds the frame and draws it when it changed or `redraw` is set.
    // True when it was drawn.
    bool Turn(double realSeconds, double idleSeconds = 0, bool redraw = false);
    // Real seconds the loop may wait for input before the next turn; 0 for the next frame.
    double SecondsUntilNextTurn() const;

    long long turns() const { return turns_; }
    long long framesDrawn() const { return drawn_; }
    // Whether the last turn drew a picture that differed from the one before it.
    bool changing() const { return changing_; }

  private:
    DrawList last_;
    bool haveLast_ = false;
    bool changing_ = true;
    long long turns_ = 0, drawn_ = 0;
};

}  // namespace eng
