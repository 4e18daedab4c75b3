// The kit's start-up and configuration, its object's life, focus and returns, the consent step,
// and a game side that is destroyed while the kit lives on.
#include <gtest/gtest.h>

#include <fstream>

#include "AdsKitFixture.h"
#include "engine/platform/Paths.h"
#include "support/TempDir.h"

namespace adskit {
namespace {

// Takes the kit from its first Instance call to a running ad service and checks what decides
// whether ads load at all. Initialize asks for consent if that is switched on, then starts the
// service, and the completed start loads the enabled formats; the main switch, a known refusal or
// a held start stops the path there. Later tests send the app away and back to see which ad the
// return brings, and destroy the game object the kit calls into. Simulated services must be set up
// before Start, because with consent off the whole path can run inside it.
class KitStart : public KitTest {};

TEST_F(KitStart, InstanceCreatesOneObjectAndALaterKitComponentRemovesItself) {
    AdsKit* first = AdsKit::Instance();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->gameObject()->name(), "[AdsKit]");
    EXPECT_EQ(AdsKit::Instance(), first);
    EXPECT_TRUE(AdsKit::Exists());
    eng::Object* second = eng::Object::Create("another kit");
    second->AddComponent<AdsKit>();
    // Taken before the frame runs: the reference reads false once the object is gone, while the
    // raw pointer would dangle.
    eng::Ref<eng::Object> secondRef(second);
    Frames(1);
    EXPECT_FALSE(secondRef) << "the later kit removed its own object";
    EXPECT_EQ(AdsKit::Instance(), first);
    EXPECT_EQ(eng::Object::FindObjectsOfType<AdsKit>().size(), 1u);
}

TEST_F(KitStart, AfterTheQuitNoticeThereIsNoKit) {
    Start();
    eng::Engine::Quit();
    EXPECT_EQ(AdsKit::Instance(), nullptr);
    EXPECT_FALSE(AdsKit::Exists());
    // No Instance call comes between, so quitting only hid the kit and the reset makes it visible
    // again.
    KitLifecycle::ResetStatics();
    EXPECT_TRUE(AdsKit::Exists());
}

TEST_F(KitStart, TheDefaultsSkipConsentAndLoadEveryFormatOnceTheServiceHasStarted) {
    AdsKit::Initialize(nullptr, game, game, game);
    kit = AdsKit::Instance();
    // Consent is off, so the start ran inside Initialize, on the main thread.
    EXPECT_TRUE(kit->IsSdkReady());
    EXPECT_EQ(
        logs.Count(
            "[AdsKit.Consent] 同意流程已关闭（配置 enableConsentFlow = false）⇒ 跳过，直接初始化广告 ✓"),
        1);
    EXPECT_EQ(logs.Count("[AdsKit] 广告 SDK 初始化完成 ✓"), 1);
    EXPECT_EQ(sims.ads->loads(Format::Rewarded), 1);
    EXPECT_EQ(sims.ads->loads(Format::Interstitial), 1);
    EXPECT_EQ(sims.ads->loads(Format::Banner), 1);
    EXPECT_EQ(sims.ads->loads(Format::AppOpen), 0);
    EXPECT_TRUE(sims.ads->bannerVisible());
    EXPECT_EQ(sims.ads->lastUnitId(Format::Rewarded), "sim-rewarded-android-0001");
    EXPECT_EQ(sims.consent->updates(), 0) << "nothing is asked";
    // A second start is ignored: the first collaborators stay.
    FakeGame* other = eng::Object::Create("other")->AddComponent<FakeGame>();
    AdsKit::Initialize(nullptr, other, other, other);
    EXPECT_EQ(logs.Count("[AdsKit] 已经初始化过，忽略本次调用 ✓"), 1);
    kit->ShowRewarded(nullptr);
    EXPECT_EQ(game->rewardSounds, 1);
    EXPECT_EQ(other->rewardSounds, 0);
}

TEST_F(KitStart, AdsSwitchedOffNeverStartTheServiceAndRewardedRequestsSucceed) {
    auto cfg = std::make_shared<AdsKitConfig>();
    cfg->ads.enableAds = false;
    Start(cfg);
    EXPECT_EQ(logs.Count("[AdsKit] 配置里广告总开关是关的"), 1);
    EXPECT_FALSE(kit->IsSdkReady());
    EXPECT_EQ(sims.ads->loads(Format::Rewarded), 0);
    bool value = false;
    kit->ShowRewarded([&](bool e) { value = e; });
    EXPECT_TRUE(value);
}

TEST_F(KitStart, WithoutCollaboratorsTheDefaultsStandIn) {
    // Has to be stored before Initialize, because the banner load is decided during the start:
    // with ads removed none is requested.
    eng::Stores::Plain().SetInt(PlainStoreAdsStorage::DefaultKey, 1);
    AdsKit::Initialize(std::make_shared<AdsKitConfig>(), nullptr, nullptr, nullptr);
    kit = AdsKit::Instance();
    EXPECT_TRUE(kit->IsAdsRemoved()) << "\"sdk_ads_removed\" = 1 in the plain store";
    EXPECT_EQ(sims.ads->loads(Format::Banner), 0);
    // The kit reads the flag from the store again, so a change counts without a new start.
    eng::Stores::Plain().SetInt(PlainStoreAdsStorage::DefaultKey, 0);
    EXPECT_FALSE(kit->IsAdsRemoved());
}

TEST_F(KitStart, AnswersOffTheMainThreadAreDroppedWhenTheServiceIgnoresTheQueue) {
    // A service that ignores the request to raise events on the main thread: its answers arrive
    // on its worker, and the kit drops them rather than touch its state there.
    sims.ads->honourMainThread = false;
    sims.ads->script(Format::Rewarded).thread = SimThread::Worker;
    Start();
    // Waiting for the worker makes sure its answer has arrived before the checks; otherwise
    // readiness could be false merely because nothing had come yet.
    sims.ads->JoinWorkers();
    Frames(1);
    EXPECT_FALSE(kit->IsRewardedReady());
    EXPECT_EQ(logs.Count("a rewarded load answer arrived off the main thread"), 1) << logs.All();
}

TEST(KitConfigAsset, TheShippedAssetHoldsSimulatedIdsAndNoTestDevices) {
    eng::log::SetEcho(false);
    AdsKitConfigAsset::ResetStatics();
    auto asset = AdsKitConfigAsset::Load();
    ASSERT_NE(asset, nullptr);
    const AdsConfig defaults;
    // A search with rfind from position 0 can match only at the start of the string, so this tests
    // the prefix.
    for (const std::string& id : {asset->ads.androidRewardedAdUnitId, asset->ads.androidInterstitialAdUnitId,
                                  asset->ads.androidBannerAdUnitId, defaults.androidRewardedAdUnitId,
                                  defaults.androidInterstitialAdUnitId, defaults.androidBannerAdUnitId})
        EXPECT_EQ(id.rfind("sim-", 0), 0u) << id;
    EXPECT_TRUE(asset->ads.consentTestDeviceHashedIds.empty());
    EXPECT_EQ(asset->ads.interstitialDailyCap, 25);
    EXPECT_FALSE(asset->ads.enableConsentFlow);
    AdsKitConfig parsed;
    std::string error;
    EXPECT_FALSE(AdsKitConfigAsset::Parse(R"({"ads": {"interstitialDailyCap": "many"}})", parsed, error));
    EXPECT_TRUE(AdsKitConfigAsset::Parse(R"({"ads": {"interstitialDailyCap": 3}})", parsed, error));
    EXPECT_EQ(parsed.ads.interstitialDailyCap, 3);
    EXPECT_EQ(parsed.ads.interstitialCooldownSeconds, 120) << "left out, left at its default";
}

TEST(KitConfigAsset, AMissingAssetWarnsEachTimeAndTheDefaultsApply) {
    eng::log::SetEcho(false);
    TempDir dir;
    const std::string assets = eng::paths::AssetsDir();
    eng::paths::SetAssetsDir(dir.path());
    AdsKitConfigAsset::ResetStatics();
    eng::log::Capture logs;
    EXPECT_EQ(AdsKitConfigAsset::Load(), nullptr);
    EXPECT_EQ(AdsKitConfigAsset::LoadOrDefault()->ads.interstitialCooldownSeconds, 120);
    // Load and LoadOrDefault each look for the asset and each warn, hence two lines: a failed
    // lookup is not remembered.
    EXPECT_EQ(
        logs.Count("[AdsKit] 没找到 Resources/AdsKitConfig.asset —— 如果你是从代码注入配置，忽略这条即可 ✓"),
        2);
    // The assets path and the statics belong to the whole process; without this, later tests would
    // look for the asset in the temporary directory.
    eng::paths::SetAssetsDir(assets);
    AdsKitConfigAsset::ResetStatics();
}

// ---- focus ----------------------------------------------------------------------------------------

class Focus : public KitTest {};

TEST_F(Focus, AReturnSchedulesAnInterstitialHalfASecondLaterOnlyAfterLongEnoughAway) {
    struct Case {
        const char* name;
        double away;
        bool pause;
        bool scheduled;
    };
    // The limit is inclusive: 44 s schedules nothing and 45 s does. In the last case only the
    // focus changes, so its away value is unused.
    const Case cases[] = {
        {"44 s away", 44, true, false},
        {"45 s away", 45, true, true},
        {"focus back without a pause counts as long enough", 0, false, true},
    };
    Start(adstest::Unpaced());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        kit->ShowInterstitial();  // any pending one first
        if (c.pause) {
            Away(c.away);
        } else {
            eng::Engine::SetFocus(false);
            eng::Engine::SetFocus(true);
        }
        EXPECT_EQ(kit->HasTimer("ShowInterstitial"), c.scheduled);
        clock->Advance(400);  // past any cooldown
        const int shows = sims.ads->shows(Format::Interstitial);
        // 0.4 s is short of the half second and the next 0.2 s passes it, at 0.6 s in all. A case
        // with nothing scheduled must leave the count unchanged at both points.
        RunFor(0.4);
        EXPECT_EQ(sims.ads->shows(Format::Interstitial), shows);
        RunFor(0.2);
        EXPECT_EQ(sims.ads->shows(Format::Interstitial), shows + (c.scheduled ? 1 : 0));
    }
}

