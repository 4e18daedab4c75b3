// The floating bonus played in the real game on a fake clock: when the object comes out, what the
// pop-up shows and what a claim and a video claim pay, and the interstitials after claims.
#include <gtest/gtest.h>

#include <functional>
#include <optional>

#include "data/state/AccessData.h"
#include "data/state/CurrencyManager.h"
#include "data/state/EarningManager.h"
#include "data/state/GameSaveAndLoadManager.h"
#include "data/state/PlayerManager.h"
#include "engine/platform/AdsSim.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "framework/ui/UIManager.h"
#include "framework/util/Utility.h"
#include "progression/BonusDialog.h"
#include "progression/BonusManager.h"
#include "progression/BonusMovingItem.h"
#include "support/GameHarness.h"
#include "support/HarnessAds.h"

namespace {

using Kind = BonusEnums::E_BonusType;
using Type = GameData::E_Activity;
using Currency = CfgGameData::E_Currency;

BonusManager* Bonus() { return BonusManager::Instance(); }
UIManager* UI() { return UIManager::Instance(); }
double Now() { return Utility::TimeRelate::GetCurrentTimeInSeconds(); }
double Coins() { return CurrencyManager::saveUserCurrency.Coins.ToDouble(); }
double Rubies() { return CurrencyManager::saveUserCurrency.Ruby.ToDouble(); }
// Count on the box record with goods id 301, where the gift box case below looks for its payout.
int RareBoxes() { return GameSaveAndLoadManager::Instance()->GetBoxByGoodsId(301)->count; }
// The unit of every coin expectation here: a Coins row with quantity 3 should pay 3 times this.
// The booster test multiplies it by 1.2 or 2.2 itself, so it counts on the rate holding neither
// the tech nor the booster.
double Rate() { return EarningManager::ComputeOfflineEarning().ToDouble(); }

// The object is out: shown and taking taps.
bool Out() {
    // The null check must come first, as the other two read through the manager. A visible object
    // is not enough: a claim switches taps off while the object is still going away, and that
    // already counts as not out.
    eng::Object* item = Bonus()->_bonus_Item.get();
    return item && item->activeInHierarchy() && Bonus()->is_enabled_bonus_currency;
}

// Starts a whole game for each test and drives it by fake seconds. The helpers swap the bonus
// table, force the object out and tap it; a new table takes effect at the next draw, which
// BringOut or Turn causes.
class FloatingBonus : public ::testing::Test {
  protected:
    void SetUp() override {
        // The currency statics outlive a game within one process, so they are reset before the
        // start and again after the stop. Otherwise one test's balance would leak into the next.
        CurrencyManager::ResetStaticsForPlayMode();
        // Has to be set before the start, since the harness sets up its ads while starting. With
        // these ads a video claim gets its reward without further help from the test.
        h.configureAds = harnessads::RewardedWatched();
        ASSERT_TRUE(h.StartToSettledHarbour());
        // Interstitial requests are counted where every feature makes them.
        interstitials.emplace();
        ASSERT_NE(Bonus(), nullptr);
        ASSERT_TRUE(Bonus()->IsReady);
    }
    void TearDown() override {
        // The request counter was created on a running game, so it goes first, while that game
        // still exists.
        interstitials.reset();
        h.Stop();
        CurrencyManager::ResetStaticsForPlayMode();
    }
    // Coins (3, after a video 6) and rubies (100), drawn by these weights.
    static void CoinsOrRubies(int coinWeight, int rubyWeight) {
        // Weights 1 and 0 make coins certain, 0 and 1 make rubies certain. The kind already drawn
        // stays until the next draw, which the test of a changing object relies on.
        BonusData d;
        d._BonusProperties = {{Kind::Coins, 3, 6, "", "", coinWeight},
                              {Kind::FreeRuby, 100, 100, "", "", rubyWeight}};
        Bonus()->_bonus_Data = d;
    }
    // Only `kind` is drawn from now on, with these amounts.
    static void Only(Kind kind, int quantity, int adQuantity) {
        BonusData d;
        // A single row with weight 1 leaves the draw no choice, so the amounts under test are
        // known.
        d._BonusProperties = {{kind, quantity, adQuantity, "", "", 1}};
        Bonus()->_bonus_Data = d;
    }
    // Brings the object out now (as a start-up 50 s ago would) and lets it grow.
    static void BringOut() {
        // A stored time 100 s back is past the 50 s wait, so only the 0.2 s before showing
        // remains, and the 0.5 s below covers it. A failed ASSERT ends this helper but not the
        // calling test.
        AccessData::SetTimeAppearBonus(Now() - 100);
        Bonus()->RestartAppearance();
        game::drive::Wait(0.5);
        ASSERT_TRUE(Out());
    }
    // A turn of the drift: the kind is drawn again.
    static void Turn() { Bonus()->fx_moving_bonus->OnMovingEnd(); }
    // Taps the drifting object as a player does; the pop-up, if it opened.
    static BonusDialog* TapBonus() {
        // Goes through the object's real screen point, so the tap meets the same checks as a
        // player's. Null means that the object has no point on screen or that the tap opened
        // nothing; callers use the second to prove a refusal.
        eng::Vec2 at;
        if (!game::drive::ScreenPointOf("BonusItem", at)) return nullptr;
        game::drive::Tap(at);
        game::drive::Wait(0.3);
        return Shown();
    }
    // The pop-up while it is shown, else null.
    static BonusDialog* Shown() {
        // The manager can still hand back a pop-up whose object is hidden, so being found is not
        // taken as being shown.
        auto* pop = UI()->GetActiveDialogByType<BonusDialog>(Type::PopBonus);
        return pop && pop->gameObject()->activeInHierarchy() ? pop : nullptr;
    }
    // Looks the button up by its object's name and taps there, so the press passes through the
    // input path instead of calling the handler.
    static void Press(const eng::Ref<eng::Button>& button) {
        eng::Vec2 at;
        ASSERT_TRUE(game::drive::ScreenPointOf(button->gameObject()->name(), at));
        game::drive::Tap(at);
        game::drive::Wait(0.2);
    }
    // A running total since the game started, so tests compare it with a value read beforehand.
    int Videos() const { return h.ads->shows(eng::ads::Format::Rewarded); }

