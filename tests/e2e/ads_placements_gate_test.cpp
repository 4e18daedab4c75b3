// Rewarded videos, the interstitial gate and the banner rule, played through the real scenes on the
// fake clock over the simulated advertising service: a berth under construction sped up by a
// video, the bottom bar's ship for a video, early closes, no fill and a second request during a
// show; interstitials on return by player level; the banner following full dialogs; and what the
// ads-removed flag turns off.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "data/state/AccessData.h"
#include "data/state/CurrencyManager.h"
#include "data/state/GameConfig.h"
#include "data/state/GameSaveAndLoadManager.h"
#include "data/state/PlayerManager.h"
#include "engine/platform/Analytics.h"
#include "engine/render/Camera.h"
#include "engine/ui/Text.h"
#include "engine/util/WallClock.h"
#include "framework/ui/ToastPanel.h"
#include "framework/ui/UIManager.h"
#include "framework/util/Localization.h"
#include "framework/util/Utility.h"
#include "harbour/ground/GroundManager.h"
#include "harbour/ships/ParkingManager.h"
#include "harbour/ships/ParkingPlaceGo.h"
#include "services/AdsManager.h"
#include "services/ads/AdsKit.h"
#include "support/GameHarness.h"

namespace {

using eng::ads::Format;
using eng::ads::SimLoad;
using eng::ads::SimShow;
using Type = GameData::E_Activity;
using E_PlaceState = ParkingEnums::E_PlaceState;

GameSaveAndLoadManager* Save() { return GameSaveAndLoadManager::Instance(); }
ParkingManager* Grid() { return ParkingManager::Instance(); }
ParkingPlaceGo* Berth(int id) { return Grid()->GetParkingPlaceGoById(id); }
size_t Ships() { return Save()->userParkingSaveObj.listParkingPlanes.size(); }
std::map<int, int> ShipsByLevel() {
    std::map<int, int> out;
    for (const auto& p : Save()->userParkingSaveObj.listParkingPlanes) ++out[p->id];
    return out;
}

bool ToastOnScreen(const std::string& text) {
    for (ToastTheme* t : eng::Object::FindObjectsOfType<ToastTheme>())
        if (t->infoText && t->infoText->text() == text) return true;
    return false;
}

void Press(const std::string& objectName) {
    eng::Vec2 at;
    ASSERT_TRUE(game::drive::ScreenPointOf(objectName, at)) << objectName;
    game::drive::Tap(at);
    game::drive::Wait(0.3);
}

void TapBerth(int id) {
    game::drive::Tap(eng::Camera::MainWorldToScreen(Berth(id)->transform()->position()));
    game::drive::Wait(0.1);
}

class AdsInPlay : public ::testing::Test {
  protected:
    void SetUp() override {
        CurrencyManager::ResetStaticsForPlayMode();
        // Every format fills; a rewarded video plays to the end unless a test says otherwise.
        h.configureAds = [](eng::ads::SimAdService& sim, eng::ads::SimConsentService&) {
            for (Format f : {Format::Rewarded, Format::Interstitial}) sim.script(f).load = SimLoad::Ad;
            sim.script(Format::Rewarded).show = SimShow::EarnThenClose;
            sim.script(Format::Interstitial).show = SimShow::CloseEarly;
            sim.banner.load = SimLoad::Ad;
        };
        ASSERT_TRUE(h.StartToSettledHarbour());
        game::drive::Wait(0.2);
        ASSERT_TRUE(AdsKit::Exists());
        ASSERT_TRUE(AdsKit::Instance()->IsRewardedReady());
        coinShip = PlayerManager::Instance()->GetUnlockedPlane()->gold_buy_lv();
    }
    void TearDown() override {
        h.Stop();
        CurrencyManager::ResetStaticsForPlayMode();
    }
    // Empties every berth, then fills all but `free` of the unlocked ones with level-1 ships.
    void LeaveFree(size_t free) {
        for (int i = 0; i < GameConfig::MaxParkingPlaceCount; ++i) Grid()->ClearParkingPlaceGoById(i);
        while (Grid()->GetEmptyPlaceList().size() > free) GroundManager::Instance()->ButtonBuyNewAdPlane(1);
        game::drive::Wait(0.2);
    }
    void NoCoins() {
        const eng::BigNumber held = CurrencyManager::saveUserCurrency.Coins;
        if (held > eng::BigNumber()) {
            ASSERT_TRUE(CurrencyManager::SpendCurrency(CfgGameData::E_Currency::Coin, held, false));
        }
    }
    // Two absences of 50 s, 300 s apart.
    void LeaveTwice() {
        for (int i = 0; i < 2; ++i) {
            game::drive::Pause();
            game::drive::Resume(50);
            game::drive::Wait(2);
            UIManager::Instance()->CloseAllDialog();
            game::drive::Wait(300);
        }
    }
    int RewardedShows() const { return h.ads->shows(Format::Rewarded); }
    int InterstitialShows() const { return h.ads->shows(Format::Interstitial); }
    GameHarness h;
    int coinShip = 0;
};

// ---- rewarded ------------------------------------------------------------------------------------

TEST_F(AdsInPlay, AVideoWatchedOnABerthUnderConstructionFinishesItHalfAnHourEarlier) {
    PlayerManager::Instance()->SetPlayerLevel(2);
    Grid()->ReleasLockParkPlace();
    TapBerth(4);  // pays and starts the construction
    ASSERT_EQ(Berth(4)->GetState(), E_PlaceState::Progress);
    const double end = Utility::TimeRelate::GetCurrentTimeInSeconds() + 3600;
    AccessData::SetParkingPlaceADEndTime(end);
    h.analytics->Clear();

    TapBerth(4);  // a video is ready: it plays
    game::drive::Wait(2);
    EXPECT_EQ(RewardedShows(), 1);
    EXPECT_DOUBLE_EQ(AccessData::GetParkingPlaceADEndTime(), end - 1800);
    ASSERT_EQ(h.analytics->Count("watch_ad"), 1);
    EXPECT_EQ(h.analytics->Last("watch_ad")->Int("watch"), 1);
    EXPECT_EQ(Berth(4)->GetState(), E_PlaceState::Progress);

    // Closed early: the timer stays.
    h.ads->script(Format::Rewarded).show = SimShow::CloseEarly;
    TapBerth(4);
    game::drive::Wait(2);
    EXPECT_EQ(RewardedShows(), 2);
    EXPECT_DOUBLE_EQ(AccessData::GetParkingPlaceADEndTime(), end - 1800);
}

TEST_F(AdsInPlay, TheBottomBarsShipForAVideoIsExactlyOneShipOfTheCoinBuyLevel) {
    LeaveFree(2);
    NoCoins();
    const size_t ships = Ships();
    const int ofLevel = ShipsByLevel()[coinShip];
    const eng::BigNumber price = Save()->GetCoinPrice(coinShip);
    Press("buyBtn");
    game::drive::Wait(2);
    EXPECT_EQ(RewardedShows(), 1);
    EXPECT_EQ(Ships(), ships + 1);
    EXPECT_EQ(ShipsByLevel()[coinShip], ofLevel + 1);
    EXPECT_EQ(Save()->GetCoinPrice(coinShip), price) << "a free ship does not raise the price";

    // Closed early: nothing.
    h.ads->script(Format::Rewarded).show = SimShow::CloseEarly;
    Press("buyBtn");
    game::drive::Wait(2);
    EXPECT_EQ(RewardedShows(), 2);
    EXPECT_EQ(Ships(), ships + 1);

    // A second request while the first video still runs (its reward notice comes a second after
    // it closed) completes false; the first ends normally and grants one ship.
    h.ads->script(Format::Rewarded).show = SimShow::EarnAfterClose;
    h.ads->script(Format::Rewarded).earnAfterClose = 1.0;
    ASSERT_TRUE(AdsKit::Instance()->IsRewardedReady());
    std::vector<bool> second;
    Press("buyBtn");
    AdsManager::Instance()->ShowRewardedVideo([&](bool done) { second.push_back(done); });
    game::drive::Wait(0.2);
    EXPECT_EQ(second, std::vector<bool>{false});
    game::drive::Wait(2);
    EXPECT_EQ(RewardedShows(), 3);
    EXPECT_EQ(Ships(), ships + 2);
    EXPECT_EQ(second, std::vector<bool>{false});

    // The ship shop's video posts the same id with its ship: the bar leaves that one to the shop.
    h.ads->script(Format::Rewarded).show = SimShow::EarnThenClose;
    game::drive::Wait(1);
    ASSERT_TRUE(AdsKit::Instance()->IsRewardedReady());
    AdsManager::Instance()->ShowBuyShipInShopVideo(coinShip);
    game::drive::Wait(2);
    EXPECT_EQ(RewardedShows(), 4);
    EXPECT_EQ(Ships(), ships + 2);
}

TEST_F(AdsInPlay, WithNoFillTheToastShowsWatchZeroIsLoggedAndNothingIsGranted) {
    LeaveFree(2);
    NoCoins();
    // The loaded video is used up by an early close and no other loads.
    h.ads->script(Format::Rewarded).load = SimLoad::Never;
    h.ads->script(Format::Rewarded).show = SimShow::CloseEarly;
    Press("buyBtn");
    game::drive::Wait(2);
    ASSERT_FALSE(AdsKit::Instance()->IsRewardedReady());
    const size_t ships = Ships();
    h.analytics->Clear();
    Press("buyBtn");
    EXPECT_TRUE(ToastOnScreen(Localization::Get("Waiting for the ad to load...")));
    game::drive::Wait(2);
    EXPECT_EQ(Ships(), ships);
    EXPECT_EQ(RewardedShows(), 1);
    ASSERT_EQ(h.analytics->Count("watch_ad"), 1);
    EXPECT_EQ(h.analytics->Last("watch_ad")->Int("watch"), 0);
}

// ---- the interstitial gate -----------------------------------------------------------------------

TEST_F(AdsInPlay, ShortAbsencesBringAnInterstitialFromLevelFourNotAtLevelThree) {
    // The first request that passes the gate starts the kit's quiet time of 180 to 299 s, so of
    // two returns 300 s apart only the second can show one.
    struct Case {
        int level;
        int shown;
    };
    for (Case c : {Case{3, 0}, Case{4, 1}}) {
        SCOPED_TRACE(c.level);
        PlayerManager::Instance()->SetPlayerLevel(c.level);
        const int before = InterstitialShows();
        LeaveTwice();
        EXPECT_EQ(InterstitialShows() - before, c.shown);
    }
}

TEST_F(AdsInPlay, WithTheAdsRemovedNoInterstitialOrBannerShowsWhileVideosStillPlay) {
    AccessData::SetRemoveAds(true);
    // Rewarded videos still play.
    LeaveFree(2);
    NoCoins();
    const size_t ships = Ships();
    Press("buyBtn");
    game::drive::Wait(2);
    EXPECT_EQ(RewardedShows(), 1);
    EXPECT_EQ(Ships(), ships + 1);

    PlayerManager::Instance()->SetPlayerLevel(7);
    game::drive::Wait(3.5);  // the periodic check hides the banner the kit showed at start
    EXPECT_FALSE(h.ads->bannerVisible());
    const int bannerShows = h.ads->bannerShows();
    // Two short absences, past every quiet time, and a direct request.
    LeaveTwice();
    AdsManager::Instance()->ShowInterstitial();
    game::drive::Wait(1);
    EXPECT_EQ(InterstitialShows(), 0);
    EXPECT_EQ(h.ads->shows(Format::AppOpen), 0);
    UIManager::Instance()->ShowCareerDialog();
    game::drive::Wait(4);
    EXPECT_EQ(h.ads->bannerShows(), bannerShows) << "a full dialog no longer shows the strip";
    EXPECT_FALSE(h.ads->bannerVisible());
}

// ---- the banner ----------------------------------------------------------------------------------

TEST_F(AdsInPlay, TheBannerFollowsFullDialogsAndGoesWithinThreeSecondsWhenNoneIsOpen) {
    // The kit showed it once the service started; no dialog is open, so the check hid it.
    EXPECT_GE(h.ads->bannerShows(), 1);
    game::drive::Wait(3.1);
    EXPECT_FALSE(h.ads->bannerVisible());

    UIManager* ui = UIManager::Instance();
    ui->ShowCareerDialog();
    game::drive::Wait(0.2);
    EXPECT_TRUE(h.ads->bannerVisible()) << "a full dialog shows the strip";
    const int hides = h.ads->bannerHides();
    ui->ShowBonusDialog();
    game::drive::Wait(0.2);
    ui->CloseDialogByType(Type::PopBonus);
    game::drive::Wait(4);
    EXPECT_TRUE(h.ads->bannerVisible()) << "the floating bonus over it leaves it";
    EXPECT_EQ(h.ads->bannerHides(), hides);

    // A second dialog over the first: closing it hides the strip though the first stays open.
    ui->ShowPopupSpeedUpDialog(4);
    game::drive::Wait(0.2);
    ui->CloseDialogByType(Type::PopupSpeedUp);
    game::drive::Wait(0.2);
    EXPECT_TRUE(ui->IsDialogShowed());
    EXPECT_FALSE(h.ads->bannerVisible());
    game::drive::Wait(4);
    EXPECT_FALSE(h.ads->bannerVisible()) << "until the next dialog opens";
    ui->CloseAllDialog();
    ui->ShowDepotDialog();
    game::drive::Wait(0.2);
    EXPECT_TRUE(h.ads->bannerVisible());
}

}  // namespace
