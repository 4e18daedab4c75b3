// Rewarded videos: every way a show can end gives exactly one completion, with its sounds, toast,
// log line, finished event and reload; the refusals; readiness events by token.
#include <gtest/gtest.h>

#include <vector>

#include "AdsKitFixture.h"

namespace adskit {
namespace {

// Plays rewarded videos on a simulated ad service and checks what the kit tells the caller, the
// game and its subscribers. A table scripts one ending per row and runs it through a single body
// that counts completions, finished events, sounds and reloads; the tests after it take refusals,
// nested requests, failed loads and readiness. A script for the first load must be in place before
// Start, and a show script before ShowRewarded. Timed results appear only as RunFor or Frames
// moves the run on.
struct Outcome {
    const char* name;
    SimShow show;
    double earnAfterClose;
    bool value;
    bool atOnce;  // the completion comes inside the show call
    int rewardSounds;
    int failSounds;
    const char* log;
};

class RewardedOutcomes : public KitTest, public ::testing::WithParamInterface<Outcome> {};

TEST_P(RewardedOutcomes, GiveOneCompletion) {
    const Outcome& o = GetParam();
    sims.ads->script(Format::Rewarded).show = o.show;
    sims.ads->script(Format::Rewarded).earnAfterClose = o.earnAfterClose;
    Start();
    ASSERT_TRUE(kit->IsRewardedReady());
    std::vector<bool> completions, finished;
    const int token = kit->SubscribeRewardedFinished([&](bool earned) { finished.push_back(earned); });
    const int loads = sims.ads->loads(Format::Rewarded);
    kit->ShowRewarded([&](bool earned) { completions.push_back(earned); });
    // Checked before any time runs: rows with atOnce have their answer when ShowRewarded returns,
    // the others must still have none.
    EXPECT_EQ(completions.size(), o.atOnce ? 1u : 0u);
    RunFor(1.4);
    // Applies only to the row whose reward comes 2 s after the close. The 1 s reward has already
    // completed by 1.4 s, and the early close carries 0 here and has its own test below.
    if (!o.atOnce && o.earnAfterClose > 1.4) {
        EXPECT_TRUE(completions.empty()) << "still waiting for a late notice";
    }
    // Brings the run to 4.4 s, past both the late wait and the 2 s reward, so a second completion
    // or finished event would be in the lists by now.
    RunFor(3);
    ASSERT_EQ(completions.size(), 1u) << "exactly one completion";
    EXPECT_EQ(completions[0], o.value);
    EXPECT_EQ(finished, std::vector<bool>{o.value});
    EXPECT_EQ(game->rewardSounds, o.rewardSounds);
    EXPECT_EQ(game->failSounds, o.failSounds);
    EXPECT_TRUE(game->toasts.empty());
    EXPECT_EQ(logs.Count(o.log), 1) << logs.All();
    // The count was read after Start, so the one extra load belongs to this show, whether it ended
    // in a reward, a failure or an exception.
    EXPECT_EQ(sims.ads->loads(Format::Rewarded), loads + 1) << "the next video loads";
    EXPECT_TRUE(kit->IsRewardedReady());
    kit->UnsubscribeRewardedFinished(token);
}

const Outcome kOutcomes[] = {
    {"EarnThenClose", SimShow::EarnThenClose, 0, true, true, 1, 0, "[AdsKit] 激励视频收口：earned=True"},
    {"CloseEarly", SimShow::CloseEarly, 0, false, false, 0, 1, "[AdsKit] 激励视频收口：earned=False"},
    {"RewardOneSecondAfterTheClose", SimShow::EarnAfterClose, 1.0, true, false, 1, 0,
     "[AdsKit] 激励视频收口：earned=True"},
    // The late notice still plays its sound, but completes nothing again.
    {"RewardTwoSecondsAfterTheClose", SimShow::EarnAfterClose, 2.0, false, false, 1, 1,
     "[AdsKit] 激励视频收口：earned=False"},
    {"FailsToShow", SimShow::FailToShow, 0, false, true, 0, 0, "[AdsKit] 激励视频展示失败："},
    {"ShowThrows", SimShow::Throw, 0, false, true, 0, 0, "[AdsKit] 激励视频展示抛异常："},
};

INSTANTIATE_TEST_SUITE_P(Kit, RewardedOutcomes, ::testing::ValuesIn(kOutcomes),
                         [](const ::testing::TestParamInfo<Outcome>& i) {
                             return std::string(i.param.name);
                         });

class Rewarded : public KitTest {};

// The checks stand at 1.4 s and 1.6 s after the show, so the wait for a late reward has to end
// between them; move both if the wait changes.
TEST_F(Rewarded, AnEarlyCloseCompletesFalseOnlyAfterTheLateWait) {
    sims.ads->script(Format::Rewarded).show = SimShow::CloseEarly;
    Start();
    std::vector<bool> completions;
    kit->ShowRewarded([&](bool e) { completions.push_back(e); });
    RunFor(1.4);
    EXPECT_TRUE(completions.empty());
    RunFor(0.2);
    EXPECT_EQ(completions, std::vector<bool>{false});
}

TEST_F(Rewarded, RefusalsCompleteAtOnce) {
    struct Case {
        const char* name;
        bool start;
        bool enableAds;
        SimLoad load;
        bool value;
        int toasts;
        int failSounds;
        const char* log;
    };
    const Case cases[] = {
        {"never initialised", false, true, SimLoad::Ad, false, 0, 0,
         "[AdsKit] 还没调用 Initialize 就调用了 ShowRewarded ⇒ 回调 false。请先在启动时 Initialize ✓"},
        {"ads switched off", true, false, SimLoad::Ad, true, 0, 0, ""},
        {"no video loaded", true, true, SimLoad::Held, false, 1, 1,
         "[AdsKit] 激励视频还没准备好 ⇒ 回调 false ✓"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // One test instance runs all three cases, so each rebuilds the fixture by hand. The first
        // TearDown undoes the set-up the framework made, and the framework's own TearDown matches
        // the last SetUp.
        TearDown();
        SetUp();
        logs.Clear();
        sims.ads->script(Format::Rewarded).load = c.load;
        auto cfg = std::make_shared<AdsKitConfig>();
        cfg->ads.enableAds = c.enableAds;
        if (c.start)
            Start(cfg);
        else
            kit = AdsKit::Instance();
        // Drops the start-up lines, so the count below sees only what the request logs.
        logs.Clear();
        std::vector<bool> completions;
        kit->ShowRewarded([&](bool e) { completions.push_back(e); });
        // With ads switched off the request counts as earned and completes true; the other two
        // cases complete false. The answer is there when the call returns, with no frame run.
        EXPECT_EQ(completions, std::vector<bool>{c.value});
        EXPECT_EQ(static_cast<int>(game->toasts.size()), c.toasts);
        if (c.toasts) {
            EXPECT_EQ(game->toasts[0], "No ads available, try again later!");
        }
        EXPECT_EQ(game->failSounds, c.failSounds);
        if (*c.log) {
            EXPECT_EQ(logs.Count(c.log), 1) << logs.All();
        }
        EXPECT_EQ(sims.ads->shows(Format::Rewarded), 0);
    }
}

TEST_F(Rewarded, ASecondRequestDuringAShowIsRefusedAndTheFirstRunsOn) {
    // A service that still reports the playing video as showable reaches the kit's own guard.
    sims.ads->script(Format::Rewarded).show = SimShow::Stay;
    sims.ads->script(Format::Rewarded).canShowAgain = true;
    Start();
    std::vector<bool> first, second;
    kit->ShowRewarded([&](bool e) { first.push_back(e); });
    ASSERT_TRUE(kit->IsRewardedReady());
    logs.Clear();
    kit->ShowRewarded([&](bool e) { second.push_back(e); });
    EXPECT_EQ(second, std::vector<bool>{false});
    EXPECT_EQ(logs.Count("[AdsKit] 上一条激励视频尚未结束 ⇒ 拒绝重入 ✓"), 1);
    EXPECT_EQ(game->toasts, std::vector<std::string>{"No ads available, try again later!"});
    EXPECT_TRUE(first.empty());
    // The reward comes before the close, so the first request completes true with no late wait.
    // This also shows that the refused request did not replace the first callback.
    sims.ads->EarnShowing();
    sims.ads->CloseShowing();
    EXPECT_EQ(first, std::vector<bool>{true});
    EXPECT_EQ(sims.ads->shows(Format::Rewarded), 1);
}

TEST_F(Rewarded, TheCallbackMayAskForTheNextVideo) {
    Start();
    std::vector<bool> completions;
    kit->ShowRewarded([&](bool e) {
        completions.push_back(e);
        // The finished request is already cleared: this one is refused only because the next
        // video has not loaded yet, never as a re-entry.
        kit->ShowRewarded([&](bool again) { completions.push_back(again); });
    });
    EXPECT_EQ(completions, (std::vector<bool>{true, false}));
    EXPECT_EQ(logs.Count("拒绝重入"), 0);
}

TEST_F(Rewarded, AFailedLoadRetriesOnceAfterFifteenSeconds) {
    sims.ads->script(Format::Rewarded).load = SimLoad::Error;
    Start();
    EXPECT_EQ(sims.ads->loads(Format::Rewarded), 1);
    EXPECT_EQ(logs.Count("[AdsKit] 激励视频加载失败：No fill."), 1);
    RunFor(14.9);
    EXPECT_EQ(sims.ads->loads(Format::Rewarded), 1);
    RunFor(0.2);
    EXPECT_EQ(sims.ads->loads(Format::Rewarded), 2);
    // The second load has already failed under the old script at about 15 s, so this one takes
    // effect at the third load, about 30 s in. The run stops at 30.2 s, which leaves the reload
    // queued by that answer still pending.
    sims.ads->script(Format::Rewarded).load = SimLoad::Neither;
    RunFor(15.1);
    EXPECT_EQ(logs.Count("[AdsKit] 激励视频加载回调：ad 与 error 同时为 null ✗"), 1);
    // Two answers in a row while a reload is pending queue no second one.
    EXPECT_TRUE(kit->HasTimer("ReloadRewarded"));
}

TEST_F(Rewarded, AnAnswerArrivingWhileAnAdIsHeldReplacesIt) {
    sims.ads->script(Format::Rewarded).load = SimLoad::Held;
    sims.ads->script(Format::Rewarded).show = SimShow::FailToShow;
    Start();
    sims.ads->ReleaseLoads(Format::Rewarded);  // the first load answers
    ASSERT_TRUE(kit->IsRewardedReady());
    kit->ShowRewarded(nullptr);  // fails: a second load is in flight
    sims.ads->script(Format::Rewarded).show = SimShow::EarnThenClose;
    sims.ads->ReleaseLoads(Format::Rewarded);
    EXPECT_EQ(sims.ads->alive(), adstest::Held());
}

TEST_F(Rewarded, ReadinessIsHeardByTokenAndOnlyOnChange) {
    sims.ads->script(Format::Rewarded).load = SimLoad::Held;
    Start();
    std::vector<bool> heard, other;
    const int token = kit->SubscribeRewardedReadyChanged([&](bool r) { heard.push_back(r); });
    const int otherToken = kit->SubscribeRewardedReadyChanged([&](bool r) {
        other.push_back(r);
        // A subscriber leaving while the event is raised does not disturb the others.
        kit->UnsubscribeRewardedReadyChanged(token);
    });
    Frames(2);
    // Starting out not ready is no change, so nothing is raised before the first load answers.
    EXPECT_TRUE(heard.empty());
    sims.ads->ReleaseLoads(Format::Rewarded);
    Frames(2);
    EXPECT_EQ(heard, std::vector<bool>{true});
    EXPECT_EQ(other, std::vector<bool>{true});
    kit->ShowRewarded(nullptr);  // earned and closed; the next load is held
    Frames(2);
    EXPECT_EQ(heard, std::vector<bool>{true}) << "unsubscribed";
    // The second event runs the handler's unsubscribe again with a token already given up, which
    // has to be harmless. The held reload is what lets readiness fall to false.
    EXPECT_EQ(other, (std::vector<bool>{true, false}));
    kit->UnsubscribeRewardedReadyChanged(otherToken);
}

}  // namespace
}  // namespace adskit
