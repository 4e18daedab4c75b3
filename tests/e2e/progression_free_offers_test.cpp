// The ruby shop's free offers played in the real game with the shipped rows: opened from the
// counters and by a payment that falls short, paid by completed videos only, again and again.
#include <gtest/gtest.h>

#include "data/state/CurrencyManager.h"
#include "data/state/EarningManager.h"
#include "data/state/PlayerManager.h"
#include "engine/core/Log.h"
#include "engine/platform/AdsSim.h"
#include "engine/platform/Analytics.h"
#include "engine/render/Camera.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "framework/ui/UIManager.h"
#include "framework/util/Utility.h"
#include "progression/RubyShopDialog.h"
#include "support/GameHarness.h"
#include "support/HarnessAds.h"

namespace {

using Type = GameData::E_Activity;
using Currency = CfgGameData::E_Currency;
using eng::ads::Format;

UIManager* UI() { return UIManager::Instance(); }
double Coins() { return CurrencyManager::saveUserCurrency.Coins.ToDouble(); }
double Rubies() { return CurrencyManager::saveUserCurrency.Ruby.ToDouble(); }

// Sends a real tap at the button's projected screen position, then waits 0.2 s for the click and
// the simulated video to run. A null button fails here but returns only from this helper, not from
// the calling test.
void TapButton(eng::Button* b) {
    ASSERT_NE(b, nullptr);
    game::drive::Tap(eng::Camera::MainWorldToScreen(b->transform()->position()));
    game::drive::Wait(0.2);
}

class FreeOffersInPlay : public ::testing::Test {
  protected:
    void SetUp() override {
        CurrencyManager::ResetStaticsForPlayMode();
        // Must be set before the start, because the harness sets up the ads while starting.
        // Rewarded videos then count as watched unless a test scripts otherwise.
        h.configureAds = harnessads::RewardedWatched();
        ASSERT_TRUE(h.StartToSettledHarbour());
        game::drive::Wait(0.2);
    }
    void TearDown() override {
        // The game stops before the statics are reset, so no running code sees the emptied wallet.
        h.Stop();
        CurrencyManager::ResetStaticsForPlayMode();
    }
    // Gives null for a hidden shop too, so a non-null result means the shop is open.
    RubyShopDialog* Shop() const {
        auto* shop = UI()->GetActiveDialogByType<RubyShopDialog>(Type::RubyShop);
        return shop && shop->gameObject()->activeInHierarchy() ? shop : nullptr;
    }
    int Videos() const { return h.ads->shows(Format::Rewarded); }
    GameHarness h;
};

TEST_F(FreeOffersInPlay, TheCoinCounterOpensThePanelAndEachCompletedVideoPaysTheFullOffer) {
    // The coin offer depends on the level's income, so the level is fixed before the panel opens
    // and the offer is computed.
    PlayerManager::Instance()->SetPlayerLevel(3);
    TapButton(UI()->coinBtn.get());
    RubyShopDialog* shop = Shop();
    ASSERT_NE(shop, nullptr);
    ASSERT_EQ(h.analytics->Count("open_ruby_shop"), 1);
    EXPECT_EQ(h.analytics->Last("open_ruby_shop")->Int("open"), 1);
    FreeGold* panel = shop->freeGold.get();
    // The shipped coin row: 600 s of the level's offline income.
    const eng::BigNumber offer = EarningManager::ComputeOfflineEarning() * 600.0;
    EXPECT_EQ(panel->coinCount->text(), ToStringWithComma(offer, true));
    EXPECT_EQ(panel->rubyCount->text(), "5");
    EXPECT_EQ(panel->nameText->text(), "Free Rubies");

    eng::log::Capture log;
    // Two rounds show that taking an offer does not use it up. Each round plays one coin and one
    // ruby video, which gives the four ad lines and two lines of each reward counted after the
    // loop.
    for (int i = 1; i <= 2; ++i) {
        SCOPED_TRACE(i);
        const double coins = Coins(), rubies = Rubies();
        const int videos = Videos();
        TapButton(panel->buyCoinBtn.get());
        EXPECT_EQ(Videos(), videos + 1);
        // The difference of two large doubles can carry a rounding error, hence the tolerance; the
        // ruby amounts are small and compare exactly.
        EXPECT_NEAR(Coins() - coins, offer.ToDouble(), 1e-6);
        TapButton(panel->buyRubyBtn.get());
        EXPECT_EQ(Videos(), videos + 2);
        EXPECT_DOUBLE_EQ(Rubies() - rubies, 5);
        EXPECT_NE(Shop(), nullptr) << "the shop stays open";
    }
    EXPECT_EQ(log.Count("Show Default ad"), 4);
    EXPECT_EQ(log.Count("Get Free Coin"), 2);
    EXPECT_EQ(log.Count("Get Free Ruby"), 2);

    // A video closed early pays nothing.
    h.ads->script(Format::Rewarded).show = eng::ads::SimShow::CloseEarly;
    const double coins = Coins();
    TapButton(panel->buyCoinBtn.get());
    // The extra second gives a late payment time to arrive, so the unchanged balance means that
    // none was made.
    game::drive::Wait(1);
    EXPECT_DOUBLE_EQ(Coins(), coins);
}

TEST_F(FreeOffersInPlay, APaymentThatFallsShortOpensTheShopWithItsPanelFilled) {
    const eng::BigNumber held = CurrencyManager::saveUserCurrency.Ruby;
    // One ruby more than the wallet holds is the smallest whole shortfall, whatever the starting
    // balance is.
    EXPECT_FALSE(CurrencyManager::SpendCurrency(Currency::Ruby, held + eng::BigNumber(1), true));
    game::drive::Wait(0.2);
    RubyShopDialog* shop = Shop();
    ASSERT_NE(shop, nullptr);
    EXPECT_EQ(shop->freeGold->rubyCount->text(), "5");
    EXPECT_EQ(shop->freeGold->rubyBtnText->text(), "Free");
    // The ruby counter opens it as well.
    UI()->CloseAllDialog();
    game::drive::Wait(0.2);
    // The shop was closed first, so finding it now shows that this tap opened it.
    TapButton(UI()->rubyBtn.get());
    EXPECT_NE(Shop(), nullptr);
}

}  // namespace
