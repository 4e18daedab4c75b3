/*
 * Fixes how TimeManager posts its once-a-second cycle to channel subscribers, and how
 * ScheduleManager runs a delayed task. Handlers made by a Recorder note each call; the tests
 * advance simulated time with Engine::Step, or post by hand, and compare the notes. Enabling the
 * component runs a cycle at once, so a test that wants subscribers in that first cycle registers
 * them on an inactive object and activates it afterwards. The engine and the TimeManager instance
 * are shared state, so the fixture resets both around each test.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Time.h"
#include "framework/core/ScheduleManager.h"
#include "framework/core/TimeManager.h"

using namespace eng;

namespace {
// A subscriber that records what it saw: the channel, the game time and the argument.
class Recorder : public Component {
  public:
    // The time is the engine clock when the handler ran; arg is whatever the post passed in. They
    // are kept apart because a cycle passes the frame delta, not the time.
    struct Call {
        std::string channel;
        double time;
        double arg;
    };
    // Builds a new handler on each call, yet one made later can unregister one made earlier, as
    // the Zebra case does. Handlers are thus matched by owner and name, not by the lambda, and the
    // name must differ for each channel.
    TimeHandler On(const std::string& channel) {
        return TimeHandler::Named(this, "on:" + channel, [this, channel](double d) {
            calls.push_back({channel, Time::timeAsDouble(), d});
        });
    }
    std::vector<Call> calls;
};

struct Tick : ::testing::Test {
    void SetUp() override {
        Engine::Reset();
        log::SetEcho(false);
        TimeManager::ResetInstance();
        // Created after Engine::Reset so that the recorder belongs to the fresh engine state.
        rec = Object::Create("rec")->AddComponent<Recorder>();
    }
    void TearDown() override {
        Engine::Reset();
        TimeManager::ResetInstance();
        log::SetEcho(true);
    }
    // Puts the manager on an active object, for tests that do not need their subscribers in the
    // very first cycle.
    TimeManager* StartClock() {
        clockObject = Object::Create("clock");
        return clockObject->AddComponent<TimeManager>();
    }
    std::vector<std::string> Channels() const {
        std::vector<std::string> out;
        for (auto& c : rec->calls) out.push_back(c.channel);
        return out;
    }
    Recorder* rec = nullptr;
    Object* clockObject = nullptr;
};
}  // namespace

TEST_F(Tick, ACycleWalksTheElevenChannelsInTheirFixedOrderThenTheJoinedOnesByName) {
    // Register in reverse, and two channels outside the list: the eleven go in the list's order,
    // never the registration's, and a feature's own channels follow them, by name.
    Object* o = Object::Create("clock");
    // Inactive while registering, so that no cycle runs until every subscriber is in place.
    o->SetActive(false);
    TimeManager* tm = o->AddComponent<TimeManager>();
    std::vector<std::string> all = TimeManager::_events();
    tm->RegisterTimeUpdate("Zebra", rec->On("Zebra"));
    for (auto it = all.rbegin(); it != all.rend(); ++it) tm->RegisterTimeUpdate(*it, rec->On(*it));
    tm->RegisterTimeUpdate("Elsewhere", rec->On("Elsewhere"));
    o->SetActive(true);  // one cycle
    std::vector<std::string> expected = all;
    expected.push_back("Elsewhere");
    expected.push_back("Zebra");
    EXPECT_EQ(Channels(), expected);
    EXPECT_EQ(all, (std::vector<std::string>{"Quest", "MysticStore", "SignIn", "Roulette", "DailyTruck",
                                             "SeasonPass", "WorkShop", "Booster", "Consumer",
                                             "SpawnAdGiftBox", "ParkingPlace"}));

    // A joined channel whose last subscriber left is gone, and the next cycle skips it.
    tm->UnRegisterTimeUpdate("Zebra", rec->On("Zebra"));
    // Only channels outside the fixed list are reported: the eleven still have subscribers but do
    // not appear.
    EXPECT_EQ(tm->JoinedChannels(), std::vector<std::string>{"Elsewhere"});
    rec->calls.clear();
    // 55 steps of 0.02 s make 1.1 s, enough for one more cycle and too short for two.
    for (int i = 0; i < 55; ++i) Engine::Step(0.02);
    // Zebra was pushed last, so this removes exactly the channel that is gone.
    expected.pop_back();
    EXPECT_EQ(Channels(), expected);
}

TEST_F(Tick, FirstCycleRunsInsideEnableThenOncePerSecondWithTheFrameDelta) {
    Object* o = Object::Create("clock");
    o->SetActive(false);
    TimeManager* tm = o->AddComponent<TimeManager>();
    tm->RegisterTimeUpdate("Quest", rec->On("Quest"));
    o->SetActive(true);  // the enable step runs the first cycle before returning
    ASSERT_EQ(rec->calls.size(), 1u);
    EXPECT_DOUBLE_EQ(rec->calls[0].time, 0.0);

    for (int i = 0; i < 200; ++i) Engine::Step(0.02);  // 4 s of 20 ms frames
    // Calls come near 0, 1, 2 and 3 s. A fifth could come at 4 s at the earliest, and the lag of
    // up to a frame per cycle pushes it past the end. The exact count also guards the indexing
    // below.
    ASSERT_EQ(rec->calls.size(), 4u);
    for (size_t i = 1; i < rec->calls.size(); ++i) {
        const double gap = rec->calls[i].time - rec->calls[i - 1].time;
        EXPECT_GE(gap, 1.0 - 1e-6);
        EXPECT_LE(gap, 1.0 + 0.02 + 1e-6);  // one second plus at most a frame
        EXPECT_NEAR(rec->calls[i].arg, 0.02, 1e-6) << "the argument is the frame delta, not the period";
    }
}

TEST_F(Tick, HandlersChangingTheListsDuringACycle) {
    TimeManager* tm = StartClock();
    // A second recorder keeps the calls of the added handlers apart from those of the adder
    // itself.
    Recorder* other = Object::Create("other")->AddComponent<Recorder>();
    // A Quest handler that adds one to Quest (same channel: next post) and one to Booster (a later
    // channel: its post starts after the change, so it runs in this very cycle).
    auto adder = TimeHandler::Named(rec, "adder", [&](double) {
        rec->calls.push_back({"adder", Time::timeAsDouble(), 0});
        tm->RegisterTimeUpdate("Quest", other->On("Quest"));
        tm->RegisterTimeUpdate("Booster", other->On("Booster"));
    });
    tm->RegisterTimeUpdate("Quest", adder);
    // Posts by hand in list order, as a cycle would, without moving time. Quest comes first and
    // Booster eighth, so the change made in Quest is in place before Booster's turn.
    for (const auto& name : TimeManager::_events()) tm->PostEvent(name, 0.0);
    std::vector<std::string> seen;
    for (auto& c : other->calls) seen.push_back(c.channel);
    // No Quest entry: a post that is already running does not reach a handler added to its own
    // channel.
    EXPECT_EQ(seen, (std::vector<std::string>{"Booster"}));
}

TEST_F(Tick, RegisterAndUnregisterEdges) {
    TimeManager* tm = StartClock();
    auto h = rec->On("Quest");
    struct Case {
        const char* what;
        std::vector<const char*> ops;  // "+": register, "-": unregister
        int callsPerPost;
        bool channelExists;
    } cases[] = {
        {"twice stands twice", {"+", "+"}, 2, true},
        {"one removal leaves one", {"+", "+", "-"}, 1, true},
        {"last removal deletes the channel at once", {"+", "-"}, 0, false},
        {"removal from an absent channel changes nothing", {"-"}, 0, false},
        {"removing more than was added is harmless", {"+", "-", "-"}, 0, false},
    };
    // One manager serves all the rows, so each round ends by unregistering until the Quest channel
    // is gone. Without that, the handler left by "+ + -" would be counted in the next row.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (const char* op : c.ops) {
            if (std::string(op) == "+")
                tm->RegisterTimeUpdate("Quest", h);
            else
                tm->UnRegisterTimeUpdate("Quest", h);
        }
        EXPECT_EQ(tm->eventPool().count("Quest") == 1, c.channelExists);
        rec->calls.clear();
        tm->PostEvent("Quest", 0.5);
        EXPECT_EQ(static_cast<int>(rec->calls.size()), c.callsPerPost);
        while (tm->eventPool().count("Quest")) tm->UnRegisterTimeUpdate("Quest", h);
    }
}

TEST_F(Tick, UnregisterTakesTheLastOccurrence) {
    TimeManager* tm = StartClock();
    std::vector<std::string> order;
    auto a = TimeHandler::Named(rec, "a", [&](double) { order.push_back("a"); });
    auto b = TimeHandler::Named(rec, "b", [&](double) { order.push_back("b"); });
    tm->RegisterTimeUpdate("WorkShop", a);
    tm->RegisterTimeUpdate("WorkShop", b);
    tm->RegisterTimeUpdate("WorkShop", a);
    // From a, b, a the last a goes, leaving a, b. Removing the first one instead would leave b, a,
    // which the order check tells apart.
    tm->UnRegisterTimeUpdate("WorkShop", a);
    tm->PostEvent("WorkShop", 0);
    EXPECT_EQ(order, (std::vector<std::string>{"a", "b"}));
}

TEST_F(Tick, ALateSubscriberIsCalledWithinASecondAndAFailingOneDoesNotStopTheOthers) {
    TimeManager* tm = StartClock();
    // Moves 0.3 s into the period, so the subscribers arrive between two cycles.
    Engine::Step(0.3);
    auto boom = TimeHandler::Named(rec, "boom", [](double) { throw std::runtime_error("boom"); });
    tm->RegisterTimeUpdate("Quest", boom);
    // Quest is first in the fixed order and ParkingPlace last, so a call recorded here proves the
    // cycle went on after the exception.
    tm->RegisterTimeUpdate("ParkingPlace", rec->On("ParkingPlace"));
    log::Capture cap;
    // Stops at the first recorded call; the limit of 60 steps, 1.2 s, keeps a failure from looping
    // for ever.
    for (int i = 0; i < 60 && rec->calls.empty(); ++i) Engine::Step(0.02);
    ASSERT_EQ(rec->calls.size(), 1u);
    EXPECT_LE(rec->calls[0].time, 1.0 + 0.02 + 1e-6);
    EXPECT_TRUE(cap.Contains("boom"));
    EXPECT_TRUE(tm->isTicking());
}

TEST_F(Tick, ReactivationRestartsTheRoutineWithAFirstCycleAtOnce) {
    TimeManager* tm = StartClock();
    tm->RegisterTimeUpdate("Consumer", rec->On("Consumer"));
    clockObject->SetActive(false);
    EXPECT_FALSE(tm->isTicking());
    for (int i = 0; i < 100; ++i) Engine::Step(0.05);  // 5 s asleep: nothing ticks
    const size_t before = rec->calls.size();
    clockObject->SetActive(true);
    EXPECT_TRUE(tm->isTicking());
    // Exactly one new call without any step in between: activation itself runs the cycle.
    EXPECT_EQ(rec->calls.size(), before + 1);
    // Enabling again while running starts no second routine: one call per second, not two.
    tm->SetEnabled(false);
    tm->SetEnabled(true);
    // Drops the call that enabling may just have made, so only the stepped time is counted.
    rec->calls.clear();
    for (int i = 0; i < 100; ++i) Engine::Step(0.05);
    // 100 steps of 0.05 s are 5 s, about five calls from one routine. Two routines would give
    // about ten, well outside 4 to 6.
    EXPECT_LE(rec->calls.size(), 6u);
    EXPECT_GE(rec->calls.size(), 4u);
}

TEST_F(Tick, SeasonPassIsPostedWithNoSubscriberAndASubscriberThatLeftIsNotCalled) {
    TimeManager* tm = StartClock();
    Recorder* gone = Object::Create("gone")->AddComponent<Recorder>();
    tm->RegisterTimeUpdate("Roulette", gone->On("Roulette"));
    Destroy(gone->gameObject());
    Engine::Step(0.02);
    // 60 steps make 1.2 s, so a cycle is sure to reach Roulette, whose subscriber was destroyed
    // without being unregistered.
    for (int i = 0; i < 60; ++i) Engine::Step(0.02);  // a cycle with a dead handler runs clean
    EXPECT_TRUE(tm->isTicking());
    tm->PostEvent("SeasonPass", 0.1);  // nothing registered: nothing happens
    // Posting to a channel without subscribers must not create an entry for it.
    EXPECT_EQ(tm->eventPool().count("SeasonPass"), 0u);
}

// ---------------------------------------------------------------- delayed task
TEST_F(Tick, ScheduleRunsTheTaskOnceAfterItsDelayUnlessItsOwnerWentAway) {
    struct Case {
        const char* what;
        float delay;
        int ownerFate;  // 0 stays, 1 deactivated, 2 destroyed (before the delay ends)
        int expected;
    } cases[] = {
        {"runs once, half a second later", 0.5f, 0, 1},
        {"owner deactivated first", 0.5f, 1, 0},
        {"owner destroyed first", 0.5f, 2, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The time limits at the end are absolute, so each row needs a clock starting at zero. The
        // row makes its own owner after the reset and leaves the fixture's recorder alone.
        Engine::Reset();
        Recorder* owner = Object::Create("owner")->AddComponent<Recorder>();
        int runs = 0;
        double at = -1;
        // The task writes to locals of this round by reference; every step that could run it
        // happens before the round ends.
        ScheduleManager::Schedule(owner, c.delay, [&] {
            ++runs;
            at = Time::timeAsDouble();
        });
        EXPECT_EQ(ScheduleManager::behaviour.get(), owner);
        // Only 0.1 s of the 0.5 s delay has passed when the owner's fate is applied, so the task
        // is still waiting.
        Engine::Step(0.1);
        if (c.ownerFate == 1) owner->gameObject()->SetActive(false);
        if (c.ownerFate == 2) Destroy(owner->gameObject());
        // Three more seconds, far beyond the delay, so a task that repeated or outlived its owner
        // would show in the count.
        for (int i = 0; i < 30; ++i) Engine::Step(0.1);
        EXPECT_EQ(runs, c.expected);
        if (c.expected) {
            EXPECT_GE(at, 0.5 - 1e-6);
            // The task runs on a frame, so it may come up to one 0.1 s step after the delay.
            EXPECT_LE(at, 0.6 + 1e-6);
        }
    }
}
