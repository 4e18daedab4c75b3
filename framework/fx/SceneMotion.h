#pragma once
// Decorative motion: a fish that swims back and forth along x and turns at each end, and a wave
// that drifts back and forth without turning.
#include "engine/core/Math.h"
#include "engine/core/Object.h"

class FishMoveAni : public eng::Cloneable<FishMoveAni> {
  public:
    FishMoveAni() = default;
    FishMoveAni(const FishMoveAni& o) : Cloneable(o), speed(o.speed), distance(o.distance) {}

    float speed = 5;
    float distance = 10;

    void Start() override;
    void Update() override;
    bool isMovingForward() const { return movingForward; }

  private:
    eng::Vec3 startPos{};  // world
    bool movingForward = true;
};

class WaveMoveAni : public eng::Cloneable<WaveMoveAni> {
  public:
    WaveMoveAni() = default;
    WaveMoveAni(const WaveMoveAni& o) : Cloneable(o), speed(o.speed), distance(o.distance) {}

    float speed = 5;
    float distance = 10;

    void Start() override;
    void Update() override;

  private:
    eng::Vec3 startPos{};  // local
    eng::Vec3 TempValue{1, 0, 0};
};

// Moves `from` towards `to` by at most `step`, landing on it when closer.
eng::Vec3 MoveTowards(eng::Vec3 from, eng::Vec3 to, float step);
