// The customers at the depot without their dialog: who is drawn, what they want and pay, the
// extra reward and its daily window, serving, and what a damaged saved list keeps.
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "data/state/ActivityManager.h"
#include "data/state/RewardRoad.h"
#include "progression/ConsumerManager.h"
#include "tests/data/StateFixture.h"
#include "tests/tasks/QuestTables.h"

namespace {

using namespace statefixture;
using eng::BigNumber;
using Fish = std::shared_ptr<C_Fish>;

// Tests the customer logic on a started game whose tables are cut down to a few rows with simple
// prices, so expected amounts can be worked out by hand. Some tests call the draws directly with
// chosen sums, rolls or fish; others put customers into the saved list, fill the depot and serve
// them, then read coins, cans, quests and hearts. The saved list, the currencies and the store are
// shared with the game, so what a test changes there is what the manager sees. Tables are built
// during set-up, so a derived fixture has to choose its rows before calling the base set-up.
constexpr double kShipPrice = 600;  // Consumer_need_price of ship 1

class Customers : public StateTest {
  protected:
    // Customer rows: (player level, Max_kind, Rate).
    struct Row {
        int level, maxKind, rate;
    };
    // By default four equal rows, all open to a level 1 player and equally likely. A derived
    // fixture replaces them before the tables are built.
    std::vector<Row> rows = {{1, 1, 10}, {1, 1, 10}, {1, 1, 10}, {1, 1, 10}};

    void ChangeTables(TableJson& t) override {
        // The shipped customers go first, so the ids 1, 2, 3 and so on belong only to the rows
        // chosen here.
        t.RemoveRows<C_Consumer>([](const Json&) { return true; });
        int id = 1;
        for (const Row& r : rows)
            t.Add<C_Consumer>({{"_Id", id++},
                               {"_Player_level", r.level},
                               {"_Max_kind", r.maxKind},
                               {"_Bg_type", "Blue"},
                               {"_Rate", r.rate}});
        t.Row_<C_Plane>(1)["_Consumer_need_price"] = std::to_string(static_cast<int>(kShipPrice));
        for (int id = 1; id <= 6; ++id) {
            // A fish costs twice its id, so fish 3 costs 6 and a test can turn a count into its
            // worth from the id alone.
            t.Row_<C_Fish>(id)["_Price"] = std::to_string(id * 2);
            t.Row_<C_Fish>(id)["_Rate"] = 10;
        }
        // The weights of levels 1 and 4 lie far apart, so pay worked out from the wrong level
        // would show at once: 1.9 times the worth in place of 1.2.
        t.Row_<C_Fish_Level>(1)["_Fish_weight"] = 20.0;
        t.Row_<C_Fish_Level>(4)["_Fish_weight"] = 90.0;
        t.Add<C_Goods>({{"_Id", ConsumerManager::kExtraRewardGoods}, {"_Type", 12}});
        t.Add<C_Goods>({{"_Id", ConsumerManager::kHeartGoods}, {"_Type", 22}});
        t.SortRows<C_Goods>();
        questtables::AddQuests(t);
    }

