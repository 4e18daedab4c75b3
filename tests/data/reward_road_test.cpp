// The one road for rewards, with no screen at all: each kind of goods and currency reaches the
// record it belongs to, by the amount the road reports, and the kinds that no record takes change
// nothing.
#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "data/state/ActivityManager.h"
#include "data/state/RewardRoad.h"
#include "events/ExchangeManager.h"
#include "events/PreciousManager.h"
#include "framework/util/Utility.h"
#include "progression/PlayerLevel.h"
#include "tests/data/StateFixture.h"
#include "tests/tasks/QuestTables.h"

using namespace statefixture;
using Currency = CfgGameData::E_Currency;
using Into = RewardCredit::Into;
using ID = ActionEnums::ActionID;

namespace {

// One goods row of every kind the tables of the game hold, after the default test rows.
struct KindRow {
    // The cases below use these ids as plain numbers, 405 for the drift bottle or 411 for the ad
    // box, so a change here has to be made there too.
    int id;
    GameData::E_GoodsType type;
};
constexpr KindRow kKinds[] = {
    {401, GameData::E_GoodsType::Fragment},
    {402, GameData::E_GoodsType::Rubybox},
    {403, GameData::E_GoodsType::Key},
    {404, GameData::E_GoodsType::Treasuremap},
    {405, GameData::E_GoodsType::DriftBottle},
    {406, GameData::E_GoodsType::PointsRewards},
    {407, GameData::E_GoodsType::FishCan},
    {408, GameData::E_GoodsType::Ruby},
    {409, GameData::E_GoodsType::Exp},
    {410, GameData::E_GoodsType::RunSpeed},
    {411, GameData::E_GoodsType::AdBoxX10},
    {412, GameData::E_GoodsType::Heart},
    {413, GameData::E_GoodsType::TreasureMergeIcon},
    {414, GameData::E_GoodsType::OctopusCoin},
    {415, GameData::E_GoodsType::OctopusArm},
    {416, GameData::E_GoodsType::FishHook},
};

// Adds to the started game the features that take rewards outside the wallet and the stocks:
// player level, the exchange with its season pass, and the reward packs. A bus listener beside
// them counts what a credit posts.
class RewardRoadTest : public StateTest {
  protected:
    // Supplies the rows that the features need. The goods kinds come from kKinds, so a new kind
    // needs an entry there before a case can credit it.
    void ChangeTables(TableJson& t) override {
        for (const KindRow& k : kKinds) t.Add<C_Goods>({{"_Id", k.id}, {"_Type", static_cast<int>(k.type)}});
        questtables::AddQuests(t);
        // One season-pass tier, for the hearts to fill.
        t.Add<C_Exchange>({{"_Id", 201}, {"_Activity_type", 22}, {"_Order_id", 1}, {"_Score", 100}});
        // One points pack, far from full, takes every point credited.
        t.Add<C_Precious>({{"_Id", 1}, {"_Activity_type", 23}, {"_Type", 4}, {"_Score", 1000000}});
    }
    // The base fixture and the game start come first, then the features. The season-pass times are
    // stored before the exchange runs InitData, so the run is already open when it sets itself up.
    void SetUp() override {
        StateTest::SetUp();
        StartGame();
        eng::Object* features = eng::Object::Create("features");
        features->AddComponent<PlayerLevel>();
        exchange = features->AddComponent<ExchangeManager>();
        // Hearts count only inside a season-pass run.
        const double now = Utility::TimeRelate::GetCurrentTimeInSeconds();
        // The run began a minute ago and ends in an hour, so the present lies well inside it and a
        // slow test does not run past its end.
        eng::Stores::Secure().SetDouble(ActivityManager::StartKey(GameData::E_Activity::SeasonPass),
                                        now - 60);
        eng::Stores::Secure().SetDouble(ActivityManager::EndKey(GameData::E_Activity::SeasonPass),
                                        now + 3600);
        exchange->InitData();
        packs = features->AddComponent<PreciousManager>();
        packs->InitData();
        bus = features->AddComponent<BusListener>();
        // Only these two ids are listened for. The expected post counts in the cases therefore
        // cover button openings and cannonballs, and say nothing about other posts.
        bus->Listen(ID::OpenFuncButton);
        bus->Listen(ID::UpdateMonsterCannonball);
    }
    // The id must have a goods record, because the result is used without a null check. The
    // unknown goods 999 is for that reason watched through the wallet instead.
    double Stock(int id) { return goods->GetUserGoodsById(id)->count.ToDouble(); }
    // Gives -1 when there is no current pack, which keeps that apart from a pack with 0 points.
    long long Points() const {
        auto pack = packs->GetTopUserPrecious();
        return pack ? pack->pointsRewardsScore : -1;
    }
    // A box that has no record yet counts as 0, so the first credit can be measured like any later
    // one.
    double Boxes(int id) {
        auto box = saves->GetBoxByGoodsId(id);
        return box ? box->count : 0;
    }
    // These point to components of the features object, which owns them. They must not be used
    // once that object has been destroyed.
    ExchangeManager* exchange = nullptr;
    PreciousManager* packs = nullptr;
    BusListener* bus = nullptr;
};

}  // namespace

