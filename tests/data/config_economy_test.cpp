// The economy of the committed tables: no coin loop, every berth and tech level priced, and a path
// from a new start to ship 51 and player level 30 in a reasonable time by the game's own rules.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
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

// The road from a new start, played actively without level gifts, rubies or videos: the next ship
// is made from one ship of the current level and ships of the coin-buy level, which come from the
// common gift box (one every box interval from its first level, holding the coin-buy ship, whose
// opening brings 20 x its level of experience) and from purchases paid by the catch's coin share.
// The boxes carry the harbour, the wallet adds to them, and the experience of merges and openings
// keeps the player level ahead of the ships: level 30 comes no later than the top ship, and the
// whole road takes many hours of play rather than one.
TEST_F(Economy, EveryShipLevelLeadsToTheNextInReasonablePlayTime) {
    constexpr double kCatchCoinShare = 0.2;  // the rest of the catch lands as fish for the depot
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
    auto gain = [&](double points) {
        exp += points;
        while (level < 30 && exp >= Level(level)->exp()) {
            exp -= Level(level)->exp();
            ++level;
        }
    };
    for (int unlocked = 1; unlocked < GameConfig::TopCarLevel; ++unlocked) {
        int buy = Ship(unlocked)->gold_buy_lv();
        ASSERT_EQ(Ship(unlocked)->common_box_rand_lv(), std::vector<int>{buy}) << "ship " << unlocked;
        if (!price.count(buy)) price[buy] = Num(Ship(buy)->price_gold());
        double seconds = 0, sinceBox = 0;
        for (int need = 1 << (unlocked - buy); need > 0; --need) {
            // Whichever comes first: the wallet holding the price, or the next box.
            const double coinsPerSecond = kCatchCoinShare * ActiveIncome(unlocked, level);
            const double untilBought = std::max(0.0, price[buy] - wallet) / coinsPerSecond;
            const double untilBox = level >= GameConfig::CommonGiftBoxDropLevel
                                        ? GameConfig::CommonGiftBoxTime - sinceBox
                                        : std::numeric_limits<double>::infinity();
            const double dt = std::min(untilBought, untilBox);
            seconds += dt;
            wallet += dt * coinsPerSecond;
            if (untilBox <= untilBought) {
                sinceBox = 0;
                gain(GameConfig::MergePlaneExpParam * buy);
            } else {
                sinceBox += dt;
                wallet -= price[buy];
                price[buy] *= Ship(buy)->price_gold_add();
            }
        }
        EXPECT_LT(seconds, 2 * 3600.0) << "from ship " << unlocked << " at player level " << level;
        total += seconds;
        for (int k = buy + 1; k <= unlocked; ++k)
            gain(GameConfig::MergePlaneExpParam * k * (1 << (unlocked - k)));
        gain(GameConfig::MergePlaneExpParam * (unlocked + 1));
        shipAtLevel.emplace(level, unlocked + 1);
    }
    EXPECT_EQ(level, 30) << "the top ship came before the top level";
    EXPECT_GT(total, 8 * 3600.0);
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