    void SetUp() override {
        StateTest::SetUp();
        StartGame();
        quests->InitData();
        // The manager joins an object that is looked up by name, so the game has to be started
        // before this.
        manager = eng::Object::Find("managers")->AddComponent<ConsumerManager>();
        // The source reads the fixture's pool at each call, so filling the pool on the next line
        // is early enough.
        ConsumerManager::fishPoolSource = [this](int) { return pool; };
        pool = {Cfg().GetC_Fish(1), Cfg().GetC_Fish(2)};
        RewardHooks::SeasonPassScore = [this](int hearts) { this->hearts += hearts; };
    }
    void TearDown() override {
        // Both hooks are static and hold a pointer to this fixture. Left in place, they would be
        // called in a later test after the fixture is gone.
        ConsumerManager::fishPoolSource = nullptr;
        RewardHooks::SeasonPassScore = nullptr;
        StateTest::TearDown();
    }
    static const CfgGameData& Cfg() { return GameTables::Main().cfgGameData(); }
    std::vector<ConsumerPtr>& Waiting() { return saves->saveConsumerObject.FarmConsumerList; }
    // Draws `n` customers for an empty place, each taken out again, and counts their rows.
    std::map<int, int> DrawRows(int n) {
        std::map<int, int> seen;
        for (int i = 0; i < n; ++i) {
            ConsumerPtr c = manager->CreateConsumerObject(3);
            // Without a new customer there is nothing to take out, and popping would remove one
            // that the test itself had placed.
            if (!c) continue;
            ++seen[c->cid];
            // A new customer is appended, so the last entry is the drawn one. It must go before
            // the next draw, because rows already waiting are passed over and the counts would
            // shift.
            Waiting().pop_back();
        }
        return seen;
    }
    ConsumerPtr Waiter(int cid) {
        auto c = std::make_shared<User_Consumer>();
        // The place is the list's size before the customer joins, so places run 0, 1, 2 in the
        // order of the calls. No draw is involved, and the test sets fish and pay itself.
        c->id = static_cast<int>(Waiting().size());
        c->cid = cid;
        Waiting().push_back(c);
        return c;
    }
    static DepotFishPtr Want(int fish, double count) {
        auto f = std::make_shared<User_DepotFish>();
        f->id = fish;
        f->fishCount = count;
        f->level = 1;
        return f;
    }
    void Hold(int fish, double count) { saves->GetDepotFishById(fish)->fishCount = count; }
    static double Coins() { return CurrencyManager::saveUserCurrency.Coins.ToDouble(); }
    static double Cans() { return CurrencyManager::saveUserCurrency.FishCan.ToDouble(); }
    // Opens the window by writing its two ends to the store, from 10 s before to 1000 s after the
    // test clock's present.
    void OpenSeasonPass() {
        const double now = clock->UtcSeconds();
        eng::Stores::Secure().SetDouble(ActivityManager::StartKey(GameData::E_Activity::SeasonPass),
                                        now - 10);
        eng::Stores::Secure().SetDouble(ActivityManager::EndKey(GameData::E_Activity::SeasonPass),
                                        now + 1000);
    }

