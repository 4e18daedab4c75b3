// The economy of the committed tables: no coin loop, every berth and tech level priced, and a path
// from a new start to ship 51 and player level 30 in a reasonable time by the game's own rules.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>

#include "data/ConfigFixture.h"
#include "data/config/GameTables.h"
#include "data/state/GameConfig.h"
#include "engine/util/BigNumber.h"

using namespace cfgtest;

namespace {

double Num(const std::string& text) { return eng::BigNumber::Parse(text).ToDouble(); }

class Economy : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        tables = new GameTables();
        std::vector<std::string> errors;
        ASSERT_TRUE(tables->Load(GameTables::DefaultConfigDir(), &errors)) << Joined(errors);
    }
    static void TearDownTestSuite() { delete tables; }

    static std::shared_ptr<C_Plane> Ship(int id) { return tables->cfgGameData().GetC_Plane(id); }
    static std::shared_ptr<C_Player> Level(int lv) {
        return tables->cfgGameData().GetC_Player(std::min(lv, 30));
    }
    static std::shared_ptr<C_PlaneLevel> ShipLevel(int ship, int level) {
        for (const auto& l : tables->GetCfgPlaneLevelList())
            if (l->plane_id() == ship && l->level() == level) return l;
        return nullptr;
    }
    // Coins a second from the player's best ships at sea: every lap crosses four fishing places
    // and counts as 20 / speed seconds.
    static double ActiveIncome(int unlocked, int playerLevel) {
        auto l = ShipLevel(std::max(1, unlocked - 1), 1);
        return Level(playerLevel)->slots() * 4 * Num(l->fishing_earning()) * l->speed() / 20.0;
    }
    static int MaxTechIncrease(CfgGameData::E_TechType kind) {
        int best = 0;
        for (const auto& t : tables->cfgGameData().C_TechLevelItems)
            if (t->type() == kind && t->level() <= 20) best = std::max(best, t->increase());
        return best;
    }
    static GameTables* tables;
};
GameTables* Economy::tables = nullptr;

// Buying raises a ship's coin price by its factor; dismantling refunds half the current price.
TEST_F(Economy, BuyingMergingAndDismantlingNeverMakesCoins) {
    const int berths = GameConfig::MaxParkingPlaceCount;
    for (int id = 1; id <= GameConfig::TopCarLevel; ++id) {
        auto ship = Ship(id);
        const double g = ship->price_gold_add();
        // One more purchase raises the refund of every held ship of the kind; with a full harbour
        // the raise stays below what the purchase costs.
        EXPECT_LT((g - 1.0) * berths, 1.0) << "ship " << id;
        // Filling every berth with one kind and dismantling them all loses coins.
        EXPECT_LT(0.5 * berths * std::pow(g, berths), (std::pow(g, berths) - 1) / (g - 1)) << "ship " << id;
        if (id == GameConfig::TopCarLevel) continue;
        // Two ships merge into one of the next level worth at most what they were worth apart.
        EXPECT_LE(Num(Ship(id + 1)->price_gold()), 2.0 * Num(ship->price_gold())) << "ship " << id;
    }
    // The exploit that is left: push one kind's price up by many purchases, then merge cheaper
    // ships into it and dismantle them at the raised price. Played greedily for up to 50 extra
    // purchases of the upper kind it still loses coins.
    for (int id = 1; id < GameConfig::TopCarLevel; ++id) {
        const double lowG = Ship(id)->price_gold_add(), highG = Ship(id + 1)->price_gold_add();
        for (int pumps = 0; pumps <= 50; ++pumps) {
            double coins = 0, low = Num(Ship(id)->price_gold()), high = Num(Ship(id + 1)->price_gold());
            for (int i = 0; i < pumps; ++i) {
                coins -= high - 0.5 * high * highG;  // buy one and dismantle it at once
                high *= highG;
            }
            while (0.5 * high > low * (1 + lowG)) {
                coins += 0.5 * high - low * (1 + lowG);
                low *= lowG * lowG;
            }
            EXPECT_LE(coins, 0.0) << "ship " << id << " after " << pumps << " purchases";
        }
    }
}

TEST_F(Economy, EveryBerthAndTechLevelHasItsRow) {
    int prev = GameConfig::DefaultNumOfPlaces;
    for (int lv = 1; lv <= 30; ++lv) {
        int places = Level(lv)->park_place_max();
        EXPECT_GE(places, prev) << "level " << lv;
        EXPECT_LE(places, prev + 1) << "level " << lv;
        prev = places;
    }
    EXPECT_EQ(Level(1)->park_place_max(), GameConfig::DefaultNumOfPlaces);
    EXPECT_EQ(Level(30)->park_place_max(), GameConfig::MaxParkingPlaceCount);
    auto players = tables->GetCfgPlayerList();
    for (int berth = GameConfig::DefaultNumOfPlaces + 1; berth <= GameConfig::MaxParkingPlaceCount; ++berth) {
        auto it = std::find_if(players.begin(), players.end(),
                               [&](auto& p) { return p->park_place_max() == berth; });
        ASSERT_NE(it, players.end()) << "berth " << berth;
        EXPECT_GT((*it)->park_need_price(), 0.0f);
        EXPECT_GT((*it)->park_need_time(), 0);
    }
    for (const auto& info : tables->GetCfgTechInfoList()) {
        int prevIncrease = -1;
        for (int lv = 0; lv <= 20; ++lv) {
            auto row = tables->GetCfgTechLevelByType(info->type(), lv);
            ASSERT_TRUE(row) << EnumName(info->type()).value() << " " << lv;
            EXPECT_GT(row->increase(), prevIncrease);
            if (lv > 0) {
                EXPECT_GT(Num(row->price()), 0.0);
            }
            prevIncrease = row->increase();
        }
    }
    for (int id = 1; id <= GameConfig::TopCarLevel; ++id) {
        double prevEarning = 0;
        for (int lv = 1; auto row = ShipLevel(id, lv); ++lv) {
            EXPECT_GT(Num(row->fishing_earning()), prevEarning) << "ship " << id << " level " << lv;
            EXPECT_GT(Num(row->upgrade_price()), 0.0);
            prevEarning = Num(row->fishing_earning());
        }
        EXPECT_GT(prevEarning, 0.0) << "ship " << id;
    }
}