    GameHarness h;
    std::optional<harnessads::InterstitialRequests> interstitials;
};

TEST_F(FloatingBonus, ItComesOut50Point2SecondsAfterANewStartOrAClaim) {
    // No claim stored: the wait counts from now.
    Bonus()->RestartAppearance();
    // The object needs 0.2 s to hide, so at 0.25 s it must be gone. The waits add up from here:
    // 0.25 + 49.85 = 50.1 s is just short of 50.2 s, and 0.2 s more is just past it.
    game::drive::Wait(0.25);
    EXPECT_FALSE(Out()) << "hidden after its 0.2 s";
    EXPECT_FALSE(Bonus()->_bonus_Item->activeSelf());
    game::drive::Wait(49.85);  // 50.1 s
    EXPECT_FALSE(Out());
    game::drive::Wait(0.2);  // 50.3 s
    EXPECT_TRUE(Out());
    EXPECT_NE(Bonus()->GetE_BonusType(), Kind::None) << "a kind is drawn as it comes out";

    // A claim hides it and stores the time; it is out again 50.2 s later.
    BonusDialog* pop = TapBonus();
    ASSERT_NE(pop, nullptr);
    // Read after TapBonus has spent its own 0.3 s, right before the claim. The handler is then
    // called directly, so no fake time passes between this reading and the stored one.
    const double claimedAt = Now();
    pop->ClaimClick();
    EXPECT_NEAR(AccessData::GetTimeAppearBonus(), claimedAt, 0.05);
    EXPECT_EQ(Shown(), nullptr) << "the claim closes it";
    EXPECT_FALSE(Out()) << "no taps while it goes";
    game::drive::Wait(50.1);
    EXPECT_FALSE(Out());
    game::drive::Wait(0.2);
    EXPECT_TRUE(Out());
}

TEST_F(FloatingBonus, AfterFiftySecondsAwayItIsOutAFifthOfASecondAfterTheReturn) {
    BringOut();
    TapBonus()->ClaimClick();
    game::drive::Wait(5);
    game::drive::Pause();
    // 5 s played plus 60 s away is 65 s since the claim, more than the 50 s wait. What is left is
    // the 0.2 s before showing, hence the checks at 0.1 s and 0.3 s.
    game::drive::Resume(60);
    game::drive::Wait(0.1);
    EXPECT_FALSE(Out());
    game::drive::Wait(0.2);
    EXPECT_TRUE(Out());

    // Back after a shorter absence: the rest of the 50 s is waited.
    TapBonus()->ClaimClick();
    game::drive::Wait(5);
    game::drive::Pause();
    // 5 + 20 = 25 s have passed since the claim. Another 24.8 s gives 49.8 s, still hidden; 0.6 s
    // more gives 50.4 s, past the 50.2 s mark.
    game::drive::Resume(20);
    game::drive::Wait(24.8);  // 49.8 s after the claim
    EXPECT_FALSE(Out());
    game::drive::Wait(0.6);
    EXPECT_TRUE(Out());
}

TEST_F(FloatingBonus, EachKindPaysItsQuantityAndAfterAVideoItsVideoQuantity) {
    // Below level 5, where plain claims ask for no interstitial, so the presses here deal with
    // payouts alone.
    PlayerManager::Instance()->SetPlayerLevel(3);
    struct Case {
        Kind kind;
        std::function<double()> held;
        // Expected gains, not balances. Boxes and rubies are paid as the bare quantity, while
        // coins are the quantity times the rate, such as 2 * Rate() plain and 9 * Rate() after a
        // video.
        double plain, video;
    };
    const Case cases[] = {
        {Kind::GiftBox, [] { return static_cast<double>(RareBoxes()); }, 2, 9},
        {Kind::FreeRuby, Rubies, 2, 9},
        {Kind::Coins, Coins, 2 * Rate(), 9 * Rate()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.kind));
        // The table must be in place before BringOut, because the kind is drawn as the object
        // comes out.
        Only(c.kind, 2, 9);
        BringOut();
        BonusDialog* pop = TapBonus();
        ASSERT_NE(pop, nullptr);
        EXPECT_EQ(pop->shownType, c.kind);
        double before = c.held();
        Press(pop->claimBtn);
        EXPECT_NEAR(c.held() - before, c.plain, 1e-6) << "credited at once";

        // The plain claim sent the object away, so it has to be brought out again before the video
        // claim can be tried.
        BringOut();
        pop = TapBonus();
        ASSERT_NE(pop, nullptr);
        before = c.held();
        const int videos = Videos();
        Press(pop->adClaimBtn);
        // The reward arrives when the video ends, not with the press, so the payout is read a
        // second later.
        game::drive::Wait(1);
        EXPECT_EQ(Videos(), videos + 1);
        EXPECT_NEAR(c.held() - before, c.video, 1e-6);
        EXPECT_FALSE(UI()->IsDialogShowed());
    }
}

