// The mystic store's stock on a fake wall clock: the first draw (one ad offer, two for rubies, three
// for octopus coins, distinct and shuffled), a row of rate 0 never drawn, the restock at its time
// (strictly after), a long absence and a clock set back, purchases and their points, and a short
// saved stock starting the whole record over.
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "data/state/FuncOpenManager.h"
#include "tasks/MysticStoreDialog.h"
#include "tasks/MysticStoreManager.h"
#include "tests/data/StateFixture.h"
#include "tests/tasks/QuestTables.h"

namespace {

using namespace statefixture;
using Cur = GameData::E_Currency;
using ID = ActionEnums::ActionID;
using StoreState = MysticStoreManager::E_StoreState;
using State = GameManagerEnums::E_RewardState;

// Gives the store a small table of offers and listens to its events. The listener exists before
// any test calls Start, so the post of the very first draw is counted as well.
class Store : public StateTest {
  protected:
    void ChangeTables(TableJson& t) override {
        questtables::AddAll(t);
        // Has to be set before StateTest::SetUp runs, as StoreWithoutRows does.
        if (noRows) return;
        struct Row {
            // The unit is a power of a thousand applied to count: 2.5 with unit 1 is 2500, and
            // unit 0 leaves the count as it is.
            int currency, rate, score;
            double count;
            int unit;
            double price;
        };
        // Row 3, the first ruby row, has rate 0: never offered.
        const std::vector<Row> rows = {
            {1, 100, 10, 5, 0, 0},   {1, 50, 10, 3, 0, 0},    {2, 0, 25, 9, 0, 10},
            {2, 80, 25, 2.5, 1, 10}, {2, 60, 30, 2, 0, 0},    {3, 80, 40, 2, 0, 60},
            {3, 50, 50, 1, 0, 90},   {3, 100, 30, 15, 0, 40}, {3, 100, 25, 20, 0, 30}};
        // Ids follow the order above, and the tests name rows by them: 1 and 2 are for ads, 3 to 5
        // for rubies, 6 to 9 for octopus coins.
        int id = 1;
        for (const Row& r : rows)
            t.Add<C_MysticStore>({{"_Id", id++},
                                  {"_Goods", kSpool},
                                  {"_Count", r.count},
                                  {"_Count_unit", r.unit},
                                  {"_Currency", r.currency},
                                  {"_Price", r.price},
                                  {"_Rate", r.rate},
                                  {"_Score", r.score}});
    }
    void SetUp() override {
        StateTest::SetUp();
        StartGame();
        questtables::StartExchange();
        bus = eng::Object::Create("bus")->AddComponent<BusListener>();
        bus->Listen(ID::RefreshMysticStore);
        bus->Listen(ID::UpdateMysticReward);
    }
    void TearDown() override {
        // The draw source is static and would otherwise carry over into the next test.
        MysticStoreManager::drawSource = nullptr;
        StateTest::TearDown();
    }
    MysticStoreManager* Start() {
        store = eng::Object::Find("managers")->AddComponent<MysticStoreManager>();
        store->InitData();
        return store;
    }
    void Tick() { TimeManager::Instance()->PostEvent("MysticStore", 1); }
    double Now() const { return clock->UtcSeconds(); }
    // Both events land in the same list; a restock is told apart by its first argument, -1. The
    // type is checked before the value is read, since a post may carry something else there.
    int Restocks() const {
        int n = 0;
        for (const auto& a : bus->posts)
            if (a.Is<int>(0) && a.Get<int>(0) == -1) ++n;
        return n;
    }
    std::map<Cur, int> Currencies() {
        // Counts the stock by looking each offer's row up in the table, as the stock itself holds
        // only row ids.
        std::map<Cur, int> out;
        for (const auto& e : store->saveMysticStore.userMysticStoreList)
            ++out[store->GetCfgMysticStoreById(e.storeId)->currency()];
        return out;
    }

