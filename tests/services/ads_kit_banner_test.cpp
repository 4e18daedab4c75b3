// The banner's size, height and position rules, its show, hide and retry, and app-open ads.
#include <gtest/gtest.h>

#include "AdsKitFixture.h"

namespace adskit {
namespace {

using eng::ads::BannerPosition;
using eng::ads::SimQuery;

// The width is px x 160 / dpi. 721 px at 320 dpi is 360.5 and goes down to the even 360, while 723
// px is 361.5 and goes up to 362. One pixel gives 0.5, which would round to 0, yet 1 is expected,
// so a real width never vanishes. A dpi of zero or less gives 0.
TEST(BannerRules, AdaptiveWidthRoundsHalvesToEven) {
    struct Case {
        int widthPx;
        float dpi;
        int dp;
    };
    for (Case c : {Case{1080, 420, 411}, Case{721, 320, 360}, Case{723, 320, 362}, Case{1080, 0, 0},
                   Case{1080, -5, 0}, Case{1, 320, 1}}) {
        EXPECT_EQ(AdsKit::AdaptiveWidthDp(c.widthPx, c.dpi), c.dp) << c.widthPx << " px at " << c.dpi;
    }
}

// Letter case does not matter, as "top" and "TOPRIGHT" show. An unknown name such as "middle"
// falls back to Bottom and must log exactly one warning that quotes it.
TEST(BannerRules, PositionNamesInAnyCase) {
    eng::log::SetEcho(false);
    struct Case {
        const char* text;
        BannerPosition position;
        bool warns;
    };
    for (Case c : {Case{"Bottom", BannerPosition::Bottom, false}, Case{"top", BannerPosition::Top, false},
                   Case{"TOPRIGHT", BannerPosition::TopRight, false},
                   Case{"bottomLeft", BannerPosition::BottomLeft, false},
                   Case{"center", BannerPosition::Center, false}, Case{"", BannerPosition::Bottom, false},
                   Case{"middle", BannerPosition::Bottom, true}}) {
        // A new capture for each case keeps an earlier case's warning out of the count.
        eng::log::Capture logs;
        EXPECT_EQ(AdsKit::ParseBannerPosition(c.text), c.position) << c.text;
        EXPECT_EQ(logs.Count(std::string("[AdsKit] 配置里的 bannerPosition 无法识别（") + c.text +
                             "）⇒ 用 Bottom ✓"),
                  c.warns ? 1 : 0)
            << c.text;
    }
}

class Banner : public KitTest {};

TEST_F(Banner, HeightFromTheViewElseFromDensityAndTheAdaptiveHeight) {
    // In each row, adaptive scripts the answer to the adaptive size query and view says whether a
    // banner view exists. Only then do height and heightPx matter, as they script what that view
    // answers about itself.
    struct Case {
        const char* name;
        int widthPx;
        float dpi;
        SimQuery adaptive;
        bool view;
        SimQuery height;
        int heightPx;
        int expected;
    };
    // Without a usable answer from a view, the height is dp x dpi / 160: 56 x 420 / 160 = 147, and
    // the 50 dp fallback gives 131.25, so 131. At dpi 0 a density of 2.75 stands in, and 137.5
    // becomes 138. A view that answers 0, throws or lacks the query counts as no answer.
    const Case cases[] = {
        {"1080 px at 420 dpi, adaptive 56 dp", 1080, 420, SimQuery::Value, false, SimQuery::Absent, 0, 147},
        {"no adaptive size: the 50 dp fallback", 1080, 420, SimQuery::Absent, false, SimQuery::Absent, 0,
         131},
        {"a throwing adaptive size", 1080, 420, SimQuery::Throw, false, SimQuery::Absent, 0, 131},
        {"dpi 0 reserves 2.75 x 50", 1080, 0, SimQuery::Value, false, SimQuery::Absent, 0, 138},
        {"the view's own height", 1080, 420, SimQuery::Value, true, SimQuery::Value, 150, 150},
        {"a view answering 0", 1080, 420, SimQuery::Value, true, SimQuery::Value, 0, 147},
        {"a throwing view query", 1080, 420, SimQuery::Value, true, SimQuery::Throw, 0, 147},
        {"a view without the query", 1080, 420, SimQuery::Value, true, SimQuery::Absent, 0, 147},
    };
    // A held load neither completes nor fails, so no retry can bring a banner back in the middle
    // of the table.
    sims.ads->banner.load = SimLoad::Held;
    Start();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        eng::ads::Platform::SetScreen({c.widthPx, c.dpi});
        sims.ads->banner.adaptive = c.adaptive;
        sims.ads->banner.height = c.height;
        sims.ads->banner.heightPx = c.heightPx;
        // Start and the previous row may have left a view behind. Dropping it makes the rows
        // without a view work from density, and lets the others build theirs under the answers
        // just scripted.
        kit->DestroyBanner();
        if (c.view) kit->ShowBanner();
        EXPECT_EQ(kit->BannerHeightNow(), c.expected);
    }
}

// Start alone brings up the banner, so the first checks read the request it made: 411 dp is 1080
// px at 420 dpi, rounded.
TEST_F(Banner, SizeIsAdaptiveUnlessTurnedOffOrUnavailable) {
    sims.ads->banner.load = SimLoad::Held;
    Start();
    EXPECT_EQ(sims.ads->lastBannerSize().widthDp, 411);
    EXPECT_EQ(sims.ads->lastBannerSize().heightDp, 56);
    EXPECT_TRUE(sims.ads->lastBannerSize().adaptive);
    EXPECT_EQ(sims.ads->lastBannerPosition(), BannerPosition::Bottom);
    EXPECT_EQ(sims.ads->lastUnitId(Format::Banner), "sim-banner-android-0001");
    // The banner on screen is not touched. BannerSize() is called directly, asks the platform
    // again, and must turn the exception into the fixed 50 dp size and one log line.
    sims.ads->banner.adaptive = SimQuery::Throw;
    const eng::ads::AdSize fallback = kit->BannerSize();
    EXPECT_FALSE(fallback.adaptive);
    EXPECT_EQ(fallback.heightDp, 50);
    EXPECT_EQ(
        logs.Count(
            "[AdsKit] 自适应 banner 尺寸不可用 ⇒ 回退固定尺寸：Adaptive banner sizes are not available."),
        1);
}

// Follows one view through show, hide, late load and show again. The reserved height depends on
// whether the banner is wanted, not on whether it has loaded: 138 before the load, 0 once hidden,
// 138 again when shown.
TEST_F(Banner, ShownOnceAtStartHiddenDuringItsLoadStaysHiddenAndShowsAtOnceNextTime) {
    sims.ads->banner.load = SimLoad::Held;
    // Set before Start, because the banner is requested during Start. With dpi 0 the expected
    // height is 2.75 x 50 = 137.5, rounded to 138.
    eng::ads::Platform::SetScreen({1080, 0});
    Start();
    EXPECT_TRUE(kit->BannerWanted());
    EXPECT_EQ(kit->BannerHeightPx(), 138) << "space reserved before the load";
    kit->HideBanner();
    EXPECT_EQ(kit->BannerHeightPx(), 0);
    // The load finishes after the hide, so its callback must not make the view visible.
    sims.ads->ReleaseLoads(Format::Banner);
    EXPECT_EQ(logs.Count("[AdsKit] banner 加载完成 ✓"), 1);
    EXPECT_FALSE(sims.ads->bannerVisible()) << "loaded while hidden";
    kit->ShowBanner();
    EXPECT_TRUE(sims.ads->bannerVisible());
    EXPECT_EQ(sims.ads->loads(Format::Banner), 1) << "the view is reused";
    EXPECT_EQ(kit->BannerHeightPx(), 138);
}

TEST_F(Banner, AFailedLoadRetriesOnlyWhileWantedAndHideOrDestroyCancelTheRetry) {
    struct Case {
        const char* name;
        int after;  // 0: nothing, 1: HideBanner, 2: DestroyBanner, before the retry is due
        int loads;
    };
    for (Case c :
         {Case{"wanted", 0, 2}, Case{"hidden while waiting", 1, 1}, Case{"destroyed while waiting", 2, 1}}) {
        SCOPED_TRACE(c.name);
        // Each case needs a kit that has not started yet, so the fixture is cycled by hand;
        // gtest's own SetUp and TearDown pair up with the first and last of these calls. The log
        // capture is a member that SetUp does not renew, so it is cleared as well, or the failure
        // line would be counted again from the case before.
        TearDown();
        SetUp();
        logs.Clear();
        sims.ads->banner.load = SimLoad::Error;
        Start();
        EXPECT_EQ(logs.Count("[AdsKit] banner 加载失败：No fill."), 1);
        EXPECT_EQ(kit->HeldAdCount(), 2) << "the failed view is gone";
        EXPECT_TRUE(kit->HasTimer("ShowBanner"));
        if (c.after == 1) kit->HideBanner();
        if (c.after == 2) kit->DestroyBanner();
        // The retry is due ten seconds after the failure. The first run stops just short of that
        // and the second passes it, so the load count shows both that the retry waits and whether
        // it was cancelled.
        RunFor(9.9);
        EXPECT_EQ(sims.ads->loads(Format::Banner), 1);
        RunFor(0.2);
        EXPECT_EQ(sims.ads->loads(Format::Banner), c.loads);
    }
    // A banner that fails while nobody wants it is not retried.
    kit->HideBanner();
    RunFor(20);
    EXPECT_FALSE(kit->HasTimer("ShowBanner"));
}

// The two refusals are lifted one after the other, so each is seen to block the load by itself.
// The banner is left up at the end on purpose: KitTest::TearDown compares the ads created with
// those destroyed after the engine reset.
TEST_F(Banner, RefusedWhenRemovedOrGatedAndDestroyedWithTheKit) {
    game->removed = true;
    Start();
    EXPECT_EQ(sims.ads->loads(Format::Banner), 0);
    game->removed = false;
    game->allowBanner = false;
    kit->ShowBanner();
    EXPECT_EQ(sims.ads->loads(Format::Banner), 0);
    game->allowBanner = true;
    kit->ShowBanner();
    EXPECT_TRUE(sims.ads->bannerVisible());
}

class AppOpen : public KitTest {
  protected:
    // Returns a new configuration on each call, so a test can adjust it before handing it to
    // Start.
    std::shared_ptr<AdsKitConfig> Config(const std::string& unit = "sim-app-open-0001") {
        auto cfg = std::make_shared<AdsKitConfig>();
        cfg->ads.enableAppOpen = true;
        cfg->ads.androidAppOpenAdUnitId = unit;
        return cfg;
    }
};

// The absences add up. After 60 s, 1 h and 2 h, 10860 s have passed, still under the 14400 s of
// four hours, so the second ad is held back. One more hour makes 14460 s: the interval is over,
// but that ad is now too old as well and is replaced. The next return, a minute later, finds a
// fresh ad and shows it.
TEST_F(AppOpen, TheStartUpAdComesTwoSecondsAfterItsLoadAndNoneWithinFourHours) {
    Start(Config());
    EXPECT_EQ(sims.ads->loads(Format::AppOpen), 1);
    RunFor(1.9);
    EXPECT_EQ(sims.ads->shows(Format::AppOpen), 0);
    RunFor(0.2);
    EXPECT_EQ(sims.ads->shows(Format::AppOpen), 1);
    EXPECT_EQ(sims.ads->loads(Format::AppOpen), 2) << "its close loads the next";
    EXPECT_FALSE(kit->AppOpenShowing());
    for (double away : {60.0, 3600.0, 2 * 3600.0}) {
        Away(away);
        EXPECT_EQ(sims.ads->shows(Format::AppOpen), 1) << "within 4 h, " << away;
        EXPECT_FALSE(kit->HasTimer("ShowInterstitial")) << "app-open takes the interstitial's place";
    }
    Away(3600);
    EXPECT_EQ(sims.ads->shows(Format::AppOpen), 1) << "the 4 h old ad is dropped and reloaded instead";
    EXPECT_EQ(sims.ads->loads(Format::AppOpen), 3);
    Away(60);
    EXPECT_EQ(sims.ads->shows(Format::AppOpen), 2);
}

TEST_F(AppOpen, AnAdLoadedFourHoursAgoIsDroppedAndReloaded) {
    auto cfg = Config();
    cfg->ads.appOpenStartupDelaySeconds = 3600 * 5;  // no start-up show in this test
    Start(cfg);
    EXPECT_EQ(sims.ads->loads(Format::AppOpen), 1);
    // Only the wall clock moves and no frame runs, so the ad ages without the start-up timer
    // getting any nearer.
    clock->Advance(4 * 3600);
    kit->ShowAppOpen();
    EXPECT_EQ(sims.ads->shows(Format::AppOpen), 0);
    EXPECT_EQ(sims.ads->loads(Format::AppOpen), 2);
    // No frame runs between the two calls, so the simulated reload has to be complete by now.
    // Nothing has been shown before, so the four-hour interval does not hold this show back.
    kit->ShowAppOpen();
    EXPECT_EQ(sims.ads->shows(Format::AppOpen), 1) << "the fresh one shows";
}

TEST_F(AppOpen, AnEmptyUnitLoadsNothingAndLogsNothing) {
    Start(Config(""));
    // Start and an explicit show are the two ways to a load, and both must stay silent.
    kit->ShowAppOpen();
    EXPECT_EQ(sims.ads->loads(Format::AppOpen), 0);
    EXPECT_FALSE(logs.Contains("App Open"));
}

TEST_F(AppOpen, AShowThatThrowsOrFailsClearsTheShowingFlagAndReloads) {
    struct Case {
        SimShow show;
        const char* log;
    };
    for (Case c : {Case{SimShow::Throw, "[AdsKit] App Open 展示抛异常："},
                   Case{SimShow::FailToShow, "[AdsKit] App Open 展示失败：The ad failed to present."}}) {
        SCOPED_TRACE(c.log);
        TearDown();
        SetUp();
        logs.Clear();
        // Scripted before Start, since the start-up show comes by itself two seconds later, within
        // the 2.1 s run below.
        sims.ads->script(Format::AppOpen).show = c.show;
        Start(Config());
        RunFor(2.1);
        EXPECT_EQ(sims.ads->shows(Format::AppOpen), 1);
        EXPECT_EQ(logs.Count(c.log), 1) << logs.All();
        EXPECT_FALSE(kit->AppOpenShowing());
        // One load at the start and one after the failed show, so a failure replaces the ad just
        // as a normal close does.
        EXPECT_EQ(sims.ads->loads(Format::AppOpen), 2);
        // The interstitials are not blocked by a stuck flag.
        kit->ShowInterstitial();
        EXPECT_GT(kit->NextInterstitialTime(), 0);
    }
}

// The two runs stop on either side of the 30 s delay, at 29.9 s and about 30.1 s. The scripted
// error stays on, so the second load fails too, and the test ends long before another delay could
// pass.
TEST_F(AppOpen, FailedLoadsRetryOnceAfterThirtySeconds) {
    sims.ads->script(Format::AppOpen).load = SimLoad::Error;
    Start(Config());
    EXPECT_EQ(logs.Count("[AdsKit] App Open 加载失败：No fill."), 1);
    RunFor(29.9);
    EXPECT_EQ(sims.ads->loads(Format::AppOpen), 1);
    RunFor(0.2);
    EXPECT_EQ(sims.ads->loads(Format::AppOpen), 2);
}

}  // namespace
}  // namespace adskit
