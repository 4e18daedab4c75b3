// The ship shop, the bait choice, the booster and the new-ship dialog, played in the real game on a
// fake clock.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "MergePlaneLooks.h"
#include "data/config/GameTables.h"
#include "data/state/AccessData.h"
#include "data/state/CurrencyManager.h"
#include "data/state/GameSaveAndLoadManager.h"
#include "data/state/GoodsManager.h"
#include "data/state/PlayerManager.h"
#include "engine/platform/AdsSim.h"
#include "engine/render/Camera.h"
#include "engine/store/Prefs.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RecyclingList.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "framework/UiTestKit.h"
#include "framework/core/ActionEventDispatcher.h"
#include "framework/ui/LoopScrollVIewEx.h"
#include "framework/ui/UIManager.h"
#include "framework/util/Utility.h"
#include "harbour/ground/GroundManager.h"
#include "harbour/ships/ParkingManager.h"
#include "harbour/ships/ParkingPlaceGo.h"
#include "progression/BoosterDialog.h"
#include "progression/MergePlane.h"
#include "progression/ShopPlaneDialog.h"
#include "support/GameHarness.h"
#include "support/HarnessAds.h"
#include "tasks/QuestManager.h"

namespace {

using Type = GameData::E_Activity;
using Action = ActionEnums::ActionID;

PlayerManager* Player() { return PlayerManager::Instance(); }
UIManager* UI() { return UIManager::Instance(); }
GameSaveAndLoadManager* Save() { return GameSaveAndLoadManager::Instance(); }
double Now() { return Utility::TimeRelate::GetCurrentTimeInSeconds(); }
bool Active(const eng::Object* o) { return o && o->activeInHierarchy(); }
// Components have no active state of their own here, so the object they sit on is asked. An empty
// reference counts as not active.
template <class C>
bool ActiveRef(const eng::Ref<C>& r) {
    return r.get() && r->gameObject()->activeInHierarchy();
}
// A missing text gives a marker instead of an empty string, so a check that a label is empty
// cannot pass because the label is not there.
std::string TextOf(const eng::Ref<eng::Text>& t) { return t ? t->text() : std::string("<none>"); }
// Ships are counted in the saved list and not on the screen, so a purchase that did not reach the
// save data would be noticed.
int Ships() { return static_cast<int>(Save()->userParkingSaveObj.listParkingPlanes.size()); }

// Gives the shop tests a harbour with its first four berths emptied and with videos that bring no
// reward by themselves. Where a test needs the reward, it posts the event by hand.
class ProgressionShop : public ::testing::Test {
  protected:
    void SetUp() override {
        CurrencyManager::ResetStaticsForPlayMode();
        // A rewarded video is always loaded and never plays to the end: each ask is one show.
        h.configureAds = harnessads::RewardedFailing();
        ASSERT_TRUE(h.StartToSettledHarbour());
        for (int i = 0; i < 4; ++i) ParkingManager::Instance()->ClearParkingPlaceGoById(i);
        // Boxes are kept in a list of their own, apart from the parked ships, so clearing the
        // berths does not remove them.
        Save()->userParkingSaveObj.listParkingBoxes.clear();
    }
    void TearDown() override { CurrencyManager::ResetStaticsForPlayMode(); }
    // The two frames let the list build its rows before a test asks for one.
    ShopPlaneDialog* OpenShop() {
        UI()->ShowPlaneShopDialog();
        game::drive::Frames(2);
        return UI()->GetActiveDialogByType<ShopPlaneDialog>(Type::PlaneShop);
    }
    // The live row of ship id, scrolled into view.
    ShopPlaneItem* Row(ShopPlaneDialog* shop, int id) {
        // Ship ids start at 1 and cells at 0, so ship 3 is in cell 2. The list reuses its cells: a
        // row returned here may show another ship after the next scroll, so finish with it before
        // asking for a row further away.
        auto* list = shop->loopVScrollview->GetComponent<eng::RecyclingList>();
        list->ScrollToCell(id - 1, 0);
        game::drive::Frames(2);
        eng::Object* cell = list->CellAt(id - 1);
        return cell ? cell->GetComponent<ShopPlaneItem>() : nullptr;
    }
    // The count runs on through a test, so the tests compare it with an earlier reading. Without
    // an ad simulator it is 0.
    int Videos() const { return h.ads ? h.ads->shows(eng::ads::Format::Rewarded) : 0; }
    GameHarness h;
};

// Two borders are checked separately: how a ship may be bought follows from the best ship's table
// row, while how it is drawn follows from the best ship's own id.
TEST_F(ProgressionShop, RowsFollowTheUnlockRuleOfTheHighestShip) {
    Player()->SetUnlockedPlaneId(10);
    auto best = Player()->GetUnlockedPlane();
    // The split comes from the best ship's row; all three kinds of rows must show below ship 10.
    const int coinUpTo = best->gold_buy_lv(), rubyUpTo = best->ruby_buy_level();
    // These asserts guard the test itself. If the table left no coin, ruby or locked row below
    // ship 10, the loop would pass without having seen that kind.
    ASSERT_GE(coinUpTo, 1);
    ASSERT_LT(coinUpTo, rubyUpTo);
    ASSERT_LT(rubyUpTo, 10);
    ShopPlaneDialog* shop = OpenShop();
    ASSERT_NE(shop, nullptr);
    for (int id = 1; id <= 13; ++id) {
        SCOPED_TRACE("ship " + std::to_string(id));
        ShopPlaneItem* row = Row(shop, id);
        ASSERT_NE(row, nullptr);
        // If coins reached up to 6 and rubies up to 8, ships 1 to 6 would be coin rows, 7 and 8
        // ruby rows, and 9 onwards locked. The three cases exclude each other and leave no gap.
        const bool coin = id <= coinUpTo, ruby = id > coinUpTo && id <= rubyUpTo, locked = id > rubyUpTo;
        EXPECT_EQ(ActiveRef(row->adBuyBtn), coin);
        EXPECT_EQ(ActiveRef(row->rubyBuyBtn), ruby);
        EXPECT_EQ(Active(row->notCatched.get()), locked);
        EXPECT_EQ(TextOf(row->titleText), "Lv." + std::to_string(id));
        // Locked and unknown are different things: ship 10 is locked, yet it is drawn in colour
        // with a coin price, while ship 11 is black and has no price text.
        const bool silhouette = id > 10;
        EXPECT_EQ(row->planeImage->color().r, silhouette ? 0.f : 1.f);
        EXPECT_EQ(TextOf(row->coinBuyPrice).empty(), silhouette);
        if (ruby) {
            EXPECT_EQ(TextOf(row->rubyBuyPrice), ToStringWithComma(Save()->GetRubyPrice(id), false));
        }
    }
}

TEST_F(ProgressionShop, AKindWithoutItsLevelRowShowsEmptyBarsAndNoUpgradePrice) {
    // An upgrade level the table has no row for.
    GroundManager::Instance()->GetUserShopPlaneLevel(2)->level = 999;
    // Proves that the lookup really gives null, so the checks below exercise the case without a
    // row.
    ASSERT_EQ(GroundManager::Instance()->GetCfgPlaneLevel(2), nullptr);
    ShopPlaneDialog* shop = OpenShop();
    ShopPlaneItem* row = Row(shop, 2);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(TextOf(row->upgradePrice), "");
    for (auto* bar : {&row->speedProgress, &row->earningProgress, &row->capaProgress, &row->rangaeProgress})
        EXPECT_EQ((*bar)->fillAmount(), 0.f);
    // Merging two ships of level 1 shows ship 2, so this dialog meets the same missing row as the
    // shop.
    UI()->ShowMergeNewPlane(1);
    auto* merge = UI()->GetActiveDialogByType<MergePlane>(Type::MergePlane);
    ASSERT_NE(merge, nullptr);
    EXPECT_EQ(merge->speedProgress->fillAmount(), 0.f);
    EXPECT_EQ(TextOf(merge->levelText), "Lv.2");
}

// The click handlers are called directly and no frame is run before the checks, so prices, texts,
// ships and experience must all be up to date when the handler returns.
TEST_F(ProgressionShop, BuyingRaisesThePricesOnTheRowsAtOnceAndARubyBuyFliesExperience) {
    Player()->SetUnlockedPlaneId(10);
    CurrencyManager::EarnCurrency(CfgGameData::E_Currency::Coin, eng::BigNumber(1e7));
    CurrencyManager::EarnCurrency(CfgGameData::E_Currency::Ruby, eng::BigNumber(100));
    ShopPlaneDialog* shop = OpenShop();
    ShopPlaneItem* coinRow = Row(shop, 2);
    const eng::BigNumber coinPrice = Save()->GetCoinPrice(2);
    coinRow->CoinBuyPlaneClick();
    EXPECT_EQ(Ships(), 1);
    // Coin prices grow by a factor: a price of 100 with a factor of 1.5 becomes 150. The shown
    // text is compared with the same raised value.
    const eng::BigNumber raised =
        coinPrice * static_cast<double>(Player()->GetShopPlaneById(2)->price_gold_add());
    EXPECT_DOUBLE_EQ(Save()->GetCoinPrice(2).ToDouble(), raised.ToDouble());
    EXPECT_EQ(TextOf(coinRow->coinBuyPrice), ToStringWithComma(raised, false));

    ShopPlaneItem* rubyRow = Row(shop, 8);
    const eng::BigNumber rubyPrice = Save()->GetRubyPrice(8);
    // Level and experience are both kept, because the purchase may lift the level. After that the
    // experience alone can no longer be compared with its old value.
    const float exp = Player()->GetExp();
    const int level = Player()->GetPlayerLevel();
    rubyRow->RubyBuyPlaneClick();
    EXPECT_EQ(Ships(), 2);
    // Ruby prices grow by a fixed step, not by a factor: 10 with a step of 2 becomes 12.
    const double rubyRaised = rubyPrice.ToDouble() + Player()->GetShopPlaneById(8)->price_ruby_add();
    EXPECT_DOUBLE_EQ(Save()->GetRubyPrice(8).ToDouble(), rubyRaised);
    EXPECT_EQ(TextOf(rubyRow->rubyBuyPrice), ToStringWithComma(eng::BigNumber(rubyRaised), false));
    // 8 x 20 experience, credited at once.
    EXPECT_TRUE(Player()->GetPlayerLevel() > level || Player()->GetExp() == exp + 160);
}

// Splits the ad purchase in two: asking for a video, which needs a free berth, and the reward
// event, which must be answered by the row of the ship it names.
TEST_F(ProgressionShop, TheAdBuyAsksForNoVideoWithEveryBerthTakenAndGivesExactlyOneShip) {
    Player()->SetUnlockedPlaneId(5);
    GroundManager* ground = GroundManager::Instance();
    while (!ParkingManager::Instance()->GetEmptyPlaceList().empty()) ground->ButtonBuyNewAdPlane(1);
    // No berth is free from here on. The ships used as filling must not be ship 3, or the count of
    // threes further down would not be 1.
    const int full = Ships();
    const int videos = Videos();
    ShopPlaneDialog* shop = OpenShop();
    ShopPlaneItem* row = Row(shop, 3);
    row->AdBuyPlaneClick();
    // The refusal has to come before the ad is asked for, so the counter itself must stand still
    // and not just the number of ships.
    EXPECT_EQ(Videos(), videos) << "no video for a ship with nowhere to go";
    EXPECT_EQ(Ships(), full);

    // One free berth is enough for the request to go through. The shown video brings no reward in
    // this setup, so the event that follows is posted by the test.
    ParkingManager::Instance()->ClearParkingPlaceGoById(0);
    row->AdBuyPlaneClick();
    EXPECT_EQ(Videos(), videos + 1);
    // The video watched to the end: every visible row hears it, only row 3 acts.
    ActionManagerExtension::PostActionEvent(nullptr, Action::AdsBuyNewPlane, {3});
    // One berth was freed and one ship was given, so the number is back at full.
    EXPECT_EQ(Ships(), full);
    // The total alone would not tell which ship arrived, so ships with id 3 are counted as well.
    int threes = 0;
    for (const auto& p : Save()->userParkingSaveObj.listParkingPlanes) threes += p->id == 3 ? 1 : 0;
    EXPECT_EQ(threes, 1);
    // The bottom bar's post (no ship id) is not the shop's.
    ParkingManager::Instance()->ClearParkingPlaceGoById(1);
    const int before = Ships();
    // Scrolling through the rows gives those of ships 1 to 5 their turn on the screen, so a row
    // that wrongly answers the next event has the chance to do so.
    for (int id = 1; id <= 5; ++id) Row(shop, id);
    ActionManagerExtension::PostActionEvent(nullptr, Action::AdsBuyNewPlane, ActionArgs());
    int rowsActed = Ships() - before;
    EXPECT_LE(rowsActed, 1) << "only the bottom bar may answer a post without a ship id";
}

// Follows one choice through the places that must agree: the secure store, the marks in the
// pop-up, the header of the shop, and the manager after a restart.
TEST_F(ProgressionShop, ABaitChoiceMovesTheMarkAndTheHeaderAndIsStored) {
    Player()->SetPlayerLevel(6);
    ShopPlaneDialog* shop = OpenShop();
    shop->OpenBaitPopUp();
    BaitPopUp* pop = shop->baitPopUp.get();
    ASSERT_TRUE(Active(pop->gameObject()));
    EXPECT_FALSE(ActiveRef(pop->getBaitBtn)) << "level 6";
    ASSERT_GE(pop->baitList.size(), 2u);
    FIshBait* second = pop->baitList[1].get();
    second->ClickItem();
    // The store itself is read, not the manager, so the choice must have been written by the click
    // and not at some later save.
    EXPECT_EQ(eng::Stores::Secure().GetInt("save_bait_id", 2), second->fishBaitId);
    // Comparing all the cells also catches an old mark that was not taken away.
    for (const auto& cell : pop->baitList)
        EXPECT_EQ(Active(cell->mark.get()), cell->fishBaitId == second->fishBaitId) << cell->fishBaitId;
    // The header text takes two lookups: the bait id leads to its bait row, and the goods id in
    // that row leads to the name and to the value that decides the colour.
    auto goods = GoodsManager::Instance()->GetCfgGoodsById(
        GoodsManager::Instance()->GetCfgBaitById(second->fishBaitId)->gid());
    EXPECT_EQ(TextOf(shop->nameText), goods->name());
    EXPECT_EQ(shop->nameText->color().g, BaitNameColor(goods->default_value()).g);
    EXPECT_TRUE(Active(pop->gameObject())) << "the pop-up stays open";
    pop->ClosePop();
    // The pop-up is closed and opened again after the level changes, so the button is checked as
    // it stands at an opening, not as a live update.
    Player()->SetPlayerLevel(7);
    shop->OpenBaitPopUp();
    EXPECT_TRUE(ActiveRef(pop->getBaitBtn)) << "level 7";
    // A restart finds the bait chosen.
    const int chosen = second->fishBaitId;
    // The chosen id was copied out first, because the cell it came from belongs to the dialog of
    // the run that ends here.
    ASSERT_TRUE(h.Restart(1));
    EXPECT_EQ(GoodsManager::Instance()->GetCurrentBaitId(), chosen);
}

TEST_F(ProgressionShop, BoosterExtendsOnlyUpToHalfAnHourAndShowsItsEnd) {
    CurrencyManager::EarnCurrency(CfgGameData::E_Currency::Ruby, eng::BigNumber(100));
    // Both values are seconds of booster: what is left before the purchase and what must be left
    // after it.
    struct Case {
        double left, want;
    };
    // A purchase adds 150 s: 0 becomes 150 and 150 becomes 300. At exactly 1800 it is still
    // allowed and gives 1950, while 1801 is refused and stays 1801, so the limit applies to the
    // time before the purchase.
    for (const Case& c : std::vector<Case>{{0, 150}, {150, 300}, {1800, 1950}, {1801, 1801}}) {
        SCOPED_TRACE(c.left);
        AccessData::SetActionTime(Type::Booster, Now() + c.left);
        UI()->ShowBoosterDialog();
        auto* booster = UI()->GetActiveDialogByType<BoosterDialog>(Type::Booster);
        const double rubies = CurrencyManager::saveUserCurrency.Ruby.ToDouble();
        const double uses = QuestManager::Instance()->QuestProgress(GameData::E_QuestType::Booster);
        booster->BuySpeedX2();
        EXPECT_NEAR(AccessData::GetActionTime(Type::Booster) - Now(), c.want, 0.01);
        // The two numbers are equal only in the refused case. A purchase that goes through costs 3
        // rubies and moves the quest by one, and a refused one must do neither.
        const bool paid = c.want != c.left;
        EXPECT_EQ(CurrencyManager::saveUserCurrency.Ruby.ToDouble(), rubies - (paid ? 3 : 0));
        EXPECT_EQ(QuestManager::Instance()->QuestProgress(GameData::E_QuestType::Booster),
                  uses + (paid ? 1 : 0));
        UI()->CloseAllDialog();
    }
    // 950 s left: triple; 51 s later: double.
    AccessData::SetActionTime(Type::Booster, Now() + 950);
    UI()->ShowBoosterDialog();
    auto* booster = UI()->GetActiveDialogByType<BoosterDialog>(Type::Booster);
    const eng::Color green{0, 1, 0, 1};
    EXPECT_EQ(booster->speedx3->color(), green);
    // 898.5 s are left after the wait. The highlight must have moved from triple to double while
    // the dialog stayed open, so it has to follow the clock.
    game::drive::Wait(51.5);
    EXPECT_EQ(booster->speedx2->color(), green);
    EXPECT_NE(booster->speedx3->color(), green);

    // One booster item replaces the ruby button until it is used.
    GoodsManager::Instance()->AddUserGoodsCount(BoosterDialog::kBoosterGoodsId, eng::BigNumber(1));
    // The item was added without the dialog's doing, so the bar is refreshed by hand before the
    // buttons are checked.
    booster->UpdateSpeedBar();
    EXPECT_TRUE(ActiveRef(booster->goodsBuySpeedBtn));
    EXPECT_FALSE(ActiveRef(booster->buySpeedBtn));
    // Using the single item brings the count back to zero, and the ruby button must return without
    // another refresh from the test.
    booster->GoodsBuySpeedX2();
    EXPECT_FALSE(ActiveRef(booster->goodsBuySpeedBtn));
    EXPECT_TRUE(ActiveRef(booster->buySpeedBtn));

    // The end: "--" and an empty bar, open and reopened.
    AccessData::SetActionTime(Type::Booster, Now() + 2);
    UI()->CloseAllDialog();
    UI()->ShowBoosterDialog();
    // The booster ends after 2 s. The rest of the wait gives the open dialog time to notice the
    // end and redraw.
    game::drive::Wait(3.2);
    EXPECT_EQ(TextOf(booster->speedTimer), "--");
    EXPECT_EQ(eng::RectOf(booster->speedProgress->gameObject())->sizeDelta().x, 0.f);
    UI()->CloseAllDialog();
    // The pointer from the earlier showing is used again after closing and opening, so the test
    // counts on the dialog object being kept and shown once more.
    UI()->ShowBoosterDialog();
    EXPECT_EQ(TextOf(booster->speedTimer), "--");
    EXPECT_EQ(eng::RectOf(booster->speedProgress->gameObject())->sizeDelta().x, 0.f);

    // The ad keeps the half-hour rule: no video above it.
    AccessData::SetActionTime(Type::Booster, Now() + 1900);
    const int videos = Videos();
    // With 1900 s left the purchase is above the 1800 s limit, so the refusal must come before a
    // video is requested.
    booster->ADBuySpeedX2();
    EXPECT_EQ(Videos(), videos);
    // A restart finds the booster as left.
    const double end = AccessData::GetActionTime(Type::Booster);
    ASSERT_TRUE(h.Restart(0));
    EXPECT_NEAR(AccessData::GetActionTime(Type::Booster), end, 0.01);
}

// Follows the dialog along its timeline, from growing in over the firework to the flight and the
// punch, and then closes it many times to see how often an interstitial is asked for.
TEST_F(ProgressionShop, TheNewShipDialogFiresItsFireworkThenFliesToTheShopAndPunches) {
    Player()->SetPlayerLevel(4);
    // The counter is set up before the first close, so that a request made at level 4 would be
    // seen.
    harnessads::InterstitialRequests interstitials;
    UI()->ShowMergeNewPlane(1);
    auto* merge = UI()->GetActiveDialogByType<MergePlane>(Type::MergePlane);
    ASSERT_NE(merge, nullptr);
    // The full size is taken from the value the dialog stored, because the live scale is being
    // animated at this moment.
    const eng::Vec3 scale = merge->centerOriginalScale;
    // The new ship grows in from small.
    EXPECT_LT(merge->center->transform()->localScale().x, scale.x);
    EXPECT_TRUE(eng::Tweens::IsTweening(merge->center->transform()));
    EXPECT_EQ(TextOf(merge->levelText), "Lv.2");
    // The two waits enclose the firework: it has not fired after 0.6 s and must have fired after
    // 0.9 s.
    game::drive::Wait(0.6);
    EXPECT_EQ(mergelooks::FireworksShown(), 0);
    game::drive::Wait(0.3);
    EXPECT_EQ(mergelooks::FireworksShown(), 1);
    // Closing must restore the centre at once, or the next showing would begin from a scale left
    // over by the animation.
    merge->CloseDialog();
    EXPECT_FALSE(Active(merge->gameObject()));
    EXPECT_EQ(merge->center->transform()->localScale(), scale) << "the centre is put back";
    EXPECT_FALSE(mergelooks::ShopPunching(merge)) << "the icon is still in the air";
    game::drive::Wait(0.35);
    EXPECT_TRUE(mergelooks::ShopPunching(merge)) << "the icon landed on the shop button";
    EXPECT_EQ(interstitials.count(), 0) << "level 4";

    // From level 5 about one close in two asks for an interstitial.
    Player()->SetPlayerLevel(5);
    // About 20 requests are expected from 40 closes. The limits of 8 and 32 lie nearly four
    // standard deviations away from that, so chance alone should very rarely fail the test.
    for (int i = 0; i < 40; ++i) {
        UI()->ShowMergeNewPlane(1);
        merge->CloseDialog();
        // Gives the flying icon time before the same dialog is opened again.
        game::drive::Wait(0.3);
    }
    EXPECT_GT(interstitials.count(), 8);
    EXPECT_LT(interstitials.count(), 32);
}

}  // namespace