TEST_F(Focus, AReturnBeforeTheServiceIsReadyKeepsTheDepartureStamp) {
    sims.ads->start = eng::ads::SimStart::Held;
    Start(adstest::Unpaced());
    Away(30);  // back before the service has started: nothing measured, the stamp stays
    sims.ads->ReleaseStart();
    ASSERT_TRUE(kit->IsSdkReady());
    // Had this second departure replaced the stamp, only 20 s would be measured, under the 45 s
    // needed, and no timer would be set.
    Away(20);  // 50 s since the first departure
    EXPECT_TRUE(kit->HasTimer("ShowInterstitial"));
}

TEST_F(Focus, AppOpenTakesTheInterstitialsPlaceWhenEnabled) {
    auto cfg = adstest::Unpaced();
    cfg->ads.enableAppOpen = true;
    cfg->ads.androidAppOpenAdUnitId = "sim-app-open-0001";
    cfg->ads.appOpenStartupDelaySeconds = 0;
    Start(cfg);
    EXPECT_EQ(sims.ads->shows(Format::AppOpen), 1);
    const int loads = sims.ads->loads(Format::AppOpen);
    Away(5 * 3600);
    EXPECT_FALSE(kit->HasTimer("ShowInterstitial"));
    EXPECT_EQ(sims.ads->loads(Format::AppOpen), loads + 1) << "the 5 h old ad is replaced";
    Away(60);
    EXPECT_FALSE(kit->HasTimer("ShowInterstitial"));
    // One show comes from the start-up and one from the two returns together: the long absence
    // gets the old ad replaced, and the short one shows the replacement.
    EXPECT_EQ(sims.ads->shows(Format::AppOpen), 2);
}

