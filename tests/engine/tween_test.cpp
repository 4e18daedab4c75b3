// Tweens: easing, timing, loops, sequences, the ways a tween ends, and lifetime with its target.
#include "engine/tween/Tween.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "engine/core/Time.h"

using namespace eng;

namespace {

// Objects, tweens and time live in the static Engine, so it is reset on both sides of each test.
// Nothing moves between calls to Engine::Step, which lets a test stop at an exact moment and look.
class TweenTest : public ::testing::Test {
  protected:
    void SetUp() override { Engine::Reset(); }
    void TearDown() override { Engine::Reset(); }

    // Steps in quarter seconds: exact in binary, so times land on the marks.
    static void Run(float seconds, float step = 0.25f) {
        // Rounded to the nearest whole number, since a quotient that falls just under an integer
        // would lose a frame if it were cut off.
        int frames = static_cast<int>(std::lround(seconds / step));
        for (int i = 0; i < frames; ++i) Engine::Step(step);
    }
    static Transform* NewTransform(const char* name = "t") { return Object::Create(name)->transform(); }
};

// A widget-like component with an alpha, and one with a colour (as a canvas group and an image).
class FakeGroup : public Component {
  public:
    // The fakes share no base class but Component, so the tweens find alpha, colour and fill
    // through these accessor names. Renaming one breaks the fade and fill tests at compile time.
    float alpha() const { return a; }
    void SetAlpha(float v) { a = v; }
    float a = 1;
};
class FakeImage : public Component {
  public:
    Color color() const { return c; }
    void SetColor(Color v) { c = v; }
    float fillAmount() const { return fill; }
    void SetFillAmount(float v) { fill = v; }
    // The red, green and blue values differ, so a channel written in place of another can be
    // noticed.
    Color c{1, 0.5f, 0.25f, 1};
    float fill = 0;
};

struct Counters {
    int start = 0, update = 0, step = 0, complete = 0, kill = 0;
};
// Hooks a counter to each of the five callbacks and returns the tween, so that the caller can go
// on chaining. The callbacks hold a reference to the counters, which must outlive the tween.
Tween Counted(Tween t, Counters& c) {
    return t.OnStart([&c] { ++c.start; })
        .OnUpdate([&c] { ++c.update; })
        .OnStepComplete([&c] { ++c.step; })
        .OnComplete([&c] { ++c.complete; })
        .OnKill([&c] { ++c.kill; });
}

}  // namespace

// ---------------------------------------------------------------- easing

TEST(Ease, EveryEaseStartsAtZeroAndEndsAtOne) {
    // Walks the enum by number, so it relies on the values between Linear and InOutBounce having
    // no gaps. An ease added after InOutBounce would not be tested here.
    for (int e = static_cast<int>(Ease::Linear); e <= static_cast<int>(Ease::InOutBounce); ++e) {
        Ease ease = static_cast<Ease>(e);
        EXPECT_FLOAT_EQ(Evaluate(ease, 0), 0) << EaseName(ease);
        EXPECT_FLOAT_EQ(Evaluate(ease, 1), 1) << EaseName(ease);
        // Input outside 0..1 is clamped first, so a frame that overshoots the end still gives
        // exactly the end value. The output is not clamped: the Back eases leave 0..1 on the way.
        EXPECT_FLOAT_EQ(Evaluate(ease, -0.5f), 0) << EaseName(ease);
        EXPECT_FLOAT_EQ(Evaluate(ease, 1.5f), 1) << EaseName(ease);
    }
}

