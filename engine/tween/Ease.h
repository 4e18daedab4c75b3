#pragma once
// Easing functions and keyframed curves for tweens.
//
// Every ease maps progress t in [0, 1] to an eased progress with Evaluate(ease, 0) == 0 and
// Evaluate(ease, 1) == 1. The back family overshoots (goes below 0 or above 1 between the ends);
// the others stay inside [0, 1].
#include <vector>

namespace eng {

enum class Ease {
    Linear,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InSine,
    OutSine,
    InOutSine,
    InExpo,
    OutExpo,
    InOutExpo,
    InBack,
    OutBack,
    InOutBack,
    InBounce,
    OutBounce,
    InOutBounce,
};

// The ease a new tween gets unless told otherwise (sequences, punches and shakes use Linear).
inline constexpr Ease kDefaultEase = Ease::OutQuad;
// How far the back family pulls back before it goes (the usual 10 % overshoot).
inline constexpr float kBackOvershoot = 1.70158f;

float Evaluate(Ease ease, float t);
const char* EaseName(Ease ease);

// One key of a curve. Tangents are slopes (value per unit of time); 0 makes the curve flat at the
// key, which is what a hand-placed key usually wants.
struct Keyframe {
    float time = 0;
    float value = 0;
    float inTangent = 0;
    float outTangent = 0;
    constexpr Keyframe() = default;
    constexpr Keyframe(float time_, float value_, float in = 0, float out = 0)
        : time(time_), value(value_), inTangent(in), outTangent(out) {}
};

// A curve through keys, cubic Hermite between neighbours. Outside the first and last key the
// curve holds the end values, so a tween eased by a curve over 0..1 never reads past 1.
class AnimationCurve {
  public:
    AnimationCurve() = default;
    AnimationCurve(std::vector<Keyframe> keys);

    // A straight line from (t0, v0) to (t1, v1).
    static AnimationCurve Linear(float t0, float v0, float t1, float v1);
    // A smooth S from (t0, v0) to (t1, v1), flat at both ends.
    static AnimationCurve EaseInOut(float t0, float v0, float t1, float v1);

    void AddKey(Keyframe key);
    const std::vector<Keyframe>& keys() const { return keys_; }
    int length() const { return static_cast<int>(keys_.size()); }
    // Sets every key's tangents to the slope through its neighbours (a smooth curve through them).
    void SmoothTangents();

    // No keys reads 0; one key reads its value everywhere.
    float Evaluate(float time) const;

  private:
    std::vector<Keyframe> keys_;  // sorted by time
};

}  // namespace eng
