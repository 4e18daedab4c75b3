/*
 * Moves a tutorial hand with one coroutine and one looping tween sequence, both restarted on
 * enabling and ended on disabling. The routine puts hand and ring on the berth found for plane id
 * 2, then builds the loop that fits the guide step. Other steps leave them untouched.
 */
#include "progression/CheckGuideTarget.h"

#include "engine/render/Animating.h"
#include "harbour/ships/ParkingManager.h"
#include "harbour/ships/ParkingPlaceGo.h"

using Step = GuideManager::E_GuideStep;

void CheckGuideTarget::OnEnable() {
    routine_.Stop();
    StopLoop();
    // Lateness is judged once, here. If the manager is still absent after the wait, the routine
    // ends and only another enabling tries again.
    routine_ = StartCoroutine(Run(ParkingManager::Instance() == nullptr));
}

void CheckGuideTarget::OnDisable() {
    routine_.Stop();
    // Tweens outlive a stopped routine and a hidden object.
    StopLoop();
}

void CheckGuideTarget::StopLoop() {
    loop_.Kill();
    loop_ = eng::Sequence();
}

eng::Routine CheckGuideTarget::Run(bool late) {
    if (late) co_await eng::WaitForSeconds(kLateStart);
    ParkingManager* grid = ParkingManager::Instance();
    eng::Object* hand = handGo.get();
    if (!grid || !hand || (guideStep != Step::GuideRunned && guideStep != Step::GuideReturned)) co_return;
    ParkingPlaceGo* berth = grid->GetPlaceByPlaneId(2);
    if (!berth) co_return;
    const eng::Vec3 at = berth->transform()->position();
    hand->transform()->SetPosition(at);
    // Its loop points the way; it is decoration, as far as the frame rate goes.
    hand->GetOrAddComponent<eng::AmbientMotion>();
    if (eng::Object* ring = circleGo.get()) ring->transform()->SetPosition(at);
    eng::Transform* t = hand->transform();
    const auto ease = eng::Ease::InOutCubic;
    loop_ = eng::Tweens::CreateSequence();
    if (guideStep == Step::GuideRunned) {
        // Without a target the hand moves to where it already is, so the loop still scales it but
        // stays over the berth.
        const eng::Vec3 to = targetGo ? targetGo->transform()->position() : at;
        loop_.Append(eng::Tweens::Scale(t, 1.f, 0.1f).SetEase(ease))
            .Append(eng::Tweens::Scale(t, 0.8f, 0.15f).SetEase(ease))
            .Append(eng::Tweens::Move(t, to, 0.75f).SetEase(ease));
    } else {
        loop_.Append(eng::Tweens::Scale(t, 0.8f, 0.1f).SetEase(ease))
            .Append(eng::Tweens::Scale(t, 1.f, 0.35f).SetEase(ease));
    }
    loop_.SetTarget(t).SetLoops(-1, eng::LoopType::Restart);
}
