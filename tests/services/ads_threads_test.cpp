// The threaded group: the main-thread queue under eight producers, its order and failure rules, a
// service start completed on a worker, and the consent answer racing the time-out. Also run under
// the thread sanitizer (the tsan presets).
#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <thread>
#include <vector>

#include "AdsKitFixture.h"

namespace adskit {
namespace {

// The queue and the captured main thread are static, so they are reset before and after each test;
// otherwise an action left behind could run in the next one.
class Queue : public ::testing::Test {
  protected:
    void SetUp() override {
        eng::log::SetEcho(false);
        MainThreadDispatcher::ResetStatics();
    }
    void TearDown() override { MainThreadDispatcher::ResetStatics(); }
};

TEST_F(Queue, EightProducersEachRunOnceOnTheMainThreadInProducerOrder) {
    // Makes this thread the main one before any producer starts, so their calls are queued for it.
    MainThreadDispatcher::Capture();
    constexpr int kWorkers = 8, kActions = 10000;
    const std::thread::id main = std::this_thread::get_id();
    // Touched only by the actions, which all run on the main thread.
    std::vector<std::vector<int>> seen(kWorkers);
    // A plain int on purpose of the rule above: actions run on one thread need no lock. An action
    // run on a producer would be counted here.
    int offMain = 0;
    std::atomic<int> finishedProducers{0};
    std::vector<std::thread> workers;
    for (int w = 0; w < kWorkers; ++w) {
        // The worker's number is copied, because the loop variable changes while the threads run;
        // the shared containers outlive the threads through the joins below.
        workers.emplace_back([w, &seen, &offMain, main, &finishedProducers] {
            for (int i = 0; i < kActions; ++i)
                MainThreadDispatcher::Run([w, i, &seen, &offMain, main] {
                    if (std::this_thread::get_id() != main) ++offMain;
                    seen[w].push_back(i);
                });
            ++finishedProducers;
        });
    }
    while (finishedProducers.load() < kWorkers) MainThreadDispatcher::Drain();
    for (auto& t : workers) t.join();
    // A producer can queue its last actions after the loop's final drain and then raise the
    // counter, which ends the loop. This drain picks up what is left.
    MainThreadDispatcher::Drain();
    EXPECT_EQ(offMain, 0);
    for (int w = 0; w < kWorkers; ++w) {
        // A size of 10000 with each value equal to its index rules out lost, repeated and swapped
        // actions within one producer. The order between producers is left open.
        ASSERT_EQ(seen[w].size(), static_cast<size_t>(kActions)) << "each once, worker " << w;
        for (int i = 0; i < kActions; ++i) ASSERT_EQ(seen[w][i], i) << "in order, worker " << w;
    }
    EXPECT_EQ(MainThreadDispatcher::Pending(), 0u);
}

TEST_F(Queue, OnTheMainThreadRunQueuesBeforeCaptureAndRunsInlineAfter) {
    int ran = 0;
    // No thread has been captured yet, so even a call from the test's own thread waits for a
    // drain.
    MainThreadDispatcher::Run([&] { ++ran; });
    EXPECT_EQ(ran, 0);
    EXPECT_EQ(MainThreadDispatcher::Pending(), 1u);
    MainThreadDispatcher::Drain();
    EXPECT_EQ(ran, 1);
    MainThreadDispatcher::Capture();
    MainThreadDispatcher::Run([&] { ++ran; });
    EXPECT_EQ(ran, 2);
    // An inline action's exception reaches the caller, unlike one thrown during a drain, which is
    // logged.
    EXPECT_THROW(MainThreadDispatcher::Run([] { throw std::runtime_error("inline failure"); }),
                 std::runtime_error);
    // An empty action is ignored: it neither throws nor enters the queue.
    MainThreadDispatcher::Run(nullptr);
    EXPECT_EQ(MainThreadDispatcher::Pending(), 0u);
}

TEST_F(Queue, AnActionAppendedDuringADrainRunsInItWithoutDeadlock) {
    MainThreadDispatcher::Capture();
    std::vector<std::string> order;
    std::thread producer([&] {
        MainThreadDispatcher::Run([&] {
            order.push_back("A");
            // Another thread appends while this action runs: the lock is not held here.
            std::thread late([&] { MainThreadDispatcher::Run([&] { order.push_back("B"); }); });
            // Joining inside the action would hang if the drain held the lock while running
            // actions, because the late thread needs it to append.
            late.join();
        });
    });
    producer.join();
    // One drain runs both, so it also takes in work that arrives while it is running.
    MainThreadDispatcher::Drain();
    EXPECT_EQ(order, (std::vector<std::string>{"A", "B"}));
}

TEST_F(Queue, AFailingActionIsLoggedOnceAndTheNextStillRuns) {
    eng::log::Capture logs;
    std::vector<std::string> order;
    std::thread producer([&] {
        MainThreadDispatcher::Run([&] { order.push_back("A"); });
        MainThreadDispatcher::Run([] { throw std::runtime_error("B failed"); });
        MainThreadDispatcher::Run([&] { order.push_back("C"); });
    });
    producer.join();
    // The actions were queued by another thread before this capture, and they are kept.
    MainThreadDispatcher::Capture();
    MainThreadDispatcher::Drain();
    EXPECT_EQ(order, (std::vector<std::string>{"A", "C"}));
    EXPECT_EQ(logs.Count("[AdsKit] 主线程回调抛异常：B failed"), 1);
    EXPECT_EQ(logs.Count("主线程回调抛异常"), 1);
}

class Threads : public KitTest {};

TEST_F(Threads, AStartCompletedOnAWorkerMakesTheKitReadyAtTheNextFrameAndLoadsFromTheMainThread) {
    sims.ads->start = eng::ads::SimStart::Worker;
    AdsKit::Initialize(nullptr, game, game, game);
    kit = AdsKit::Instance();
    sims.ads->JoinWorkers();  // the completion has been queued
    // The completion waits in the queue and has no effect until the main thread drains it: the kit
    // is not ready and no load has begun.
    EXPECT_FALSE(kit->IsSdkReady());
    EXPECT_EQ(sims.ads->loads(Format::Rewarded), 0);
    EXPECT_EQ(MainThreadDispatcher::Pending(), 1u);
    // One frame drains the queue, marks the kit ready and starts the load, so nothing touches the
    // kit from the worker.
    Frames(1);
    EXPECT_TRUE(kit->IsSdkReady());
    EXPECT_EQ(sims.ads->loads(Format::Rewarded), 1);
    EXPECT_EQ(sims.ads->lastLoadThread(Format::Rewarded), std::this_thread::get_id());
    EXPECT_TRUE(kit->IsRewardedReady());
}

TEST_F(Threads, LoadAnswersOnAWorkerArriveThroughTheQueue) {
    for (Format f : {Format::Rewarded, Format::Interstitial}) sims.ads->script(f).thread = SimThread::Worker;
    sims.ads->banner.thread = SimThread::Worker;
    AdsKit::Initialize(nullptr, game, game, game);
    kit = AdsKit::Instance();
    // After the join the load answers exist but are still queued, which is why the rewarded video
    // is not ready before the next frame.
    sims.ads->JoinWorkers();
    EXPECT_FALSE(kit->IsRewardedReady());
    Frames(1);
    EXPECT_TRUE(kit->IsRewardedReady());
    EXPECT_TRUE(sims.ads->bannerVisible());
    EXPECT_FALSE(logs.Contains("off the main thread"));
}

TEST_F(Threads, TheConsentAnswerAndTheTimeOutAtExactlySixSecondsContinueOnce) {
    auto cfg = std::make_shared<AdsConfig>();
    cfg->enableConsentFlow = true;
    // Holds the consent answer back until the test releases it from the second thread.
    sims.consent->update = eng::ads::SimConsentService::Update::Held;
    // Either side may win a round, so the race is repeated many times, each from freshly reset
    // statics.
    for (int round = 0; round < 2000; ++round) {
        ConsentKit::ResetStatics();
        MainThreadDispatcher::ResetStatics();
        MainThreadDispatcher::Capture();
        ConsentKit::Init(cfg);
        clock->Set(kStartUtc);
        int continued = 0;
        ConsentKit::RequestConsent([&] { ++continued; });
        ASSERT_TRUE(ConsentKit::pending());
        clock->Set(kStartUtc + 6);
        // The thread spins on this flag, so that it can already be running when the release and
        // the time-out check are let go together.
        std::atomic<bool> go{false};
        std::thread answer([&] {
            while (!go.load()) {
            }
            sims.consent->ReleaseUpdate(SimThread::Inline, std::string("late"));
        });
        go.store(true);
        ConsentKit::PollTimeout();
        answer.join();
        // An answer that was queued by the other thread gets its turn here. If it did not notice
        // that the time-out had already continued, the count would become 2.
        MainThreadDispatcher::Drain();
        ASSERT_EQ(continued, 1) << "round " << round;
        ASSERT_TRUE(ConsentKit::finished());
        ASSERT_FALSE(ConsentKit::pending());
    }
}

}  // namespace
}  // namespace adskit
