// The berth offers in the real game: an x4 box offers the fishing bonus or four boxes by the toggle
// at its tap, the x10 box ten boxes for a video; every outcome clears the berth, a shortfall opens
// the ruby shop and keeps the box, a bonus of nothing is not sold; removals ask for interstitials
// from level 5 on. The speed-up counts the construction down, sells rubies by the time left and
// refuses once the construction is done.
#include <gtest/gtest.h>

#include <optional>

#include "data/state/AccessData.h"
#include "data/state/CurrencyManager.h"
#include "data/state/GameConfig.h"
#include "data/state/GameSaveAndLoadManager.h"
#include "data/state/PlayerManager.h"
#include "engine/platform/AdsSim.h"
#include "engine/render/Camera.h"
#include "engine/store/Prefs.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "framework/UiTestKit.h"
#include "framework/ui/UIManager.h"
#include "framework/util/Utility.h"
#include "harbour/ground/GroundManager.h"
#include "harbour/ships/ParkingManager.h"
#include "harbour/ships/ParkingPlaceGo.h"
#include "harbour/ships/PlaneBoxGo.h"
#include "harbour/ships/PlaneBoxManager.h"
#include "progression/PlaceFreeBoxDialog.h"
#include "progression/PopRewardDialog.h"
#include "progression/PopupSpeedUpDialog.h"
#include "services/ads/AdsKit.h"
#include "support/GameHarness.h"
#include "support/HarnessAds.h"

