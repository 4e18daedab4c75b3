// Offline earnings and time potions in the real game: the return from the background offers the
// time away measured at the showing; the claim pays at once, a completed video five times, a failed
// one nothing; coin potions pay the bare rate, fish potions a catch into the reward pop-up, and a
// potion that would bring nothing, or cannot be paid, costs nothing.
#include <gtest/gtest.h>

#include <cmath>

#include "data/state/AccessData.h"
#include "data/state/CurrencyManager.h"
#include "data/state/EarningManager.h"
#include "data/state/GameConfig.h"
#include "data/state/GameSaveAndLoadManager.h"
#include "data/state/PlayerManager.h"
#include "engine/core/Time.h"
#include "engine/platform/AdsSim.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "framework/UiTestKit.h"
#include "framework/ui/UIManager.h"
#include "framework/util/Utility.h"
#include "harbour/ground/GroundManager.h"
#include "harbour/ships/ParkingManager.h"
#include "progression/OfflineEarning.h"
#include "progression/PopRewardDialog.h"
#include "progression/TimePotionsDialog.h"
#include "services/ads/AdsKit.h"
#include "support/GameHarness.h"
#include "support/HarnessAds.h"

namespace {

using Type = GameData::E_Activity;
using eng::BigNumber;
using eng::ads::Format;
using eng::ads::SimShow;

// Balances are compared as doubles. A test takes one snapshot before a tap and checks the
// difference after it, with a relative tolerance where large coin sums are added.
double Coins() { return CurrencyManager::saveUserCurrency.Coins.ToDouble(); }
double Rubies() { return CurrencyManager::saveUserCurrency.Ruby.ToDouble(); }
// A null dialog counts as not shown, so a false result covers both a dialog that was not found and
// one that is hidden, itself or through a parent.
bool Shown(const BaseUI* d) { return d && d->gameObject()->activeInHierarchy(); }
double Now() { return Utility::TimeRelate::GetCurrentTimeInSeconds(); }
// The count before a purchase is also the index the next appended entry will get, and the fish
// potion test relies on that.
size_t InboxSize() {
    return GameSaveAndLoadManager::Instance()->saveLostRewardData.lostRewardStuffList.size();
}
// The level's coins a second with the offline tech (no booster).
double RatePerSecond() {
    // The increase is in thousandths: 500 gives (1000 + 500) / 1000, one and a half times the bare
    // rate. Without a tech row it stays 0 and the rate is unchanged.
    double inc = 0;
    if (auto tech = AccessData::GetUnlockedTechLevel(CfgGameData::E_TechType::OfflineEarning))
        inc = tech->increase();
    return EarningManager::ComputeOfflineEarning().ToDouble() * (1000 + inc) / 1000;
}

// Runs the whole game for a test and looks dialogs up again through UIManager at each use, so no
// pointer is kept across a pause, a close or a new showing.
class ProgressionOffline : public ::testing::Test {
  protected:
    void SetUp() override {
        // The wallet is static and outlives the harness. It is cleared before the start and again
        // after the stop, or one test's coins would leak into the next.
        CurrencyManager::ResetStaticsForPlayMode();
        h.configureAds = harnessads::RewardedWatched();
        ASSERT_TRUE(h.StartToSettledHarbour());
        // An action time is the second at which the effect ends, so 0 lies in the past and no
        // booster is running when a test begins.
        AccessData::SetActionTime(Type::Booster, 0);
        game::drive::Frames(2);
    }
    void TearDown() override {
        h.Stop();
        CurrencyManager::ResetStaticsForPlayMode();
    }
    static OfflineEarning* Offline() {
        return UIManager::Instance()->GetActiveDialogByType<OfflineEarning>(Type::OfflineEarning);
    }
    static TimePotionsDialog* Potions() {
        return UIManager::Instance()->GetActiveDialogByType<TimePotionsDialog>(Type::TimePotions);
    }
    static PopRewardDialog* Pop() {
        return UIManager::Instance()->GetActiveDialogByType<PopRewardDialog>(Type::PopRewards);
    }
    // Goes to the background, comes back `away` seconds later and waits out the dialog's second.
    static void Away(double away) {
        game::drive::Pause();
        game::drive::Resume(away);
        game::drive::Wait(1.1);
    }
    // Needs the potions dialog open, since the list is read straight from it. Returns the first
    // potion of the kind in list order, or null if the list has none.
    static TimePotionsGo* Potion(bool fish) {
        for (const auto& c : Potions()->timePotionsGoList)
            if (c->isFish == fish) return c.get();
        return nullptr;
    }
    static void Rich() { CurrencyManager::EarnCurrency(CfgGameData::E_Currency::Ruby, BigNumber(1000)); }
    GameHarness h;
};

// The cases together pin the gate: level 3 with 61 s passes, while level 2 with 600 s and level 3
// with 60 s both fail, so the level and the time are each required.
TEST_F(ProgressionOffline, AReturnAfterSixtyOneSecondsOffersTheSecondsUntilTheShowing) {
    PlayerManager::Instance()->SetPlayerLevel(3);
    Away(61);
    ASSERT_TRUE(Shown(Offline()));
    // 61 s away and the dialog's second, in whole seconds. The headless clock moves at the end of
    // each frame, so at the showing it reads a frame short of 62 s: 61 whole seconds here, 62 on a
    // device.
    const double offer = Offline()->value.ToDouble();
    // Dividing the offer by the rate gives back the seconds that were paid for. They must be whole
    // up to the rounding of the division.
    const double seconds = offer / RatePerSecond();
    EXPECT_NEAR(seconds, std::round(seconds), 1e-6) << "whole seconds";
    EXPECT_GE(seconds, 61);
    EXPECT_LE(seconds, 62);
    const double coins = Coins();
    // Nothing waits after the tap, so both the credit and the closing have to come with the tap
    // itself.
    uikit::Tap(Offline()->claimBtn->gameObject());
    EXPECT_NEAR(Coins(), coins + offer, offer * 1e-9) << "credited at the claim";
    EXPECT_FALSE(Shown(Offline()));

    // Thirty hours pay twelve.
    Away(30 * 3600.0);
    ASSERT_TRUE(Shown(Offline()));
    // Thirty hours are 108000 s, but the offer stops at 12 x 3600 = 43200 s. One second's pay is
    // allowed as tolerance.
    EXPECT_NEAR(Offline()->value.ToDouble(), RatePerSecond() * 43200, RatePerSecond());
    UIManager::Instance()->CloseAllDialog();

    // Level 2, or a minute away: no dialog.
    PlayerManager::Instance()->SetPlayerLevel(2);
    Away(600);
    EXPECT_FALSE(Shown(Offline()));
    PlayerManager::Instance()->SetPlayerLevel(3);
    Away(60);
    EXPECT_FALSE(Shown(Offline()));
}

// The offer is read once and used for both attempts, so the failed video must also leave the
// amount on offer as it was.
TEST_F(ProgressionOffline, ACompletedVideoPaysFiveTimesAFailedOneLeavesBothButtons) {
    PlayerManager::Instance()->SetPlayerLevel(5);
    h.ads->script(Format::Rewarded).show = SimShow::FailToShow;
    Away(500);
    ASSERT_TRUE(Shown(Offline()));
    const double offer = Offline()->value.ToDouble();
    // With an offer of zero the payment checks below would pass without proving anything.
    ASSERT_GT(offer, 0);
    double coins = Coins();
    uikit::Tap(Offline()->adClaimBtn->gameObject());
    game::drive::Wait(1);
    EXPECT_DOUBLE_EQ(Coins(), coins);
    ASSERT_TRUE(Shown(Offline()));
    EXPECT_TRUE(Offline()->claimBtn->gameObject()->activeInHierarchy());
    EXPECT_TRUE(Offline()->adClaimBtn->gameObject()->activeInHierarchy());

    h.ads->script(Format::Rewarded).show = SimShow::EarnThenClose;
    // The next video has to be ready again after the failed show. The assert below keeps a missing
    // video from looking like a payment that went wrong.
    game::drive::Wait(2);
    ASSERT_TRUE(AdsKit::Instance()->IsRewardedReady());
    coins = Coins();
    uikit::Tap(Offline()->adClaimBtn->gameObject());
    game::drive::Wait(1);
    // Five times is the total, not an extra on top of the plain claim: an offer of 100 adds 500,
    // not 600.
    EXPECT_NEAR(Coins(), coins + 5 * offer, offer * 1e-9);
    EXPECT_FALSE(Shown(Offline()));
}

TEST_F(ProgressionOffline, CoinPotionsPayTheBareRateEachTimeTheyAreBought) {
    Rich();
    // The tech level and the running booster are decoys. If either entered the sum, the title and
    // the wallet would differ from the bare rate times the duration.
    AccessData::SetUnlockedTechLevel(CfgGameData::E_TechType::OfflineEarning, 5);
    AccessData::SetActionTime(Type::Booster, Now() + 3600);  // neither counts for potions
    UIManager::Instance()->ShowTimePotionsDialog();
    game::drive::Frames(2);
    TimePotionsGo* coin = Potion(false);
    ASSERT_NE(coin, nullptr);
    const double pays = EarningManager::ComputeOfflineEarning().ToDouble() * coin->duration;
    EXPECT_EQ(coin->titleText->text(), "+" + ToStringWithComma(BigNumber(pays), false));
    EXPECT_EQ(coin->rubyCountText->text(), ToStringWithComma(coin->rubyPrice, false));
    const double coins = Coins(), rubies = Rubies();
    // Both rounds are measured from the same snapshot, so the second buy must pay and cost exactly
    // what the first did.
    for (int i = 1; i <= 2; ++i) {
        uikit::Tap(coin->buyBtn->gameObject());
        EXPECT_NEAR(Coins(), coins + i * pays, pays * 1e-9) << i;
        EXPECT_DOUBLE_EQ(Rubies(), rubies - i * coin->rubyPrice.ToDouble()) << i;
    }
    EXPECT_TRUE(Shown(Potions())) << "the dialog stays open";
}

TEST_F(ProgressionOffline, AFishPotionOpensThePopUpOnANewEntry) {
    Rich();
    // A fish potion sells a catch, and a catch needs a ship on a berth, so one is placed before
    // the dialog opens.
    GroundManager::Instance()->ButtonBuyNewAdPlane(1);
    game::drive::Wait(0.2);
    UIManager::Instance()->ShowTimePotionsDialog();
    game::drive::Frames(2);
    for (const auto& c : Potions()->timePotionsGoList)
        if (c->isFish) {
            EXPECT_EQ(c->titleText->text(), "+10000") << c->duration;
        }
    TimePotionsGo* fish = Potion(true);
    const size_t entries = InboxSize();
    const double rubies = Rubies();
    uikit::Tap(fish->buyBtn->gameObject());
    EXPECT_DOUBLE_EQ(Rubies(), rubies - fish->rubyPrice.ToDouble());
    ASSERT_EQ(InboxSize(), entries + 1);
    // Reading the last entry relies on the assert above, which proves that the purchase appended
    // one.
    const auto& entry = GameSaveAndLoadManager::Instance()->saveLostRewardData.lostRewardStuffList.back();
    EXPECT_EQ(entry->actType, Type::TimePotions);
    EXPECT_FALSE(entry->rewardStuffList->empty());
    ASSERT_TRUE(Shown(Pop()));
    // The pop-up must point at the new entry: with two entries before the purchase, the new one
    // has index 2.
    EXPECT_EQ(Pop()->index, static_cast<int>(entries));
    EXPECT_TRUE(Shown(Potions())) << "the pop-up opens over it";
}

TEST_F(ProgressionOffline, APotionThatBringsNothingOrCannotBePaidCostsNothing) {
    Rich();
    // The loop covers the full range of berths, as a single ship left behind could still bring a
    // catch.
    for (int i = 0; i < GameConfig::MaxParkingPlaceCount; ++i)
        ParkingManager::Instance()->ClearParkingPlaceGoById(i);
    game::drive::Wait(0.2);
    UIManager::Instance()->ShowTimePotionsDialog();
    game::drive::Frames(2);
    const size_t entries = InboxSize();
    const double rubies = Rubies();
    uikit::Tap(Potion(true)->buyBtn->gameObject());
    EXPECT_DOUBLE_EQ(Rubies(), rubies) << "no ship on a berth: no catch to sell";
    EXPECT_EQ(InboxSize(), entries);
    EXPECT_TRUE(Shown(Potions()));

    // Too few rubies: the wallet opens the ruby shop, and nothing is paid.
    CurrencyManager::SpendCurrency(CfgGameData::E_Currency::Ruby, BigNumber(Rubies()), false);
    // The ruby balance was spent to the last one. A coin potion is tried because the empty berths
    // do not hinder it, so a refusal can come from the price alone.
    const double coins = Coins();
    uikit::Tap(Potion(false)->buyBtn->gameObject());
    game::drive::Frames(2);
    EXPECT_DOUBLE_EQ(Coins(), coins);
    EXPECT_TRUE(Shown(UIManager::Instance()->GetActiveDialogByType<BaseUI>(Type::RubyShop)));
}

}  // namespace
