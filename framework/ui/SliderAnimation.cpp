/*
 * Runs a slider through a queue of targets in one coroutine. Both SetSliderValue forms append to
 * the queue, set the duration and restart that coroutine, which takes targets from the front until
 * none is left.
 */
#include "framework/ui/SliderAnimation.h"

#include "engine/core/Time.h"
#include "engine/ui/Slider.h"

void SliderAnimation::SetSliderValue(float value, float duration, bool needReset) {
    valueQueue.push_back(value);
    animationDuration = duration;
    Restart(needReset);
}

void SliderAnimation::SetSliderValue(const std::vector<float>& values, float duration) {
    valueQueue.insert(valueQueue.end(), values.begin(), values.end());
    animationDuration = duration;
    Restart(true);
}

void SliderAnimation::Restart(bool wrap) {
    StopCoroutine(handle_);
    // A hidden object runs no routine: the values wait for a later request.
    if (!isActiveAndEnabled()) return;
    handle_ = StartCoroutine(Animate(wrap));
}

void SliderAnimation::OnDisable() { StopCoroutine(handle_); }

eng::Routine SliderAnimation::Animate(bool wrap) {
    if (!slider || !slider->gameObject()->activeInHierarchy()) co_return;
    while (!valueQueue.empty()) {
        eng::Slider* s = slider.get();
        if (!s) co_return;
        const float start = s->value();
        const float end = valueQueue.front();
        valueQueue.pop_front();
        float t = 0;
        // The duration is read on every step: a request that changes it takes effect at once.
        while (t < animationDuration) {
            // Looked up again on each step because the slider may vanish between frames.
            if (eng::Slider* live = slider.get()) {
                const float k = eng::Clamp(t / animationDuration, 0, 1);
                live->SetValue(start + (end - start) * k);
            }
            t += eng::Time::deltaTime();
            co_await eng::NextFrame();
        }
        s = slider.get();
        if (!s) co_return;
        s->SetValue(end);
        // With wrapping, targets 1 and 0.3 fill the bar, empty it and then rise from 0 to 0.3.
        if (wrap && s->value() >= 1) s->SetValue(0);
    }
    handle_ = eng::RoutineHandle();
}