TEST_F(Economy, GiftBoxesHoldShipsAFewBelowTheUnlockedOne) {
    for (int id = 2; id <= GameConfig::TopCarLevel; ++id) {
        auto ship = Ship(id);
        for (const auto* levels : {&ship->common_box_rand_lv(), &ship->rare_box_rand_lv()})
            for (int lv : *levels) {
                EXPECT_LT(lv, id) << "ship " << id;
                EXPECT_GE(lv, std::max(1, id - 6)) << "ship " << id;
            }
        EXPECT_LE(ship->gold_buy_lv(), ship->ruby_buy_level());
    }
}

TEST_F(Economy, EventPausesAreShorterThanTheirRuns) {
    for (const auto& row : tables->GetCfgActivityInfoList())
        if (row->last_time() > 0) {
            EXPECT_LT(row->start_time(), row->last_time()) << row->name();
        }
}

// The road from a new start: the next ship is made from one ship of the current level and coin
// purchases of the coin-buy level (no gift boxes, rubies or level-up coins, so real play is
// faster); experience is 20 x the new level of every merge.
TEST_F(Economy, EveryShipLevelLeadsToTheNextInReasonablePlayTime) {
    double wallet = GameConfig::DefaultUserCoinCount;
    // The first berth beyond the starting four and one upgrade of the first ship come out of the
    // starting wallet as well.
    auto players = tables->GetCfgPlayerList();
    auto berth5 =
        std::find_if(players.begin(), players.end(), [](auto& p) { return p->park_place_max() == 5; });
    wallet -= (*berth5)->park_need_price() + Num(ShipLevel(1, 1)->upgrade_price());
    ASSERT_GT(wallet, 0.0);

    int level = 1;
    double exp = 0;
    std::map<int, double> price;
    std::map<int, int> shipAtLevel = {{1, 1}};
    double total = 0;
    for (int unlocked = 1; unlocked < GameConfig::TopCarLevel; ++unlocked) {
        int buy = Ship(unlocked)->gold_buy_lv();
        if (!price.count(buy)) price[buy] = Num(Ship(buy)->price_gold());
        double cost = 0;
        for (int n = 0; n < (1 << (unlocked - buy)); ++n) {
            cost += price[buy];
            price[buy] *= Ship(buy)->price_gold_add();
        }
        double fromWallet = std::min(wallet, cost);
        wallet -= fromWallet;
        double seconds = (cost - fromWallet) / ActiveIncome(unlocked, level);
        EXPECT_LT(seconds, 3600.0) << "from ship " << unlocked << " at player level " << level;
        total += seconds;
        for (int k = buy + 1; k <= unlocked; ++k)
            exp += GameConfig::MergePlaneExpParam * k * (1 << (unlocked - k));
        exp += GameConfig::MergePlaneExpParam * (unlocked + 1);
        while (level < 30 && exp >= Level(level)->exp()) {
            exp -= Level(level)->exp();
            ++level;
            shipAtLevel.emplace(level, unlocked + 1);
        }
    }
    EXPECT_EQ(level, 30);
    EXPECT_LT(total, 40 * 3600.0);
    // Offline income stays below what the same player earns at sea, even with the offline tech at
    // its top.
    const int offlineTech = MaxTechIncrease(CfgGameData::E_TechType::OfflineEarning);
    for (auto [lv, ship] : shipAtLevel) {
        double offline = Num(Level(lv)->offline_earning()) * (1000 + offlineTech) / 1000.0;
        EXPECT_LT(offline, ActiveIncome(ship, lv)) << "player level " << lv;
        EXPECT_GT(offline, 0.0);
    }
}

TEST_F(Economy, StartingWalletBuysTheFirstShips) {
    // Ship 2 from the starting ship needs one purchase, ship 3 two more, ship 4 four more, ship 5
    // eight more of the first kind.
    double cost = 0, p = Num(Ship(1)->price_gold());
    for (int i = 0; i < 15; ++i) {
        cost += p;
        p *= Ship(1)->price_gold_add();
    }
    EXPECT_LT(cost, GameConfig::DefaultUserCoinCount);
    EXPECT_LE(Ship(1)->price_ruby(), GameConfig::DefaultUserRubyCount);
    EXPECT_LE(Num(tables->GetCfgFishLevel(1)->price()), GameConfig::DefaultUserFishCanCount);
}

}  // namespace