TEST_F(RewardRoadTest, EachKindReachesItsRecordByTheAmountItReports) {
    // A reference to the live wallet, so the lambdas below read its state at the time they are
    // called and not a copy taken here.
    auto& wallet = CurrencyManager::saveUserCurrency;
    // Both the credit and the reading are functions, so that building the list credits nothing and
    // the loop can read the record before and after.
    struct Case {
        const char* name;
        std::function<RewardCredit()> credit;
        Into into;
        double credited;
        std::function<double()> record;  // the record that must change, by `credited`
        int posts;                       // bus posts the credit makes (button openings, cannonballs)
    };
    // The fraction tells the kinds apart: the wallet and the goods stock take 3.9, while
    // experience, gift boxes and hearts take 3. Rounding to the nearest would give 4 and fail.
    const eng::BigNumber n(3.9);
    // Where no record takes the credit, the watched one is just a witness that must stay still.
    // The destination can still be named with an amount of 0, as for quest cups and mystic score,
    // whereas an ad box or unknown goods report Into::Nothing.
    const std::vector<Case> cases = {
        {"coins", [&] { return RewardRoad::CreditCurrency(Currency::Coin, n); }, Into::Wallet, 3.9,
         [&] { return wallet.Coins.ToDouble(); }, 0},
        {"rubies", [&] { return RewardRoad::CreditCurrency(Currency::Ruby, n); }, Into::Wallet, 3.9,
         [&] { return wallet.Ruby.ToDouble(); }, 0},
        {"fish cans", [&] { return RewardRoad::CreditCurrency(Currency::FishingCan, n); }, Into::Wallet, 3.9,
         [&] { return wallet.FishCan.ToDouble(); }, 0},
        {"octopus coins", [&] { return RewardRoad::CreditCurrency(Currency::OctopusCoin, n); }, Into::Wallet,
         3.9, [&] { return wallet.OctopusCoins.ToDouble(); }, 0},
        {"experience: whole points", [&] { return RewardRoad::CreditCurrency(Currency::Exp, n); },
         Into::Experience, 3, [&] { return player->GetExp(); }, 0},
        {"lifetime experience", [&] { return RewardRoad::CreditCurrency(Currency::Exp, n); },
         Into::Experience, 3, [&] { return player->GetTotalExp(); }, 0},
        {"quest cups: no quests to take them",
         [&] { return RewardRoad::CreditCurrency(Currency::QuestCup, n); }, Into::QuestCups, 0,
         [&] { return wallet.Coins.ToDouble(); }, 0},
        {"mystic score: no store to take it",
         [&] { return RewardRoad::CreditCurrency(Currency::MysticScore, n); }, Into::MysticScore, 0,
         [&] { return wallet.Coins.ToDouble(); }, 0},
        {"coin goods", [&] { return RewardRoad::CreditGoodsById(kCoinGoods, n); }, Into::Wallet, 3.9,
         [&] { return wallet.Coins.ToDouble(); }, 0},
        {"ruby goods", [&] { return RewardRoad::CreditGoodsById(408, n); }, Into::Wallet, 3.9,
         [&] { return wallet.Ruby.ToDouble(); }, 0},
        {"fish-can goods", [&] { return RewardRoad::CreditGoodsById(407, n); }, Into::Wallet, 3.9,
         [&] { return wallet.FishCan.ToDouble(); }, 0},
        {"octopus-coin goods", [&] { return RewardRoad::CreditGoodsById(414, n); }, Into::Wallet, 3.9,
         [&] { return wallet.OctopusCoins.ToDouble(); }, 0},
        {"experience goods", [&] { return RewardRoad::CreditGoodsById(409, n); }, Into::Experience, 3,
         [&] { return player->GetExp(); }, 0},
        {"fragments", [&] { return RewardRoad::CreditGoodsById(401, n); }, Into::Goods, 3.9,
         [&] { return Stock(401); }, 0},
        {"ruby boxes", [&] { return RewardRoad::CreditGoodsById(402, n); }, Into::Goods, 3.9,
         [&] { return Stock(402); }, 0},
        {"keys", [&] { return RewardRoad::CreditGoodsById(403, n); }, Into::Goods, 3.9,
         [&] { return Stock(403); }, 0},
        {"treasure maps", [&] { return RewardRoad::CreditGoodsById(404, n); }, Into::Goods, 3.9,
         [&] { return Stock(404); }, 0},
        {"spools", [&] { return RewardRoad::CreditGoodsById(kSpool, n); }, Into::Goods, 3.9,
         [&] { return Stock(kSpool); }, 0},
        {"octopus arms", [&] { return RewardRoad::CreditGoodsById(415, n); }, Into::Goods, 3.9,
         [&] { return Stock(415); }, 0},
        {"hooks", [&] { return RewardRoad::CreditGoodsById(416, n); }, Into::Goods, 3.9,
         [&] { return Stock(416); }, 0},
        {"bait", [&] { return RewardRoad::CreditGoodsById(kBaitGoodsBase + 3, n); }, Into::Goods, 3.9,
         [&] { return Stock(kBaitGoodsBase + 3); }, 0},
        {"treasure-board pieces", [&] { return RewardRoad::CreditGoodsById(413, n); }, Into::Goods, 3.9,
         [&] { return Stock(413); }, 0},
        {"a drift bottle, which opens the map's button", [&] { return RewardRoad::CreditGoodsById(405, n); },
         Into::Goods, 3.9, [&] { return Stock(405); }, 1},
        {"cannonballs, which the monster's counter hears",
         [&] { return RewardRoad::CreditGoodsById(kCannonball, n); }, Into::Goods, 3.9,
         [&] { return Stock(kCannonball); }, 1},
        {"boosters, which open the booster's button", [&] { return RewardRoad::CreditGoodsById(410, n); },
         Into::Goods, 3.9, [&] { return Stock(410); }, 1},
        {"points-rewards goods: stocked", [&] { return RewardRoad::CreditGoodsById(406, n); }, Into::Goods,
         3.9, [&] { return Stock(406); }, 0},
        {"gift boxes: whole boxes", [&] { return RewardRoad::CreditGoodsById(300, n); }, Into::BoxStock, 3,
         [&] { return Boxes(300); }, 0},
        {"hearts: the season pass's score", [&] { return RewardRoad::CreditGoodsById(412, n); },
         Into::SeasonPassScore, 3,
         [&] { return static_cast<double>(exchange->ScoreOf(GameData::E_Activity::SeasonPass)); }, 0},
        {"fish into the depot", [&] { return RewardRoad::CreditReward(User_RewardStuff(2, kFishGoods, n)); },
         Into::Depot, 3.9, [&] { return saves->GetDepotFishCountById(2).ToDouble(); }, 0},
        {"an ad box is no credit", [&] { return RewardRoad::CreditGoodsById(411, n); }, Into::Nothing, 0,
         [&] { return Stock(411); }, 0},
        {"an unknown goods is no credit", [&] { return RewardRoad::CreditGoodsById(999, n); }, Into::Nothing,
         0, [&] { return wallet.Coins.ToDouble(); }, 0},
    };
    // The cases share one game and several add to the same record: coins by currency and coin
    // goods both raise wallet.Coins. Each is therefore measured as a difference and not as a
    // total.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const double before = c.record();
        const size_t posts = bus->posts.size();
        const RewardCredit got = c.credit();
        EXPECT_EQ(got.into, c.into);
        EXPECT_DOUBLE_EQ(got.amount.ToDouble(), c.credited);
        // The difference of two running totals can carry a small floating-point error, hence the
        // tolerance. The reported amount above is not a difference and is compared more strictly.
        EXPECT_NEAR(c.record() - before, c.credited, 1e-9);
        EXPECT_EQ(bus->posts.size() - posts, static_cast<size_t>(c.posts));
    }
    // Points rewards hand 100 points a whole unit to the reward packs, besides their stock.
    const long long points = Points();
    // 3.9 is cut to 3 whole units before the multiplication, so 3 times 100 gives 300 and not 390.
    // The points are compared with a reading taken just before, since the loop has already
    // credited this kind once.
    EXPECT_EQ(RewardRoad::CreditGoodsById(406, n).points, 300);
    EXPECT_EQ(Points() - points, 300);
}