TEST_F(FloatingBonus, TheClaimPaysTheKindThePopUpOpenedWithWhateverTheObjectTurnedTo) {
    for (bool video : {false, true}) {
        SCOPED_TRACE(video ? "video" : "plain");
        CoinsOrRubies(1, 0);
        BringOut();
        BonusDialog* pop = TapBonus();
        ASSERT_NE(pop, nullptr);
        ASSERT_EQ(pop->shownType, Kind::Coins);
        // Meanwhile the drift turns and the object becomes rubies.
        CoinsOrRubies(0, 1);
        Turn();
        ASSERT_EQ(Bonus()->GetE_BonusType(), Kind::FreeRuby);
        // Both balances are read after the object has changed, so a payout of the wrong kind would
        // show up twice: no coins gained, and rubies gained.
        const double coins = Coins(), rubies = Rubies();
        if (video) {
            Press(pop->adClaimBtn);
            game::drive::Wait(1);
        } else {
            Press(pop->claimBtn);
        }
        // Coins were on show when the pop-up opened, so 3 or 6 times the rate is due; a payout by
        // the current kind would give 100 rubies instead.
        EXPECT_NEAR(Coins() - coins, (video ? 6 : 3) * Rate(), 1e-6);
        EXPECT_DOUBLE_EQ(Rubies(), rubies);
    }
}

