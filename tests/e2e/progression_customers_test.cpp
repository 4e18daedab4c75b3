// The customers at the depot in the real game: the dialog's places and slides, serving by tap and
// by sell-all, the refreshes, what a quit in the middle of a leave keeps, and the depot's marker.
#include <gtest/gtest.h>

#include <algorithm>

#include "data/config/GameTables.h"
#include "data/state/ActivityManager.h"
#include "data/state/CurrencyManager.h"
#include "data/state/GameSaveAndLoadManager.h"
#include "data/state/PlayerManager.h"
#include "engine/core/Time.h"
#include "engine/platform/AdsSim.h"
#include "engine/render/Camera.h"
#include "engine/store/Prefs.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/util/Random.h"
#include "framework/core/ActionEventDispatcher.h"
#include "framework/ui/SoundController.h"
#include "framework/ui/UIManager.h"
#include "framework/util/Utility.h"
#include "harbour/ground/FarmManager.h"
#include "harbour/ground/GroundManager.h"
#include "harbour/input/ClickTargets.h"
#include "harbour/ships/ParkingManager.h"
#include "harbour/ships/ParkingPlaceGo.h"
#include "harbour/ships/PlaneGo.h"
#include "harbour/ships/RunSlotManager.h"
#include "progression/ConsumerDialog.h"
#include "progression/ConsumerManager.h"
#include "progression/PlayerLevel.h"
#include "support/GameHarness.h"
#include "support/HarnessAds.h"
#include "tasks/QuestManager.h"

