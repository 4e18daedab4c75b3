#pragma once
// Curved routes and a component that travels them.
//
// CatmullRomPath is a smooth curve through control points (uniform Catmull-Rom), open or closed
// (a closed one runs from the last point back to the first). Positions are looked up by arc
// length: a table of samples along the curve turns a distance into a curve parameter, so a
// follower moving d units a second covers d units of curve a second wherever the points crowd
// or spread. Points are world positions (z travels along too).
//
// PathFollower moves its object's world position along a route at `speed` units a second of game
// time, in Update. It only moves the object: it never rotates it. On a closed route, or an open
// one with looping on, the distance wraps (each wrap counts a lap and calls onLap); an open route
// without looping stops at its end (onEnd). Setting a new speed or a new route keeps the distance
// travelled (wrapped or clamped to the new route's length); ResetDistance() goes back to the start.
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace eng {

class CatmullRomPath {
  public:
    CatmullRomPath() = default;
    // `samplesPerSegment` sets the arc-length table's resolution.
    CatmullRomPath(std::vector<Vec3> points, bool closed, int samplesPerSegment = 32);

    const std::vector<Vec3>& points() const { return points_; }
    bool closed() const { return closed_; }
    int segmentCount() const;
    // The curve's total length (a closed curve includes the way back to the first point).
    float length() const { return length_; }

    // The point `distance` along the curve: wrapped on a closed curve, clamped on an open one.
    Vec3 PointAtDistance(float distance) const;
    // The unit direction of travel there.
    Vec3 TangentAtDistance(float distance) const;
    // The point at curve parameter u in [0, segmentCount()] (segment i runs from point i to i+1).
    Vec3 Evaluate(float u) const;

  private:
    float ParamAtDistance(float distance) const;
    Vec3 Control(int i) const;

    std::vector<Vec3> points_;
    bool closed_ = false;
    std::vector<float> params_;     // curve parameter at each sample
    std::vector<float> distances_;  // arc length at each sample
    float length_ = 0;
};

class PathFollower : public Cloneable<PathFollower> {
  public:
    PathFollower() = default;
    PathFollower(const PathFollower& o);

    // Routes may be shared between followers.
    void SetPath(std::shared_ptr<const CatmullRomPath> path);
    void SetPath(std::vector<Vec3> points, bool closed);
    const CatmullRomPath* path() const { return path_.get(); }
    // The route's total length (0 without one).
    float pathLength() const { return path_ ? path_->length() : 0.f; }

    float speed() const { return speed_; }
    void SetSpeed(float unitsPerSecond) { speed_ = unitsPerSecond; }
    // Loop an open route (a closed one always loops).
    bool loop() const { return loop_; }
    void SetLoop(bool loop) { loop_ = loop; }
    bool paused() const { return paused_; }
    void SetPaused(bool paused) { paused_ = paused; }

    // Distance along the route, within [0, length].
    float distance() const { return distance_; }
    void SetDistance(float distance);
    void ResetDistance() {
        SetDistance(0);
        laps_ = 0;
    }
    // Completed laps since the last ResetDistance.
    int laps() const { return laps_; }
    // Whether an open, non-looping route has been run to its end.
    bool finished() const;

    // Called when the distance wraps (a lap) and when an open route's end is reached. Not copied
    // into clones: a clone's owner sets its own.
    std::function<void()> onLap;
    std::function<void()> onEnd;

    // Moves by `seconds` of travel at the current speed and places the object (Update does this
    // with Time::deltaTime).
    void Advance(float seconds);
    // Puts the object at the current distance.
    void Snap();

    void Start() override;
    void Update() override;

  private:
    float Wrapped(float d) const;

    std::shared_ptr<const CatmullRomPath> path_;
    float speed_ = 1;
    float distance_ = 0;
    bool loop_ = true;
    bool paused_ = false;
    int laps_ = 0;
    bool endSent_ = false;
};

}  // namespace eng