TEST_F(FloatingBonus, CoinsFollowTheOfflineTechAndTheBoosterAndTheLabelFollowsTheBoosterEnding) {
    PlayerManager::Instance()->SetPlayerLevel(5);
    AccessData::SetUnlockedTechLevel(CfgGameData::E_TechType::OfflineEarning, 4);
    ASSERT_EQ(AccessData::GetUnlockedTechLevel(CfgGameData::E_TechType::OfflineEarning)->increase(), 200);
    // Must outlast BringOut's 0.5 s and TapBonus's 0.3 s, so that the pop-up opens boosted with
    // about 2.2 s left.
    AccessData::SetActionTime(Type::Booster, Now() + 3);
    Only(Kind::Coins, 3, 15);
    BringOut();
    BonusDialog* pop = TapBonus();
    ASSERT_NE(pop, nullptr);
    // The bonuses add up instead of multiplying: the increase of 200 counts as 0.2 and the booster
    // as 1, so 1 + 0.2 + 1 = 2.2. Multiplied, they would give 2.4.
    const double boosted = 3 * 2.2 * Rate();
    EXPECT_EQ(pop->label_count->text(), ToStringWithComma(eng::BigNumber(boosted), true));

    // The booster ends while the pop-up is open: within a second the label shows the plain rate.
    game::drive::Wait(3.2);
    // About 4 s have passed since the booster was set for 3 s, so the label's refresh once a
    // second has had time to run. The tech part stays: 1 + 0.2 = 1.2.
    const double plain = 3 * 1.2 * Rate();
    EXPECT_EQ(pop->label_count->text(), ToStringWithComma(eng::BigNumber(plain), true));
    const double coins = Coins();
    Press(pop->claimBtn);
    EXPECT_NEAR(Coins() - coins, plain, 1e-6) << "the claim pays what the label shows";

    // With the booster running the claim pays 3 x 2.2 x the rate.
    AccessData::SetActionTime(Type::Booster, Now() + 600);
    BringOut();
    pop = TapBonus();
    ASSERT_NE(pop, nullptr);
    const double before = Coins();
    Press(pop->claimBtn);
    EXPECT_NEAR(Coins() - before, boosted, 1e-6);
}

TEST_F(FloatingBonus, PlainClaimsFromLevelFiveAskForAnInterstitialAboutHalfTheTimeVideoClaimsNever) {
    struct Case {
        int level;
        bool video;
        int min, max;
    };
    // For an even chance, 200 claims average 100 requests with a standard deviation of about 7.
    // The range 70 to 130 is over four deviations each way, so chance alone hardly ever fails it.
    for (const Case& c : {Case{4, false, 0, 0}, Case{5, false, 70, 130}, Case{5, true, 0, 0}}) {
        SCOPED_TRACE(std::to_string(c.level) + (c.video ? " video" : " plain"));
        PlayerManager::Instance()->SetPlayerLevel(c.level);
        Only(Kind::FreeRuby, 1, 2);
        // The counter is shared by the three cases, so it is emptied before each one.
        interstitials->Clear();
        for (int i = 0; i < 200; ++i) {
            UI()->ShowBonusDialog();
            auto* pop = Shown();
            ASSERT_NE(pop, nullptr);
            // A video claim is made by posting the reward event itself, so 200 rounds need no
            // video. The pop-up is opened through the UI manager, so the floating object isn't
            // needed either.
            if (c.video)
                ActionManagerExtension::PostActionEvent(nullptr, ActionEnums::ActionID::AdsGetX5Bonus,
                                                        ActionArgs{});
            else
                pop->ClaimClick();
            ASSERT_FALSE(pop->gameObject()->activeSelf());
        }
        EXPECT_GE(interstitials->count(), c.min);
        EXPECT_LE(interstitials->count(), c.max);
    }
}