    ConsumerManager* manager = nullptr;
    ConsumerManager::FishRows pool;
    int hearts = 0;
};

// ---- the extra reward ----------------------------------------------------------------------------

TEST_F(Customers, ExtraRewardFollowsTheWindowsSumAndTheDraw) {
    struct Case {
        double sum;
        int x;
        bool given;
    };
    // The cases sit on both sides of each limit. Below a sum of 3000 a draw must be over 70, from
    // 3000 on over 90, and from 6000 on nothing is given. The sum is the one before this reward.
    for (const Case& c : std::vector<Case>{{2999, 71, true},
                                           {2999, 70, false},
                                           {3000, 91, true},
                                           {3000, 90, false},
                                           {5999, 99, true},
                                           {6000, 99, false},
                                           {0, 0, false}}) {
        auto r = ConsumerManager::OtherRewardFor(c.sum, c.x, 5);
        EXPECT_EQ(r != nullptr, c.given) << "S " << c.sum << " x " << c.x;
        if (r) {
            EXPECT_EQ(r->goodsId, 11);
            EXPECT_EQ(r->fishId, 0);
        }
    }
    // The drawn counts run from 50 to 290 in tens, about 29 in 100 customers carrying one.
    std::set<double> counts;
    int given = 0;
    // Drawing alone leaves the window's sum at 0. If it added to the sum, the first few rewards
    // would pass 3000 and the share would fall far below 0.29.
    for (int i = 0; i < 3000; ++i)
        if (auto r = manager->CreateOtherReward()) {
            ++given;
            counts.insert(r->count.ToDouble());
        }
    // These are 25 different counts. About 870 rewards fall on them, some 35 each, so every count
    // is expected to turn up.
    std::set<double> expected;
    for (int c = 50; c <= 290; c += 10) expected.insert(c);
    EXPECT_EQ(counts, expected);
    EXPECT_NEAR(given / 3000.0, 0.29, 0.04);
    ConsumerManager::SetDailyOtherRewardCount(6000);
    for (int i = 0; i < 300; ++i) EXPECT_EQ(manager->CreateOtherReward(), nullptr);
}

TEST_F(Customers, TheWindowsSumGrowsOnlyWhenACustomerWithAnExtraRewardIsServed) {
    ConsumerPtr c = Waiter(1);
    c->fishes.push_back(Want(1, 3));
    c->otherRewardList.push_back(std::make_shared<User_RewardStuff>(0, 11, BigNumber(120)));
    manager->CreateConsumerObject(1);  // generated, never served: counts nothing
    EXPECT_EQ(ConsumerManager::GetDailyOtherRewardCount(), 0);
    Hold(1, 3);
    const double cans = Cans();
    ASSERT_TRUE(manager->ServeConsumer(c, {}, {}, {}));
    EXPECT_EQ(ConsumerManager::GetDailyOtherRewardCount(), 120);
    // The same 120 shows up twice, as cans for the player and as the amount added to the window's
    // sum.
    EXPECT_EQ(Cans(), cans + 120);
    ConsumerManager::SetConsumerOtherRewardCount(30);
    EXPECT_EQ(ConsumerManager::GetDailyOtherRewardCount(), 150) << "adds";
    ConsumerManager::SetDailyOtherRewardCount(30);
    EXPECT_EQ(ConsumerManager::GetDailyOtherRewardCount(), 30) << "sets";
}

TEST_F(Customers, TheDailyWindowOpensOnTheFirstTickAndResetsAtItsEnd) {
    const double start = clock->UtcSeconds();
    EXPECT_EQ(ConsumerManager::GetConsumerOtherRewardTime(), 0) << "a new installation has no window";
    TimeManager::Instance()->PostEvent("Consumer", 1);
    EXPECT_EQ(ConsumerManager::GetConsumerOtherRewardTime(), start + 86400);
    ConsumerManager::SetDailyOtherRewardCount(2500);
    // One second before the end, the tick must leave the sum alone.
    clock->Advance(86399);
    TimeManager::Instance()->PostEvent("Consumer", 1);
    EXPECT_EQ(ConsumerManager::GetDailyOtherRewardCount(), 2500);
    clock->Advance(5);
    TimeManager::Instance()->PostEvent("Consumer", 1);
    EXPECT_EQ(ConsumerManager::GetDailyOtherRewardCount(), 0);
    // The new window runs from the tick that found the old one over, not from the old end: that
    // tick came at 86404 s, 4 s late, and the next window is 4 s later too.
    EXPECT_EQ(ConsumerManager::GetConsumerOtherRewardTime(), start + 86404 + 86400);
}

// ---- who comes -----------------------------------------------------------------------------------

class CustomerRows : public Customers {
  protected:
    void SetUp() override {
        // Only row 1 suits a level 1 player; rows 2 and 3 ask for level 5. The rows are set first
        // because the base set-up builds the tables from them.
        rows = {{1, 1, 10}, {5, 1, 10}, {5, 1, 10}};
        Customers::SetUp();
    }
};

TEST_F(CustomerRows, WithOneEligibleRowTheDrawTakesAllRows) {
    const auto seen = DrawRows(300);
    EXPECT_GT(seen.count(2) + seen.count(3), 0u) << "rows above the player's level come too";
    EXPECT_GT(seen.count(1), 0u);
}

TEST_F(Customers, TheFirstEligibleRowMayWaitAtSeveralPlacesOthersOnlyOnce) {
    Waiter(1);
    Waiter(2);
    // The two placed customers stay in the list for all 400 draws, so rows 1 and 2 count as
    // waiting each time, while 3 and 4 are free.
    const auto seen = DrawRows(400);
    EXPECT_GT(seen.count(1), 0u) << "the walk never looks at the first candidate";
    EXPECT_EQ(seen.count(2), 0u);
    EXPECT_GT(seen.count(3), 0u);
    EXPECT_GT(seen.count(4), 0u);
}

class ZeroWeights : public Customers {
  protected:
    void SetUp() override {
        rows = {{1, 1, 0}, {1, 1, 0}};
        Customers::SetUp();
    }
};

TEST_F(ZeroWeights, NoRowWithWeightGivesNoCustomer) {
    // With no weight to draw from, the result is null and the list stays as it was, so callers
    // must expect an empty place.
    EXPECT_EQ(manager->CreateConsumerObject(0), nullptr);
    EXPECT_TRUE(Waiting().empty());
}

TEST_F(Customers, ANewCustomerIsSavedWithItsPlaceRowFishAndPay) {
    // At level 4 the depot's weight would be 90 %, so the check on the pay below tells the two
    // levels apart.
    saves->GetDepotFishById(1)->level = 4;  // the depot's level does not raise the pay
    ConsumerPtr c = manager->CreateConsumerObject(2);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->id, 2);
    EXPECT_EQ(c->level, 1);
    EXPECT_EQ(c->goodsId, 1);
    ASSERT_EQ(c->fishes.size(), 1u);
    BigNumber worth;
    for (const auto& f : c->fishes) {
        EXPECT_EQ(f->level, 1);
        EXPECT_EQ(f->state, 0);
        worth += f->fishPrice;
    }
    // One fish at 0.7 to 1.2 times the ship's 600 is worth 420 to 720. With the 20 % on top the
    // customer pays 504 to 864.
    EXPECT_GE(worth.ToDouble(), 0.7 * kShipPrice - 1e-6);
    EXPECT_LE(worth.ToDouble(), 1.2 * kShipPrice + 1e-6);
    EXPECT_NEAR(c->count.ToDouble(), worth.ToDouble() * 1.2, 1e-6) << "the level-1 weight of 20 %";
    ASSERT_EQ(Waiting().size(), 1u);
    EXPECT_EQ(Waiting()[0], c);
    // After the restart the list is built again from the save, so the customer is compared by its
    // values and not by its pointer.
    Restart();
    ASSERT_EQ(Waiting().size(), 1u);
    EXPECT_EQ(Waiting()[0]->cid, c->cid);
    EXPECT_EQ(Waiting()[0]->count, c->count) << "large numbers, never rounded";
}