namespace {

using Type = GameData::E_Activity;
using E_PlaceState = ParkingEnums::E_PlaceState;
using eng::BigNumber;
using eng::ads::Format;
using eng::ads::SimShow;

double Rubies() { return CurrencyManager::saveUserCurrency.Ruby.ToDouble(); }
double Now() { return Utility::TimeRelate::GetCurrentTimeInSeconds(); }
// A null dialog counts as not shown, so a lookup that finds nothing can go straight into a check.
bool Shown(const BaseUI* d) { return d && d->gameObject()->activeInHierarchy(); }
ParkingManager* Grid() { return ParkingManager::Instance(); }
ParkingPlaceGo* Berth(int id) { return Grid()->GetParkingPlaceGoById(id); }
// Null covers three cases alike: no berth under that id, a berth without a box, and an object on
// it without a PlaneBox. Tests use it both to reach the box and to check that the berth was
// cleared.
PlaneBox* BoxOn(int id) {
    eng::Object* o = Berth(id) ? Berth(id)->GetBox() : nullptr;
    return o ? o->GetComponent<PlaneBox>() : nullptr;
}
size_t InboxSize() {
    return GameSaveAndLoadManager::Instance()->saveLostRewardData.lostRewardStuffList.size();
}
// No stock record yet reads as 0. Tests compare with a count taken beforehand, so it doesn't
// matter how many boxes the player already had.
int RareBoxes() {
    GiftBoxPtr box = GameSaveAndLoadManager::Instance()->GetBoxByGoodsId(GameConfig::RareGiftBoxId);
    return box ? box->count : 0;
}
// Replaces the balance instead of adding to it, so later checks can name exact amounts whatever
// the test earned before.
void SetRubies(double n) {
    CurrencyManager::saveUserCurrency.Ruby = BigNumber(n);
    CurrencyManager::Save();
}

class BerthOffers : public ::testing::Test {
  protected:
    // The wallet statics are reset and the rewarded ads set up before the harness starts the game;
    // level, box timers and berths need the running game and come after it. Level 4 is the last
    // one at which removals ask for no interstitial.
    void SetUp() override {
        CurrencyManager::ResetStaticsForPlayMode();
        h.configureAds = harnessads::RewardedWatched();
        ASSERT_TRUE(h.StartToSettledHarbour());
        PlayerManager::Instance()->SetPlayerLevel(4);
        // No timed box comes during a test.
        for (const char* n : {"normal", "x4", "x10"}) PlaneBoxManager::SetADGiftBoxTime(n, Now() + 1e6);
        // Every berth starts empty, so PlaceBox finds room and no ship can fish a bonus unless the
        // test adds one.
        for (int i = 0; i < GameConfig::MaxParkingPlaceCount; ++i) Grid()->ClearParkingPlaceGoById(i);
        game::drive::Wait(0.2);
        // Emplaced once the game is running and reset before it stops, so requests made while
        // starting up are not counted.
        interstitials.emplace();
    }
    void TearDown() override {
        interstitials.reset();
        h.Stop();
        CurrencyManager::ResetStaticsForPlayMode();
    }
    static PlaceFreeBoxDialog* Offer() {
        return UIManager::Instance()->GetActiveDialogByType<PlaceFreeBoxDialog>(Type::FreeBox);
    }
    static PopRewardDialog* Pop() {
        return UIManager::Instance()->GetActiveDialogByType<PopRewardDialog>(Type::PopRewards);
    }
    // A box of that goods on the first free berth; its berth id.
    static int PlaceBox(int goodsId) {
        // Needs at least one free berth, since the result is used unchecked. The berth is picked
        // by the game, which is why callers keep the returned id.
        ParkingPlaceGo* berth = Grid()->GetEmptyPlace();
        auto rec = PlaneBoxManager::Instance()->CreateBoxObject(goodsId, -1, berth->GetPlaceIndex());
        EXPECT_NE(PlaneBoxManager::Instance()->SpawnABoxGo(rec, berth, 0), nullptr);
        game::drive::Wait(0.1);
        return berth->GetPlaceIndex();
    }
    // Calls the box's own tap handler, bypassing the pointer path, and gives the offer two frames
    // to appear.
    static void TapBox(int berth) {
        ASSERT_NE(BoxOn(berth), nullptr);
        BoxOn(berth)->OnTap();
        game::drive::Frames(2);
        ASSERT_TRUE(Shown(Offer()));
    }
    // Sets the value that stands before a box is placed. Placing an x4 box flips it, and the tap
    // reads the flipped one: 0 becomes 1 and shows the bonus, 1 becomes 0 and shows the four
    // boxes.
    static void SetToggle(int v) { eng::Stores::Secure().SetInt(PlaneBoxManager::ShowTimesKey, v); }
    static bool PanelShown(const eng::Ref<eng::Object>& p) { return p->activeSelf(); }
    int Videos() const { return h.ads->shows(Format::Rewarded); }
    GameHarness h;
    std::optional<harnessads::InterstitialRequests> interstitials;
};

// Runs two x4 boxes in a row without touching the toggle in between, so the second offer differs
// from the first only through the flip that placing a box makes.
TEST_F(BerthOffers, TheToggleAtTheTapPicksTheBonusThenTheFourBoxes) {
    GroundManager::Instance()->ButtonBuyNewAdPlane(1);  // a ship to fish the bonus
    SetToggle(0);
    const int first = PlaceBox(GameConfig::X4GiftBoxId);
    EXPECT_EQ(PlaneBoxManager::GetBonusBoxShowTimes(), 1) << "placing an x4 box flips the toggle";
    auto* boxes = PlaneBoxManager::Instance();
    EXPECT_FALSE(boxes->IsX4DialogOpened);
    TapBox(first);
    EXPECT_TRUE(boxes->IsX4DialogOpened);
    EXPECT_TRUE(PanelShown(Offer()->bonusGoPanel));
    EXPECT_FALSE(PanelShown(Offer()->x4BoxPanel));
    EXPECT_FALSE(PanelShown(Offer()->x10BoxPanel));
    // The bonus for a video: a catch into a new TimePotions entry, opened at once; the berth clears.
    const size_t entries = InboxSize();
    uikit::Tap(Offer()->bonusAdBtn->gameObject());
    game::drive::Wait(1);
    ASSERT_EQ(InboxSize(), entries + 1);
    EXPECT_EQ(GameSaveAndLoadManager::Instance()->saveLostRewardData.lostRewardStuffList.back()->actType,
              Type::TimePotions);
    EXPECT_TRUE(Shown(Pop()));
    EXPECT_FALSE(Shown(Offer()));
    EXPECT_FALSE(boxes->IsX4DialogOpened);
    EXPECT_EQ(BoxOn(first), nullptr);
    EXPECT_EQ(Berth(first)->GetState(), E_PlaceState::Normal);
    uikit::Tap(Pop()->claimBtn->gameObject());

    // The next x4 box: four boxes, here for 5 rubies.
    const int second = PlaceBox(GameConfig::X4GiftBoxId);
    EXPECT_EQ(PlaneBoxManager::GetBonusBoxShowTimes(), 0);
    TapBox(second);
    EXPECT_TRUE(PanelShown(Offer()->x4BoxPanel));
    EXPECT_FALSE(PanelShown(Offer()->bonusGoPanel));
    // 12 rubies less the price of 5 leaves the 7 checked below.
    SetRubies(12);
    const int stock = RareBoxes();
    uikit::Tap(Offer()->rubyBtn->gameObject());
    EXPECT_EQ(RareBoxes(), stock + 4) << "credited at once";
    EXPECT_DOUBLE_EQ(Rubies(), 7);
    EXPECT_FALSE(Shown(Offer()));
    EXPECT_FALSE(boxes->IsX4DialogOpened);
    EXPECT_EQ(BoxOn(second), nullptr);
}

TEST_F(BerthOffers, TheX10VideoBringsTenRareBoxesAndAShortfallKeepsTheBox) {
    const int x10 = PlaceBox(GameConfig::X10GiftBoxId);
    TapBox(x10);
    EXPECT_TRUE(PanelShown(Offer()->x10BoxPanel));
    EXPECT_FALSE(PlaneBoxManager::Instance()->IsX4DialogOpened) << "only an x4 offer holds its countdown";
    const int stock = RareBoxes();
    uikit::Tap(Offer()->x10AdBtn->gameObject());
    game::drive::Wait(1);
    EXPECT_EQ(RareBoxes(), stock + 10);
    EXPECT_EQ(BoxOn(x10), nullptr);
    EXPECT_FALSE(Shown(Offer()));

    // Too few rubies for four boxes: the ruby shop, a full dialog, replaces the offer; the box stays.
    SetToggle(1);
    const int x4 = PlaceBox(GameConfig::X4GiftBoxId);
    TapBox(x4);
    ASSERT_TRUE(PanelShown(Offer()->x4BoxPanel));
    // One ruby short of the price of 5, the closest balance that must still be refused.
    SetRubies(4);
    uikit::Tap(Offer()->rubyBtn->gameObject());
    game::drive::Frames(2);
    EXPECT_DOUBLE_EQ(Rubies(), 4);
    EXPECT_EQ(RareBoxes(), stock + 10);
    EXPECT_TRUE(Shown(UIManager::Instance()->GetActiveDialogByType<BaseUI>(Type::RubyShop)));
    EXPECT_FALSE(Shown(Offer()));
    EXPECT_FALSE(PlaneBoxManager::Instance()->IsX4DialogOpened);
    EXPECT_NE(BoxOn(x4), nullptr);
}

TEST_F(BerthOffers, ABonusOfNothingIsNotSold) {
    SetToggle(0);
    const int berth = PlaceBox(GameConfig::X4GiftBoxId);  // no ship on any berth
    TapBox(berth);
    ASSERT_TRUE(PanelShown(Offer()->bonusGoPanel));
    // Plenty for any price here, so an unchanged balance shows that the empty bonus was refused
    // and not that the rubies ran short.
    SetRubies(50);
    const size_t entries = InboxSize();
    const int videos = Videos();
    // Both ways of paying are tried on the same offer. It has to stay open after the first refusal
    // for the second tap to mean anything, and the checks below cover both at once.
    uikit::Tap(Offer()->bonusRubyBtn->gameObject());
    uikit::Tap(Offer()->bonusAdBtn->gameObject());
    game::drive::Wait(1);
    EXPECT_DOUBLE_EQ(Rubies(), 50);
    EXPECT_EQ(Videos(), videos);
    EXPECT_EQ(InboxSize(), entries);
    EXPECT_TRUE(Shown(Offer()));
    EXPECT_NE(BoxOn(berth), nullptr);
}

// Which removals ask is up to chance, so level 5 is checked against a range. One in five of 100
// removals is 20 on average with a standard deviation of 4, so 8 to 35 leaves at least three
// deviations on either side. Level 4 must give exactly none.
TEST_F(BerthOffers, RemovalsAskForAnInterstitialAboutOneInFiveFromLevelFive) {
    struct Case {
        int level;
        int min, max;  // of 100 removals
    };
    for (Case c : {Case{4, 0, 0}, Case{5, 8, 35}}) {
        PlayerManager::Instance()->SetPlayerLevel(c.level);
        // Drops the requests of the previous level, so each case counts only its own 100 removals.
        interstitials->Clear();
        for (int i = 0; i < 100; ++i) {
            const int berth = PlaceBox(GameConfig::X10GiftBoxId);
            TapBox(berth);
            const int stock = RareBoxes();
            uikit::Tap(Offer()->removeBtn->gameObject());
            ASSERT_EQ(BoxOn(berth), nullptr);
            ASSERT_FALSE(Shown(Offer()));
            ASSERT_EQ(RareBoxes(), stock) << "removing grants nothing";
        }
        EXPECT_GE(interstitials->count(), c.min) << c.level;
        EXPECT_LE(interstitials->count(), c.max) << c.level;
    }
}

// ---- the speed-up ---------------------------------------------------------------------------------

class BerthSpeedUp : public BerthOffers {
  protected:
    // Builds on the base setup, then puts berth 4 under construction. The level is set before the
    // locks are released, because level 2 is what admits the fifth berth, and the coins must be
    // there before the tap that pays.
    void SetUp() override {
        BerthOffers::SetUp();
        PlayerManager::Instance()->SetPlayerLevel(2);
        Grid()->ReleasLockParkPlace();
        CurrencyManager::EarnCurrency(CfgGameData::E_Currency::Coin, BigNumber(1e9));
        Berth(4)->OnTap();  // pays and starts the construction
        ASSERT_EQ(Berth(4)->GetState(), E_PlaceState::Progress);
    }
    static PopupSpeedUpDialog* Dialog() {
        return UIManager::Instance()->GetActiveDialogByType<PopupSpeedUpDialog>(Type::PopupSpeedUp);
    }
    // Overwrites the end of the running construction before showing the dialog, so a test picks
    // the time left freely, independent of the real build time of the berth.
    static void Open(double remaining) {
        AccessData::SetParkingPlaceADEndTime(Now() + remaining);
        UIManager::Instance()->ShowPopupSpeedUpDialog(4);
        game::drive::Frames(1);
        ASSERT_TRUE(Shown(Dialog()));
    }
};

// One ruby per 180 s, part rubies dropped, and never under 5. An hour gives 3600 / 180 = 20; 3 h
// and 90 s gives 60.5, so 60; 14 minutes gives 4.67 and 35 s gives 0.19, both raised to 5.
TEST_F(BerthSpeedUp, ThePriceFollowsTheTimeLeftAndFallsWhileOpen) {
    struct Case {
        double remaining;
        int price;
    };
    for (Case c : {Case{14 * 60, 5}, Case{60 * 60, 20}, Case{3 * 3600 + 90, 60}, Case{35, 5}}) {
        Open(c.remaining);
        EXPECT_EQ(Dialog()->rubyPrice, c.price) << c.remaining;
        EXPECT_EQ(Dialog()->rubyText->text(), std::to_string(c.price));
        EXPECT_EQ(Dialog()->timeText->text(),
                  Utility::TimeRelate::RevertSecondToString(static_cast<int64_t>(c.remaining)));
        UIManager::Instance()->CloseDialogByType(Type::PopupSpeedUp);
    }
    Open(60 * 60);
    // One second past the three minutes: 3419 s left is 18.99 rubies, which drops to 18. At
    // exactly 180 s the price would sit on the edge of 19.
    game::drive::Wait(181);
    EXPECT_EQ(Dialog()->rubyPrice, 18) << "a ruby every three minutes";
}

TEST_F(BerthSpeedUp, TheBarShowsTheShareOfTheBuildStillToRun) {
    struct Case {
        double elapsed, remaining;
        float share;
    };
    // The share is the time left over the whole build, and each case makes a build of 400 s: 200 /
    // 400 = 0.5 and 40 / 400 = 0.1.
    for (const Case c : {Case{0, 400, 1}, Case{200, 200, 0.5f}, Case{360, 40, 0.1f}}) {
        // The start goes in before Open, which sets the end; the bar needs both. The tolerance of
        // 0.005 is 2 s of a 400 s build, enough for the frame Open runs.
        AccessData::SetParkingPlaceADStartTime(Now() - c.elapsed);
        Open(c.remaining);
        ASSERT_TRUE(Dialog()->timeFill);
        EXPECT_NEAR(Dialog()->timeFill->fillAmount(), c.share, 0.005) << c.elapsed;
        UIManager::Instance()->CloseDialogByType(Type::PopupSpeedUp);
    }
    AccessData::SetParkingPlaceADStartTime(Now());
    Open(400);
    game::drive::Wait(100);
    EXPECT_NEAR(Dialog()->timeFill->fillAmount(), 0.75f, 0.005) << "it empties while open";
}

TEST_F(BerthSpeedUp, TheVideoMovesTheEndHalfAnHourAndCloses) {
    Open(3600);
    // Read back from the store, since the clock moves on while the dialog opens and the video
    // plays. Taking 1800 s off leaves about half an hour, so the berth is still being built at the
    // end.
    const double end = AccessData::GetParkingPlaceADEndTime();
    uikit::Tap(Dialog()->adBtn->gameObject());
    game::drive::Wait(1);
    EXPECT_DOUBLE_EQ(AccessData::GetParkingPlaceADEndTime(), end - 1800);
    EXPECT_FALSE(Shown(Dialog()));
    EXPECT_EQ(Berth(4)->GetState(), E_PlaceState::Progress);
}

// The same hour-long build is tried twice, at a price of 20: with 4 rubies nothing changes but the
// dialog closing, with 100 the balance falls to 80.
TEST_F(BerthSpeedUp, RubiesFinishAtTheNextTickAndTooFewCloseItUnchanged) {
    Open(3600);
    SetRubies(4);
    const double end = AccessData::GetParkingPlaceADEndTime();
    uikit::Tap(Dialog()->rubyBtn->gameObject());
    EXPECT_FALSE(Shown(Dialog()));
    EXPECT_DOUBLE_EQ(AccessData::GetParkingPlaceADEndTime(), end);
    EXPECT_DOUBLE_EQ(Rubies(), 4);

    Open(3600);
    SetRubies(100);
    uikit::Tap(Dialog()->rubyBtn->gameObject());
    EXPECT_DOUBLE_EQ(Rubies(), 80);
    EXPECT_FALSE(Shown(Dialog()));
    // Paying only moves the end into the past. The berth itself turns Normal at its next tick,
    // hence the wait of just over a second.
    EXPECT_LT(AccessData::GetParkingPlaceADEndTime(), Now());
    game::drive::Wait(1.1);
    EXPECT_EQ(Berth(4)->GetState(), E_PlaceState::Normal);
}

TEST_F(BerthSpeedUp, OnceTheConstructionIsDoneNothingIsSold) {
    Open(40);
    SetRubies(100);
    // Longer than the 40 s left, so the construction ends while the dialog is still open.
    game::drive::Wait(45);
    EXPECT_EQ(Berth(4)->GetState(), E_PlaceState::Normal) << "finished by its own tick";
    ASSERT_TRUE(Shown(Dialog()));
    EXPECT_FALSE(Dialog()->rubyBtn->isActiveAndEnabled()) << "greyed out";
    EXPECT_FALSE(Dialog()->adBtn->isActiveAndEnabled());
    const int videos = Videos();
    // Calls the handler directly, as the button is disabled by now. This checks that the handler
    // itself refuses: it closes the dialog and takes no rubies.
    Dialog()->ClickRuybBtn();
    EXPECT_DOUBLE_EQ(Rubies(), 100);
    EXPECT_FALSE(Shown(Dialog()));
    // The refusal closed the dialog, so it is opened again and run out the same way for the video
    // button.
    Open(40);
    game::drive::Wait(45);
    Dialog()->ClickAdBtn();
    // Gives a video time to start, so the unchanged count really shows that none was asked for.
    game::drive::Wait(1);
    EXPECT_EQ(Videos(), videos);
    EXPECT_FALSE(Shown(Dialog()));
    EXPECT_DOUBLE_EQ(Rubies(), 100);
}

}  // namespace