// Covers the amounts that must not count: zero, negative and infinite. The last check adds a
// finite amount too large for an int.
TEST_F(RewardRoadTest, AmountsOfNothingAndNotFiniteCreditNothing) {
    const double coins = CurrencyManager::saveUserCurrency.Coins.ToDouble();
    const double bait = Stock(kBaitGoodsBase + 3);
    // A reward of nothing, or less, takes nothing away: not from the wallet, the box stock, the
    // goods stock or the depot.
    for (double v : {0.0, -5.0}) {
        // Zero is the boundary and -5 would reduce a record if it were simply added. Both go
        // through four routes, since each destination needs the guard.
        SCOPED_TRACE(v);
        const eng::BigNumber amount(v);
        EXPECT_EQ(RewardRoad::CreditCurrency(Currency::Coin, amount).into, Into::Nothing);
        EXPECT_EQ(RewardRoad::CreditGoodsById(300, amount).into, Into::Nothing);
        EXPECT_EQ(RewardRoad::CreditGoodsById(kBaitGoodsBase + 3, amount).into, Into::Nothing);
        EXPECT_EQ(RewardRoad::CreditReward(User_RewardStuff(2, kFishGoods, amount)).into, Into::Nothing);
    }
    // Checked once after both amounts. Coins and bait are compared with their starting values; the
    // boxes and the depot have received nothing in this test and must still be at 0.
    EXPECT_DOUBLE_EQ(CurrencyManager::saveUserCurrency.Coins.ToDouble(), coins);
    EXPECT_DOUBLE_EQ(Boxes(300), 0);
    EXPECT_DOUBLE_EQ(Stock(kBaitGoodsBase + 3), bait);
    EXPECT_DOUBLE_EQ(saves->GetDepotFishCountById(2).ToDouble(), 0);
    // An endless count of points-rewards goods gives no points, and no out-of-range cast.
    const eng::BigNumber endless(std::numeric_limits<double>::infinity());
    // An infinite count becomes 0, not the largest int, while the finite 1e300 below is capped at
    // INT_MAX. Converting either straight to int would be undefined behaviour.
    EXPECT_EQ(RewardRoad::WholeCount(endless), 0);
    EXPECT_EQ(RewardRoad::CreditGoodsById(406, endless).points, 0);
    // Zero also shows that the pack exists, as Points would give -1 without one.
    EXPECT_EQ(Points(), 0);
    EXPECT_EQ(RewardRoad::WholeCount(eng::BigNumber(1e300)), INT_MAX);
}

