#pragma once
// Shakers loop an offset of position, rotation or scale along a curve: each round plays
// `shakesPerRound` shakes (out from shakeStart to shakeEnd, the sprite flipped, and back), then
// waits `shakeInterval` before the next round; `shakeRounds` -1 plays forever, 0 never. After each
// round, and when the component is disabled, the values captured when it was enabled come back.
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/tween/Ease.h"

class ShakerBase : public eng::Component {
  public:
    ShakerBase(eng::Vec3 end) : shakeEnd(end) {}
    ShakerBase(const ShakerBase& o);

    eng::Vec3 shakeStart{0, 0, 0};
    eng::Vec3 shakeEnd;
    int shakeRounds = -1;
    int shakesPerRound = 1;
    float shakeInterval = 0.1f;
    float shakeSpeed = 1;
    eng::AnimationCurve shakeCurve = eng::AnimationCurve::Linear(0, 0, 1, 1);
    bool flipHorizontal = true;
    bool flipVertical = false;

    // Negates the local scale's x (flipHorizontal) and y (flipVertical).
    void FlipSprite();

    bool isShaking() const { return isShaking_; }

    void OnEnable() override;
    void OnDisable() override;

  protected:
    // The value a round starts from, and how an offset v is applied to it.
    virtual eng::Vec3 Current() const = 0;
    virtual void Apply(eng::Vec3 initial, eng::Vec3 v) = 0;
    // What comes between the two halves of a shake; true plays the backward half.
    virtual bool PlaysBackward() const { return true; }
    // Puts back the value this shaker owns, as captured when it was enabled.
    virtual void RestoreOwn() = 0;

    eng::Vec3 originalScale{1, 1, 1};
    eng::Vec3 originalAngles{};  // world Euler angles
    eng::Vec3 originalLocalPosition{};

  private:
    eng::Routine RoundLoop();
    eng::Routine Round();
    eng::Routine Half(eng::Vec3 initial, eng::Vec3 from, eng::Vec3 to);
    bool isShaking_ = false;
};

class PositionShaker : public eng::Cloneable<PositionShaker, ShakerBase> {
  public:
    PositionShaker() : Cloneable(eng::Vec3{0.5f, 0, 0}) {}
    PositionShaker(const PositionShaker& o) : Cloneable(o), yoyo(o.yoyo) {}
    bool yoyo = true;

  protected:
    eng::Vec3 Current() const override;
    void Apply(eng::Vec3 initial, eng::Vec3 v) override;
    bool PlaysBackward() const override { return yoyo; }
    void RestoreOwn() override;
};

class RotationShaker : public eng::Cloneable<RotationShaker, ShakerBase> {
  public:
    RotationShaker() : Cloneable(eng::Vec3{0, 0, 10}) {}

  protected:
    eng::Vec3 Current() const override;
    // The round's rotation, then the rotation by v (Euler degrees, about the drawing's z axis).
    void Apply(eng::Vec3 initial, eng::Vec3 v) override;
    void RestoreOwn() override;
};

class ScaleShaker : public eng::Cloneable<ScaleShaker, ShakerBase> {
  public:
    ScaleShaker() : Cloneable(eng::Vec3{0.2f, 0.2f, 0}) {}

  protected:
    eng::Vec3 Current() const override;
    void Apply(eng::Vec3 initial, eng::Vec3 v) override;
    void RestoreOwn() override;
};