    bool noRows = false;
    MysticStoreManager* store = nullptr;
    BusListener* bus = nullptr;
};

// InitData with nothing saved does all of this by itself: it draws, sets the next restock a day
// ahead, builds the boxes and posts one event.
TEST_F(Store, AFirstStartDrawsSixDistinctOffersSetsTheRestockAndBuildsTheBoxesAtZero) {
    Start();
    const auto& stock = store->saveMysticStore.userMysticStoreList;
    ASSERT_EQ(stock.size(), 6u);
    EXPECT_EQ(Currencies(), (std::map<Cur, int>{{Cur::AD, 1}, {Cur::Ruby, 2}, {Cur::OctopusCoin, 3}}));
    std::set<int> rows;
    for (size_t i = 0; i < stock.size(); ++i) {
        // The id is the place in the stock, given after the shuffle; storeId is the table row.
        EXPECT_EQ(stock[i].id, static_cast<int>(i));
        EXPECT_EQ(stock[i].state, StoreState::Enable);
        rows.insert(stock[i].storeId);
    }
    // Six different rows out of six offers, so no row was drawn twice.
    EXPECT_EQ(rows.size(), 6u);
    EXPECT_DOUBLE_EQ(MysticStoreManager::GetMysticStoreRefreshTime(), Now() + 86400);
    EXPECT_EQ(store->saveMysticStore.TotalScore, 0);
    ASSERT_EQ(store->saveMysticStore.userMysticStoreRewards.size(), 5u);
    EXPECT_EQ(store->saveMysticStore.userMysticStoreRewards[4].needScore, 250);
    EXPECT_EQ(store->saveMysticStore.userMysticStoreRewards[0].count, 20)
        << "the count text as a whole number";
    EXPECT_EQ(Restocks(), 1);
    // The stored record keeps the game's keys.
    const auto stored = nlohmann::json::parse(Stored(MysticStoreManager::SaveJsonKey));
    EXPECT_EQ(stored["userMysticStoreList"][0].size(), 3u);
    EXPECT_TRUE(stored["userMysticStoreRewards"][0].contains("needScore"));

    // The slots are shuffled: over many restocks the ad offer is not always in the same place.
    std::set<int> adSlots;
    for (int i = 0; i < 30; ++i) {
        store->RefreshMysticStore();
        for (const auto& e : store->saveMysticStore.userMysticStoreList)
            if (store->GetCfgMysticStoreById(e.storeId)->currency() == Cur::AD) adSlots.insert(e.id);
    }
    EXPECT_GT(adSlots.size(), 1u);
}

TEST_F(Store, ARowOfRateZeroIsNeverOfferedEvenByADrawOfZero) {
    // Zero is the lowest draw and lands on the first row of each currency. For rubies that is row
    // 3, which a comparison letting a draw equal to the running total through would pick. It must
    // be set before Start, whose InitData already draws.
    MysticStoreManager::drawSource = [] { return 0.0; };
    Start();
    std::set<int> rows;
    for (const auto& e : store->saveMysticStore.userMysticStoreList) rows.insert(e.storeId);
    EXPECT_FALSE(rows.count(3));
    // Two ruby offers are needed and only these two rows have a rate, so both must be there.
    EXPECT_TRUE(rows.count(4) && rows.count(5)) << "the two ruby rows with a rate";
}

// The restock time is checked on ticks alone, with a strict comparison, and a new time is counted
// from the tick that restocked.
TEST_F(Store, TheRestockComesJustAfterItsTimeAndAfterAnAbsenceOnce) {
    Start();
    const double due = MysticStoreManager::GetMysticStoreRefreshTime();
    clock->Set(due);
    Tick();
    EXPECT_EQ(Restocks(), 1) << "exactly at its time: not yet";
    clock->Set(due + 0.01);
    Tick();
    EXPECT_EQ(Restocks(), 2);
    // A day from the moment of the tick, not from the time that was due, so the hundredth of a
    // second is kept.
    EXPECT_DOUBLE_EQ(MysticStoreManager::GetMysticStoreRefreshTime(), due + 0.01 + 86400);

    // Three days away: one restock, the next a day after the tick that noticed.
    clock->Advance(3 * 86400);
    Tick();
    // The first tick has moved the time a day ahead, so the second finds nothing due: missed days
    // are not made up one by one.
    Tick();
    EXPECT_EQ(Restocks(), 3);
    EXPECT_DOUBLE_EQ(MysticStoreManager::GetMysticStoreRefreshTime(), Now() + 86400);

    // A clock set back waits a day at most, from where it went back.
    const double next = MysticStoreManager::GetMysticStoreRefreshTime();
    // Two hours back would leave 26 hours to wait. The tick sees more than a day and pulls the
    // time in to a day from now, which is the old time less 7200.
    clock->Advance(-7200);
    Tick();
    EXPECT_EQ(Restocks(), 3);
    EXPECT_DOUBLE_EQ(MysticStoreManager::GetMysticStoreRefreshTime(), next - 7200);
    // One second short of the shortened wait.
    clock->Advance(86400 - 1);
    Tick();
    EXPECT_EQ(Restocks(), 3);
    clock->Advance(1.01);  // just after its time
    Tick();
    EXPECT_EQ(Restocks(), 4);
}

TEST_F(Store, APurchaseMarksTheOfferSoldAndPaysItsPointsIntoTheTrack) {
    Start();
    // Drops the post of the first draw, so the count below belongs to the purchase.
    bus->posts.clear();
    auto& stock = store->saveMysticStore.userMysticStoreList;
    // The stock is shuffled, so this can be any offer; its points are read from its row instead of
    // being written here.
    const int row = stock[2].storeId;
    const int points = store->GetCfgMysticStoreById(row)->score();
    // Marks the offer and adds the points without charging anything, which is why no currency is
    // handed out first. The price is the cell's business.
    ASSERT_TRUE(store->PurchaseStoreItem(row));
    EXPECT_EQ(store->GetUserMysticStoreByStoreId(row)->state, StoreState::Disable);
    EXPECT_EQ(store->saveMysticStore.TotalScore, points);
    EXPECT_EQ(bus->posts.size(), 1u) << "the track's refresh";
    // No offer has this row, so the call returns false and adds no points.
    EXPECT_FALSE(store->PurchaseStoreItem(999));
    EXPECT_EQ(store->saveMysticStore.TotalScore, points);

    // Enough points open the first box; a restock keeps points and boxes.
    store->AddMysticScore(60);
    EXPECT_EQ(store->saveMysticStore.userMysticStoreRewards[0].rewardState, State::Enable);
    EXPECT_FALSE(FuncOpenManager::IsAllActRewardClaimed(GameData::E_Activity::MysticStore));
    // Replaces the offers alone. RefreshReward is the call that builds the boxes anew and clears
    // the score.
    store->RefreshMysticStore();
    EXPECT_EQ(store->saveMysticStore.TotalScore, points + 60);
    EXPECT_EQ(store->saveMysticStore.userMysticStoreRewards[0].rewardState, State::Enable);
    // Read just before the claim, since the first box pays its 20 in spools.
    const double spools = goods->GetUserGoodsById(kSpool)->count.ToDouble();
    store->GetMysticStoreRewards(0, nullptr);
    EXPECT_DOUBLE_EQ(goods->GetUserGoodsById(kSpool)->count.ToDouble(), spools + 20);
    // The only open box has been claimed, so nothing is left to collect.
    EXPECT_TRUE(FuncOpenManager::IsAllActRewardClaimed(GameData::E_Activity::MysticStore));
    // The amount of an offer: Count thousands to the power Count_unit.
    EXPECT_EQ(MysticStoreManager::AmountOf(*store->GetCfgMysticStoreById(4)), eng::BigNumber(2500));
}

TEST_F(Store, AShortSavedStockStartsTheWholeRecordOver) {
    Start();
    store->AddMysticScore(120);
    // Five offers instead of six, which the next load takes as a sign that the record cannot be
    // used.
    store->saveMysticStore.userMysticStoreList.pop_back();
    store->RefreshReward();  // writes the short stock (and, for the store, clears the score)
    // The build has just cleared the score, so points are added again; without them the zero
    // expected after the restart would prove nothing.
    store->AddMysticScore(120);
    // Makes sure the short stock really reached the save before the restart reads it.
    ASSERT_EQ(nlohmann::json::parse(Stored(MysticStoreManager::SaveJsonKey))["userMysticStoreList"].size(),
              5u);
    Restart();
    questtables::StartExchange();
    Start();
    // The load drew a full stock rather than adding the one missing offer.
    EXPECT_EQ(store->saveMysticStore.userMysticStoreList.size(), 6u);
    EXPECT_EQ(store->saveMysticStore.TotalScore, 0) << "points and boxes start over too";
    for (const auto& b : store->saveMysticStore.userMysticStoreRewards)
        EXPECT_EQ(b.rewardState, State::Disable);
}

// The offer cell's purchases, without a screen: the reward road credits at once.
TEST_F(Store, ACellChargesItsPriceCreditsItsAmountAndRefusesAPriceOfZero) {
    Start();
    auto& stock = store->saveMysticStore.userMysticStoreList;
    // A fixed stock in place of the shuffled one: each pair is the place and the table row, and
    // the state is left at its default, on sale.
    stock = {{0, 1}, {1, 4}, {2, 5}, {3, 6}, {4, 7}, {5, 8}};
    // Enough for the purchase below, so the refusal of row 5 cannot come from a lack of rubies.
    CurrencyManager::EarnCurrency(CfgGameData::E_Currency::Ruby, 20);
    auto* cell = eng::Object::Create("cell")->AddComponent<MysticStoreItem>();
    const double rubies = CurrencyManager::saveUserCurrency.Ruby.ToDouble();
    const double spools = goods->GetUserGoodsById(kSpool)->count.ToDouble();

    cell->userStoreId = 5;  // rubies, priced 0
    cell->OnRubyBtnClick();
    // A price of zero is refused rather than treated as free.
    EXPECT_EQ(store->GetUserMysticStoreByStoreId(5)->state, StoreState::Enable);
    EXPECT_DOUBLE_EQ(CurrencyManager::saveUserCurrency.Ruby.ToDouble(), rubies);

    cell->userStoreId = 4;   // 2.5 thousand spools for 10 rubies
    cell->OnCoinBtnClick();  // not an octopus-coin offer
    EXPECT_EQ(store->GetUserMysticStoreByStoreId(4)->state, StoreState::Enable);
    cell->OnRubyBtnClick();
    EXPECT_DOUBLE_EQ(CurrencyManager::saveUserCurrency.Ruby.ToDouble(), rubies - 10);
    EXPECT_DOUBLE_EQ(goods->GetUserGoodsById(kSpool)->count.ToDouble(), spools + 2500);
    EXPECT_EQ(store->GetUserMysticStoreByStoreId(4)->state, StoreState::Disable);
    // Row 4's points, added once: the click on the wrong button brought none.
    EXPECT_EQ(store->saveMysticStore.TotalScore, 25);
    // At least 10 rubies are left, so the price could be paid again; the offer's state is what
    // stops it.
    cell->OnRubyBtnClick();
    EXPECT_DOUBLE_EQ(CurrencyManager::saveUserCurrency.Ruby.ToDouble(), rubies - 10) << "sold";

    // Octopus coins short: the wallet refuses and nothing changes.
    cell->userStoreId = 6;
    // Row 6 costs 60 and the wallet is empty, so the offer must stay on sale.
    cell->OnCoinBtnClick();
    EXPECT_EQ(store->GetUserMysticStoreByStoreId(6)->state, StoreState::Enable);
    CurrencyManager::EarnCurrency(CfgGameData::E_Currency::OctopusCoin, 100);
    cell->OnCoinBtnClick();
    // 100 less the price of 60, which also shows that the refused click took nothing.
    EXPECT_DOUBLE_EQ(CurrencyManager::saveUserCurrency.OctopusCoins.ToDouble(), 40);
    EXPECT_EQ(store->GetUserMysticStoreByStoreId(6)->state, StoreState::Disable);
}

// An ad ends some time after the click, and a restock may come in between, so the completion has
// to look for the offer again before it pays.
TEST_F(Store, AnAdPurchaseCompletingAfterARestockRemovedItsOfferDoesNothing) {
    Start();
    auto& stock = store->saveMysticStore.userMysticStoreList;
    stock = {{0, 1}, {1, 4}, {2, 5}, {3, 6}, {4, 7}, {5, 8}};
    auto* cell = eng::Object::Create("cell")->AddComponent<MysticStoreItem>();
    // The cell still shows row 1 when the stock is swapped under it.
    cell->userStoreId = 1;
    stock = {{0, 2}, {1, 4}, {2, 5}, {3, 6}, {4, 7}, {5, 8}};  // the restock drew the other ad offer
    const double spools = goods->GetUserGoodsById(kSpool)->count.ToDouble();
    // The event carries the row whose ad was watched. It matches the cell, but row 1 is no longer
    // in the stock, so neither points nor spools are given.
    ActionManagerExtension::PostActionEvent(nullptr, ID::AdsMysticStorePurchas, ActionArgs{1});
    EXPECT_EQ(store->saveMysticStore.TotalScore, 0);
    EXPECT_DOUBLE_EQ(goods->GetUserGoodsById(kSpool)->count.ToDouble(), spools);
    // While its offer is there, the completion buys it once.
    ActionManagerExtension::PostActionEvent(nullptr, ID::AdsMysticStorePurchas, ActionArgs{2});
    EXPECT_EQ(store->saveMysticStore.TotalScore, 0) << "the cell is for row 1";
    cell->userStoreId = 2;
    ActionManagerExtension::PostActionEvent(nullptr, ID::AdsMysticStorePurchas, ActionArgs{2});
    // A repeated completion finds the offer sold: the totals below are one purchase of row 2, 10
    // points and 3 spools.
    ActionManagerExtension::PostActionEvent(nullptr, ID::AdsMysticStorePurchas, ActionArgs{2});
    EXPECT_EQ(store->saveMysticStore.TotalScore, 10);
    EXPECT_DOUBLE_EQ(goods->GetUserGoodsById(kSpool)->count.ToDouble(), spools + 3);
}

class StoreWithoutRows : public Store {
  protected:
    void SetUp() override {
        // Before the base SetUp, which builds the tables; set later, it would have no effect.
        noRows = true;
        Store::SetUp();
    }
};

TEST_F(StoreWithoutRows, ARestockWithoutRowsSavesAndPostsNothing) {
    Start();
    // Taken after Start, so the comparison covers the restock alone.
    const std::string stored = Stored(MysticStoreManager::SaveJsonKey);
    store->RefreshMysticStore();
    EXPECT_EQ(Restocks(), 0);
    EXPECT_EQ(Stored(MysticStoreManager::SaveJsonKey), stored);
    // With nothing to draw from, the stock stays empty instead of holding offers that point to no
    // row.
    EXPECT_TRUE(store->saveMysticStore.userMysticStoreList.empty());
}

}  // namespace
