/*
 * Drives coroutines, timed invokes and asynchronous scene loads by stepping the engine by hand
 * with chosen frame times, so outcomes are counted in frames rather than by the clock. The fixture
 * resets the engine around each test and supplies one component for the routines to run on. The
 * routines report through pointers to variables of the test, which must stay alive for as long as
 * a routine can still be resumed. The last part turns to wait conditions that own resources or end
 * their own routine while they are being polled, and uses a destructor flag to see when a
 * routine's frame is freed.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/tween/Tween.h"

using namespace eng;

namespace {
class Host : public Component {};

struct CoreRoutines : ::testing::Test {
    void SetUp() override {
        // The reset comes before the host is created, so the host belongs to the engine state that
        // the test then steps.
        Engine::Reset();
        log::SetEcho(false);
        host = Object::Create("host")->AddComponent<Host>();
    }
    void TearDown() override {
        Engine::Reset();
        log::SetEcho(true);
    }
    // Ten frames of the default length make one second of game time at scale 1.
    void Frames(int n, double dt = 0.1) {
        for (int i = 0; i < n; ++i) Engine::Step(dt);
    }
    Host* host = nullptr;
};

// Counts before it waits, so the total is one for the start plus one for each frame that resumes
// it. It has no end of its own and must be stopped from outside.
Routine Counter(int* n) {
    for (;;) {
        ++*n;
        co_await NextFrame();
    }
}

Routine WaitGame(float s, bool* done) {
    co_await WaitForSeconds(s);
    *done = true;
}

Routine WaitReal(float s, bool* done) {
    co_await WaitForSecondsRealtime(s);
    *done = true;
}

Routine Inner(std::vector<std::string>* log) {
    log->push_back("inner-begin");
    co_await NextFrame();
    log->push_back("inner-end");
}

Routine Outer(std::vector<std::string>* log) {
    log->push_back("outer-begin");
    co_await Inner(log);
    log->push_back("outer-end");
}

// Waits one frame before throwing, so the exception arises inside Engine::Step and not inside
// StartCoroutine.
Routine Fails() {
    co_await NextFrame();
    throw std::runtime_error("routine broke");
}
}  // namespace

TEST_F(CoreRoutines, RunsSynchronouslyToFirstWaitThenOncePerFrame) {
    int n = 0;
    RoutineHandle h = host->StartCoroutine(Counter(&n));
    // This one comes from StartCoroutine itself; the three frames below bring the count to 4.
    EXPECT_EQ(n, 1);
    EXPECT_TRUE(h.IsRunning());
    Frames(3);
    EXPECT_EQ(n, 4);
    h.Stop();
    Frames(2);
    EXPECT_EQ(n, 4);
    EXPECT_FALSE(h.IsRunning());
}

TEST_F(CoreRoutines, StopWhenObjectIsDeactivatedOrDestroyedAndRefuseToStartWhenInactive) {
    int n = 0;
    RoutineHandle h = host->StartCoroutine(Counter(&n));
    // Deactivation ends the routine at once, with no frame needed, and activating the object again
    // further down does not bring it back.
    host->gameObject()->SetActive(false);
    EXPECT_FALSE(h.IsRunning());
    Frames(2);
    EXPECT_EQ(n, 1);
    log::Capture cap;
    RoutineHandle refused = host->StartCoroutine(Counter(&n));
    EXPECT_FALSE(refused.IsRunning());
    EXPECT_TRUE(cap.Contains("is inactive"));
    host->gameObject()->SetActive(true);
    RoutineHandle again = host->StartCoroutine(Counter(&n));
    // Destroyed before a frame has run, so the new routine gets no further than its synchronous
    // first count.
    Destroy(host->gameObject());
    Frames(2);
    EXPECT_FALSE(again.IsRunning());
    // One count from the first routine and one from the last. The refused start never ran its
    // body, or this would be 3.
    EXPECT_EQ(n, 2);
}

struct WaitCase {
    const char* name;
    float timeScale;
    bool real;
    float seconds;
    int framesUntilDone;  // at 0.125 s a frame
};

class RoutineWaits : public CoreRoutines, public ::testing::WithParamInterface<WaitCase> {};

TEST_P(RoutineWaits, GameWaitsFollowTheTimeScaleRealWaitsDoNot) {
    const WaitCase& c = GetParam();
    Time::SetTimeScale(c.timeScale);
    bool done = false;
    host->StartCoroutine(c.real ? WaitReal(c.seconds, &done) : WaitGame(c.seconds, &done));
    int frames = 0;
    // The cap ends the loop for a wait that cannot finish, which is why the frozen case expects
    // exactly 100. The step of 0.125 has an exact binary form, so sums do not drift: eight steps
    // make 1.0, and at half speed sixteen steps of 0.0625 do.
    while (!done && frames < 100) {
        Engine::Step(0.125);
        ++frames;
    }
    EXPECT_EQ(frames, c.framesUntilDone) << c.name;
}

INSTANTIATE_TEST_SUITE_P(Table, RoutineWaits,
                         ::testing::Values(WaitCase{"game 1s", 1, false, 1.0f, 8},
                                           WaitCase{"game 1s at half speed", 0.5f, false, 1.0f, 16},
                                           WaitCase{"real 1s at half speed", 0.5f, true, 1.0f, 8},
                                           WaitCase{"game 0s is next frame", 1, false, 0.0f, 1},
                                           WaitCase{"game wait frozen at scale 0", 0, false, 0.5f, 100}));

TEST_F(CoreRoutines, LongStallIsCappedForGameTimeButNotRealTime) {
    bool game = false, real = false;
    host->StartCoroutine(WaitGame(2.0f, &game));
    host->StartCoroutine(WaitReal(2.0f, &real));
    Time::AddRealTime(100);  // the app was away
    // The 100 added seconds reach this single step: they cover the real wait of 2 s, while game
    // time advances by the capped amount only.
    Engine::Step(0.016);
    EXPECT_TRUE(real);
    EXPECT_FALSE(game) << "one frame moves game time by at most maximumDeltaTime";
    EXPECT_LE(Time::deltaTime(), Time::maximumDeltaTime());
}

TEST_F(CoreRoutines, NestedRoutinesResumeTheirCaller) {
    std::vector<std::string> log;
    host->StartCoroutine(Outer(&log));
    // Starting the outer routine also runs the inner one up to its first wait, all before
    // StartCoroutine returns.
    EXPECT_EQ(log, (std::vector<std::string>{"outer-begin", "inner-begin"}));
    // One frame is enough for both endings, because the caller resumes in the same frame in which
    // the inner routine finishes.
    Frames(1);
    EXPECT_EQ(log, (std::vector<std::string>{"outer-begin", "inner-begin", "inner-end", "outer-end"}));
}

TEST_F(CoreRoutines, FailureInsideARoutineIsLoggedAndEndsIt) {
    log::Capture cap;
    RoutineHandle h = host->StartCoroutine(Fails());
    Frames(2);
    EXPECT_FALSE(h.IsRunning());
    EXPECT_TRUE(cap.Contains("routine failed: routine broke"));
}

TEST_F(CoreRoutines, InvokeOnceRepeatingAndCancel) {
    int once = 0, rep = 0;
    host->Invoke([&] { ++once; }, 0.25f);
    int id = host->InvokeRepeating([&] { ++rep; }, 0.0f, 0.2f);
    Frames(10);  // one second
    EXPECT_EQ(once, 1);
    // Calls fall due at 0, 0.2, 0.4, 0.6, 0.8 and 1.0 s. Rounding in the summed 0.1 s steps
    // decides whether the last one lands inside the tenth frame, so both 5 and 6 are accepted.
    EXPECT_GE(rep, 5);
    EXPECT_LE(rep, 6);
    host->CancelInvoke(id);
    int before = rep;
    Frames(5);
    EXPECT_EQ(rep, before);
}

TEST_F(CoreRoutines, AsyncLoadHoldsAtNinetyPercentUntilActivationIsAllowed) {
    SceneManager::RegisterBuilder("Big", [](Scene&) { Object::Create("inside"); });
    auto op = SceneManager::LoadSceneAsync("Big", LoadSceneMode::Additive);
    // Set before the first step, so the load cannot activate the scene in the meantime.
    op->SetAllowSceneActivation(false);
    Frames(10);
    EXPECT_FLOAT_EQ(op->progress(), 0.9f);
    EXPECT_FALSE(op->isDone());
    EXPECT_EQ(Object::Find("inside"), nullptr);
    op->SetAllowSceneActivation(true);
    Frames(1);
    EXPECT_TRUE(op->isDone());
    EXPECT_NE(Object::Find("inside"), nullptr);
    auto un = SceneManager::UnloadSceneAsync(op->scene());
    Frames(4);
    EXPECT_TRUE(un->isDone());
    EXPECT_EQ(Object::Find("inside"), nullptr);
    EXPECT_FALSE(op->scene().IsValid());
}

// ---------------------------------------------------------------- wait conditions that own things
namespace {

// Sets its flag when the routine's frame that holds it is freed.
struct FrameGuard {
    bool* freed;
    ~FrameGuard() { *freed = true; }
};

// The pointer and the tween come by value, so the frame has its own copies besides those captured
// by the lambdas. The two raw pointers are borrowed from the test.
Routine WaitOnOwned(std::shared_ptr<int> count, Tween tween, int* polls, bool* done) {
    // Named first: g++ 12 destroys a lambda built inside the co_await expression twice.
    auto ready = [count, tween, polls] {
        ++*polls;
        return *count >= 3 && !tween.IsActive();
    };
    co_await WaitUntil(ready);
    auto moving = [tween] { return tween.IsActive(); };
    co_await WaitWhile(moving);
    *done = true;
}

}  // namespace

TEST_F(CoreRoutines, ConditionsOwningASharedPointerAndATweenRunAndFreeWhatTheyHold) {
    auto count = std::make_shared<int>(0);
    Tween tween = Tweens::LocalMoveX(host->transform(), 1, 0.35f);
    int polls = 0;
    bool done = false;
    RoutineHandle h = host->StartCoroutine(WaitOnOwned(count, tween, &polls, &done));
    EXPECT_GE(count.use_count(), 2) << "the condition holds its copy";
    // The count is raised before each step and reaches 3 in the third. The tween of 0.35 s needs a
    // fourth step of 0.1 s, so it is the later of the two conditions, and six steps leave some
    // room.
    for (int i = 0; i < 6; ++i) {
        ++*count;
        Frames(1);
    }
    EXPECT_TRUE(done);
    EXPECT_FALSE(h.IsRunning());
    EXPECT_GE(polls, 3);
    Engine::Step(0.1);  // the finished routine is swept
    // Only the test's own pointer is left. A leaked copy would give a higher count, a double
    // release a wrong one.
    EXPECT_EQ(count.use_count(), 1) << "each copy released once";
    EXPECT_FALSE(tween.IsActive());
}

TEST_F(CoreRoutines, AConditionThatOwnsSomethingIsRefusedInsideTheAwaitButAcceptedNamed) {
    auto p = std::make_shared<int>(1);
    auto owning = [p] { return *p > 0; };
    int x = 0;
    auto borrowing = [&x] { return x > 0; };
    // A temporary that owns something: refused (g++ 12 would destroy it twice).
    EXPECT_FALSE(WaitCondition<decltype(owning)>);
    // The plain type and the && form both describe a temporary; the & form below describes a named
    // lambda.
    EXPECT_FALSE(WaitCondition<decltype(owning)&&>);
    // The same condition named, one that owns nothing, or a std::function value: accepted.
    EXPECT_TRUE(WaitCondition<decltype(owning)&>);
    EXPECT_TRUE(WaitCondition<decltype(borrowing)>);
    EXPECT_TRUE(WaitCondition<std::function<bool()>>);
    EXPECT_FALSE(WaitCondition<int>);
}

namespace {

enum class Undo { StopHandle, StopAll, Deactivate, Destroy, DestroyImmediate };

struct UndoCase {
    const char* name;
    Undo undo;
    bool answer;  // what the condition returns after undoing its routine
};

class ConditionUndoes : public CoreRoutines, public ::testing::WithParamInterface<UndoCase> {};

// Locals are destroyed in reverse order, so the guard, declared first, sets its flag after the
// lambda and the string are gone.
Routine WaitThenMark(std::function<bool()>* condition, bool* freed, bool* resumed) {
    FrameGuard guard{freed};
    std::string local(64, 'x');  // a frame local the condition reads after undoing
    auto check = [condition, &local] {
        const bool answer = (*condition)();
        // Reads the frame after the inner condition has undone the routine, so the frame must
        // still exist here.
        return answer && local.size() == 64;
    };
    co_await WaitUntil(check);
    *resumed = true;
}

}  // namespace

TEST_P(ConditionUndoes, TheFrameOutlivesTheConditionAndTheRoutineEndsUnresumed) {
    const UndoCase c = GetParam();
    bool freed = false, resumed = false;
    RoutineHandle h;
    Object* owner = host->gameObject();
    std::function<bool()> condition = [&] {
        switch (c.undo) {
            case Undo::StopHandle:
                h.Stop();
                break;
            case Undo::StopAll:
                host->StopAllCoroutines();
                break;
            case Undo::Deactivate:
                owner->SetActive(false);
                break;
            case Undo::Destroy:
                Destroy(owner);
                break;
            case Undo::DestroyImmediate:
                DestroyImmediate(owner);
                break;
        }
        EXPECT_FALSE(freed) << "freed while its condition runs";
        return c.answer;
    };
    // The condition captures h by reference and needs it assigned before StopHandle can act, so
    // the first poll has to come from the frame below.
    h = host->StartCoroutine(WaitThenMark(&condition, &freed, &resumed));
    ASSERT_TRUE(h.IsRunning());
    Frames(1);
    EXPECT_TRUE(freed) << "finished once the condition returned";
    // Holds for a true answer as well: a satisfied condition must not resume a routine that it has
    // just ended.
    EXPECT_FALSE(resumed);
    EXPECT_FALSE(h.IsRunning());
    Frames(2);
    EXPECT_FALSE(resumed);
}

// The names serve as test name suffixes through the lambda at the end, so they must be unique and
// free of spaces.
INSTANTIATE_TEST_SUITE_P(Table, ConditionUndoes,
                         ::testing::Values(UndoCase{"StopHandleTrue", Undo::StopHandle, true},
                                           UndoCase{"StopHandleFalse", Undo::StopHandle, false},
                                           UndoCase{"StopAllTrue", Undo::StopAll, true},
                                           UndoCase{"DeactivateTrue", Undo::Deactivate, true},
                                           UndoCase{"DeactivateFalse", Undo::Deactivate, false},
                                           UndoCase{"DestroyTrue", Undo::Destroy, true},
                                           UndoCase{"DestroyImmediateTrue", Undo::DestroyImmediate, true},
                                           UndoCase{"DestroyImmediateFalse", Undo::DestroyImmediate, false}),
                         [](const auto& info) { return std::string(info.param.name); });