TEST_F(Customers, WantedFishShareTheShipsPriceByTheDrawnKinds) {
    const BigNumber P(kShipPrice);
    // Max_kind 3 over a group of two: both fish, each at a third of the share.
    for (int i = 0; i < 50; ++i) {
        // The share is divided by the 3 kinds asked for, although the group has only two fish.
        // Each is worth 140 to 240, and the last third is not handed out to the others.
        auto wanted = ConsumerManager::WantedFishFrom(pool, 3, P);
        ASSERT_EQ(wanted.size(), 2u);
        EXPECT_EQ(wanted[0]->id, 1);
        EXPECT_EQ(wanted[1]->id, 2);
        for (const auto& f : wanted) {
            const double share = f->fishPrice.ToDouble();
            EXPECT_GE(share, 0.7 * kShipPrice / 3 - 1e-6);
            EXPECT_LE(share, 1.2 * kShipPrice / 3 + 1e-6);
            // The count is the share divided by the fish's price: a share of 200 means 100 of fish
            // 1 at a price of 2. The count may be a fraction.
            EXPECT_NEAR(f->fishCount.ToDouble() * (f->id * 2), share, 1e-6);
        }
    }
    // A smaller k draws that many distinct fish of the group.
    const ConsumerManager::FishRows six = {Cfg().GetC_Fish(1), Cfg().GetC_Fish(2), Cfg().GetC_Fish(3),
                                           Cfg().GetC_Fish(4), Cfg().GetC_Fish(5), Cfg().GetC_Fish(6)};
    // Two of six: each fish drawn leaves the draw, so the same one cannot come twice.
    auto two = ConsumerManager::WantedFishFrom(six, 2, P);
    ASSERT_EQ(two.size(), 2u);
    EXPECT_NE(two[0]->id, two[1]->id);
}

TEST_F(Customers, TheDrawEndsWhenTooFewFishHaveARate) {
    auto fish = [](int id, int rate) {
        // A copy of the row, so that changing the rate leaves the loaded tables alone.
        auto f = std::make_shared<C_Fish>(*GameTables::Main().cfgGameData().GetC_Fish(id));
        f->VisitFields([rate](const char* name, auto& v) {
            // The type check happens at compile time because the visitor is built for each field's
            // type, and not every type can take an int.
            if constexpr (std::is_same_v<std::decay_t<decltype(v)>, int>)
                if (std::string(name) == "rate") v = rate;
        });
        return f;
    };
    const BigNumber P(kShipPrice);
    // Fish 1 is the only one with a rate, so the second draw finds nothing and the list ends at
    // one. Its share is still a half, at most 360 and not 720.
    auto one = ConsumerManager::WantedFishFrom({fish(1, 5), fish(2, 0), fish(3, 0)}, 2, P);
    ASSERT_EQ(one.size(), 1u);
    EXPECT_EQ(one[0]->id, 1);
    EXPECT_LE(one[0]->fishPrice.ToDouble(), 1.2 * kShipPrice / 2 + 1e-6) << "still divided by the drawn k";
    EXPECT_TRUE(ConsumerManager::WantedFishFrom({fish(1, 0), fish(2, 0), fish(3, 0)}, 2, P).empty());
}

class FreeFish : public Customers {
  protected:
    void ChangeTables(TableJson& t) override {
        Customers::ChangeTables(t);
        // The base fixture writes the price of every fish up to 6, so the zeros have to come after
        // its call.
        t.Row_<C_Fish>(1)["_Price"] = "0";
        t.Row_<C_Fish>(2)["_Price"] = "0";
    }
};

TEST_F(FreeFish, AGroupOfFreeFishGivesACustomerWhoWantsNothingAndPaysNothing) {
    ConsumerPtr c = manager->CreateConsumerObject(0);
    ASSERT_NE(c, nullptr);
    // A share cannot be turned into a count at a price of 0, so free fish drop out of the wish and
    // add nothing to the pay.
    EXPECT_TRUE(c->fishes.empty());
    EXPECT_EQ(c->count, BigNumber(0));
    // An empty wish counts as met, so such a customer can be served with an empty depot and does
    // not block the place.
    EXPECT_TRUE(manager->CheckConsumerMet());
    const double coins = Coins();
    EXPECT_TRUE(manager->ServeConsumer(c, {}, {}, {}));
    EXPECT_EQ(Coins(), coins);
}