TEST_F(Focus, AnInterstitialCanFollowAnEarlyCloseBeforeItsQuietTimeIsStamped) {
    // As on a phone, the video takes the focus and gives it back on close without a pause: that
    // counts as long enough away, and 0.5 s later the late-reward wait is still running, so the
    // quiet time after a rewarded video has not been stamped yet.
    sims.ads->focusAroundShow = true;
    sims.ads->script(Format::Rewarded).show = SimShow::CloseEarly;
    Start();
    // The first request of a run shows nothing and only sets the start-up quiet time, less than
    // 300 s ahead, so the 400 s that follow clear it.
    kit->ShowInterstitial();
    clock->Advance(400);  // the start-up quiet time is over
    bool done = false;
    kit->ShowRewarded([&](bool) { done = true; });
    EXPECT_TRUE(kit->HasTimer("ShowInterstitial"));
    // 0.6 s lies past the interstitial's half second but before the late wait ends, between 1.4 s
    // and 1.6 s. The further second below brings the run to 1.6 s, so the video completes there.
    RunFor(0.6);
    EXPECT_FALSE(done);
    EXPECT_EQ(sims.ads->shows(Format::Interstitial), 1);
    RunFor(1.0);
    EXPECT_TRUE(done);
}

// ---- consent --------------------------------------------------------------------------------------

class Consent : public KitTest {
  protected:
    std::shared_ptr<AdsKitConfig> On() {
        auto cfg = std::make_shared<AdsKitConfig>();
        cfg->ads.enableConsentFlow = true;
        return cfg;
    }
};

