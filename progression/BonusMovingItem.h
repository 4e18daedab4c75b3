#pragma once
// The floating bonus's object: it drifts to and fro across the sea between two ends, at a new
// random height and speed after each turn, faces its way, and hands a tap to the bonus manager.
#include <functional>

#include "engine/core/Math.h"
#include "harbour/input/ClickTargets.h"

class BonusMovingItem : public eng::Cloneable<BonusMovingItem, HarbourTapTarget> {
  public:
    static constexpr float kMinSpeed = 0.5f, kMaxSpeed = 0.8f;

    // The ends of a pass are the x of these; the base height is the start's y.
    eng::Vec3 _PositionStart{}, _PositionEnd{};
    // Their y bound the random height band: [base - down, base + up].
    eng::Vec3 _OffsetRandomUp{}, _OffsetRandomDown{};
    eng::Vec3 _TransformPosition{};
    // True while moving towards _PositionEnd.
    bool _Direction = true;
    float _Speed = kMinSpeed;  // local units per second
    // Called at every turn.
    std::function<void()> OnMovingEnd;

    // A new pass from either end, chosen at random, at a random height and speed.
    void StartPass();
    // Moves by `dt` seconds; turns (and calls OnMovingEnd) at or past the current end.
    void Step(float dt);
    // Writes the position and the facing to the transform.
    void Apply();

    void OnEnable() override;
    void Update() override;
    void LateUpdate() override;

  protected:
    void OnRelease() override;

  private:
    void DrawHeightAndSpeed();
};