TEST_F(FloatingBonus, ClosingWithoutAClaimLeavesItOutAndTapsAreRefusedWhileNotReady) {
    BringOut();
    BonusDialog* pop = TapBonus();
    ASSERT_NE(pop, nullptr);
    const double rubies = Rubies(), coins = Coins();
    pop->CloseDialog();
    game::drive::Wait(0.3);
    EXPECT_TRUE(Out());
    EXPECT_DOUBLE_EQ(Rubies(), rubies);
    EXPECT_DOUBLE_EQ(Coins(), coins);
    EXPECT_NE(TapBonus(), nullptr) << "still tappable";
    UI()->CloseAllDialog();
    game::drive::Wait(0.3);

    // The same event drives both directions: false makes the manager not ready and so refuses
    // taps, true lets them open the pop-up again.
    ActionManagerExtension::PostActionEvent(nullptr, ActionEnums::ActionID::SetStateInteractUI,
                                            ActionArgs{false});
    EXPECT_FALSE(Bonus()->IsReady);
    EXPECT_FALSE(UI()->IsDialogShowed());
    EXPECT_EQ(TapBonus(), nullptr);
    ActionManagerExtension::PostActionEvent(nullptr, ActionEnums::ActionID::SetStateInteractUI,
                                            ActionArgs{true});
    EXPECT_NE(TapBonus(), nullptr);
}

TEST_F(FloatingBonus, TheObjectShowsTheIconOfItsKindAndDriftsOverTheSea) {
    // Uses the loaded table, so the icon is checked against the game's own rows for whichever
    // kinds the ten turns happen to draw.
    Bonus()->_bonus_Data = *BonusData::Load();
    BringOut();
    auto* icon = Bonus()->icon_currency.get();
    ASSERT_NE(icon, nullptr);
    for (int i = 0; i < 10; ++i) {
        Turn();
        const Kind k = Bonus()->GetE_BonusType();
        EXPECT_TRUE(icon->enabled());
        EXPECT_EQ(icon->sprite(), Bonus()->_bonus_Data.GetIcon(k));
    }
    // A table that draws nothing: kind None, no icon, and the claim pays nothing.
    Bonus()->_bonus_Data._BonusProperties.clear();
    // An empty table takes effect at this draw, not when it is cleared. The object stays out and
    // can still be tapped, so a claim with kind None has to be handled.
    Turn();
    EXPECT_EQ(Bonus()->GetE_BonusType(), Kind::None);
    EXPECT_FALSE(icon->enabled());
    BonusDialog* pop = TapBonus();
    ASSERT_NE(pop, nullptr);
    const double coins = Coins(), rubies = Rubies();
    const int boxes = RareBoxes();
    Press(pop->claimBtn);
    EXPECT_DOUBLE_EQ(Coins(), coins);
    EXPECT_DOUBLE_EQ(Rubies(), rubies);
    EXPECT_EQ(RareBoxes(), boxes);
    EXPECT_EQ(Shown(), nullptr);
    // The claim hid the object, so it comes out again for the drift check. The table is still
    // empty, which shows that the drift doesn't depend on a kind.
    BringOut();
    const double x0 = Bonus()->fx_moving_bonus->transform()->localPosition().x;
    game::drive::Wait(1);
    const double x1 = Bonus()->fx_moving_bonus->transform()->localPosition().x;
    // The absolute value accepts a drift to either side.
    EXPECT_GT(std::abs(x1 - x0), 0.05) << "it drifts on";
}

}  // namespace
