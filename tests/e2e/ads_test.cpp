// The ads kit in the running game on the fake clock: the banner follows full dialogs, returns
// seed the start-up quiet time and then bring the placeholder interstitial, rewarded videos post
// their reward once, and a player who removed ads sees none. Each case ends with the leak check.
#include <gtest/gtest.h>

#include <vector>

#include "data/state/AccessData.h"
#include "data/state/CurrencyManager.h"
#include "data/state/PlayerManager.h"
#include "engine/core/Object.h"
#include "engine/store/Prefs.h"
#include "engine/util/WallClock.h"
#include "framework/core/ActionEventDispatcher.h"
#include "framework/ui/UIManager.h"
#include "framework/util/Utility.h"
#include "harbour/ships/ParkingManager.h"
#include "harbour/ships/ParkingPlaceGo.h"
#include "services/AdsManager.h"
#include "services/ads/AdsKit.h"
#include "support/AdsTestKit.h"
#include "support/GameHarness.h"

namespace {

using eng::ads::Format;
using eng::ads::SimLoad;
using eng::ads::SimShow;
namespace drive = game::drive;

// Hears the berth speed-up reward.
class SpeedUpListener : public eng::Component {
  public:
    // Registers through `ActionHandler::Of(this, ...)`, so the listener has to be a live component
    // on an object. The rewarded test adds it before the first tap on the berth, and so hears
    // every post from then on.
    void OnEnable() override {
        ActionManagerExtension::RegisterActionEvent(this, ActionEnums::ActionID::AdsAddPlaceSpeedUp,
                                                    ActionHandler::Of(this, &SpeedUpListener::On));
    }
    // A post with any number of arguments but one is kept as -2, so a malformed post makes the
    // comparison with {4} fail instead of going unnoticed.
    void On(const ActionArgs& a) { posts.push_back(a.size() == 1 ? a.Get<int>(0, -1) : -2); }
    std::vector<int> posts;
};

// Brings the harbour up with every format it scripts filled, and tears it down through the leak
// check. The currency statics outlive a harness, so they are reset on both sides of a case.
class AdsInGame : public ::testing::Test {
  protected:
    void SetUp() override {
        CurrencyManager::ResetStaticsForPlayMode();
        // Set before the start because the banner is loaded and shown while the service starts; a
        // script given later would miss that first load.
        h.configureAds = [](eng::ads::SimAdService& sim, eng::ads::SimConsentService&) {
            for (Format f : {Format::Rewarded, Format::Interstitial}) sim.script(f).load = SimLoad::Ad;
            sim.banner.load = SimLoad::Ad;
            sim.script(Format::Interstitial).show = SimShow::Placeholder;
            sim.UseDesktopLook();
        };
        ASSERT_TRUE(h.StartToSettledHarbour());
        drive::Wait(3.1);  // the periodic check has hidden the start-up banner
    }
    void TearDown() override {
        // The check reads the live ad service, so it comes before Stop. TearDown also runs after a
        // failed SetUp, when the game may not be running.
        if (h.running()) adstest::ExpectNoLeak(*h.ads);
        h.Stop();
        CurrencyManager::ResetStaticsForPlayMode();
    }
    AdsKit* Kit() { return AdsKit::Exists() ? AdsKit::Instance() : nullptr; }
    bool Strip() const { return eng::Object::Find("AdBannerStrip") != nullptr; }
    bool Placeholder() const { return eng::Object::Find("AdPlaceholder") != nullptr; }
    GameHarness h;
};

TEST_F(AdsInGame, TheKitStartsWithTheGameAndTheBannerFollowsFullDialogs) {
    ASSERT_NE(Kit(), nullptr);
    EXPECT_TRUE(Kit()->IsSdkReady());
    EXPECT_EQ(h.ads->loads(Format::Banner), 1);
    // SetUp has already waited out the hiding, so only the show count still tells of the start-up
    // banner.
    EXPECT_GE(h.ads->bannerShows(), 1) << "shown once when the service started";
    EXPECT_FALSE(h.ads->bannerVisible());
    UIManager::Instance()->ShowSettingDialog();
    EXPECT_TRUE(h.ads->bannerVisible());
    EXPECT_TRUE(Strip());
    EXPECT_GT(Kit()->BannerHeightPx(), 0);
    UIManager::Instance()->CloseAllDialog();
    // Showing is checked at once, but hiding is given a few frames after the dialogs close.
    drive::Wait(0.1);
    EXPECT_FALSE(h.ads->bannerVisible());
    EXPECT_FALSE(Strip());
    EXPECT_EQ(Kit()->BannerHeightPx(), 0);
    UIManager::Instance()->ShowSettingDialog();
    EXPECT_TRUE(h.ads->bannerVisible()) << "the loaded view is shown again";
    // Still one load after two dialogs: hiding keeps the loaded view, and the second show uses it
    // again.
    EXPECT_EQ(h.ads->loads(Format::Banner), 1);
}

TEST_F(AdsInGame, ReturnsSeedTheQuietTimeThenBringThePlaceholderWhoseCloseLoadsTheNext) {
    PlayerManager::Instance()->SetPlayerLevel(5);
    drive::Pause();
    drive::Resume(50);
    drive::Wait(1);
    EXPECT_EQ(h.ads->shows(Format::Interstitial), 0) << "the first request only seeds the quiet time";
    const double now = static_cast<double>(eng::WallClock::UtcNow());
    EXPECT_GE(Kit()->NextInterstitialTime(), now + 178);
    // The upper bound matters below: a quiet time ending within 300 s is surely over after the 300
    // s return.
    EXPECT_LT(Kit()->NextInterstitialTime(), now + 300);
    UIManager::Instance()->CloseAllDialog();

    drive::Pause();
    drive::Resume(300);
    // The interstitial follows the return after a delay: nothing at 0.4 s, on screen by 0.6 s.
    drive::Wait(0.4);
    EXPECT_FALSE(Placeholder());
    drive::Wait(0.2);
    EXPECT_EQ(h.ads->shows(Format::Interstitial), 1);
    ASSERT_TRUE(Placeholder());
    // Counted while the placeholder is still up, so that the one extra load can only come from its
    // close.
    const int loads = h.ads->loads(Format::Interstitial);
    eng::Vec2 close;
    drive::Wait(1);
    ASSERT_TRUE(drive::ScreenPointOf("AdPlaceholderClose", close));
    drive::Tap(close);
    EXPECT_FALSE(Placeholder());
    EXPECT_EQ(h.ads->loads(Format::Interstitial), loads + 1) << "its close loads the next";
    EXPECT_EQ(eng::Stores::Plain().GetInt(AdsKit::InterstitialCountKey, 0), 1);

    drive::Pause();
    // The 50 s return above was long enough to make a request and 44 s is not, so the limit lies
    // between them.
    drive::Resume(44);
    EXPECT_FALSE(Kit()->HasTimer("ShowInterstitial")) << "44 s away schedules nothing";
    // Focus lost and regained without a pause counts as long enough.
    drive::FocusOut();
    drive::FocusIn();
    EXPECT_TRUE(Kit()->HasTimer("ShowInterstitial"));
    // Lets the timer run out. A scheduled timer is only a request, and the cooldown can still
    // refuse it, so the count stays at 1.
    drive::Wait(1);
    EXPECT_EQ(h.ads->shows(Format::Interstitial), 1) << "the cooldown still runs";
}

TEST_F(AdsInGame, ARewardedVideoCompletesOnceEarnedEarlyOrLate) {
    auto* listener = eng::Object::Create("listener")->AddComponent<SpeedUpListener>();
    ParkingManager* grid = ParkingManager::Instance();
    PlayerManager::Instance()->SetPlayerLevel(2);
    // Berth 4 is locked for a new player and opens from level 2; the locks are released here so
    // that the tap below can start its progress.
    grid->ReleasLockParkPlace();
    ParkingPlaceGo* berth = grid->GetParkingPlaceGoById(4);
    berth->OnTap();
    ASSERT_EQ(berth->GetState(), ParkingEnums::E_PlaceState::Progress);
    const double end = Utility::TimeRelate::GetCurrentTimeInSeconds() + 3600;
    // Puts the end an hour ahead, well past the 30 s limit, and gives the reward a known time to
    // cut: 3600 s left become 1800.
    AccessData::SetParkingPlaceADEndTime(end);
    ASSERT_TRUE(Kit()->IsRewardedReady());
    berth->OnTap();  // more than 30 s left and a video ready: the video
    // Counts both taps: the first only started the progress, the second showed the video.
    EXPECT_EQ(h.ads->shows(Format::Rewarded), 1);
    EXPECT_EQ(listener->posts, std::vector<int>{4});
    EXPECT_DOUBLE_EQ(AccessData::GetParkingPlaceADEndTime(), end - 1800);

    struct Case {
        const char* name;
        SimShow show;
        double earnAfter;
        bool value;
        // Seconds until the completion is due. With 1.5, nothing may have come at 1.4 s and
        // exactly one value must be there at 1.7 s.
        double by;
    };
    // A close without a reward is not reported at once: the false comes after about 1.5 s, which
    // leaves room for a reward arriving 1 s late to complete as true.
    for (Case c : {Case{"an early close", SimShow::CloseEarly, 0, false, 1.5},
                   Case{"a reward 1 s after the close", SimShow::EarnAfterClose, 1.0, true, 1.0}}) {
        SCOPED_TRACE(c.name);
        h.ads->script(Format::Rewarded).show = c.show;
        h.ads->script(Format::Rewarded).earnAfterClose = c.earnAfter;
        std::vector<bool> completions;
        AdsManager::Instance()->ShowRewardedVideo([&](bool e) { completions.push_back(e); });
        drive::Wait(c.by - 0.1);
        EXPECT_TRUE(completions.empty());
        drive::Wait(0.3);
        EXPECT_EQ(completions, std::vector<bool>{c.value});
        // A further second would bring out a second completion, such as a false following the late
        // true.
        drive::Wait(1);
        EXPECT_EQ(completions.size(), 1u);
    }
    EXPECT_EQ(listener->posts, std::vector<int>{4}) << "nothing posted by the direct requests";
}

TEST_F(AdsInGame, APlayerWhoRemovedAdsSeesNoInterstitialAndNoBanner) {
    AccessData::SetRemoveAds(true);
    // The counts start afresh with the restart: the first run had loaded a banner, yet zero loads
    // are expected below.
    ASSERT_TRUE(h.Restart());
    drive::Wait(1.5);
    // High enough for interstitials, so the level cannot be what holds them back.
    PlayerManager::Instance()->SetPlayerLevel(9);
    EXPECT_EQ(h.ads->loads(Format::Banner), 0);
    UIManager::Instance()->ShowSettingDialog();
    EXPECT_FALSE(h.ads->bannerVisible());
    UIManager::Instance()->CloseAllDialog();
    // The same absences that seed the quiet time and then bring the placeholder for other players,
    // with one more long return.
    for (double away : {50.0, 300.0, 300.0}) {
        drive::Pause();
        drive::Resume(away);
        drive::Wait(1);
        UIManager::Instance()->CloseAllDialog();
    }
    EXPECT_EQ(h.ads->shows(Format::Interstitial), 0);
    EXPECT_EQ(h.ads->bannerShows(), 0);
    // Zero means that not even the quiet time was seeded.
    EXPECT_EQ(Kit()->NextInterstitialTime(), 0);
}

}  // namespace

namespace {

TEST_F(AdsInGame, OnceTheAdsManagerIsDestroyedTheKitShowsNothingAndNeverCallsIt) {
    PlayerManager::Instance()->SetPlayerLevel(9);
    eng::Object* manager = AdsManager::Instance()->gameObject();
    eng::Destroy(manager);
    // The destroyed manager is gone only after some frames have run, so the null check waits for
    // them.
    drive::Wait(0.1);
    ASSERT_EQ(AdsManager::Instance(), nullptr);
    AdsKit* kit = Kit();
    ASSERT_NE(kit, nullptr);
    // Called directly, with no return or dialog in between, so the kit itself has to cope with the
    // missing manager.
    kit->ShowInterstitial();
    kit->ShowBanner();
    kit->ShowAppOpen();
    drive::Wait(0.5);
    EXPECT_EQ(h.ads->shows(Format::Interstitial), 0);
    EXPECT_FALSE(h.ads->bannerVisible());
    EXPECT_EQ(h.ads->shows(Format::AppOpen), 0);
    EXPECT_TRUE(kit->IsAdsRemoved()) << "no storage reads as removed";
}

}  // namespace