// ---- serving -------------------------------------------------------------------------------------

TEST_F(Customers, AServeTakesTheFishPaysAndRemovesTheCustomerAtOnce) {
    ConsumerPtr c = Waiter(2);
    c->goodsId = 1;
    c->count = BigNumber(250);
    c->fishes = {Want(1, 10), Want(3, 4)};
    ConsumerPtr other = Waiter(3);
    // The second customer wants far more than the depot holds, so whether anyone can be served
    // depends on the first alone.
    other->fishes = {Want(2, 1e9)};
    Hold(1, 10);
    Hold(3, 3);
    EXPECT_FALSE(manager->CheckConsumerMet());
    const double coins = Coins();
    // Fish 3 is one short, 3 of 4. A refused serve must change nothing, so the 10 of fish 1, which
    // would have been enough, are still there and both customers wait.
    EXPECT_FALSE(manager->ServeConsumer(c, {}, {}, {})) << "one fish short";
    EXPECT_EQ(saves->GetDepotFishCountById(1), BigNumber(10));
    EXPECT_EQ(Waiting().size(), 2u);
    Hold(3, 4.5);
    EXPECT_TRUE(manager->CheckConsumerMet());
    ASSERT_TRUE(manager->ServeConsumer(c, {}, {}, {}));
    EXPECT_EQ(saves->GetDepotFishCountById(1), BigNumber(0));
    // 4.5 less the 4 wanted leaves 0.5: fractions of a fish are kept, not rounded away.
    EXPECT_EQ(saves->GetDepotFishCountById(3), BigNumber(0.5));
    EXPECT_EQ(Coins(), coins + 250);
    ASSERT_EQ(Waiting().size(), 1u);
    EXPECT_EQ(Waiting()[0], other);
    // One finished order for the quest and the achievement alike; the refused attempt before it
    // was not counted.
    EXPECT_EQ(quests->QuestProgress(GameData::E_QuestType::CompleteOrders), 1);
    EXPECT_EQ(player->GetUserAchievementById(2)->achieveValue, BigNumber(1));
    EXPECT_EQ(hearts, 0) << "no season pass running";
    // Only the customer who cannot be met is left, so the answer turns back to false.
    EXPECT_FALSE(manager->CheckConsumerMet());
    Frame(1.1);  // the save window's one second
    Frame(1.1);
    RestartAfterKill();
    // The list, the fish and the coins must all have reached the save. If one were missing, the
    // player would lose the pay or could serve the same customer twice.
    EXPECT_EQ(saves->saveConsumerObject.FarmConsumerList.size(), 1u);
    EXPECT_EQ(saves->GetDepotFishCountById(1), BigNumber(0));
    EXPECT_EQ(Coins(), coins + 250);
}

TEST_F(Customers, ASeasonPassWindowAddsTenHeartsPerWantedKind) {
    // The window must be open before the serve, since the hearts are given during it: three kinds
    // at ten each make 30.
    OpenSeasonPass();
    ConsumerPtr c = Waiter(1);
    c->fishes = {Want(1, 1), Want(2, 1), Want(3, 1)};
    for (int f = 1; f <= 3; ++f) Hold(f, 1);
    ASSERT_TRUE(manager->ServeConsumer(c, {}, {}, {}));
    EXPECT_EQ(hearts, 30);
}

// ---- the saved list ------------------------------------------------------------------------------

TEST_F(Customers, ASavedListKeepsFourShowableCustomers) {
    // Customer 99 has no row and fish 77 does not exist, so those two entries go and 1, 2, 4, 1, 2
    // remain, of which the first four stay. Cutting to four before sorting out the bad ones would
    // leave only 1 and 2. The repeated 1 is no reason to drop an entry.
    for (int cid : {1, 99, 2, 3, 4, 1, 2}) {
        ConsumerPtr c = Waiter(cid);
        c->fishes = {Want(cid == 3 ? 77 : 1, 1)};
    }
    // The damaged list is written out as it stands; the sorting out shows only once the restart
    // has read it back.
    saves->SaveAll();
    Restart();
    std::vector<int> cids;
    for (const auto& c : Waiting()) cids.push_back(c->cid);
    EXPECT_EQ(cids, (std::vector<int>{1, 2, 4, 1})) << "no row 99, no fish 77, then the first four";
}

}  // namespace