// The expected values follow from the usual formulas. InOutCubic at 0.25 is 4 * 0.25^3 = 0.0625,
// InExpo at 0.5 is 2^-5 = 0.03125, and InBounce at 0.5 is 1 minus OutBounce at 0.5, so 1 -
// 0.765625 = 0.234375.
TEST(Ease, ValuesAtSetTimes) {
    struct Case {
        Ease ease;
        float t;
        float expected;
    };
    const Case cases[] = {
        {Ease::Linear, 0.3f, 0.3f},
        {Ease::InQuad, 0.5f, 0.25f},
        {Ease::OutQuad, 0.5f, 0.75f},
        {Ease::InOutQuad, 0.25f, 0.125f},
        {Ease::InOutQuad, 0.75f, 0.875f},
        {Ease::InCubic, 0.5f, 0.125f},
        {Ease::OutCubic, 0.5f, 0.875f},
        {Ease::InOutCubic, 0.25f, 0.0625f},
        {Ease::InOutCubic, 0.75f, 0.9375f},
        {Ease::InSine, 0.5f, 0.2928932f},
        {Ease::OutSine, 0.5f, 0.7071068f},
        {Ease::InOutSine, 0.25f, 0.1464466f},
        {Ease::InExpo, 0.5f, 0.03125f},
        {Ease::OutExpo, 0.5f, 0.96875f},
        {Ease::InOutExpo, 0.25f, 0.015625f},
        {Ease::InOutExpo, 0.75f, 0.984375f},
        {Ease::InBack, 0.5f, -0.0876975f},
        {Ease::OutBack, 0.5f, 1.0876975f},
        {Ease::InOutBack, 0.25f, -0.0996818f},
        {Ease::InOutBack, 0.75f, 1.0996818f},
        {Ease::OutBounce, 0.2f, 0.3025f},
        {Ease::OutBounce, 0.5f, 0.765625f},
        {Ease::OutBounce, 0.8f, 0.94f},
        {Ease::InBounce, 0.5f, 0.234375f},
        {Ease::InOutBounce, 0.25f, 0.1171875f},
        {Ease::InOutBounce, 0.75f, 0.8828125f},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(Evaluate(c.ease, c.t), c.expected, 1e-5f) << EaseName(c.ease) << " at " << c.t;
}

TEST(Ease, KeyframedCurvePassesThroughKeysAndHoldsBeyondThem) {
    AnimationCurve curve({Keyframe(0, 0), Keyframe(0.5f, 0.8f), Keyframe(1, 1)});
    EXPECT_FLOAT_EQ(curve.Evaluate(0.5f), 0.8f);
    EXPECT_FLOAT_EQ(curve.Evaluate(1), 1);
    EXPECT_FLOAT_EQ(curve.Evaluate(1.7f), 1);  // clamped past the last key
    EXPECT_FLOAT_EQ(curve.Evaluate(-1), 0);
    // Flat tangents: between 0 and the 0.8 key the curve is an S, at a quarter exactly halfway.
    EXPECT_NEAR(curve.Evaluate(0.25f), 0.4f, 1e-6f);
    // The arguments are two points, (0, 0) and (1, 2), so the line has slope 2 and gives 0.6 at
    // 0.3.
    AnimationCurve line = AnimationCurve::Linear(0, 0, 1, 2);
    EXPECT_NEAR(line.Evaluate(0.3f), 0.6f, 1e-6f);
}

// ---------------------------------------------------------------- timing

TEST_F(TweenTest, EaseShapesTheMoveOverItsDuration) {
    // The move runs from 0 to 10 in one second, so the expected x is ten times the eased time.
    // OutBack at half time gives 1.0876975 and so 10.876975, past the target, which shows that the
    // move does not clamp an overshoot.
    struct Case {
        Ease ease;
        float at;
        float expectedX;
    };
    const Case cases[] = {
        {Ease::Linear, 0.5f, 5},      {Ease::InQuad, 0.5f, 2.5f},        {Ease::OutQuad, 0.5f, 7.5f},
        {Ease::InCubic, 0.5f, 1.25f}, {Ease::OutBack, 0.5f, 10.876975f}, {Ease::Linear, 1.0f, 10},
        {Ease::OutBack, 1.5f, 10},  // finished: exactly the end value
    };
    for (const Case& c : cases) {
        // Starts each row from a clean engine, so the tween of the row before cannot run on.
        Engine::Reset();
        Transform* t = NewTransform();
        Tweens::Move(t, {10, 0, 0}, 1).SetEase(c.ease);
        Run(c.at);
        EXPECT_NEAR(t->position().x, c.expectedX, 1e-4f) << EaseName(c.ease) << " at " << c.at;
    }
}

TEST_F(TweenTest, CurveEaseIsUsedAndClampedPastItsEnd) {
    Transform* t = NewTransform();
    // A curve that overshoots in the middle and ends at 1.
    AnimationCurve curve({Keyframe(0, 0), Keyframe(0.5f, 1.5f), Keyframe(1, 1)});
    // The move goes from 0 to 2, so the curve's 1.5 at half time gives x = 3, and its last key
    // brings x back to 2.
    Tweens::LocalMoveX(t, 2, 1).SetEase(curve);
    Run(0.5f);
    EXPECT_NEAR(t->localPosition().x, 3, 1e-5f);
    Run(1);
    EXPECT_NEAR(t->localPosition().x, 2, 1e-5f);
}

TEST_F(TweenTest, DelayWaitsAndTheStartValueIsReadWhenItEnds) {
    Transform* t = NewTransform();
    Counters c;
    // The delay takes two frames of 0.25. The start value is read at its end, after the outside
    // move to 2, so half a second later x is 2 + 8 * 0.5 = 6. Had it been read at creation, x
    // would be 5.
    Counted(Tweens::Move(t, {10, 0, 0}, 1).SetEase(Ease::Linear).SetDelay(0.5f), c);
    Run(0.25f);
    t->SetPosition({2, 0, 0});  // moved by someone else while the tween waits
    Run(0.25f);
    // The tween starts on the frame that uses up the delay, with no time left over, so x has not
    // moved yet.
    EXPECT_EQ(c.start, 1);
    EXPECT_FLOAT_EQ(t->position().x, 2);
    Run(0.5f);
    EXPECT_NEAR(t->position().x, 6, 1e-5f);  // halfway from 2 to 10
    Run(0.5f);
    EXPECT_FLOAT_EQ(t->position().x, 10);
    EXPECT_EQ(c.complete, 1);
    EXPECT_EQ(c.kill, 1);
}

TEST_F(TweenTest, LoopsRestartAndYoyo) {
    // One lap takes a second, so the whole part of `at` is the laps done and the rest is the place
    // within the lap. Yoyo plays odd laps backwards: at 1.25 it is a quarter into the second lap
    // and gives 0.75. It therefore ends at 0 after two loops and at 1 after three. A loop count of
    // -1 never ends.
    struct Case {
        LoopType type;
        int loops;
        float at;
        float expected;
    };
    const Case cases[] = {
        {LoopType::Restart, 2, 0.5f, 0.5f}, {LoopType::Restart, 2, 1.25f, 0.25f},
        {LoopType::Restart, 2, 5, 1},       {LoopType::Yoyo, 2, 0.75f, 0.75f},
        {LoopType::Yoyo, 2, 1.25f, 0.75f},  {LoopType::Yoyo, 2, 5, 0},
        {LoopType::Yoyo, 3, 2.25f, 0.25f},  {LoopType::Yoyo, 3, 5, 1},
        {LoopType::Yoyo, -1, 7.5f, 0.5f},   {LoopType::Restart, -1, 9.75f, 0.75f},
    };
    for (const Case& k : cases) {
        Engine::Reset();
        Object* owner = Object::Create("owner");
        // Outside the range 0..1, so a setter that is not called cannot pass.
        float value = -1;
        Counters c;
        Counted(Tweens::Value(owner, 0, 1, 1, [&](float v) { value = v; }), c)
            .SetEase(Ease::Linear)
            .SetLoops(k.loops, k.type);
        Run(k.at);
        EXPECT_NEAR(value, k.expected, 1e-5f) << "loops " << k.loops << " at " << k.at;
        // A finished tween has counted each loop once, the last one included, and completed once.
        // One still running has counted the whole laps so far, for example 9 at 9.75.
        if (k.loops > 0 && k.at >= static_cast<float>(k.loops)) {
            EXPECT_EQ(c.step, k.loops);
            EXPECT_EQ(c.complete, 1);
        } else {
            EXPECT_EQ(c.step, static_cast<int>(k.at));
            EXPECT_EQ(c.complete, 0);
        }
    }
}

TEST_F(TweenTest, RealTimeTweensPlayWhileGameTimeIsStopped) {
    Transform* game = NewTransform("game");
    Transform* real = NewTransform("real");
    Tweens::LocalMoveX(game, 1, 1).SetEase(Ease::Linear);
    Tweens::LocalMoveX(real, 1, 1).SetEase(Ease::Linear).SetUpdate(true);
    // With the scale at 0 only the real-time tween moves, to 0.5. With the scale at 2 the next
    // quarter second counts as half a second for the game tween and as a quarter for the other, so
    // they stand at 0.5 and 0.75.
    Time::SetTimeScale(0);
    Run(0.5f);
    EXPECT_FLOAT_EQ(game->localPosition().x, 0);
    EXPECT_NEAR(real->localPosition().x, 0.5f, 1e-5f);
    Time::SetTimeScale(2);
    Run(0.25f);
    EXPECT_NEAR(game->localPosition().x, 0.5f, 1e-5f);
    EXPECT_NEAR(real->localPosition().x, 0.75f, 1e-5f);
}

TEST_F(TweenTest, TweenMadeInACallbackStartsMovingNextFrame) {
    Transform* t = NewTransform();
    Tween second;
    Tweens::LocalMoveX(t, 1, 0.25f).SetEase(Ease::Linear).OnComplete([&] {
        // Made while the tweens of this frame are being stepped. If the new one were stepped in
        // the same frame, y would already be 0.5 at the check below.
        second = Tweens::LocalMoveY(t, 1, 0.5f).SetEase(Ease::Linear);
    });
    Run(0.25f);
    EXPECT_FLOAT_EQ(t->localPosition().x, 1);
    EXPECT_FLOAT_EQ(t->localPosition().y, 0);
    EXPECT_TRUE(second.IsActive());
    Run(0.25f);
    EXPECT_NEAR(t->localPosition().y, 0.5f, 1e-5f);
}

// ---------------------------------------------------------------- sequences

TEST_F(TweenTest, SequenceAppendJoinInsertAndCallbacks) {
    Object* owner = Object::Create("owner");
    float a = 0, b = 0, c = 0, d = 0;
    std::vector<std::string> log;
    // The setter writes through a reference to the caller's variable, which stays valid after this
    // lambda returns. The four floats have to outlive the sequence.
    auto value = [&](float& out, float duration) {
        return Tweens::Value(owner, 0, 1, duration, [&out](float v) { out = v; }).SetEase(Ease::Linear);
    };
    Sequence s = Tweens::CreateSequence();
    s.Append(value(a, 1))           // 0..1
        .Join(value(b, 0.5f))       // 0..0.5
        .Append(value(c, 1))        // 1..2
        .Insert(0.5f, value(d, 1))  // 0.5..1.5
        .InsertCallback(0.75f, [&] { log.push_back("insert@0.75"); })
        .AppendCallback([&] { log.push_back("append@end"); })
        .OnComplete([&] { log.push_back("complete"); });
    // The inserted tween ends at 1.5, inside the appended part, so it does not make the sequence
    // longer.
    EXPECT_FLOAT_EQ(s.Duration(), 2);

    Run(0.5f);
    EXPECT_NEAR(a, 0.5f, 1e-5f);
    EXPECT_NEAR(b, 1, 1e-5f);
    EXPECT_NEAR(c, 0, 1e-5f);
    EXPECT_NEAR(d, 0, 1e-5f);
    EXPECT_TRUE(log.empty());
    // At 1.0 the tween inserted at 0.5 is half done, and the callback placed at 0.75 has run
    // exactly once.
    Run(0.5f);
    EXPECT_NEAR(a, 1, 1e-5f);
    EXPECT_NEAR(d, 0.5f, 1e-5f);
    EXPECT_EQ(log, std::vector<std::string>{"insert@0.75"});
    Run(0.5f);
    EXPECT_NEAR(c, 0.5f, 1e-5f);
    EXPECT_NEAR(d, 1, 1e-5f);
    Run(1);
    EXPECT_NEAR(c, 1, 1e-5f);
    // The callback at the very end of the timeline runs before the sequence reports that it is
    // complete.
    EXPECT_EQ(log, (std::vector<std::string>{"insert@0.75", "append@end", "complete"}));
    EXPECT_FALSE(s.IsActive());
}

TEST_F(TweenTest, SequenceRestartLoopRewindsItsTweens) {
    // One lap is 2 seconds: x goes from 0 to 1 in the first second, rests until 1.5, then goes
    // from 1 to 3 by 2.0.
    Transform* t = NewTransform();
    int laps = 0;
    int callbacks = 0;
    Sequence s = Tweens::CreateSequence();
    s.Append(Tweens::LocalMoveX(t, 1, 1).SetEase(Ease::Linear))
        .AppendInterval(0.5f)
        .Append(Tweens::LocalMoveX(t, 3, 0.5f).SetEase(Ease::Linear))
        .AppendCallback([&] { ++callbacks; })
        .SetLoops(2, LoopType::Restart)
        .OnStepComplete([&] { ++laps; });
    Run(1.25f);
    EXPECT_NEAR(t->localPosition().x, 1, 1e-5f);  // in the interval
    // At 1.75 the second move is halfway. It goes from 1, where the first one ended, to 3, so x is
    // 2.
    Run(0.5f);
    EXPECT_NEAR(t->localPosition().x, 2, 1e-5f);
    Run(0.5f);  // 2.25: second lap, a quarter in
    // The second lap has to start from the x of 0 the first move began with. Starting from the 3
    // where the first lap ended would give 2.5.
    EXPECT_NEAR(t->localPosition().x, 0.25f, 1e-5f);
    EXPECT_EQ(callbacks, 1);
    Run(2);
    EXPECT_NEAR(t->localPosition().x, 3, 1e-5f);
    EXPECT_EQ(callbacks, 2);
    EXPECT_EQ(laps, 2);
}

TEST_F(TweenTest, YoyoSequencePlaysBackToTheStart) {
    Transform* t = NewTransform();
    Sequence s = Tweens::CreateSequence();
    s.Append(Tweens::LocalMoveX(t, 1, 1).SetEase(Ease::Linear))
        .Append(Tweens::LocalMoveY(t, 1, 1).SetEase(Ease::Linear))
        .SetLoops(2, LoopType::Yoyo);
    // A lap takes 2 seconds, so at 2.5 the sequence is half a second into its way back, at place
    // 1.5: x is still at its end and y is halfway.
    Run(2.5f);
    EXPECT_NEAR(t->localPosition().x, 1, 1e-5f);
    EXPECT_NEAR(t->localPosition().y, 0.5f, 1e-5f);
    // At 3.5 the place is 0.5. The tweens are undone in reverse order, so y is back at 0 before x
    // has finished.
    Run(1);
    EXPECT_NEAR(t->localPosition().x, 0.5f, 1e-5f);
    EXPECT_NEAR(t->localPosition().y, 0, 1e-5f);
    Run(1);
    EXPECT_EQ(t->localPosition(), Vec3(0, 0, 0));
    EXPECT_FALSE(s.IsActive());
}

// ---------------------------------------------------------------- ending

TEST_F(TweenTest, KillCompleteAndTargetLossEndDifferently) {
    enum class How { Kill, KillCompleting, CompleteSilently, HandleComplete, DestroyTarget };
    // The ways to end a tween differ in two things, which callbacks run and where the target is
    // left. The move goes from 0 to 4 and is ended halfway, so x is 4 when the call jumps to the
    // end and 2 when it just stops.
    struct Case {
        How how;
        const char* name;
        int completes, kills;
        bool atEnd;
    };
    const Case cases[] = {
        {How::Kill, "Kill(target)", 0, 1, false},
        {How::KillCompleting, "Kill(target, true)", 1, 1, true},
        {How::CompleteSilently, "Tweens::Complete(target)", 0, 0, true},
        {How::HandleComplete, "tween.Complete()", 1, 1, true},
        {How::DestroyTarget, "Destroy(target)", 0, 0, false},
    };
    for (const Case& k : cases) {
        Engine::Reset();
        Object* o = Object::Create("o");
        Transform* t = o->transform();
        Counters c;
        Tween tw = Counted(Tweens::LocalMoveX(t, 4, 1).SetEase(Ease::Linear), c);
        Run(0.5f);
        ASSERT_TRUE(Tweens::IsTweening(t)) << k.name;
        switch (k.how) {
            case How::Kill:
                EXPECT_EQ(Tweens::Kill(t), 1);
                break;
            case How::KillCompleting:
                EXPECT_EQ(Tweens::Kill(t, true), 1);
                break;
            case How::CompleteSilently:
                // Completing by target jumps to the end but runs neither OnComplete nor OnKill,
                // unlike Complete on the tween's own handle.
                EXPECT_EQ(Tweens::Complete(t), 1);
                break;
            case How::HandleComplete:
                tw.Complete();
                break;
            case How::DestroyTarget:
                Destroy(o);
                break;
        }
        // Counted after the tween was ended, so an update made by the completing call itself is
        // allowed. The second that follows must add none.
        int updatesBefore = c.update;
        Run(1);
        EXPECT_EQ(c.complete, k.completes) << k.name;
        EXPECT_EQ(c.kill, k.kills) << k.name;
        EXPECT_EQ(c.update, updatesBefore) << k.name;
        EXPECT_FALSE(tw.IsActive()) << k.name;
        EXPECT_FALSE(Tweens::IsTweening(t)) << k.name;
        // The transform goes away with its object, so its position is not read in that case.
        if (k.how != How::DestroyTarget) {
            EXPECT_FLOAT_EQ(t->localPosition().x, k.atEnd ? 4.f : 2.f) << k.name;
        }
    }
}

TEST_F(TweenTest, SilentCompleteOfASequenceRunsNoneOfItsCallbacks) {
    Object* o = Object::Create("icon");
    Transform* t = o->transform();
    int credited = 0, pooled = 0, nested = 0;
    Sequence s = Tweens::CreateSequence();
    // SetTarget at the end of this chain is what lets Tweens::Complete find the sequence by its
    // transform.
    s.Append(Tweens::Move(t, {3, 0, 0}, 0.5f).OnComplete([&] { ++nested; }))
        .AppendCallback([&] { ++credited; })
        .Append(Tweens::Scale(t, 0.f, 0.25f))
        .OnComplete([&] { ++pooled; })
        .OnKill([&] { ++pooled; })
        .SetTarget(t);
    Run(0.25f);
    // The result is 1 although the move and the scale also act on this transform: the sequence
    // counts as one, and its inner tweens are not counted apart.
    EXPECT_EQ(Tweens::Complete(t), 1);
    EXPECT_EQ(t->position(), Vec3(3, 0, 0));
    EXPECT_EQ(t->localScale(), Vec3(0, 0, 0));
    // Further frames would show a callback that was only put off and not dropped.
    Run(1);
    EXPECT_EQ(credited, 0);
    EXPECT_EQ(pooled, 0);
    EXPECT_EQ(nested, 0);
}

TEST_F(TweenTest, CompletingAnEndlessTweenStopsAtTheEndOfItsLoop) {
    Transform* t = NewTransform();
    // An endless tween has no last loop, so Complete takes it to the end of a single lap: x goes
    // from 0.5 to 1, and the tween is gone.
    Tweens::LocalMoveX(t, 1, 1).SetEase(Ease::Linear).SetLoops(-1, LoopType::Restart);
    Run(2.5f);
    Tweens::Complete(t);
    EXPECT_FLOAT_EQ(t->localPosition().x, 1);
    EXPECT_FALSE(Tweens::IsTweening(t));
}

TEST_F(TweenTest, KillByTargetLeavesOtherTargetsAlone) {
    Transform* a = NewTransform("a");
    Transform* b = NewTransform("b");
    Tweens::LocalMoveX(a, 1, 1);
    Tweens::LocalMoveX(b, 1, 1);
    Tweens::Scale(a, 2.f, 1);
    // Returns how many tweens were killed, here the move and the scale of the first transform.
    EXPECT_EQ(Tweens::Kill(a), 2);
    EXPECT_FALSE(Tweens::IsTweening(a));
    EXPECT_TRUE(Tweens::IsTweening(b));
    EXPECT_FALSE(Tweens::IsTweening(a->gameObject()));  // its object is another target
}

TEST_F(TweenTest, TargetDestroyedMidwayStopsSilently) {
    // Freed at once: any later touch of the object would be a use after free (ASan).
    Object* o = Object::Create("gone");
    Object* keep = Object::Create("keep");
    int calls = 0;
    Tweens::Move(o->transform(), {5, 5, 0}, 1).OnUpdate([&] { ++calls; }).OnComplete([&] { ++calls; });
    Tweens::PunchScale(o->transform(), {1, 1, 0}, 1);
    Tweens::ShakePosition(o->transform(), 1, 2.f);
    // This sequence mixes a tween on the living object with one on the object that will be
    // destroyed. Losing one target must not stop the rest, so it still has to finish.
    Sequence s = Tweens::CreateSequence();
    s.Append(Tweens::LocalMoveX(keep->transform(), 1, 1).SetEase(Ease::Linear))
        .Join(Tweens::Scale(o->transform(), 3.f, 1))
        .OnComplete([&] { calls += 100; });
    Run(0.5f);
    // The move adds 1 for an update or a completion and the sequence adds 100. A total of exactly
    // 100 more thus shows that the destroyed target's callbacks stayed silent.
    int before = calls;
    DestroyImmediate(o);
    Run(1);
    EXPECT_EQ(calls, before + 100);  // only the sequence, whose target lives, completes
    EXPECT_FLOAT_EQ(keep->transform()->localPosition().x, 1);
    // The punch and the shake have no callbacks, so this count is what shows that they ended too.
    EXPECT_EQ(Tweens::ActiveCount(), 0);
    EXPECT_FALSE(Engine::IsAnimating());
}

TEST_F(TweenTest, CallbackThatDestroysItsTargetEndsTheTween) {
    Object* o = Object::Create("o");
    int kills = 0;
    // The first lap ends at 1 second, and its callback frees the target while the tween is still
    // being stepped. The tween must not touch the object after the callback returns, and the other
    // two laps are dropped.
    Tweens::LocalMoveX(o->transform(), 1, 1)
        .SetLoops(3)
        .OnStepComplete([&] { DestroyImmediate(o); })
        .OnKill([&] { ++kills; });
    Run(4);
    // Losing the target is not a kill, so OnKill stays silent even when the tween's own callback
    // is the cause.
    EXPECT_EQ(kills, 0);
    EXPECT_EQ(Tweens::ActiveCount(), 0);
}

// ---------------------------------------------------------------- kinds

TEST_F(TweenTest, FadeColourAndFillOnAnythingThatHasThem) {
    Object* o = Object::Create("widget");
    auto* group = o->AddComponent<FakeGroup>();
    auto* image = o->AddComponent<FakeImage>();
    // After half a second the group goes from 1 to 0.5, the image's alpha from 1 towards 0.5
    // reaches 0.75, and the fill from 0 to 1 reaches 0.5. The two tweens on the image run side by
    // side, as they write different properties.
    Tweens::Fade(group, 0, 1).SetEase(Ease::Linear);
    Tweens::Fade(image, 0.5f, 1).SetEase(Ease::Linear);
    Tweens::FillAmount(image, 1, 1).SetEase(Ease::Linear);
    Run(0.5f);
    EXPECT_NEAR(group->a, 0.5f, 1e-5f);
    EXPECT_NEAR(image->c.a, 0.75f, 1e-5f);
    EXPECT_FLOAT_EQ(image->c.r, 1);  // a fade leaves the colour alone
    EXPECT_NEAR(image->fill, 0.5f, 1e-5f);
    Run(0.5f);
    // The fade has finished and left alpha at 0.5. Halfway to black, red is 0.5 and alpha is 0.75,
    // so this tween drives alpha as well as the colour.
    Tweens::ColorTo(image, Color(0, 0, 0, 1), 0.5f).SetEase(Ease::Linear);
    Run(0.25f);
    EXPECT_NEAR(image->c.r, 0.5f, 1e-5f);
    EXPECT_NEAR(image->c.a, 0.75f, 1e-5f);
    EXPECT_TRUE(Tweens::IsTweening(image));
    EXPECT_FALSE(Tweens::IsTweening(group));
}

TEST_F(TweenTest, RotateTakesTheShortWayUnlessToldOtherwise) {
    Transform* a = NewTransform("a");
    Transform* b = NewTransform("b");
    a->SetLocalEulerAngles({0, 0, 350});
    b->SetLocalEulerAngles({0, 0, 350});
    // The short way from 350 to 10 is 20 degrees forward, so halfway is 360; the angle is not
    // wrapped back to 0. FastBeyond360 takes the numbers as they are, 340 degrees backward, so
    // halfway is 180.
    Tweens::LocalRotate(a, {0, 0, 10}, 1).SetEase(Ease::Linear);
    Tweens::LocalRotate(b, {0, 0, 10}, 1, RotateMode::FastBeyond360).SetEase(Ease::Linear);
    Run(0.5f);
    EXPECT_NEAR(a->localEulerAngles().z, 360, 1e-3f);
    EXPECT_NEAR(b->localEulerAngles().z, 180, 1e-3f);
}

TEST_F(TweenTest, PunchSwingsAndReturnsToRest) {
    Transform* t = NewTransform();
    t->SetLocalScale({1, 1, 1});
    Tweens::PunchScale(t, {0.5f, 0.5f, 0}, 1, 10, 1);
    float peak = 0;
    bool below = false;
    for (int i = 0; i < 60; ++i) {
        Engine::Step(1.0 / 60);
        float x = t->localScale().x;
        peak = std::max(peak, x);
        below = below || x < 1 - 1e-3f;
        // The swing never goes further than the punch itself, 0.5 above the rest scale of 1. The z
        // part of the punch is 0, so z must not move at all.
        EXPECT_LE(x, 1.5f + 1e-4f);
        EXPECT_FLOAT_EQ(t->localScale().z, 1);
    }
    // Sixty steps of 1/60 may add up to slightly less than a second. The extra step makes sure
    // that the punch has ended before the exact comparison with the rest scale.
    Engine::Step(0.1);
    EXPECT_GT(peak, 1.3f);
    EXPECT_TRUE(below);  // elastic: swings past the rest point
    EXPECT_EQ(t->localScale(), Vec3(1, 1, 1));
}

TEST_F(TweenTest, ShakeStaysWithinStrengthRepeatsWithTheSeedAndEndsAtRest) {
    // Plays one whole shake in a clean engine and returns the position at each frame. The checks
    // inside are EXPECT and not ASSERT, because an ASSERT returns without a value and cannot be
    // used in a function that returns one.
    auto run = [](uint32_t seed) {
        Engine::Reset();
        // Set after the reset and before the shake is made, so the random numbers of the run
        // depend on the seed alone.
        Tweens::SetRandomSeed(seed);
        Transform* t = Object::Create("s")->transform();
        t->SetLocalPosition({1, 2, 0});
        Tweens::ShakePosition(t, 0.5f, 0.3f);
        std::vector<Vec3> path;
        for (int i = 0; i < 30; ++i) {
            Engine::Step(1.0 / 60);
            path.push_back(t->localPosition());
            Vec3 off = t->localPosition() - Vec3(1, 2, 0);
            EXPECT_LE(std::fabs(off.x), 0.3f + 1e-4f);
            EXPECT_LE(std::fabs(off.y), 0.3f + 1e-4f);
        }
        Engine::Step(0.1);
        EXPECT_EQ(t->localPosition(), Vec3(1, 2, 0));
        return path;
    };
    // Equal seeds must give the same path to the last bit, and another seed a different one.
    std::vector<Vec3> a = run(7), b = run(7), c = run(8);
    EXPECT_EQ(a, b);
    EXPECT_NE(a, c);
    // A shake that never moved would stay within its strength and end at rest, so some real
    // movement is asked for too.
    float moved = 0;
    for (Vec3 p : a) moved = std::max(moved, Vec3::Distance(p, {1, 2, 0}));
    EXPECT_GT(moved, 0.1f);
}

TEST_F(TweenTest, RelativeMoveAddsToTheStart) {
    Transform* t = NewTransform();
    t->SetPosition({1, 1, 0});
    // The given vector is an offset: (1, 1, 0) plus (2, 0, 0) is (3, 1, 0). Taken as a position it
    // would end at (2, 0, 0).
    Tweens::Move(t, {2, 0, 0}, 0.5f).SetRelative();
    Run(1);
    EXPECT_EQ(t->position(), Vec3(3, 1, 0));
}

TEST_F(TweenTest, AnimatingProbeAndResetReinstall) {
    Transform* t = NewTransform();
    Tween tw = Tweens::LocalMoveX(t, 1, 0.5f);
    EXPECT_TRUE(Engine::IsAnimating());
    tw.Pause();
    // A paused tween still exists, but it does not count as animation until Play is called.
    EXPECT_FALSE(Engine::IsAnimating());
    tw.Play();
    Run(1);
    EXPECT_FALSE(Engine::IsAnimating());

    // A reset clears every system; the next tween hooks itself in again.
    Tweens::LocalMoveX(t, 5, 1);
    Engine::Reset();
    // The unfinished move must be gone after the reset. The tween made next shows that stepping
    // works again without any setup by the caller.
    EXPECT_EQ(Tweens::ActiveCount(), 0);
    Transform* u = NewTransform();
    Tweens::LocalMoveX(u, 1, 0.5f).SetEase(Ease::Linear);
    Run(0.25f);
    EXPECT_NEAR(u->localPosition().x, 0.5f, 1e-5f);
}

TEST_F(TweenTest, RoutineCanWaitForATween) {
    // The routine reads the tween from its own component, so the tween has to be assigned before
    // the routine is started.
    struct Waiter : Component {
        Tween tween;
        bool done = false;
        Routine Play() {
            co_await tween.WaitForCompletion();
            done = true;
        }
    };
    Object* o = Object::Create("w");
    auto* w = o->AddComponent<Waiter>();
    w->tween = Tweens::LocalMoveX(o->transform(), 1, 0.5f);
    w->StartCoroutine(w->Play());
    // Halfway through the tween the routine must still be waiting. The second run goes half a
    // second past the end, so the check does not depend on the exact frame in which the routine
    // resumes.
    Run(0.25f);
    EXPECT_FALSE(w->done);
    Run(0.75f);
    EXPECT_TRUE(w->done);
}
