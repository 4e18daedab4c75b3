#pragma once
// Moves a progress slider smoothly through queued target values, each in `animationDuration`
// seconds; with wrapping, a target that fills the bar empties it again (a bar that fills several
// times). A new request stops the running animation where it is, drops the target it was moving
// to, and goes on from the current value through the queue. While the object is hidden nothing
// animates and values wait in the queue.
#include <deque>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"

namespace eng {
class Slider;
}

class SliderAnimation : public eng::Cloneable<SliderAnimation> {
  public:
    SliderAnimation() = default;
    SliderAnimation(const SliderAnimation& o)
        : Cloneable(o), slider(o.slider), animationDuration(o.animationDuration) {}

    std::deque<float> valueQueue;
    eng::Ref<eng::Slider> slider;
    float animationDuration = 0.5f;

    // One target, wrapping when `needReset`.
    void SetSliderValue(float value, float duration, bool needReset);
    // Several targets in order, wrapping at full.
    void SetSliderValue(const std::vector<float>& values, float duration);

    bool isAnimating() const { return handle_.IsRunning(); }

    void OnDisable() override;

  private:
    void Restart(bool wrap);
    eng::Routine Animate(bool wrap);
    eng::RoutineHandle handle_;
};
