/*
 * Turns a progress value into an eased one by a fixed formula per easing kind, and evaluates
 * keyframed curves over time. Easing is stateless: progress is clamped to 0..1, then a switch
 * picks the formula, with the bounce kinds sharing one helper. A curve holds keys that its
 * constructor and AddKey keep in time order, which the binary search in its Evaluate relies on.
 * SmoothTangents rewrites the slopes stored in the keys, so it belongs after the last AddKey.
 */
#include "engine/tween/Ease.h"

#include <algorithm>
#include <cmath>

namespace eng {
namespace {

constexpr float kPi = 3.14159265358979323846f;

// Four parabolas that each reach 1 where they meet. This works because n is d squared: the first
// arc ends at t = 1/d with n/d² = 1. Later arcs are centred on their interval, and the constant
// added is their lowest point: the second has half-width 0.5/d, so it rises 0.25 above 0.75.
float OutBounce(float t) {
    constexpr float n = 7.5625f;
    constexpr float d = 2.75f;
    if (t < 1 / d) return n * t * t;
    if (t < 2 / d) {
        t -= 1.5f / d;
        return n * t * t + 0.75f;
    }
    if (t < 2.5f / d) {
        t -= 2.25f / d;
        return n * t * t + 0.9375f;
    }
    t -= 2.625f / d;
    return n * t * t + 0.984375f;
}

}  // namespace

float Evaluate(Ease ease, float t) {
    // The ends are returned exactly because some formulas miss them: InExpo at 0 would give 2^-10,
    // about 0.001.
    if (t <= 0) return 0;
    if (t >= 1) return 1;
    constexpr float s = kBackOvershoot;
    constexpr float s2 = kBackOvershoot * 1.525f;
    switch (ease) {
        case Ease::Linear:
            return t;
        case Ease::InQuad:
            return t * t;
        case Ease::OutQuad:
            return t * (2 - t);
        case Ease::InOutQuad:
            return t < 0.5f ? 2 * t * t : 1 - 2 * (1 - t) * (1 - t);
        case Ease::InCubic:
            return t * t * t;
        case Ease::OutCubic: {
            float u = 1 - t;
            return 1 - u * u * u;
        }
        case Ease::InOutCubic: {
            if (t < 0.5f) return 4 * t * t * t;
            float u = 1 - t;
            return 1 - 4 * u * u * u;
        }
        case Ease::InSine:
            return 1 - std::cos(t * kPi / 2);
        case Ease::OutSine:
            return std::sin(t * kPi / 2);
        case Ease::InOutSine:
            return 0.5f * (1 - std::cos(t * kPi));
        case Ease::InExpo:
            return std::pow(2.f, 10 * (t - 1));
        case Ease::OutExpo:
            return 1 - std::pow(2.f, -10 * t);
        case Ease::InOutExpo:
            // Both halves give 0.5 at t = 0.5, where each exponent is 0, so the curve has no jump.
            return t < 0.5f ? 0.5f * std::pow(2.f, 20 * t - 10) : 1 - 0.5f * std::pow(2.f, -20 * t + 10);
        case Ease::InBack:
            return t * t * ((s + 1) * t - s);
        // The result leaves 0..1 by design with a positive overshoot, so callers must accept
        // values above 1 here and below 0 for InBack.
        case Ease::OutBack: {
            float u = t - 1;
            return u * u * ((s + 1) * u + s) + 1;
        }
        case Ease::InOutBack: {
            if (t < 0.5f) {
                float u = 2 * t;
                return 0.5f * u * u * ((s2 + 1) * u - s2);
            }
            float u = 2 * t - 2;
            return 0.5f * (u * u * ((s2 + 1) * u + s2) + 2);
        }
        case Ease::InBounce:
            return 1 - OutBounce(1 - t);
        case Ease::OutBounce:
            return OutBounce(t);
        case Ease::InOutBounce:
            // Each half runs the bounce at double speed and half height: t = 0.25 gives 0.5 * (1 -
            // OutBounce(0.5)), about 0.117.
            return t < 0.5f ? 0.5f * (1 - OutBounce(1 - 2 * t)) : 0.5f * OutBounce(2 * t - 1) + 0.5f;
    }
    return t;
}

const char* EaseName(Ease ease) {
    switch (ease) {
        case Ease::Linear:
            return "Linear";
        case Ease::InQuad:
            return "InQuad";
        case Ease::OutQuad:
            return "OutQuad";
        case Ease::InOutQuad:
            return "InOutQuad";
        case Ease::InCubic:
            return "InCubic";
        case Ease::OutCubic:
            return "OutCubic";
        case Ease::InOutCubic:
            return "InOutCubic";
        case Ease::InSine:
            return "InSine";
        case Ease::OutSine:
            return "OutSine";
        case Ease::InOutSine:
            return "InOutSine";
        case Ease::InExpo:
            return "InExpo";
        case Ease::OutExpo:
            return "OutExpo";
        case Ease::InOutExpo:
            return "InOutExpo";
        case Ease::InBack:
            return "InBack";
        case Ease::OutBack:
            return "OutBack";
        case Ease::InOutBack:
            return "InOutBack";
        case Ease::InBounce:
            return "InBounce";
        case Ease::OutBounce:
            return "OutBounce";
        case Ease::InOutBounce:
            return "InOutBounce";
    }
    return "?";
}

// ---------------------------------------------------------------- AnimationCurve
AnimationCurve::AnimationCurve(std::vector<Keyframe> keys) : keys_(std::move(keys)) {
    // Stable, so keys with equal times keep the order they were given in.
    std::stable_sort(keys_.begin(), keys_.end(),
                     [](const Keyframe& a, const Keyframe& b) { return a.time < b.time; });
}

AnimationCurve AnimationCurve::Linear(float t0, float v0, float t1, float v1) {
    // Keys at the same time get slope 0 instead of a division by zero.
    float slope = t1 != t0 ? (v1 - v0) / (t1 - t0) : 0;
    return AnimationCurve({Keyframe(t0, v0, 0, slope), Keyframe(t1, v1, slope, 0)});
}

AnimationCurve AnimationCurve::EaseInOut(float t0, float v0, float t1, float v1) {
    return AnimationCurve({Keyframe(t0, v0), Keyframe(t1, v1)});
}

void AnimationCurve::AddKey(Keyframe key) {
    // Inserts after any keys of equal time, matching the order the constructor's stable sort
    // leaves.
    auto it = std::upper_bound(keys_.begin(), keys_.end(), key.time,
                               [](float t, const Keyframe& k) { return t < k.time; });
    keys_.insert(it, key);
}

// Sets both tangents of a key to the slope between its neighbours; an end key uses itself as the
// missing one, and a lone key gets 0. Values 0, 4, 2 at times 0, 1, 2 give the middle key slope 1.
void AnimationCurve::SmoothTangents() {
    const size_t n = keys_.size();
    for (size_t i = 0; i < n; ++i) {
        const Keyframe& a = keys_[i > 0 ? i - 1 : i];
        const Keyframe& b = keys_[i + 1 < n ? i + 1 : i];
        float dt = b.time - a.time;
        float slope = dt > 0 ? (b.value - a.value) / dt : 0;
        keys_[i].inTangent = keys_[i].outTangent = slope;
    }
}

float AnimationCurve::Evaluate(float time) const {
    if (keys_.empty()) return 0;
    // Holds the end values outside the key range, which also ensures the search below finds a key
    // with another before it.
    if (time <= keys_.front().time) return keys_.front().value;
    if (time >= keys_.back().time) return keys_.back().value;
    auto it = std::upper_bound(keys_.begin(), keys_.end(), time,
                               [](float t, const Keyframe& k) { return t < k.time; });
    const Keyframe& b = *it;
    const Keyframe& a = *(it - 1);
    float dt = b.time - a.time;
    if (dt <= 0) return b.value;
    float u = (time - a.time) / dt;
    float u2 = u * u;
    float u3 = u2 * u;
    float h00 = 2 * u3 - 3 * u2 + 1;
    float h10 = u3 - 2 * u2 + u;
    float h01 = -2 * u3 + 3 * u2;
    float h11 = u3 - u2;
    // Cubic Hermite blend. Tangents are per unit of time while u runs 0..1, hence the factor dt.
    return h00 * a.value + h10 * dt * a.outTangent + h01 * b.value + h11 * dt * b.inTangent;
}

}  // namespace eng
