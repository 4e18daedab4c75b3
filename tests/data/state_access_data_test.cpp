// Single stored flags and timers: their keys, what an unwritten value reads as, the booster.
#include "tests/data/StateFixture.h"

using namespace statefixture;
using A = GameData::E_Activity;

namespace {
// Drives AccessData's setters and getters on the state that StateTest prepares, and compares the
// results with literal values, with the raw entries of the secure store and with
// staterecord::Now(). Exact comparisons with a stored now rely on the fixture's clock standing
// still within a test.
class AccessDataTest : public StateTest {};
}  // namespace

TEST_F(AccessDataTest, ANewGameReadsNeutralValues) {
    const double now = staterecord::Now();
    EXPECT_FALSE(AccessData::IsGuideDone());
    EXPECT_FALSE(AccessData::IsSpeedX2()) << "an unwritten booster end reads as now, which is not ahead";
    EXPECT_FLOAT_EQ(AccessData::GetBuffValue(A::Booster), 1000.f);
    auto tech = AccessData::GetUnlockedTechLevel(CfgGameData::E_TechType::FarmCount);
    // Fatal, as the next line dereferences the pointer. A kind that has rows but no progress gives
    // level 0, a kind without rows gives null.
    ASSERT_NE(tech, nullptr);
    EXPECT_EQ(tech->level(), 0);
    EXPECT_EQ(AccessData::GetUnlockedTechLevel(CfgGameData::E_TechType::SellFish), nullptr)
        << "no rows of that kind";
    EXPECT_DOUBLE_EQ(AccessData::GetParkingPlaceADEndTime(), 0);
    EXPECT_DOUBLE_EQ(AccessData::GetTimeAppearBonus(), now);
    // The leave time was never written: it reads as now (never as 0, which would mean decades away).
    EXPECT_DOUBLE_EQ(AccessData::GetActionTime(A::OfflineEarning, 12345), now);
    EXPECT_FALSE(AccessData::IsAdsRemoved());
}

TEST_F(AccessDataTest, KeysEndInTheFixedNamesOfTheirValues) {
    AccessData::SetActionTime(A::Booster, 5);
    AccessData::SetUnlockedTechLevel(CfgGameData::E_TechType::FarmCount, 3);
    AccessData::SetGuideStep(TalkGameData::E_TalkGroup::GuideDown, 1);
    AccessData::SetBuffValue(A::OfflineEarning, 1500);
    // Reads the store directly, so a renamed key fails here even if getter and setter still agree.
    auto& s = eng::Stores::Secure();
    EXPECT_DOUBLE_EQ(s.GetDouble("time_Booster"), 5);
    EXPECT_EQ(s.GetInt("unlocked_FarmCount"), 3);
    EXPECT_EQ(s.GetInt("save_guide_GuideDown"), 1);
    EXPECT_FLOAT_EQ(s.GetFloat("buff_OfflineEarning"), 1500.f);
    EXPECT_TRUE(AccessData::IsGuideDone());
    AccessData::SetActionTime(static_cast<A>(33), 7);  // no name: the number stands in
    EXPECT_DOUBLE_EQ(s.GetDouble("time_33"), 7);
}

TEST_F(AccessDataTest, ReadingTheBoosterEndRefreshesItsFactor) {
    const double now = staterecord::Now();
    struct Case {
        double ahead;
        bool running;
        float factor;
    };
    // Running needs an end later than now; the factor of 2000 needs at least 900 seconds ahead. So
    // 899 runs at 1000, and the order of cases makes the factor fall and rise again.
    for (const Case& c : {Case{1000, true, 2000.f}, Case{899, true, 1000.f}, Case{900, true, 2000.f},
                          Case{0, false, 1000.f}, Case{-10, false, 1000.f}}) {
        SCOPED_TRACE(c.ahead);
        AccessData::SetActionTime(A::Booster, now + c.ahead);
        EXPECT_EQ(AccessData::IsSpeedX2(), c.running);
        EXPECT_FLOAT_EQ(AccessData::GetBuffValue(A::Booster), c.factor);
    }
}

TEST_F(AccessDataTest, TimersMoveWithTheLocalClock) {
    const double now = staterecord::Now();
    // Half of the coming jump: after 3600 seconds the end lies 1800 in the past.
    AccessData::SetActionTime(A::Booster, now + 1800);
    EXPECT_TRUE(AccessData::IsSpeedX2());
    clock->SetZoneOffset(3600);  // the device moves one zone east: its local clock jumps an hour
    EXPECT_FALSE(AccessData::IsSpeedX2());
    EXPECT_DOUBLE_EQ(staterecord::Now(), now + 3600);
}
