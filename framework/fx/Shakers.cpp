/*
 * Runs a shaker as nested coroutines: RoundLoop repeats Round, and Round plays Half once or twice
 * per shake. The base class owns the timing, the flips and the captured values, while the
 * subclasses say which transform value is read, offset and put back. OnEnable captures before it
 * starts the loop, and OnDisable stops the loop before it restores, so no later sample overwrites
 * the restored values.
 */
#include "framework/fx/Shakers.h"

#include "engine/core/Time.h"

ShakerBase::ShakerBase(const ShakerBase& o)
    : Component(o),
      shakeStart(o.shakeStart),
      shakeEnd(o.shakeEnd),
      shakeRounds(o.shakeRounds),
      shakesPerRound(o.shakesPerRound),
      shakeInterval(o.shakeInterval),
      shakeSpeed(o.shakeSpeed),
      shakeCurve(o.shakeCurve),
      flipHorizontal(o.flipHorizontal),
      flipVertical(o.flipVertical) {}

void ShakerBase::FlipSprite() {
    eng::Vec3 s = transform()->localScale();
    if (flipHorizontal) s.x = -s.x;
    if (flipVertical) s.y = -s.y;
    transform()->SetLocalScale(s);
}

void ShakerBase::OnEnable() {
    isShaking_ = false;
    eng::Transform* t = transform();
    originalScale = t->localScale();
    originalAngles = t->eulerAngles();
    originalLocalPosition = t->localPosition();
    StartCoroutine(RoundLoop());
}

void ShakerBase::OnDisable() {
    StopAllCoroutines();
    isShaking_ = false;
    eng::Transform* t = transform();
    t->SetLocalPosition(originalLocalPosition);
    t->SetEulerAngles(originalAngles);
    t->SetLocalScale(originalScale);
}

eng::Routine ShakerBase::RoundLoop() {
    int remaining = shakeRounds;
    while (true) {
        if (remaining == 0 || isShaking_) co_return;
        isShaking_ = true;
        co_await Round();
        isShaking_ = false;
        // With shakeRounds 2, remaining goes 2, 1, 0 and the loop ends with no wait after the last
        // round. With -1 the first test fails, so remaining is not decremented and the loop goes
        // on.
        if (shakeRounds > 0 && --remaining == 0) co_return;
        co_await eng::WaitForSeconds(shakeInterval);
    }
}

eng::Routine ShakerBase::Round() {
    const eng::Vec3 initial = Current();
    for (int i = 0; i < shakesPerRound; ++i) {
        co_await Half(initial, shakeStart, shakeEnd);
        FlipSprite();
        if (PlaysBackward()) {
            // Starts in the frame of the flip.
            co_await Half(initial, shakeEnd, shakeStart);
            FlipSprite();
        } else {
            // Half has already waited a frame after its last sample; this further frame shows the
            // flipped sprite at that offset before the next shake or the restore.
            co_await eng::NextFrame();
        }
    }
    RestoreOwn();
}

eng::Routine ShakerBase::Half(eng::Vec3 initial, eng::Vec3 from, eng::Vec3 to) {
    float t = 0;
    // Time moves before each sample and the end is tested after the wait, so the last sample is
    // that of the first t at or past 1.
    do {
        t += eng::Time::deltaTime() * shakeSpeed;
        // At speed 1 and 0.3 s a frame, t runs 0.3, 0.6, 0.9, 1.2: four samples, and the clamp
        // keeps the curve's value from carrying the last one past `to`.
        const float k = eng::Clamp01(shakeCurve.Evaluate(t));
        Apply(initial, from + (to - from) * k);
        co_await eng::NextFrame();
    } while (t < 1);
}

// ---- the three kinds ----------------------------------------------------------------------------

eng::Vec3 PositionShaker::Current() const { return transform()->localPosition(); }
void PositionShaker::Apply(eng::Vec3 initial, eng::Vec3 v) { transform()->SetLocalPosition(initial + v); }
void PositionShaker::RestoreOwn() { transform()->SetLocalPosition(originalLocalPosition); }

eng::Vec3 RotationShaker::Current() const { return transform()->localEulerAngles(); }
// Rotations about one axis compose by adding their angles: the round's rotation first, then v.
void RotationShaker::Apply(eng::Vec3 initial, eng::Vec3 v) { transform()->SetLocalEulerAngles(initial + v); }
void RotationShaker::RestoreOwn() { transform()->SetEulerAngles(originalAngles); }

eng::Vec3 ScaleShaker::Current() const { return transform()->localScale(); }
void ScaleShaker::Apply(eng::Vec3 initial, eng::Vec3 v) { transform()->SetLocalScale(initial + v); }
void ScaleShaker::RestoreOwn() { transform()->SetLocalScale(originalScale); }