namespace {

using Type = GameData::E_Activity;
using eng::BigNumber;

GameSaveAndLoadManager* Save() { return GameSaveAndLoadManager::Instance(); }
// A reference to the live list, not a copy: tests change it in place, and later reads see what the
// dialog did to it. Its elements are shared pointers, so comparing lists asks whether they hold
// the very same records, not equal ones.
std::vector<ConsumerPtr>& Waiting() { return Save()->saveConsumerObject.FarmConsumerList; }
double Coins() { return CurrencyManager::saveUserCurrency.Coins.ToDouble(); }
double Rubies() { return CurrencyManager::saveUserCurrency.Ruby.ToDouble(); }
BigNumber Held(int fish) { return Save()->GetDepotFishCountById(fish); }
// Sets the amount outright instead of adding to it.
void Hold(int fish, double n) { Save()->GetDepotFishById(fish)->fishCount = n; }

// Builds an order from the customer table row and pairs of fish id and amount. The tests see the
// pay credited as coins. The place id is left for Put to assign, so a record made here isn't ready
// for the saved list by itself.
ConsumerPtr Customer(int cid, std::vector<std::pair<int, double>> wants, double pay = 100) {
    auto c = std::make_shared<User_Consumer>();
    c->cid = cid;
    c->level = 1;
    c->goodsId = 1;
    c->count = pay;
    for (auto [fish, n] : wants) {
        auto f = std::make_shared<User_DepotFish>();
        f->id = fish;
        f->fishCount = n;
        f->level = 1;
        c->fishes.push_back(f);
    }
    return c;
}

// Starts a game for each test with known customers in the saved list and then works the real
// dialog. The checks compare three views that must agree: the records in the cells, the saved
// list, and the cells' positions.
class Customers : public ::testing::Test {
  protected:
    void SetUp() override {
        CurrencyManager::ResetStaticsForPlayMode();
        // A rewarded video is requested and counted but pays nothing by itself, so a test can look
        // at the state before the reward and then post the reward event when it chooses.
        h.configureAds = harnessads::RewardedFailing();
        ASSERT_TRUE(h.StartToSettledHarbour());
        // Fixes the random sequence so that newly generated customers are the same on each run. It
        // comes after the start, as starting the game may draw numbers too.
        eng::Random::Seed(2027);
    }
    void TearDown() override { CurrencyManager::ResetStaticsForPlayMode(); }
    static UIManager* UI() { return UIManager::Instance(); }
    static ConsumerDialog* Dialog() {
        auto* d = UI()->GetActiveDialogByType<ConsumerDialog>(Type::Consumer);
        return d && d->gameObject()->activeInHierarchy() ? d : nullptr;
    }
    // Waiting customers at their places, saved.
    static void Put(const std::vector<ConsumerPtr>& customers) {
        // The list shares its records with the test, so pointers kept by a test can be compared
        // later. Each id is made equal to its index, the rule the dialog keeps, and saving at once
        // lets a restart read the customers back.
        Waiting() = customers;
        for (size_t i = 0; i < customers.size(); ++i) customers[i]->id = static_cast<int>(i);
        Save()->SaveAll();
    }
    // Asks the manager to show the dialog and then looks it up, so null tells the test that it
    // didn't open.
    static ConsumerDialog* Open() {
        UI()->ShowConsumerDialog();
        return Dialog();
    }
    // One entry for each place, null where a place has no cell, so an index here is a place
    // number.
    static std::vector<ConsumerPtr> Shown(ConsumerDialog* d) {
        std::vector<ConsumerPtr> out;
        for (int p = 0; p < static_cast<int>(d->consumerGoList.size()); ++p)
            out.push_back(d->Cell(p) ? d->Cell(p)->consumerData : nullptr);
        return out;
    }
    // Reads x without a null check, so every place must have its cell.
    static std::vector<float> Xs(ConsumerDialog* d) {
        std::vector<float> out;
        for (int p = 0; p < static_cast<int>(d->consumerGoList.size()); ++p)
            out.push_back(d->Cell(p)->transform()->localPosition().x);
        return out;
    }
    // An empty place becomes -1, which can't be mistaken for a place id. Ids are renumbered as
    // customers move up, so 0, 1, 2, 3 is expected after each change.
    static std::vector<int> Ids(const std::vector<ConsumerPtr>& list) {
        std::vector<int> out;
        for (const auto& c : list) out.push_back(c ? c->id : -1);
        return out;
    }
    // Used across a restart, where the records are loaded anew and pointers can no longer match;
    // the table row still identifies the customer.
    static std::vector<int> Cids(const std::vector<ConsumerPtr>& list) {
        std::vector<int> out;
        for (const auto& c : list) out.push_back(c ? c->cid : -1);
        return out;
    }
    static void ExpectNoneBusy(ConsumerDialog* d) {
        for (int p = 0; p < static_cast<int>(d->consumerGoList.size()); ++p)
            EXPECT_FALSE(d->Cell(p)->isPlaying) << "place " << p;
    }
    GameHarness h;
};

// Resting x of the four places, 170 apart.
const std::vector<float> kPlaces = {-250, -80, 90, 260};

TEST_F(Customers, TwoSavedCustomersStandAtTheirPlacesAndTwoNewOnesSlideIn) {
    Put({Customer(1, {{1, 5}}), Customer(2, {{2, 5}})});
    // Taken before the restart, which replaces the records in the list.
    const std::vector<int> saved = Cids(Waiting());
    ASSERT_TRUE(h.Restart());
    UI()->CloseAllDialog();
    ConsumerDialog* d = Open();
    ASSERT_NE(d, nullptr);
    ASSERT_EQ(d->consumerGoList.size(), 4u);
    const auto shown = Shown(d);
    EXPECT_EQ(shown[0], Waiting()[0]) << "the cell holds the saved record itself";
    const auto cids = Cids(shown);
    EXPECT_EQ(std::vector<int>(cids.begin(), cids.begin() + 2), saved);
    // Read before any frame has run, so this is where the slide starts: the newcomer for place 2
    // stands at place 3's x, and the one for place 3 starts beyond the row at 440.
    EXPECT_FLOAT_EQ(Xs(d)[2], 260);
    EXPECT_FLOAT_EQ(Xs(d)[3], 440);
    game::drive::Wait(0.3);
    EXPECT_EQ(Xs(d), kPlaces);
    // Filling the free places also adds the new customers to the saved list, with ids that
    // continue from the two loaded ones.
    EXPECT_EQ(Waiting().size(), 4u);
    EXPECT_EQ(Ids(Waiting()), (std::vector<int>{0, 1, 2, 3}));
    EXPECT_EQ(d->gemPriceText->text(), "5");
}

TEST_F(Customers, ServingPlaceOneTakesTheFishPaysAtOnceAndTheOthersMoveUp) {
    // An order of 1e9 can't be met from this depot, so place 1 is the one customer who can be
    // served.
    Put({Customer(1, {{2, 1e9}}), Customer(2, {{1, 5}}, 250), Customer(3, {{2, 1e9}}),
         Customer(4, {{2, 1e9}})});
    // 8 held less the 5 ordered leaves the 3 checked below.
    Hold(1, 8);
    ConsumerDialog* d = Open();
    ASSERT_NE(d, nullptr);
    game::drive::Wait(0.3);
    const auto before = Shown(d);
    const double coins = Coins();
    const double orders = QuestManager::Instance()->QuestProgress(GameData::E_QuestType::CompleteOrders);
    // Everything that counts happens inside this call: fish, pay, quest progress and removal from
    // the saved list. The animation that follows changes only what is seen, so the checks come
    // before any wait.
    d->Cell(1)->ClickConsumer();
    EXPECT_EQ(Held(1), BigNumber(3)) << "the fish leave at once";
    EXPECT_DOUBLE_EQ(Coins(), coins + 250) << "credited at once; the icons land later";
    EXPECT_EQ(QuestManager::Instance()->QuestProgress(GameData::E_QuestType::CompleteOrders), orders + 1);
    EXPECT_TRUE(d->Cell(1)->isPlaying);
    EXPECT_EQ(Waiting().size(), 3u) << "the served customer left the saved list";
    // The busy flag set by the first tap is what stops a second payment for the same order.
    d->Cell(1)->ClickConsumer();  // busy: nothing more
    EXPECT_DOUBLE_EQ(Coins(), coins + 250);
    // By now the leave has ended and its place is released: the customers from places 2 and 3 have
    // moved to 1 and 2, and a new one has taken place 3.
    game::drive::Wait(0.3);
    const auto after = Shown(d);
    ASSERT_EQ(after.size(), 4u);
    EXPECT_EQ(after[0], before[0]);
    EXPECT_EQ(after[1], before[2]);
    EXPECT_EQ(after[2], before[3]);
    EXPECT_NE(after[3], before[1]);
    EXPECT_EQ(Ids(after), (std::vector<int>{0, 1, 2, 3}));
    // The cells changed owners before they finished sliding, so the positions need this further
    // wait.
    game::drive::Wait(0.3);
    EXPECT_EQ(Xs(d), kPlaces);
    EXPECT_EQ(Waiting(), after) << "the saved list is the dialog's, record for record";
    const auto cids = Cids(after);
    ASSERT_TRUE(h.Restart());
    // Compares table rows, since the restart built new records.
    EXPECT_EQ(Cids(Waiting()), cids);
    EXPECT_EQ(Ids(Waiting()), (std::vector<int>{0, 1, 2, 3}));
}

TEST_F(Customers, SellAllServesOnlyAsFarAsTheDepotHolds) {
    // Sell-all goes through the places in order: the first order takes 10 of the 15 fish, and the
    // 5 left don't cover the second order of 10.
    Put({Customer(1, {{1, 10}}), Customer(2, {{1, 10}}), Customer(3, {{2, 1e9}}), Customer(4, {{2, 1e9}})});
    Hold(1, 15);
    ConsumerDialog* d = Open();
    auto& sounds = SoundController::Instance()->soundLastPlayTime;
    // An entry in this map marks a sound as played. Erasing it first means that its presence
    // afterwards can only come from the calls below.
    sounds.erase(SoundController::E_Sound::Unknow);
    d->AllSell();
    EXPECT_EQ(Held(1), BigNumber(5));
    EXPECT_TRUE(d->Cell(0)->isPlaying);
    EXPECT_FALSE(d->Cell(1)->isPlaying);
    EXPECT_EQ(sounds.count(SoundController::E_Sound::Unknow), 0u) << "sell-all refuses quietly";
    // Place 2 wants 1e9 fish, so this single tap is refused; unlike sell-all, it has to be heard.
    d->Cell(2)->ClickConsumer();
    EXPECT_EQ(sounds.count(SoundController::E_Sound::Unknow), 1u) << "a refused tap sounds";
}

TEST_F(Customers, SellAllAtPlacesZeroAndTwoKeepsTheOthersAndTheirIds) {
    Put({Customer(1, {{1, 5}}), Customer(2, {{2, 1e9}}), Customer(3, {{1, 5}}), Customer(4, {{2, 1e9}})});
    // Keeps the records themselves, to prove later that the same customers moved up and weren't
    // replaced by equal ones.
    const ConsumerPtr one = Waiting()[1], three = Waiting()[3];
    // Exactly 5 + 5, so the customers at places 0 and 2 are both served and leave at the same
    // time.
    Hold(1, 10);
    ConsumerDialog* d = Open();
    game::drive::Wait(0.3);
    d->AllSell();
    // Covers the leave and the slide after it, about 0.3 s each in the single-serve test.
    game::drive::Wait(0.6);
    const auto shown = Shown(d);
    ASSERT_EQ(shown.size(), 4u);
    // With 0 and 2 gone, the old place 1 moves to 0 and the old place 3 to 1. Their order is kept,
    // and two new customers fill places 2 and 3.
    EXPECT_EQ(shown[0], one);
    EXPECT_EQ(shown[1], three);
    EXPECT_EQ(Ids(shown), (std::vector<int>{0, 1, 2, 3}));
    EXPECT_EQ(Waiting(), shown);
    EXPECT_EQ(Xs(d), kPlaces);
    ExpectNoneBusy(d);
}

TEST_F(Customers, RefreshesReplaceAllFourForRubiesOrAVideo) {
    Put({Customer(1, {{1, 5}}), Customer(2, {{2, 5}}), Customer(3, {{3, 5}}), Customer(4, {{4, 5}})});
    // A copy of the pointers. It also keeps the old records alive, so a new record can't reuse an
    // old address and pass for an old customer.
    const auto old = Waiting();
    auto noneOld = [&old](const std::vector<ConsumerPtr>& list) {
        return std::none_of(list.begin(), list.end(), [&old](const ConsumerPtr& c) {
            return std::find(old.begin(), old.end(), c) != old.end();
        });
    };
    // With 4 rubies nothing is replaced.
    CurrencyManager::saveUserCurrency.Ruby = 4;
    ConsumerDialog* d = Open();
    // The refresh costs 5 rubies, so 4 must change neither the customers nor the balance.
    d->RefreshConsumer();
    EXPECT_EQ(Waiting(), old);
    EXPECT_DOUBLE_EQ(Rubies(), 4);

    CurrencyManager::saveUserCurrency.Ruby = 7;
    UI()->CloseAllDialog();
    d = Open();
    d->RefreshConsumer();
    // 7 less the price of 5.
    EXPECT_DOUBLE_EQ(Rubies(), 2);
    ASSERT_EQ(Waiting().size(), 4u);
    EXPECT_TRUE(noneOld(Waiting()));
    EXPECT_EQ(Shown(d), Waiting());
    EXPECT_EQ(Ids(Waiting()), (std::vector<int>{0, 1, 2, 3}));

    // The video: asked for, and its completion replaces all four again.
    const auto paid = Waiting();
    // The count runs from the game's start, so the request is checked as a difference of one.
    const int videos = h.ads->shows(eng::ads::Format::Rewarded);
    d->AdRefreshConsumer();
    EXPECT_EQ(h.ads->shows(eng::ads::Format::Rewarded), videos + 1);
    EXPECT_EQ(Waiting(), paid) << "nothing before the video's reward";
    // The reward event is posted by hand, because these ads don't deliver one. It has to replace
    // the customers without a further ruby payment being involved.
    ActionManagerExtension::PostActionEvent(nullptr, ActionEnums::ActionID::AdsRefreshConsumer);
    ASSERT_EQ(Waiting().size(), 4u);
    // Compared with the customers from the paid refresh, not the first four, so a refresh that did
    // nothing would fail here.
    for (const auto& c : Waiting()) EXPECT_EQ(std::count(paid.begin(), paid.end(), c), 0);
    EXPECT_EQ(Shown(d), Waiting());
}

TEST_F(Customers, ARefreshDuringALeaveLeavesNoCellBusyAndNoLateRelease) {
    Put({Customer(1, {{1, 5}}), Customer(2, {{1, 5}}), Customer(3, {{3, 5}}), Customer(4, {{4, 5}})});
    // Enough for one order of 5, which the tap on place 1 uses up.
    Hold(1, 5);
    CurrencyManager::saveUserCurrency.Ruby = 50;
    ConsumerDialog* d = Open();
    game::drive::Wait(0.3);
    d->Cell(1)->ClickConsumer();
    // Stops inside the leave, which takes up to about 0.3 s, so the refresh meets a cell that is
    // still moving and busy.
    game::drive::Wait(0.1);
    d->RefreshConsumer();
    const auto fresh = Shown(d);
    ASSERT_EQ(fresh.size(), 4u);
    ExpectNoneBusy(d);
    // Runs well past the moment when the interrupted leave would have released its place. Had its
    // callback survived, it would now remove one of the fresh customers.
    game::drive::Wait(0.5);
    EXPECT_EQ(Shown(d), fresh) << "no place released late";
    EXPECT_EQ(Waiting(), fresh);
    EXPECT_EQ(Xs(d), kPlaces);
    // The height is checked as well as x, so that a cell caught in mid-leave can't stay out of
    // line with the others.
    for (int p = 0; p < 4; ++p) EXPECT_FLOAT_EQ(d->Cell(p)->transform()->localPosition().y, 0) << p;
    ExpectNoneBusy(d);
}

TEST_F(Customers, AServedCustomerIsGoneEvenWhenTheGameQuitsDuringItsLeave) {
    Put({Customer(1, {{2, 1e9}}), Customer(2, {{1, 5}}, 300), Customer(3, {{2, 1e9}}),
         Customer(4, {{2, 1e9}})});
    const ConsumerPtr served = Waiting()[1];
    Hold(1, 5);
    ConsumerDialog* d = Open();
    game::drive::Wait(0.3);
    const double coins = Coins();
    d->Cell(1)->ClickConsumer();
    // Far enough into the leave for it to be running, but short of its end, so nothing that waits
    // for the end can have happened yet.
    game::drive::Wait(0.1);
    UI()->CloseAllDialog();
    ASSERT_TRUE(h.Restart());
    UI()->CloseAllDialog();
    // Three, because the customer left the saved list with the tap. Removal at the end of the
    // animation would bring the customer back here and let the same order be paid twice.
    EXPECT_EQ(Waiting().size(), 3u);
    // The 5 fish taken stay gone and the 300 coins stay paid, so the three effects of a serving
    // are kept together.
    EXPECT_EQ(Held(1), BigNumber(0));
    EXPECT_DOUBLE_EQ(Coins(), coins + 300);
    d = Open();
    game::drive::Wait(0.3);
    EXPECT_EQ(d->consumerGoList.size(), 4u) << "the free place is filled at the next showing";
    EXPECT_EQ(Ids(Waiting()), (std::vector<int>{0, 1, 2, 3}));
}

TEST_F(Customers, ABlueCustomerTurnsGreenWithHeartsOnceCovered) {
    // Customer row 2 is a "Blue" one.
    ASSERT_EQ(GameTables::Main().cfgGameData().GetC_Consumer(2)->bg_type(), "Blue");
    // The order at place 0 is small enough to be covered later, while the others ask for 1e9 and
    // stay uncovered.
    Put({Customer(2, {{1, 5}}), Customer(1, {{2, 1e9}}), Customer(1, {{2, 1e9}}), Customer(1, {{2, 1e9}})});
    ConsumerDialog* d = Open();
    ConsumerItem* cell = d->Cell(0);
    EXPECT_EQ(cell->bgImage->sprite(), cell->blueBg);
    EXPECT_FALSE(cell->heartGroup->activeSelf());
    // Changes the depot behind the open dialog, so the cell still shows its earlier state until
    // the next showing.
    Hold(1, 5);
    EXPECT_EQ(cell->bgImage->sprite(), cell->blueBg) << "the amounts refresh only at showing";
    UI()->CloseAllDialog();
    d = Open();
    // Fetched again instead of reusing the earlier pointer, as the dialog was closed and shown
    // anew in between.
    cell = d->Cell(0);
    EXPECT_EQ(cell->bgImage->sprite(), cell->greenBg);
    EXPECT_TRUE(cell->heartGroup->activeSelf());
}

TEST_F(Customers, ThePortraitTurnsOnceAndTheHeartFollowsTheSeasonPass) {
    Put({Customer(1, {{1, 5}}), Customer(2, {{2, 5}}), Customer(3, {{3, 5}}), Customer(4, {{4, 5}})});
    ConsumerDialog* d = Open();
    game::drive::Wait(1.2);
    ConsumerItem* cell = d->Cell(0);
    EXPECT_FALSE(cell->popHeart->activeSelf());
    const double now = Utility::TimeRelate::GetCurrentTimeInSeconds();
    // Writes the pass's start and end times straight into the secure store. From 10 s ago to an
    // hour ahead puts the present inside the window, so the pass counts as running.
    eng::Stores::Secure().SetDouble(ActivityManager::StartKey(Type::SeasonPass), now - 10);
    eng::Stores::Secure().SetDouble(ActivityManager::EndKey(Type::SeasonPass), now + 3600);
    // The window is checked once a second, so 1.1 s is sure to include one check.
    game::drive::Wait(1.1);
    EXPECT_TRUE(cell->popHeart->activeSelf()) << "looked at once a second";
    // Together with the earlier waits this makes over 8 s of showing, long enough for a turn that
    // kept adding to itself to go well beyond its angle.
    game::drive::Wait(6);
    // To 20 degrees and no further, however often it turns.
    EXPECT_NEAR(cell->consumerIcon->transform()->localEulerAngles().z, 20, 0.01);
    // `now` was read over 7 s earlier, so this end already lies in the past and the pass is over
    // at the next check.
    eng::Stores::Secure().SetDouble(ActivityManager::EndKey(Type::SeasonPass), now);
    game::drive::Wait(1.1);
    EXPECT_FALSE(cell->popHeart->activeSelf());
}

TEST_F(Customers, AtTheirOpeningLevelTheDepotGathersCustomersAndPointsWhenOneCanBeServed) {
    // The level-up to 3, where customers open: the bonus, then the customers' talk.
    PlayerManager* player = PlayerManager::Instance();
    player->SetPlayerLevel(2);
    player->SetExp(0);
    // One point more than level 2 asks for, starting from none, gives exactly one level-up.
    PlayerLevel::Instance()->UpdateProgress(static_cast<int>(player->GetC_PlayerByLevel(2)->exp()) + 1);
    ASSERT_EQ(player->GetPlayerLevel(), 3);
    auto shown = [](Type t) {
        BaseUI* d = UI()->GetActiveDialogByType<BaseUI>(t);
        return d && d->gameObject()->activeInHierarchy();
    };
    // The bonus dialog doesn't open within the call, so frames are run until it appears. The limit
    // of 200 makes a missing dialog fail instead of hanging.
    for (int i = 0; i < 200 && !shown(Type::LevelUpBonus); ++i) game::drive::Frames(1);
    ASSERT_TRUE(shown(Type::LevelUpBonus));
    UI()->CloseDialogByType(Type::LevelUpBonus);
    // The talk follows the closing of the bonus dialog, and needs a couple of frames to come up.
    game::drive::Frames(2);
    ASSERT_TRUE(shown(Type::PopTalk)) << "the talk placeholder counts as an open dialog";
    UI()->CloseTalkDialog();
    // The tap on the depot below needs a clear screen, so both dialogs must be gone first.
    ASSERT_FALSE(UI()->IsDialogShowed());

    eng::Object* depot = eng::Object::Find("Depot");
    ASSERT_NE(depot, nullptr);
    auto* click = depot->GetComponent<ClickDepot>();
    ASSERT_NE(click, nullptr);
    // Converts the depot's world position to a screen point, so the tap is resolved by the game's
    // own input code.
    game::drive::Tap(eng::Camera::MainWorldToScreen(depot->transform()->position()));
    game::drive::Frames(1);
    ASSERT_NE(Dialog(), nullptr);
    ASSERT_EQ(Waiting().size(), 4u) << "four customers generated and saved";
    EXPECT_EQ(Ids(Waiting()), (std::vector<int>{0, 1, 2, 3}));
    UI()->CloseAllDialog();
    // The marker is reconsidered within 3 s, so after 3.5 s a hidden hand is a decision and not
    // just a check still to come.
    game::drive::Wait(3.5);
    EXPECT_FALSE(click->catHand->activeSelf()) << "nobody can be served from an empty depot";

    // The first customer asks for one of each of its fish; the ship fishes, the catch is swiped
    // into the depot until it is all there.
    for (const auto& want : Waiting()[0]->fishes) want->fishCount = 1;
    // CheckConsumerMet tells when a waiting customer's order is covered; it ends the fishing loop
    // and should also bring up the marker.
    ConsumerManager* customers = ConsumerManager::Instance();
    const eng::Vec3 sea = GroundManager::Instance()->transform()->position();
    int trips = 0;
    // Each round sends out ships, waits for a catch and swipes it in. It stops as soon as an order
    // is covered, and after 40 rounds at the latest.
    for (; trips < 40 && !customers->CheckConsumerMet(); ++trips) {
        // Drags each ship in harbour out to sea while a run slot is free; ships already at sea are
        // passed over.
        for (ParkingPlaceGo* b : ParkingManager::Instance()->GetNotEmptyPlaceList())
            if (PlaneGo* p = b->GetPlaneGo(); p && !p->IsAtSea() && !RunSlotManager::Instance()->IsFull())
                game::drive::Drag(eng::Camera::MainWorldToScreen(b->HoldPosition()),
                                  eng::Camera::MainWorldToScreen(sea), 0.3);
        // Waits up to 30 s for the first catch to be recorded, one second at a time, so a quick
        // catch doesn't cost the full wait.
        for (int i = 0; i < 30 && Save()->saveFarmStuff.farmStuffList.empty(); ++i) game::drive::Wait(1.0);
        std::vector<eng::Vec2> path;
        // Gathers the screen points of the drops that still exist; references whose object is gone
        // yield null and are skipped.
        for (const auto& ref : FarmManager::Instance()->farmFishGoList)
            if (DropItem* d = ref.get())
                path.push_back(eng::Camera::MainWorldToScreen(d->transform()->position()));
        // The swipe lasts 0.05 s for each drop, so 10 drops take 0.5 s and the finger's speed
        // doesn't grow with their number. An empty path is left out.
        if (!path.empty()) game::drive::Swipe(path, 0.05 * static_cast<double>(path.size()));
        game::drive::Wait(1.0);
    }
    // No rounds and an order already met would mean that the fishing proved nothing, so that case
    // is told apart from a real success.
    ASSERT_FALSE(customers->CheckConsumerMet() && trips == 0) << "the depot already held the fish";
    ASSERT_TRUE(customers->CheckConsumerMet()) << "the catch never covered the first customer";
    // The time is taken once the order is covered, and the frames below run until the hand shows
    // or 3.1 s have passed, a little over the 3 s allowed.
    const double since = eng::Time::timeAsDouble();
    while (!click->catHand->activeSelf() && eng::Time::timeAsDouble() - since < 3.1) game::drive::Frames(1);
    EXPECT_TRUE(click->catHand->activeSelf()) << "within 3 s";
    EXPECT_TRUE(click->needIcon->activeSelf());
}

}  // namespace