TEST_F(Consent, EachAnswerAndItsOutcome) {
    using U = eng::ads::SimConsentService::Update;
    struct Case {
        const char* name;
        U update;
        bool formAvailable;
        bool canRequestAds;
        bool starts;
        const char* log;
    };
    // The canRequestAds value decides only when the status is known. An error leaves it unknown
    // and ads start even with false; a throwing update counts as known, so the same false keeps
    // them off.
    const Case cases[] = {
        {"known, allowed", U::Ok, false, true, true, ""},
        {"known, with the form", U::Ok, true, true, true, ""},
        {"an error allows", U::Error, false, false, true,
         "[AdsKit.Consent] 同意状态未知（查询失败/超时）⇒ 本次放行，避免广告系统瘫痪；下次启动会重新查询 ✓"},
        {"a known refusal loads nothing", U::Ok, false, false, false,
         "[AdsKit.Consent] 当前不允许请求广告 ⇒ 本次会话不初始化广告 ✓"},
        {"a throwing update is a known answer", U::Throw, false, true, true,
         "[AdsKit.Consent] 刷新同意信息抛异常，按当前状态继续：The consent service is not available."},
        {"a throwing update and a refusal", U::Throw, false, false, false,
         "[AdsKit.Consent] 当前不允许请求广告 ⇒ 本次会话不初始化广告 ✓"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case needs a kit that has not been initialised, since a second Initialize is
        // ignored. The consent answers are set after SetUp and before Start, which queries them.
        TearDown();
        SetUp();
        logs.Clear();
        sims.consent->update = c.update;
        sims.consent->formAvailable = c.formAvailable;
        sims.consent->canRequestAds = c.canRequestAds;
        Start(On());
        EXPECT_EQ(sims.consent->updates(), 1);
        EXPECT_FALSE(sims.consent->underAgeFlag());
        EXPECT_EQ(sims.consent->forms(), c.formAvailable ? 1 : 0);
        EXPECT_EQ(kit->IsSdkReady(), c.starts);
        EXPECT_EQ(sims.ads->loads(Format::Rewarded), c.starts ? 1 : 0);
        if (*c.log) {
            EXPECT_EQ(logs.Count(c.log), 1) << logs.All();
        }
    }
    // The next start asks again.
    TearDown();
    SetUp();
    sims.consent->canRequestAds = false;
    Start(On());
    EXPECT_EQ(sims.consent->updates(), 1);
    EXPECT_FALSE(kit->IsSdkReady());
}

TEST_F(Consent, NoAnswerWithinSixSecondsLetsAdsStartAndALaterAnswerIsIgnored) {
    sims.consent->delay = 7;  // a known refusal, but a second too late
    sims.consent->canRequestAds = false;
    Start(On());
    // 5.8 s is just short of the 6 s limit and 6.2 s just past it. As the scripted answer is a
    // refusal, only the timeout can explain a started service.
    RunFor(5.8);
    EXPECT_FALSE(kit->IsSdkReady());
    RunFor(0.4);
    EXPECT_TRUE(kit->IsSdkReady());
    EXPECT_EQ(logs.Count("[AdsKit.Consent] 同意查询超过 6 秒仍无结论 ⇒ 超时放行（下次启动会重新查询）"), 1);
    EXPECT_EQ(sims.consent->updates(), 1);
    RunFor(1);  // the answer arrives at 7 s
    // At 7.2 s the late refusal has come in. One start line and one rewarded load mean it neither
    // stopped the ads nor started them again.
    EXPECT_EQ(logs.Count("[AdsKit] 广告 SDK 初始化完成 ✓"), 1);
    EXPECT_EQ(sims.ads->loads(Format::Rewarded), 1);
}

// ---- a destroyed game side ------------------------------------------------------------------------

TEST_F(KitStart, OnceTheGameSideIsDestroyedTheKitRefusesAndNeverCallsIt) {
    auto cfg = adstest::Unpaced();
    cfg->ads.enableAppOpen = true;
    cfg->ads.androidAppOpenAdUnitId = "sim-app-open-0001";
    // An hour's delay keeps the start-up ad from showing by itself, so a count of zero below
    // speaks for the explicit request.
    cfg->ads.appOpenStartupDelaySeconds = 3600;
    Start(cfg);
    kit->HideBanner();
    eng::Destroy(game->gameObject());
    Frames(1);
    game = nullptr;
    const int bannerShows = sims.ads->bannerShows();
    // Start ran while the game side was alive and its ads could load, so these requests are
    // refused for lack of the game side and not for lack of a start.
    kit->ShowInterstitial();
    kit->ShowBanner();
    kit->ShowAppOpen();
    EXPECT_TRUE(kit->IsAdsRemoved()) << "no storage reads as removed";
    EXPECT_EQ(sims.ads->shows(Format::Interstitial), 0);
    EXPECT_EQ(sims.ads->bannerShows(), bannerShows);
    EXPECT_EQ(sims.ads->shows(Format::AppOpen), 0);
    // Rewarded videos still play; the feedback is gone, so nothing is told.
    bool value = false;
    kit->ShowRewarded([&](bool e) { value = e; });
    EXPECT_TRUE(value);
    // Gives work left for later frames a chance to run; it too must not reach the destroyed
    // object.
    Frames(2);
}

}  // namespace
}  // namespace adskit
