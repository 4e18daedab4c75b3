// The reward effects: credits applied when given, the look and callback 0.75 s later, icon counts,
// the fish-flight limiter and the rising-text throttle.
#include <gtest/gtest.h>

#include "data/state/CurrencyManager.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Time.h"
#include "harbour/ground/FxManager.h"

namespace {

// Runs an FxManager in a freshly reset engine and checks what it does at once against what it does
// as time passes. Requests go in through the fixture's one component, and the tests then read its
// open counters, queue and map directly. Time moves only when a test steps the engine, so requests
// made between two steps share a frame, and the order of request, check and step is part of each
// test. Credits land in CurrencyManager's static state, which outlives a test and is therefore
// reset before and after.
class FxManagerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        eng::Engine::Reset();
        eng::log::SetEcho(false);
        CurrencyManager::ResetStaticsForPlayMode();
        fx = eng::Object::Create("FxManager")->AddComponent<FxManager>();
        eng::Engine::Step(1.0 / 60);
    }
    void TearDown() override {
        eng::Engine::Reset();
        CurrencyManager::ResetStaticsForPlayMode();
    }
    // No frame passes between the n requests, so together they meet one frame's limit of eight
    // starts.
    void Fish(int n) {
        for (int i = 0; i < n; ++i)
            fx->FxGatherFish("Sprites/Icons/fish", eng::BigNumber(1), {0, 0, 0}, {1, 1, 0},
                             FxManager::E_FXType::Fly);
    }
    FxManager* fx = nullptr;
};

TEST_F(FxManagerTest, IconCountsTruncateAndCap) {
    struct Case {
        double amount;
        int cap;
        int icons;
    };
    // The fraction is cut off before the cap applies: 2.9 gives 2 and 10 under a cap of 6 gives 6.
    // There is no minimum of one icon, so 0.5 shows none, and a negative amount counts as 0.
    const Case cases[] = {{1234, 3, 3}, {2.9, 3, 2}, {2.7, 3, 2}, {0.5, 3, 0}, {0, 3, 0},
                          {-4, 3, 0},   {10, 6, 6},  {2.5, 6, 2}, {6, 6, 6},   {5.99, 6, 5}};
    for (const Case& c : cases)
        EXPECT_EQ(FxManager::IconCount(eng::BigNumber(c.amount), c.cap), c.icons) << c.amount;
}

TEST_F(FxManagerTest, CoinsAreCreditedAtOnceAndTheCallbackWaitsThreeQuartersOfASecond) {
    const double before = CurrencyManager::saveUserCurrency.Coins.ToDouble();
    int called = 0;
    fx->FxGetCurrency(CfgGameData::E_Currency::Coin, eng::BigNumber(1234), {0, 0, 0},
                      FxManager::E_FXType::Fly, [&] { ++called; });
    // Nothing is left pending for a quit or a kill to lose.
    EXPECT_DOUBLE_EQ(CurrencyManager::saveUserCurrency.Coins.ToDouble() - before, 1234);
    // The checks at 0.7 s and 0.8 s bracket the 0.75 s delay, and the extra second shows that the
    // callback does not repeat.
    eng::Engine::Run(0.7);
    EXPECT_EQ(called, 0);
    eng::Engine::Run(0.1);
    EXPECT_EQ(called, 1);
    eng::Engine::Run(1.0);
    EXPECT_EQ(called, 1);
}

TEST_F(FxManagerTest, CurrenciesWithoutACreditStillRunTheCallback) {
    const double before = CurrencyManager::saveUserCurrency.Coins.ToDouble();
    int called = 0;
    for (auto c : {CfgGameData::E_Currency::QuestCup, CfgGameData::E_Currency::MysticScore,
                   CfgGameData::E_Currency::AD})
        fx->FxGetCurrency(c, eng::BigNumber(5), {0, 0, 0}, FxManager::E_FXType::Burst, [&] { ++called; });
    eng::Engine::Run(0.8);
    EXPECT_EQ(called, 3);
    EXPECT_DOUBLE_EQ(CurrencyManager::saveUserCurrency.Coins.ToDouble(), before);
}

TEST_F(FxManagerTest, AtMostEightFishFlightsStartInOneFrameAndTheRestWait) {
    Fish(9);
    EXPECT_EQ(fx->flyingGatherFxCount, 8);
    EXPECT_EQ(fx->gatherFxQueue.size(), 1u);
    // A new frame brings a new allowance of starts. The first eight are still airborne, so the
    // count rises to 9.
    eng::Engine::Step(1.0 / 60);
    EXPECT_EQ(fx->flyingGatherFxCount, 9);
    EXPECT_TRUE(fx->gatherFxQueue.empty());
}

