// Interstitial requests through every step that can end them, the daily cap by local day, and the
// start-up quiet time and cooldown over a seeded run.
#include <gtest/gtest.h>

#include <functional>

#include "AdsKitFixture.h"
#include "support/TempDir.h"

namespace adskit {
namespace {

enum class Next { Zero, Unchanged, Seeded, Cooldown };

struct Row {
    const char* name;
    // Changes to the configuration before the start.
    std::function<void(AdsConfig&)> configure;
    // The situation just before the request; the fixture has started the kit, loaded the
    // interstitial and seeded the start-up quiet time into the past.
    std::function<void(KitTest&)> arrange;
    bool shown;
    const char* log;  // a fragment the request logs, or empty
    Next next;
    int draw = -1;        // the chance draw (0..99) when it is fixed
    int drawsTaken = -1;  // draws the request takes, when counted
    bool seeded = true;   // false: the request is the first of the run
    bool start = true;    // false: the kit is never initialised
};

class InterstitialSteps : public KitTest, public ::testing::WithParamInterface<Row> {};

TEST_P(InterstitialSteps, EndTheRequestOrShow) {
    const Row& row = GetParam();
    auto cfg = std::make_shared<AdsKitConfig>();
    if (row.configure) row.configure(cfg->ads);
    sims.ads->script(Format::AppOpen).show = SimShow::Stay;
    if (row.start) {
        Start(cfg);
    } else {
        kit = AdsKit::Instance();
    }
    if (row.seeded && kit->IsSdkReady()) {
        kit->ShowInterstitial();  // seeds the quiet time
        ASSERT_GT(kit->NextInterstitialTime(), 0);
        clock->Advance(300);
    }
    if (row.arrange) row.arrange(*this);
    const double before = kit->NextInterstitialTime();
    const int shows = sims.ads->shows(Format::Interstitial);
    const double now = static_cast<double>(eng::WallClock::UtcNow());
    std::shared_ptr<FixedDraws> draws;
    if (row.draw >= 0) {
        draws = std::make_shared<FixedDraws>(row.draw);
        eng::Random::SetSource(draws);
    }
    logs.Clear();
    kit->ShowInterstitial();
    EXPECT_EQ(sims.ads->shows(Format::Interstitial) - shows, row.shown ? 1 : 0);
    if (*row.log) {
        EXPECT_EQ(logs.Count(row.log), 1) << logs.All();
    } else {
        EXPECT_FALSE(logs.Contains("[AdsKit]")) << logs.All();
    }
    const double next = kit->NextInterstitialTime();
    switch (row.next) {
        case Next::Zero:
            EXPECT_EQ(next, 0);
            break;
        case Next::Unchanged:
            EXPECT_EQ(next, before);
            break;
        case Next::Seeded:
            EXPECT_GE(next, now + 180);
            EXPECT_LT(next, now + 300);
            break;
        case Next::Cooldown:
            EXPECT_GE(next, now + 120);
            EXPECT_LT(next, now + 360);
            break;
    }
    if (draws && row.drawsTaken >= 0) {
        EXPECT_EQ(draws->draws, row.drawsTaken);
    }
}

void RewardedFinishedAgo(KitTest& t, double seconds) {
    bool done = false;
    t.kit->ShowRewarded([&](bool) { done = true; });
    ASSERT_TRUE(done);
    eng::Time::AddRealTime(seconds);
}

const Row kRows[] = {
    {"NeverInitialised", nullptr, nullptr, false, "", Next::Zero, -1, -1, false, false},
    {"AdsSwitchedOff", [](AdsConfig& c) { c.enableAds = false; }, nullptr, false, "", Next::Zero, -1, -1,
     false},
    {"AdsRemoved", nullptr, [](KitTest& t) { t.game->removed = true; }, false, "", Next::Unchanged},
    {"AppOpenOnScreen",
     [](AdsConfig& c) {
         c.enableAppOpen = true;
         c.androidAppOpenAdUnitId = "sim-app-open";
     },
     [](KitTest& t) {
         t.RunFor(2.1);  // the start-up app-open ad comes 2 s after its load and stays up
         ASSERT_TRUE(t.kit->AppOpenShowing());
     },
     false, "", Next::Unchanged},
    {"GateRefuses", nullptr, [](KitTest& t) { t.game->allowInterstitial = false; }, false, "",
     Next::Unchanged},
    {"DailyCapHit", nullptr,
     [](KitTest&) {
         eng::Stores::Plain().SetString(AdsKit::InterstitialDayKey, "20270310");
         eng::Stores::Plain().SetInt(AdsKit::InterstitialCountKey, 25);
     },
     false, "", Next::Unchanged},
    {"FiftyNineSecondsAfterARewardedVideo", nullptr, [](KitTest& t) { RewardedFinishedAgo(t, 59); }, false,
     "", Next::Unchanged},
    {"SixtySecondsAfterARewardedVideo", nullptr, [](KitTest& t) { RewardedFinishedAgo(t, 60); }, true, "",
     Next::Cooldown},
    {"BeforeTheSeededTime", nullptr, nullptr, false, "", Next::Seeded, -1, -1, false},
    {"NotLoaded", nullptr,
     [](KitTest& t) {
         t.sims.ads->script(Format::Interstitial).load = SimLoad::Held;
         t.kit->ShowInterstitial();  // shows the loaded one; the next is held
         t.clock->Advance(400);
     },
     false, "[AdsKit] 插屏还没准备好 ⇒ 本次跳过 ✓", Next::Unchanged},
    {"ChanceZero", [](AdsConfig& c) { c.interstitialShowChancePercent = 0; }, nullptr, false, "",
     Next::Unchanged, 10, 0},
    {"ChanceFiftyDrawBelow", [](AdsConfig& c) { c.interstitialShowChancePercent = 50; }, nullptr, true, "",
     Next::Cooldown, 49, 2},
    {"ChanceFiftyDrawAt", [](AdsConfig& c) { c.interstitialShowChancePercent = 50; }, nullptr, false, "",
     Next::Unchanged, 50, 1},
    {"ChanceHundredWithoutADraw", nullptr, nullptr, true, "", Next::Cooldown, 10, 1},
    // The show is attempted and throws: the cooldown already runs, nothing is counted.
    {"ShowThrows", nullptr,
     [](KitTest& t) { t.sims.ads->script(Format::Interstitial).show = SimShow::Throw; }, true,
     "[AdsKit] 插屏展示抛异常：", Next::Cooldown},
};

INSTANTIATE_TEST_SUITE_P(Kit, InterstitialSteps, ::testing::ValuesIn(kRows),
                         [](const ::testing::TestParamInfo<Row>& i) { return std::string(i.param.name); });

// The "service not started" row needs a start that never completes.
class InterstitialNotStarted : public KitTest {};
TEST_F(InterstitialNotStarted, NothingBeforeTheServiceHasStarted) {
    sims.ads->start = eng::ads::SimStart::Never;
    Start();
    EXPECT_FALSE(kit->IsSdkReady());
    kit->ShowInterstitial();
    EXPECT_EQ(sims.ads->shows(Format::Interstitial), 0);
    EXPECT_EQ(kit->NextInterstitialTime(), 0);
    EXPECT_EQ(sims.ads->loads(Format::Interstitial), 0);
}

class InterstitialPacing : public KitTest {};

TEST_F(InterstitialPacing, QuietTimeAndCooldownStayInTheirRangesOverASeededRun) {
    auto cfg = std::make_shared<AdsKitConfig>();
    cfg->ads.interstitialDailyCap = 0;
    Start(cfg);
    kit->ShowInterstitial();
    const double first = kit->NextInterstitialTime() - static_cast<double>(eng::WallClock::UtcNow());
    EXPECT_GE(first, 180);
    EXPECT_LT(first, 300);
    int shown = 0;
    double lowest = 1e9, highest = 0;
    for (int i = 0; i < 400; ++i) {
        clock->Advance(kit->NextInterstitialTime() - static_cast<double>(eng::WallClock::UtcNow()));
        const double now = static_cast<double>(eng::WallClock::UtcNow());
        kit->ShowInterstitial();
        const double pause = kit->NextInterstitialTime() - now;
        lowest = std::min(lowest, pause);
        highest = std::max(highest, pause);
        ++shown;
    }
    EXPECT_EQ(sims.ads->shows(Format::Interstitial), shown);
    EXPECT_GE(lowest, 120);
    EXPECT_LT(highest, 360);
    EXPECT_LT(lowest, 130) << "the whole range is drawn";
    EXPECT_GT(highest, 350);
}

TEST_F(InterstitialPacing, ABadAssetsReversedRangesDrawTheirLowerEnd) {
    auto cfg = std::make_shared<AdsKitConfig>();
    cfg->ads.interstitialStartDelayMinSeconds = 200;
    cfg->ads.interstitialStartDelayMaxSeconds = 100;
    Start(cfg);
    const double now = static_cast<double>(eng::WallClock::UtcNow());
    kit->ShowInterstitial();
    EXPECT_EQ(kit->NextInterstitialTime(), now + 200);
}

class DailyCap : public KitTest {
  protected:
    void SetUp() override {
        KitTest::SetUp();
        ASSERT_TRUE(eng::Stores::Open(dir.path()));
    }
    void TearDown() override {
        KitTest::TearDown();
        eng::Stores::Close();
    }
    // The count as the store file holds it.
    int CountOnDisk() const {
        eng::Prefs reread;
        EXPECT_TRUE(reread.Open(dir.File("prefs.db")));
        return reread.GetInt(AdsKit::InterstitialCountKey, 0);
    }
    TempDir dir;
    void ShowOne() {
        clock->Advance(400);
        kit->ShowInterstitial();
    }
    int Count() const { return eng::Stores::Plain().GetInt(AdsKit::InterstitialCountKey, 0); }
    std::string Day() const { return eng::Stores::Plain().GetString(AdsKit::InterstitialDayKey, ""); }
};

TEST_F(DailyCap, TheTwentyFifthOfALocalDayIsTheLastAndTheCountRestartsWithTheDate) {
    // From 18:00 local time (UTC+2) on 10 March: a day's count, then past local midnight.
    clock->Set(kStartUtc + 4 * 3600);
    clock->SetZoneOffset(2 * 3600);
    Start();
    kit->ShowInterstitial();  // seeds
    for (int i = 1; i <= 25; ++i) {
        ShowOne();
        ASSERT_EQ(sims.ads->shows(Format::Interstitial), i);
        EXPECT_EQ(Count(), i);
        EXPECT_EQ(CountOnDisk(), i) << "in the store file after each show";
        EXPECT_EQ(Day(), "20270310");
    }
    ShowOne();
    EXPECT_EQ(sims.ads->shows(Format::Interstitial), 25) << "the 26th of the day is refused";
    // Local midnight passes (UTC is still 10 March).
    clock->Advance(4 * 3600);
    ASSERT_EQ(eng::WallClock::LocalParts(eng::WallClock::Now()).day, 11);
    ShowOne();
    EXPECT_EQ(sims.ads->shows(Format::Interstitial), 26);
    EXPECT_EQ(Day(), "20270311");
    EXPECT_EQ(Count(), 1);
    // The device's date moved on two days: another day, another count.
    clock->Advance(2 * 86400);
    ShowOne();
    EXPECT_EQ(sims.ads->shows(Format::Interstitial), 27);
    EXPECT_EQ(Day(), "20270313");
    EXPECT_EQ(Count(), 1);
}

TEST_F(DailyCap, CapZeroStoresNothing) {
    auto cfg = std::make_shared<AdsKitConfig>();
    cfg->ads.interstitialDailyCap = 0;
    Start(cfg);
    kit->ShowInterstitial();
    for (int i = 0; i < 30; ++i) ShowOne();
    EXPECT_EQ(sims.ads->shows(Format::Interstitial), 30);
    EXPECT_FALSE(eng::Stores::Plain().HasKey(AdsKit::InterstitialDayKey));
    EXPECT_FALSE(eng::Stores::Plain().HasKey(AdsKit::InterstitialCountKey));
}

}  // namespace
}  // namespace adskit
