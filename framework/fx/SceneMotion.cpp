/*
 * Moves two kinds of scenery back and forth along x by stepping with MoveTowards. Start records
 * the centre, and Update heads for one end, startPos plus or minus distance, and swaps ends once
 * within 0.1 of it.
 */
#include "framework/fx/SceneMotion.h"

#include "engine/core/Time.h"

eng::Vec3 MoveTowards(eng::Vec3 from, eng::Vec3 to, float step) {
    const eng::Vec3 d = to - from;
    const float len = d.Length();
    if (len <= step || len == 0) return to;
    return from + d * (step / len);
}

void FishMoveAni::Start() { startPos = transform()->position(); }

void FishMoveAni::Update() {
    const eng::Vec3 right{1, 0, 0};
    // With distance 10 and speed 5 the first leg covers 10 units in about 2 s; later legs run from
    // end to end, 20 units in about 4 s.
    const eng::Vec3 target = movingForward ? startPos + right * distance : startPos - right * distance;
    eng::Transform* t = transform();
    t->SetPosition(MoveTowards(t->position(), target, speed * eng::Time::deltaTime()));
    if (eng::Vec3::Distance(t->position(), target) < 0.1f) {
        movingForward = !movingForward;
        eng::Vec3 e = t->localEulerAngles();
        e.y += 180;
        t->SetLocalEulerAngles(e);
    }
}

void WaveMoveAni::Start() { startPos = transform()->localPosition(); }

void WaveMoveAni::Update() {
    const eng::Vec3 target = startPos + TempValue * distance;
    eng::Transform* t = transform();
    t->SetLocalPosition(MoveTowards(t->localPosition(), target, speed * eng::Time::deltaTime()));
    if (eng::Vec3::Distance(t->localPosition(), target) < 0.1f) {
        const eng::Vec3 d = TempValue - eng::Vec3{1, 0, 0};
        const bool wasRight = d.x * d.x + d.y * d.y + d.z * d.z < 1e-10f;
        TempValue = wasRight ? eng::Vec3{-1, 0, 0} : eng::Vec3{1, 0, 0};
    }
}
