// The reward road seen through the effects, with the real screen and the game's own goods rows:
// each kind is credited to its record at the call, its icons' callback runs when they land 0.75 s
// later, and the effects' show-only calls credit nothing.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "app/Driver.h"
#include "data/state/ActivityManager.h"
#include "data/state/CurrencyManager.h"
#include "data/state/GameSaveAndLoadManager.h"
#include "data/state/GoodsManager.h"
#include "data/state/PlayerManager.h"
#include "events/ExchangeManager.h"
#include "events/PreciousManager.h"
#include "harbour/ground/FxManager.h"
#include "support/GameHarness.h"

namespace {

using Currency = CfgGameData::E_Currency;
using E = GameData::E_Activity;

// Each test gets its own booted game. Kinds() pairs a delivery with a reader of the record it
// should move, and Deliver() sends it by one of the four effects calls. The tests compare readings
// taken before and after, so starting balances do not matter and rows may share a record.
class RewardEffects : public ::testing::Test {
  protected:
    void SetUp() override {
        // The wallet is static and outlives a harness within the process, so the reset comes
        // before the game starts.
        CurrencyManager::ResetStaticsForPlayMode();
        ASSERT_TRUE(h.StartToHarbour());
        fx = FxManager::Instance();
        goods = GoodsManager::Instance();
        // A fatal failure here makes gtest skip the test body, which uses these pointers
        // unchecked.
        ASSERT_TRUE(fx && goods && ExchangeManager::Instance() && PreciousManager::Instance());
        // Hearts count only inside a season-pass run.
        ActivityManager::Instance()->SetActFirstStartAndEndTime(E::SeasonPass);
        ExchangeManager::Instance()->ResetUserExchange(E::SeasonPass);
    }
    void TearDown() override { CurrencyManager::ResetStaticsForPlayMode(); }
    // No record reads as 0, so a first delivery of 5 still shows a difference of 5.
    double Stock(int id) {
        auto g = goods->GetUserGoodsById(id);
        return g ? g->count.ToDouble() : 0;
    }
    static double Boxes(int id) {
        auto box = GameSaveAndLoadManager::Instance()->GetBoxByGoodsId(id);
        return box ? box->count : 0;
    }

    // Rows fill these fields by position, so their order matters. A non-zero goodsId decides the
    // delivery and currency is then ignored. The credit can differ from the amount: 6.5 experience
    // adds 6, 2.7 gift boxes add 2, and 2 points-rewards goods add 200 points.
    struct Kind {
        const char* name;
        int goodsId;        // 0: a currency delivery
        Currency currency;  // of a currency delivery
        double amount;
        // Called again for each reading, so it must look up the live value and not return a
        // captured number.
        std::function<double()> record;  // the record the kind credits
        double credited;                 // by how much
    };
    std::vector<Kind> Kinds() {
        // Refers to the static wallet itself, so the lambdas capturing it stay valid after this
        // method returns.
        auto& wallet = CurrencyManager::saveUserCurrency;
        auto coins = [&wallet] { return wallet.Coins.ToDouble(); };
        return {
            {"coins", 1, {}, 25, coins, 25},
            {"rubies", 2, {}, 4, [&wallet] { return wallet.Ruby.ToDouble(); }, 4},
            {"experience", 3, {}, 6.5, [] { return PlayerManager::Instance()->GetTotalExp(); }, 6},
            {"fish cans", 11, {}, 30, [&wallet] { return wallet.FishCan.ToDouble(); }, 30},
            {"octopus coins", 20, {}, 3, [&wallet] { return wallet.OctopusCoins.ToDouble(); }, 3},
            {"a drift bottle", 8, {}, 1, [this] { return Stock(8); }, 1},
            {"points-rewards goods", 30, {}, 2, [this] { return Stock(30); }, 2},
            {"their points",
             30,
             {},
             2,
             // the points pack collecting them (its need is above 200)
             [] {
                 // Without a pack both readings are -1, their difference is 0 and the credit test
                 // fails instead of crashing.
                 auto pack = PreciousManager::Instance()->GetTopUserPrecious();
                 return pack ? static_cast<double>(pack->pointsRewardsScore) : -1.0;
             },
             200},
            {"cannonballs", 10, {}, 5, [this] { return Stock(10); }, 5},
            {"spools", 12, {}, 2, [this] { return Stock(12); }, 2},
            {"boosters", 101, {}, 2, [this] { return Stock(101); }, 2},
            {"an octopus arm", 402, {}, 1, [this] { return Stock(402); }, 1},
            {"hooks", 500, {}, 3, [this] { return Stock(500); }, 3},
            {"bait", 201, {}, 4, [this] { return Stock(201); }, 4},
            {"gift boxes", 300, {}, 2.7, [] { return Boxes(300); }, 2},
            {"hearts",
             21,
             {},
             3.9,
             [] { return static_cast<double>(ExchangeManager::Instance()->ScoreOf(E::SeasonPass)); },
             3},
            {"an ad box: no credit", 311, {}, 1, [this] { return Stock(311); }, 0},
            {"coins as a currency", 0, Currency::Coin, 40, coins, 40},
            {"rubies as a currency", 0, Currency::Ruby, 2, [&wallet] { return wallet.Ruby.ToDouble(); }, 2},
            {"quest cups: no quests take them", 0, Currency::QuestCup, 3, coins, 0},
            {"mystic score: no store takes it", 0, Currency::MysticScore, 3, coins, 0},
        };
    }