TEST_F(FxManagerTest, NoMoreThanTwentyFourAirborneAndOldRequestsAreDroppedUncounted) {
    // Eight a frame is the most that can start at once, so it takes three frames to reach 24 with
    // nothing left waiting.
    for (int frame = 0; frame < 3; ++frame) {
        Fish(8);
        eng::Engine::Step(1.0 / 60);
    }
    EXPECT_EQ(fx->flyingGatherFxCount, 24);
    Fish(1);
    EXPECT_EQ(fx->gatherFxQueue.size(), 1u);
    // The frame's own allowance is unused here, so only the airborne limit can be holding the
    // request back.
    eng::Engine::Step(1.0 / 60);
    EXPECT_EQ(fx->gatherFxQueue.size(), 1u);  // still 24 airborne
    // Past the airborne life the slots free, but the waiting request is too old to start.
    eng::Engine::Step(1.3);
    EXPECT_EQ(fx->flyingGatherFxCount, 0);
    EXPECT_TRUE(fx->gatherFxQueue.empty());
    EXPECT_EQ(fx->droppedGatherFxCount, 0);
}

TEST_F(FxManagerTest, AFullQueueDropsAndCountsWithOneLogLineInThreeSeconds) {
    eng::log::Capture log;
    for (int frame = 0; frame < 3; ++frame) {
        Fish(8);
        eng::Engine::Step(1.0 / 60);
    }
    // With 24 airborne none of these can start: the queue fills to its limit and exactly the last
    // two are dropped.
    Fish(FxManager::MaxQueuedGatherFx + 2);
    EXPECT_EQ(fx->gatherFxQueue.size(), static_cast<size_t>(FxManager::MaxQueuedGatherFx));
    EXPECT_EQ(fx->droppedGatherFxCount, 2);
    EXPECT_EQ(log.Count("fish flights dropped"), 1);
}

TEST_F(FxManagerTest, DisablingEmptiesTheLimiter) {
    // Eight fly and four wait, so both containers hold something to clear.
    Fish(12);
    fx->gameObject()->SetActive(false);
    EXPECT_TRUE(fx->gatherFxQueue.empty());
    EXPECT_TRUE(fx->gatherFxAliveUntil.empty());
    EXPECT_EQ(fx->flyingGatherFxCount, 0);
}

TEST_F(FxManagerTest, TextKeysRoundHalvesToEven) {
    struct Case {
        float x;
        int key;
    };
    // Keys are tenths: 0.25 becomes 2.5 and rounds to the even 2, while 0.35 becomes 3.5 and
    // rounds to 4. The latter needs single precision, since 0.35f times ten in double is a hair
    // under 3.5.
    const Case cases[] = {{1.04f, 10}, {0.96f, 10}, {1.06f, 11}, {0.25f, 2}, {0.35f, 4}, {-0.25f, -2}};
    for (const Case& c : cases) EXPECT_EQ(FxManager::TextJumpKey("a", {c.x, 0, 0})._posX, c.key) << c.x;
}

TEST_F(FxManagerTest, TheSameTextAtTheSameTenthIsThrottled) {
    // Asking also records: an answer of false marks the key as just shown, which is why 0.96, with
    // the same key 10, is refused next.
    EXPECT_FALSE(fx->IsTextJumpThrottled("coin", {1.04f, 2.0f, 0}));
    EXPECT_TRUE(fx->IsTextJumpThrottled("coin", {0.96f, 2.0f, 0}));
    EXPECT_FALSE(fx->IsTextJumpThrottled("coin", {1.06f, 2.0f, 0}));
    EXPECT_FALSE(fx->IsTextJumpThrottled("ruby", {1.04f, 2.0f, 0}));
    eng::Engine::Step(0.1);
    EXPECT_FALSE(fx->IsTextJumpThrottled("coin", {1.04f, 2.0f, 0}));
}

TEST_F(FxManagerTest, TheThrottleMapIsPrunedOnlyWhenANewKeyArrivesAtTheLimit) {
    // Whole x positions give the keys 0, 10, 20 and so on, hence 256 separate entries at one
    // moment.
    for (int i = 0; i < 256; ++i) fx->IsTextJumpThrottled("coin", {static_cast<float>(i), 0, 0});
    EXPECT_EQ(fx->textJumpLastTime.size(), 256u);
    eng::Engine::Step(0.1);
    // A known key does not prune.
    fx->IsTextJumpThrottled("coin", {0, 0, 0});
    EXPECT_EQ(fx->textJumpLastTime.size(), 256u);
    // The step let all 256 entries expire and the call above renewed one, so 255 go when this new
    // key finds the map full.
    fx->IsTextJumpThrottled("coin", {0, 5, 0});
    EXPECT_EQ(fx->textJumpLastTime.size(), 2u);  // the fresh (0, 0) key stays, the new one joins
}

}  // namespace