TEST_F(RewardRoadTest, AFeatureThatIsNotUpTakesNothingAndTheRestStillCounts) {
    // This takes down the whole features object, so the player level, the reward packs and the bus
    // listener go along with the exchange. The fixture's pointers to them are not used after this.
    eng::Destroy(exchange->gameObject());
    // A frame has to pass for the destruction to take effect before the instance is looked up.
    Frame(0.01);
    // An ASSERT, because with the exchange still up the rest would not test a missing feature.
    ASSERT_EQ(ExchangeManager::Instance(), nullptr);
    // The hearts' hook is set but finds no season pass: nothing is kept anywhere.
    const RewardCredit hearts = RewardRoad::CreditGoodsById(412, eng::BigNumber(2));
    // The destination is still named although no season pass is there to take the hearts, so a
    // caller cannot read into alone as proof that something was stored.
    EXPECT_EQ(hearts.into, Into::SeasonPassScore);
    // The wallet's credit still counts toward the quests.
    quests->InitData();
    // Read after InitData, so the difference below holds only what the 40 coins add to the quest.
    const double counted = quests->QuestProgress(GameData::E_QuestType::CollectCoin);
    RewardRoad::CreditCurrency(Currency::Coin, eng::BigNumber(40));
    EXPECT_DOUBLE_EQ(quests->QuestProgress(GameData::E_QuestType::CollectCoin) - counted, 40);
}
