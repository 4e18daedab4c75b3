#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"

using namespace eng;

namespace {
class Host : public Component {};

struct CoreRoutines : ::testing::Test {
    void SetUp() override {
        Engine::Reset();
        log::SetEcho(false);
        host = Object::Create("host")->AddComponent<Host>();
    }
    void TearDown() override {
        Engine::Reset();
        log::SetEcho(true);
    }
    void Frames(int n, double dt = 0.1) {
        for (int i = 0; i < n; ++i) Engine::Step(dt);
    }
    Host* host = nullptr;
};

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

Routine Fails() {
    co_await NextFrame();
    throw std::runtime_error("routine broke");
}
}  // namespace

TEST_F(CoreRoutines, RunsSynchronouslyToFirstWaitThenOncePerFrame) {
    int n = 0;
    RoutineHandle h = host->StartCoroutine(Counter(&n));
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
    Destroy(host->gameObject());
    Frames(2);
    EXPECT_FALSE(again.IsRunning());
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
    Engine::Step(0.016);
    EXPECT_TRUE(real);
    EXPECT_FALSE(game) << "one frame moves game time by at most maximumDeltaTime";
    EXPECT_LE(Time::deltaTime(), Time::maximumDeltaTime());
}

TEST_F(CoreRoutines, NestedRoutinesResumeTheirCaller) {
    std::vector<std::string> log;
    host->StartCoroutine(Outer(&log));
    EXPECT_EQ(log, (std::vector<std::string>{"outer-begin", "inner-begin"}));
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