namespace {

// Drags the ship list by distances that are not whole rows and checks that it comes to rest on a
// row, and that it moved the way the finger pushed it.
TEST_F(ProgressionShop, ADragEndSnapsTheListToAShipRow) {
    ShopPlaneDialog* shop = OpenShop();
    ASSERT_NE(shop, nullptr);
    eng::Object* view = shop->loopVScrollview.get();
    auto* snap = view->GetComponent<LoopScrollVIewEx>();
    ASSERT_NE(snap, nullptr) << "the ship list snaps";
    auto* list = view->GetComponent<eng::RecyclingList>();
    // The drags go several rows down the list, so it must be long enough not to stop at its end
    // first.
    ASSERT_GT(list->totalCount(), 6);
    eng::RectTransform* content = view->GetComponent<eng::ScrollRect>()->content();
    // One step is a row and the gap after it: a height of 100 with a spacing of 10 gives 110
    // content units.
    const float step = eng::RectOf(list->CellAt(0))->rect().height + list->spacing;
    const eng::Vec2 centre = uikit::ScreenCentre(view);
    // Screen units per content unit, from the list's drawn height.
    eng::Vec3 corners[4];
    eng::RectOf(view)->GetWorldCorners(corners);
    // The left edge of the view is measured on the screen and divided by its height in units: 600
    // pixels for 300 units give 2 pixels per unit.
    const float perUnit = std::abs(eng::Camera::MainWorldToScreen(corners[1]).y -
                                   eng::Camera::MainWorldToScreen(corners[0]).y) /
                          eng::RectOf(view)->rect().height;
    struct Case {
        float rows;  // how far the finger moves the list up (negative: down)
    };
    int last = 0;
    // The order matters: the list starts at its top, so the two moves down have to come first to
    // leave room for the move back up.
    for (const Case c : {Case{1.6f}, Case{2.3f}, Case{-1.2f}}) {
        SCOPED_TRACE(c.rows);
        // With a step of 110 and 2 pixels per unit, 1.6 rows become a drag of 352 pixels. The sign
        // carries the direction.
        const float dy = c.rows * step * perUnit;
        // The path is laid evenly around the centre of the view, which keeps both ends as far
        // inside the list as the distance allows.
        game::drive::Drag({centre.x, centre.y + dy / 2}, {centre.x, centre.y - dy / 2}, 0.4);
        game::drive::Wait(0.6);
        // A list at rest stands at its index times the step, so index 2 means 220 units. One unit
        // of difference is allowed for the end of the movement.
        const float offset = content->anchoredPosition().y;
        EXPECT_NEAR(offset, static_cast<float>(snap->index) * step, 1.0f) << "stands on a row";
        if (c.rows > 0)
            EXPECT_GT(snap->index, last) << "moved on down the list";
        else
            EXPECT_LT(snap->index, last) << "moved back up";
        // The next drag is compared with the row reached here, not with the top of the list.
        last = snap->index;
    }
}

}  // namespace
