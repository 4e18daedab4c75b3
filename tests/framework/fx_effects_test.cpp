// Scene effect components, frame by frame on a fixed step.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Time.h"
#include "engine/render/ParticleEmitter.h"
#include "engine/ui/Text.h"
#include "framework/fx/SceneEffects.h"
#include "framework/fx/SceneMotion.h"
#include "framework/fx/Shakers.h"

using eng::Object;
using eng::Vec3;

namespace {

// Fifty frames to a second; the frame counts and tolerances below rest on this step.
constexpr double kStep = 0.02;

class SceneFx : public ::testing::Test {
  protected:
    void SetUp() override {
        eng::Engine::Reset();
        eng::log::SetEcho(false);
    }
    void TearDown() override {
        eng::Engine::Reset();
        eng::log::SetEcho(true);
    }
    static void Frames(int n) {
        for (int i = 0; i < n; ++i) eng::Engine::Step(kStep);
    }
    // Runs `seconds` of frames, sampling `f` after each.
    template <class F>
    static void Watch(double seconds, F&& f) {
        // Adding a half rounds to the nearest frame, so a quotient that lands just under a whole
        // number does not lose one.
        for (int i = 0; i < static_cast<int>(seconds / kStep + 0.5); ++i) {
            eng::Engine::Step(kStep);
            f(eng::Time::timeAsDouble());
        }
    }
};

// A shaker added to an inactive object, so its settings are in place when it first enables.
template <class T>
T* Shaker(Object*& o, int rounds) {
    // The caller gets the object through `o`, still inactive, and has to activate it after
    // changing any settings.
    o = Object::Create("shaken");
    o->SetActive(false);
    T* s = o->AddComponent<T>();
    s->shakeRounds = rounds;
    return s;
}

TEST_F(SceneFx, PositionShakerGoesOutAndBackFlippingAfterEachHalf) {
    Object* o = nullptr;
    Shaker<PositionShaker>(o, 1);
    // Set before activation because the shaker takes its start values when it enables; the peak is
    // then 2 plus 0.5.
    o->transform()->SetLocalPosition({2, 1, 0});
    o->SetActive(true);
    float maxX = 0;
    double flippedAt = -1, backAt = -1;
    Watch(2.5, [&](double t) {
        maxX = std::max(maxX, o->transform()->localPosition().x);
        // The sign of the x scale is the facing. The first negative value marks the turn at the
        // far end, and the first positive one after that marks the end of the way back.
        if (flippedAt < 0 && o->transform()->localScale().x < 0) flippedAt = t;
        if (flippedAt > 0 && backAt < 0 && o->transform()->localScale().x > 0) backAt = t;
    });
    EXPECT_FLOAT_EQ(maxX, 2.5f) << "0.5 to the right";
    // Each half samples until its time reaches 1, a frame or two past the second.
    EXPECT_NEAR(flippedAt, 1.0, 0.05) << "faces the other way on the way back";
    EXPECT_NEAR(backAt, 2.0, 0.1);
    EXPECT_EQ(o->transform()->localPosition(), Vec3(2, 1, 0));
    EXPECT_EQ(o->transform()->localScale(), Vec3(1, 1, 1));
}

TEST_F(SceneFx, RoundsPlayTheirCountWithPausesThenRest) {
    struct Case {
        int rounds;
        float speed;
        double restsAfter;  // seconds until the last round has ended
    };
    // A round is two halves of a second at speed 1, with pauses of 0.1 s between rounds: three
    // rounds take 6 + 0.2 s. Speed 2 halves the rounds but not the pause, so two take 2 + 0.1 s.
    // Zero rounds must not move at all.
    for (Case c : {Case{3, 1, 3 * 2.0 + 2 * 0.1}, Case{2, 2, 2 * 1.0 + 0.1}, Case{0, 1, 0}}) {
        // Times are compared with the engine's clock, so every case has to start it from zero and
        // without the previous shaker.
        eng::Engine::Reset();
        Object* o = nullptr;
        auto* s = Shaker<PositionShaker>(o, c.rounds);
        s->shakeSpeed = c.speed;
        o->SetActive(true);
        int returns = 0;
        bool away = false;
        double lastMove = 0;
        Vec3 prev = o->transform()->localPosition();
        Watch(c.restsAfter + 1.5, [&](double t) {
            const Vec3 p = o->transform()->localPosition();
            if (!(p == prev)) lastMove = t;
            if (p.x > 0.01f) away = true;
            // The flag makes a return count once, however many frames the object then rests at the
            // start. The exact comparison with 0 holds because the start itself is put back, not a
            // value close to it.
            if (away && p.x == 0) {
                ++returns;
                away = false;
            }
            prev = p;
        });
        EXPECT_EQ(returns, c.rounds) << c.rounds;
        // A frame or two more per half than the exact seconds, since each half samples past its end.
        EXPECT_GE(lastMove, c.restsAfter - 0.02) << c.rounds;
        EXPECT_LE(lastMove, c.restsAfter + 0.1 * c.rounds) << c.rounds;
        EXPECT_FALSE(s->isShaking());
    }
}

TEST_F(SceneFx, ForeverUntilDisabledThenTheCapturedValuesComeBack) {
    Object* o = nullptr;
    Shaker<PositionShaker>(o, -1);
    o->transform()->SetLocalPosition({1, 0, 0});
    o->SetActive(true);
    // A round with its pause takes 2.1 s, so three end at about 6.3 s. At 7.3 s the fourth is near
    // its far end, well away from the start even if the halves run a few frames long.
    Watch(7.3, [](double) {});
    EXPECT_NE(o->transform()->localPosition(), Vec3(1, 0, 0)) << "still shaking after three rounds";
    // Disabling in mid-swing must put back both the position and the scale, since the way back
    // flips the scale.
    o->SetActive(false);
    EXPECT_EQ(o->transform()->localPosition(), Vec3(1, 0, 0));
    EXPECT_EQ(o->transform()->localScale(), Vec3(1, 1, 1));
}

TEST_F(SceneFx, WithoutYoyoThePositionJumpsBackToTheStart) {
    Object* o = nullptr;
    auto* s = Shaker<PositionShaker>(o, 1);
    s->yoyo = false;
    s->shakesPerRound = 2;
    o->SetActive(true);
    std::vector<float> xs;
    Watch(2.5, [&](double) { xs.push_back(o->transform()->localPosition().x); });
    // Two outward halves, each from the start: the x climbs, drops to the start, climbs again.
    int drops = 0;
    // Only a fall of more than 0.2 within one frame counts, which the smooth climb cannot produce.
    // One drop starts the second half and the other is the final return, so two halves give two
    // drops.
    for (size_t i = 1; i < xs.size(); ++i) drops += xs[i] + 0.2f < xs[i - 1] ? 1 : 0;
    EXPECT_EQ(drops, 2);
    EXPECT_EQ(o->transform()->localPosition().x, 0);
}

TEST_F(SceneFx, RotationShakerRestoresTheWorldAngles) {
    Object* parent = Object::Create("parent");
    // The parent's 30 degrees and the local 10 make 40 in the world. With both in play, mixing up
    // local and world angles on restore would show: writing 40 as the local angle would give 70.
    parent->transform()->SetLocalEulerAngles({0, 0, 30});
    Object* o = Object::Create("rotated", parent);
    o->SetActive(false);
    o->AddComponent<RotationShaker>()->shakeRounds = 1;
    o->transform()->SetLocalEulerAngles({0, 0, 10});
    o->SetActive(true);
    float maxZ = 0;
    // The first second is the outward half, so the peak falls inside it; the following 1.5 s cover
    // the way back.
    Watch(1.0, [&](double) { maxZ = std::max(maxZ, o->transform()->localEulerAngles().z); });
    EXPECT_NEAR(maxZ, 20, 1e-3) << "the start rotation, then 10 degrees more";
    Watch(1.5, [](double) {});
    EXPECT_NEAR(o->transform()->eulerAngles().z, 40, 1e-3);
}

TEST_F(SceneFx, ScaleShakerNeverShowsTheFlip) {
    Object* o = nullptr;
    Shaker<ScaleShaker>(o, 2);
    o->SetActive(true);
    float minX = 1, maxX = 0;
    Watch(4.5, [&](double) {
        minX = std::min(minX, o->transform()->localScale().x);
        maxX = std::max(maxX, o->transform()->localScale().x);
    });
    // Growth goes from 1 to 1.2 and back. A visible flip would make x negative and pull the
    // minimum below 1. The 4.5 s span both rounds and the pause between them.
    EXPECT_GE(minX, 1.f);
    EXPECT_FLOAT_EQ(maxX, 1.2f);
    EXPECT_EQ(o->transform()->localScale(), Vec3(1, 1, 1));
}

TEST_F(SceneFx, FishSwimsBetweenItsEndsAndTurnsAtEach) {
    Object* o = Object::Create("fish");
    o->transform()->SetPosition({3, 0, 0});
    auto* fish = o->AddComponent<FishMoveAni>();
    float maxX = 3, minX = 3;
    int turns = 0;
    bool forward = true;
    // Long enough to reach both ends, at 3 plus and minus 10, but too short for a third turn.
    Watch(8.5, [&](double) {
        maxX = std::max(maxX, o->transform()->position().x);
        minX = std::min(minX, o->transform()->position().x);
        if (fish->isMovingForward() != forward) {
            forward = fish->isMovingForward();
            ++turns;
        }
    });
    EXPECT_NEAR(maxX, 13, 0.11);
    EXPECT_NEAR(minX, -7, 0.11);
    EXPECT_EQ(turns, 2);
    // Two half turns may be stored as 0 or as 360; the remainder accepts either.
    EXPECT_FLOAT_EQ(std::fmod(o->transform()->localEulerAngles().y, 360.f), 0.f) << "two half turns";
}

TEST_F(SceneFx, WaveDriftsBothWaysWithoutTurning) {
    Object* parent = Object::Create("sea");
    // The offset parent shows which space is used: the ends are 1 plus and minus 2 in local terms,
    // whereas world positions would be 5 higher.
    parent->transform()->SetPosition({5, 5, 0});
    Object* o = Object::Create("wave", parent);
    o->transform()->SetLocalPosition({1, 0, 0});
    auto* wave = o->AddComponent<WaveMoveAni>();
    wave->speed = 10;
    wave->distance = 2;
    float maxX = 1, minX = 1;
    Watch(2, [&](double) {
        maxX = std::max(maxX, o->transform()->localPosition().x);
        minX = std::min(minX, o->transform()->localPosition().x);
    });
    EXPECT_NEAR(maxX, 3, 0.11);
    EXPECT_NEAR(minX, -1, 0.11);
    EXPECT_EQ(o->transform()->localEulerAngles(), Vec3(0, 0, 0));
}

TEST_F(SceneFx, DelayedActionCountsDownThenActs) {
    Object* target = Object::Create("target");
    Object* label = Object::Create("label");
    auto* text = label->AddComponent<eng::Text>();
    Object* o = Object::Create("countdown");
    o->SetActive(false);
    auto* d = o->AddComponent<DelayedObjectAction>();
    d->delay = 3;
    d->timeText = text;
    d->targetObject = target;
    d->action = DelayedObjectAction::ActionType::Activate;
    o->SetActive(true);
    // No frame has run yet, so the target was hidden by the enabling itself.
    EXPECT_FALSE(target->activeSelf()) << "hidden while counting";
    std::vector<std::string> shown;
    Watch(3.5, [&](double) {
        // Records the text only when it changes and only while the label is visible, so the list
        // also proves that no "0" is shown before the label goes.
        if (label->activeSelf() && (shown.empty() || shown.back() != text->text()))
            shown.push_back(text->text());
    });
    EXPECT_EQ(shown, (std::vector<std::string>{"3", "2", "1"}));
    EXPECT_TRUE(target->activeSelf());
    EXPECT_FALSE(label->activeSelf());
}

TEST_F(SceneFx, DelayedActionWithNoDelayActsInsideEnableAndSurvivesALostTarget) {
    struct Case {
        DelayedObjectAction::ActionType action;
        bool active, destroyed;
    };
    using A = DelayedObjectAction::ActionType;
    for (Case c :
         {Case{A::Activate, true, false}, Case{A::Deactivate, false, false}, Case{A::Destroy, false, true}}) {
        Object* target = Object::Create("target");
        Object* o = Object::Create("now");
        o->SetActive(false);
        auto* d = o->AddComponent<DelayedObjectAction>();
        d->delay = 0;
        d->action = c.action;
        d->targetObject = target;
        // With no delay the action is complete when this call returns; the checks follow without a
        // frame in between.
        o->SetActive(true);
        eng::Ref<Object> ref(target);
        // The reference is tested first, so a destroyed target is not touched through the raw
        // pointer.
        EXPECT_EQ(ref && !target->isDestroyed() && target->activeSelf(), c.active);
        EXPECT_EQ(!ref, c.destroyed);
    }
    // No label, and a target destroyed during the countdown: nothing fails.
    Object* target = Object::Create("target");
    Object* o = Object::Create("late");
    o->SetActive(false);
    auto* d = o->AddComponent<DelayedObjectAction>();
    d->delay = 2;
    d->targetObject = target;
    o->SetActive(true);
    // The target goes while two seconds are still to count, so the action must notice at the end
    // that it has nothing left to act on.
    eng::Destroy(target);
    eng::log::Capture log;
    Watch(2.5, [](double) {});
    // Leaving out the first letter matches both "Error" and "error".
    EXPECT_FALSE(log.Contains("rror"));
    // No target at all: no countdown.
    Object* idle = Object::Create("idle");
    // Added to an active object, so it enables at once with no target set; the frames below only
    // have to pass.
    idle->AddComponent<DelayedObjectAction>();
    Watch(0.1, [](double) {});
}

TEST_F(SceneFx, ParticleCleanUpWaitsForItsParticles) {
    Object* empty = Object::Create("empty");
    empty->AddComponent<DestoryLizi>();
    eng::Ref<Object> emptyRef(empty);
    Frames(1);
    EXPECT_FALSE(emptyRef) << "nothing to wait for: gone in its first frame";

    Object* burst = Object::Create("burst");
    Object* child = Object::Create("emitter", burst);
    // The emitter sits on a child, so the clean-up has to look below its own object for particles.
    auto* emitter = child->AddComponent<eng::ParticleEmitter>();
    emitter->lifetime = 0.5f;
    emitter->Play();
    eng::Ref<Object> ref(burst);
    burst->AddComponent<DestoryLizi>();
    // Five frames are 0.1 s, well inside the half-second lifetime. Forty more bring it to 0.9 s,
    // when the particles are gone and the whole object may follow.
    Frames(5);
    EXPECT_TRUE(ref);
    Frames(40);
    EXPECT_FALSE(ref);
}

TEST_F(SceneFx, FlipperAndFrameRateLine) {
    Object* o = Object::Create("flip");
    auto* flip = o->AddComponent<DoComplete>();
    // With this set one call mirrors y together with x.
    flip->flipVertical = true;
    flip->FlipSprite();
    EXPECT_EQ(o->transform()->localScale(), Vec3(-1, -1, 1));
    // The input is seconds for one frame: 0.0125 s is 12.5 ms, and 1 / 0.0125 gives 80 fps.
    EXPECT_EQ(FPSDisplay::FormatLine(0.0125f, 1080, 1920), "12.5 ms (80 fps) 1080x1920");
    auto* fps = Object::Create("fps")->AddComponent<FPSDisplay>();
    // Adding the component is enough to set the target rate; no frame has run yet.
    EXPECT_EQ(eng::Time::targetFrameRate(), 60);
    // Sixty frames let the displayed frame time settle close to the fixed step before it is
    // compared.
    Frames(60);
    EXPECT_NEAR(fps->deltaTime, kStep, 0.001);
}

}  // namespace
