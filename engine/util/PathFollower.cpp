/*
 * Builds a lookup table of travelled distance against curve parameter, then uses it to move an
 * object along the curve at a steady speed. The path constructor samples the curve once; later
 * lookups turn a distance into a parameter and evaluate the curve there. The follower keeps one
 * current distance, which Advance changes and Snap turns into a position. Setting a route or
 * distance changes only that state, so the object moves at the next Snap or Advance that reaches
 * it.
 */
#include "engine/util/PathFollower.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/Time.h"

namespace eng {

// ---------------------------------------------------------------- CatmullRomPath
CatmullRomPath::CatmullRomPath(std::vector<Vec3> points, bool closed, int samplesPerSegment)
    : points_(std::move(points)), closed_(closed) {
    const int segs = segmentCount();
    if (segs <= 0) return;
    const int per = std::max(1, samplesPerSegment);
    const int total = segs * per;
    params_.reserve(static_cast<size_t>(total) + 1);
    distances_.reserve(static_cast<size_t>(total) + 1);
    // Evaluate reads only points_ and closed_, so it works here before the table is filled.
    Vec3 prev = Evaluate(0);
    params_.push_back(0);
    distances_.push_back(0);
    double acc = 0;
    for (int k = 1; k <= total; ++k) {
        float u = static_cast<float>(k) / static_cast<float>(per);
        Vec3 p = Evaluate(u);
        acc += Vec3::Distance(prev, p);
        params_.push_back(u);
        distances_.push_back(static_cast<float>(acc));
        prev = p;
    }
    // The length is a sum of straight chords. Three open points at 32 samples per segment give 64
    // chords and 65 table entries.
    length_ = static_cast<float>(acc);
}

int CatmullRomPath::segmentCount() const {
    const int n = static_cast<int>(points_.size());
    if (n < 2) return 0;
    return closed_ ? n : n - 1;
}

Vec3 CatmullRomPath::Control(int i) const {
    const int n = static_cast<int>(points_.size());
    // The second modulo handles negative indices: with four points, -1 becomes 3 and 5 becomes 1.
    if (closed_) return points_[static_cast<size_t>(((i % n) + n) % n)];
    // Open ends continue straight, so the curve leaves its first and last points smoothly.
    if (i < 0) return points_[0] * 2 - points_[1];
    if (i >= n) return points_[static_cast<size_t>(n - 1)] * 2 - points_[static_cast<size_t>(n - 2)];
    return points_[static_cast<size_t>(i)];
}

Vec3 CatmullRomPath::Evaluate(float u) const {
    if (points_.empty()) return {};
    const int segs = segmentCount();
    if (segs == 0) return points_[0];
    u = Clamp(u, 0, static_cast<float>(segs));
    // At u equal to segs the floor is one segment too far, so the last segment is used with t = 1.
    int seg = std::min(static_cast<int>(std::floor(u)), segs - 1);
    float t = u - static_cast<float>(seg);
    Vec3 p0 = Control(seg - 1), p1 = Control(seg), p2 = Control(seg + 1), p3 = Control(seg + 2);
    float t2 = t * t, t3 = t2 * t;
    return (p1 * 2 + (p2 - p0) * t + (p0 * 2 - p1 * 5 + p2 * 4 - p3) * t2 +
            (p1 * 3 - p0 - p2 * 3 + p3) * t3) *
           0.5f;
}

float CatmullRomPath::ParamAtDistance(float d) const {
    if (distances_.empty() || length_ <= 0) return 0;
    if (closed_) {
        d = std::fmod(d, length_);
        if (d < 0) d += length_;
    } else {
        d = Clamp(d, 0, length_);
    }
    // Finds the first sample beyond d, so d lies between lo and hi. With distances 0, 2, 6 and
    // parameters 0, 0.5, 1, d = 3 gives f = 0.25 and u = 0.625.
    auto it = std::upper_bound(distances_.begin(), distances_.end(), d);
    if (it == distances_.end()) return params_.back();
    size_t hi = static_cast<size_t>(it - distances_.begin());
    if (hi == 0) return params_.front();
    size_t lo = hi - 1;
    float span = distances_[hi] - distances_[lo];
    float f = span > 0 ? (d - distances_[lo]) / span : 0;
    return params_[lo] + (params_[hi] - params_[lo]) * f;
}

Vec3 CatmullRomPath::PointAtDistance(float distance) const { return Evaluate(ParamAtDistance(distance)); }

// Takes the difference of two points close on either side of u. Open ends use a one-sided step,
// closed curves wrap across the seam, and coinciding points give a zero vector.
Vec3 CatmullRomPath::TangentAtDistance(float distance) const {
    const int segs = segmentCount();
    if (segs == 0) return {};
    float u = ParamAtDistance(distance);
    constexpr float h = 1e-3f;
    float a = u - h, b = u + h;
    if (!closed_) {
        a = std::max(0.f, a);
        b = std::min(static_cast<float>(segs), b);
    }
    auto at = [&](float x) {
        if (closed_) {
            float s = static_cast<float>(segs);
            x = std::fmod(x, s);
            if (x < 0) x += s;
        }
        return Evaluate(x);
    };
    Vec3 d = at(b) - at(a);
    float len = d.Length();
    return len > 1e-9f ? d / len : Vec3{};
}

// ---------------------------------------------------------------- PathFollower
PathFollower::PathFollower(const PathFollower& o)
    : Cloneable<PathFollower>(o),
      path_(o.path_),
      speed_(o.speed_),
      distance_(o.distance_),
      loop_(o.loop_),
      paused_(o.paused_) {}

void PathFollower::SetPath(std::shared_ptr<const CatmullRomPath> path) {
    path_ = std::move(path);
    distance_ = Wrapped(distance_);
    // A follower already at the new route's end counts as notified, so onEnd fires only on a later
    // arrival.
    endSent_ = finished();
}

void PathFollower::SetPath(std::vector<Vec3> points, bool closed) {
    SetPath(std::make_shared<const CatmullRomPath>(std::move(points), closed));
}

// On a wrapping route of length 10, -3 becomes 7 and 23 becomes 3. The length check also covers a
// null path_.
float PathFollower::Wrapped(float d) const {
    float len = pathLength();
    if (len <= 0) return 0;
    if (path_->closed() || loop_) {
        d = std::fmod(d, len);
        return d < 0 ? d + len : d;
    }
    return Clamp(d, 0, len);
}

void PathFollower::SetDistance(float distance) {
    distance_ = Wrapped(distance);
    endSent_ = finished();
}

bool PathFollower::finished() const {
    return path_ && !path_->closed() && !loop_ && pathLength() > 0 && distance_ >= pathLength();
}

void PathFollower::Advance(float seconds) {
    float len = pathLength();
    if (len <= 0) return;
    float d = distance_ + speed_ * seconds;
    if (path_->closed() || loop_) {
        int wraps = 0;
        if (d >= len) {
            float w = std::floor(d / len);
            // Caps the laps counted and onLap calls at 1000 per Advance, while the distance drops
            // by the full w. With length 10, d = 23 gives two laps and leaves 3.
            wraps = static_cast<int>(std::min(w, 1000.f));
            d -= w * len;
        } else if (d < 0) {
            // Backward wraps adjust the distance but add no lap.
            d -= std::floor(d / len) * len;
        }
        distance_ = Clamp(d, 0, len);
        // Rounding can turn a tiny negative d into exactly len, which is the start again.
        if (distance_ >= len) distance_ = 0;
        Snap();
        // A callback may end this object's life, so IsAlive is checked before each lap.
        for (int i = 0; i < wraps && IsAlive(); ++i) {
            ++laps_;
            if (onLap) {
                // Calling a copy lets the callback replace onLap while it runs.
                auto fn = onLap;
                Engine::Guard(this, "onLap", fn);
            }
        }
        return;
    }
    distance_ = Clamp(d, 0, len);
    Snap();
    if (distance_ >= len && !endSent_) {
        // Set before the call, so a callback that rewinds with SetDistance keeps the flag it
        // resets.
        endSent_ = true;
        if (onEnd) {
            auto fn = onEnd;
            Engine::Guard(this, "onEnd", fn);
        }
    }
}

void PathFollower::Snap() {
    if (!path_ || !transform()) return;
    // A single-point path has zero length but still places the object.
    if (path_->points().empty()) return;
    transform()->SetPosition(path_->PointAtDistance(distance_));
}

void PathFollower::Start() { Snap(); }

void PathFollower::Update() {
    if (paused_) return;
    Advance(Time::deltaTime());
}

}  // namespace eng
