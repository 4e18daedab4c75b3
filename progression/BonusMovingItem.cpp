/*
 * Moves the object in two stages: Step changes only the stored position, direction and speed, and
 * Apply copies them to the transform in LateUpdate. Enabling the object starts a fresh pass.
 */
#include "progression/BonusMovingItem.h"

#include "engine/core/Time.h"
#include "engine/util/Random.h"
#include "progression/BonusManager.h"

void BonusMovingItem::DrawHeightAndSpeed() {
    _Speed = eng::Random::Range(kMinSpeed, kMaxSpeed);
    // With a start y of 0.62 and both offsets at 0.3, the height falls between 0.32 and 0.92.
    _TransformPosition.y = _PositionStart.y + eng::Random::Range(-_OffsetRandomDown.y, _OffsetRandomUp.y);
}

void BonusMovingItem::StartPass() {
    _Direction = eng::Random::Range(0, 2) == 0;
    _TransformPosition.x = _Direction ? _PositionStart.x : _PositionEnd.x;
    _TransformPosition.z = 0;
    DrawHeightAndSpeed();
}

void BonusMovingItem::Step(float dt) {
    const float from = _Direction ? _PositionStart.x : _PositionEnd.x;
    const float target = _Direction ? _PositionEnd.x : _PositionStart.x;
    // The way follows the pass, not where x stands, so an overshoot is never walked back.
    const float sign = target >= from ? 1.f : -1.f;
    _TransformPosition.x += sign * _Speed * dt;
    const bool reached = sign > 0 ? _TransformPosition.x >= target : _TransformPosition.x <= target;
    if (!reached) return;
    // Not clamped: the next pass starts from wherever the object stands.
    _Direction = !_Direction;
    DrawHeightAndSpeed();
    // Called last, so the callback sees the new direction, height and speed.
    if (OnMovingEnd) OnMovingEnd();
}

void BonusMovingItem::Apply() {
    eng::Transform* t = transform();
    t->SetLocalPosition(_TransformPosition);
    // Only the facing is set here; the z rotation is read back and kept.
    const eng::Vec3 e = t->localEulerAngles();
    t->SetLocalEulerAngles({0, _Direction ? 0.f : 180.f, e.z});
}

void BonusMovingItem::OnEnable() {
    StartPass();
    // Placed at once, so the object isn't seen where its last pass ended.
    Apply();
}

void BonusMovingItem::Update() { Step(eng::Time::deltaTime()); }

void BonusMovingItem::LateUpdate() { Apply(); }

void BonusMovingItem::OnRelease() {
    if (BonusManager* bonus = BonusManager::Instance()) bonus->ClickBonusItem();
}