    // A delivery of the kind through the effects: credited and shown, or only shown.
    void Deliver(const Kind& k, bool credit, FxManager::E_FXType type, FxAction landed) {
        const eng::BigNumber amount(k.amount);
        const eng::Vec3 from{0, 0, 0};
        if (k.goodsId && credit)
            fx->FxGetGoods(goods->GetCfgGoodsById(k.goodsId), amount, from, type, std::move(landed));
        else if (k.goodsId)
            fx->FxShowGoods(goods->GetCfgGoodsById(k.goodsId), amount, from, type, std::move(landed));
        else if (credit)
            fx->FxGetCurrency(k.currency, amount, from, type, std::move(landed));
        else
            fx->FxShowCurrency(k.currency, amount, from, type, std::move(landed));
    }

    GameHarness h;
    FxManager* fx = nullptr;
    // Borrowed from the singleton and used by Stock(), so it is fetched again after a restart.
    GoodsManager* goods = nullptr;
};

}  // namespace

TEST_F(RewardEffects, EachKindIsCreditedAtTheCallAndItsIconsLandLater) {
    for (const Kind& k : Kinds()) {
        SCOPED_TRACE(k.name);
        const double before = k.record();
        // Captured by reference, so the callback has to run before this pass of the loop ends; the
        // waits below cover the flight.
        int landed = 0;
        Deliver(k, true, FxManager::E_FXType::Fly, [&] { ++landed; });
        // No game time passes between the call and this reading, so a credit made only on landing
        // would fail here.
        EXPECT_DOUBLE_EQ(k.record() - before, k.credited);
        EXPECT_EQ(landed, 0);
        game::drive::Wait(0.5);
        EXPECT_EQ(landed, 0) << "the icons are still in the air";
        // Brings the total to 0.85 s, just past the 0.75 s flight, while the 0.5 s check fell
        // before it.
        game::drive::Wait(0.35);
        EXPECT_EQ(landed, 1);
        // A second credit on landing would show here: 25 coins would read as 50.
        EXPECT_DOUBLE_EQ(k.record() - before, k.credited) << "nothing more is credited when they land";
    }
}

TEST_F(RewardEffects, TheShowOnlyCallsCreditNothing) {
    for (const Kind& k : Kinds()) {
        SCOPED_TRACE(k.name);
        const double before = k.record();
        int landed = 0;
        Deliver(k, false, FxManager::E_FXType::Burst, [&] { ++landed; });
        game::drive::Wait(0.85);
        EXPECT_EQ(landed, 1);
        // The landing callback has already run, so this covers both the call and the landing.
        EXPECT_DOUBLE_EQ(k.record(), before);
    }
}

TEST_F(RewardEffects, WhatWasCreditedWhileIconsFlewIsThereAfterARestart) {
    const double coins = CurrencyManager::saveUserCurrency.Coins.ToDouble();
    const double bait = Stock(201);
    fx->FxGetGoods(goods->GetCfgGoodsById(1), eng::BigNumber(75), {0, 0, 0}, FxManager::E_FXType::Fly);
    fx->FxGetGoods(goods->GetCfgGoodsById(201), eng::BigNumber(2), {0, 0, 0}, FxManager::E_FXType::Fly);
    // Gone before the icons land.
    game::drive::Wait(0.1);
    // Without this reset the static wallet could carry the coins across, and the check would not
    // prove they were saved.
    CurrencyManager::ResetStaticsForPlayMode();
    ASSERT_TRUE(h.Restart());
    goods = GoodsManager::Instance();
    EXPECT_DOUBLE_EQ(CurrencyManager::saveUserCurrency.Coins.ToDouble(), coins + 75);
    EXPECT_DOUBLE_EQ(Stock(201), bait + 2);
}
