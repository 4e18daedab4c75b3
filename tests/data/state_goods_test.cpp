// Goods stock, the rolling daily drop allowance, bait and craft orders.
#include <algorithm>
#include <random>

#include "tests/data/StateFixture.h"

using namespace statefixture;
using eng::BigNumber;
using ID = ActionEnums::ActionID;

namespace {

// Each test here begins with a started game and a listener that has seen no post yet. The listener
// is made after StartGame, so anything posted during start-up is missing from bus->posts and the
// tests can count their own changes from zero.
class Goods : public StateTest {
  protected:
    void SetUp() override {
        StateTest::SetUp();
        StartGame();
        bus = eng::Object::Create("listener")->AddComponent<BusListener>();
        bus->Listen(ID::ModifyGoodsCount);
    }
    BusListener* bus = nullptr;
};

}  // namespace

// Follows one stock through an add, a full reduction and a refused one, then repeats the calls
// with an id that has no table row.
TEST_F(Goods, StockChangesAreWrittenAtOnceAndPosted) {
    goods->AddUserGoodsCount(kCannonball, BigNumber(5));
    // The pointer is kept past the reduction below and the empty count is read through it, so the
    // lookup must hand out the live record, not a copy.
    auto entry = goods->GetUserGoodsById(kCannonball);
    EXPECT_EQ(entry->count, BigNumber(5));
    EXPECT_EQ(entry->todayTotalCount, BigNumber(5));
    EXPECT_EQ(entry->totalCount, BigNumber(5));
    ASSERT_EQ(bus->posts.size(), 1u);
    EXPECT_EQ(bus->posts[0].Get<int>(0), kCannonball);
    // No frame runs between the add and this comparison, so the write has to happen inside
    // AddUserGoodsCount itself.
    EXPECT_EQ(Stored("save_user_goods"), eng::json::Write(goods->saveGoodsList))
        << "no save window for goods";

    // Taking exactly the whole stock is allowed: 5 less 5 leaves zero and returns true. Taking 1
    // from the empty stock then returns false.
    EXPECT_TRUE(goods->ReduceUserGoodsCount(kCannonball, BigNumber(5)));
    EXPECT_TRUE(entry->count.IsZero());
    EXPECT_EQ(entry->totalCount, BigNumber(5)) << "the lifetime total only grows";
    EXPECT_FALSE(goods->ReduceUserGoodsCount(kCannonball, BigNumber(1)));
    EXPECT_EQ(bus->posts.size(), 2u) << "a refused reduction posts nothing";
    EXPECT_FALSE(goods->CheckEnoughGoods(kCannonball, 1));
    // Asking for 0 pieces succeeds on an empty stock, but the same question about the unknown id
    // 777 below fails, because there is no record to ask.
    EXPECT_TRUE(goods->CheckEnoughGoods(kCannonball, 0));

    // A goods id the table lacks: nothing is created, added or taken.
    goods->AddUserGoodsCount(777, BigNumber(3));
    EXPECT_EQ(goods->GetUserGoodsById(777), nullptr);
    EXPECT_FALSE(goods->ReduceUserGoodsCount(777, BigNumber(0)));
    EXPECT_FALSE(goods->CheckEnoughGoods(777, 0));
    // An id without a row reads as under its allowance, the opposite of a row whose maximum is 0.
    EXPECT_FALSE(goods->IsGoodsDropOverDailyCount(777));
    EXPECT_EQ(bus->posts.size(), 2u);
}

TEST_F(Goods, TheDailyAllowanceRollsFromTheFirstCheckAfterItsEnd) {
    const double t = staterecord::Now();
    auto entry = goods->GetUserGoodsById(kCannonball);  // daily maximum 3
    EXPECT_DOUBLE_EQ(entry->endTIme, t + 86400);
    // The check comes before the add, so the three passes see totals of 0, 1 and 2. The check
    // after the loop sees 3: reaching the maximum already counts as over it.
    for (int i = 0; i < 3; ++i) {
        EXPECT_FALSE(goods->IsGoodsDropOverDailyCount(kCannonball));
        goods->AddUserGoodsCount(kCannonball, BigNumber(1));
    }
    EXPECT_TRUE(goods->IsGoodsDropOverDailyCount(kCannonball));
    // One second before the window ends the old total still counts.
    clock->Advance(86399);
    EXPECT_TRUE(goods->IsGoodsDropOverDailyCount(kCannonball));
    // The clock now stands at t + 91400, which is 5000 seconds past the old end. The new end is
    // one day after that moment, so the late 5000 seconds stay in the sum below.
    clock->Advance(1 + 5000);  // the window ended; the next one starts at this check, not at midnight
    EXPECT_FALSE(goods->IsGoodsDropOverDailyCount(kCannonball));
    // The reset is a side effect of the check in the line above; nothing else here clears the
    // day's total.
    EXPECT_TRUE(entry->todayTotalCount.IsZero());
    EXPECT_DOUBLE_EQ(entry->endTIme, t + 86400 + 5000 + 86400);
    EXPECT_EQ(entry->count, BigNumber(3)) << "the stock itself is untouched";
    // A row whose daily maximum is 0 is always over it.
    EXPECT_TRUE(goods->IsGoodsDropOverDailyCount(kSpool));
}

TEST_F(Goods, BaitMultipliesRoundsWhileItsStockLasts) {
    EXPECT_EQ(goods->GetCurrentBaitId(), 2);
    auto* baits = eng::Object::Create("baits")->AddComponent<BusListener>();
    baits->Listen(ID::ActiveFishBait);
    // Choosing a bait posts its id even though there is no stock of it; whether it can be used is
    // a separate question, answered by IsBaitEnable.
    goods->SetCurrentBaitId(4);  // a level-3 bait
    ASSERT_EQ(baits->posts.size(), 1u);
    EXPECT_EQ(baits->posts[0].Get<int>(0), 4);
    EXPECT_FALSE(goods->IsBaitEnable()) << "no stock yet";
    // A bait's stock is an ordinary goods count, kept under the bait id plus kBaitGoodsBase.
    goods->AddUserGoodsCount(kBaitGoodsBase + 4, BigNumber(2));
    EXPECT_TRUE(goods->IsBaitEnable());
    // This getter spends bait: a stock of 2 gives the rate 2.5 twice, and the third call finds
    // nothing left and answers the neutral 1. An extra call, even just to look at the rate, would
    // cost a piece.
    EXPECT_FLOAT_EQ(goods->GetFishingRateByBait(), 2.5f);
    EXPECT_FLOAT_EQ(goods->GetFishingRateByBait(), 2.5f);
    EXPECT_FLOAT_EQ(goods->GetFishingRateByBait(), 1.0f);
    EXPECT_TRUE(goods->GetUserGoodsById(kBaitGoodsBase + 4)->count.IsZero());

    // Bait 7 is outside the choosable ids, yet a stocked row 7 still multiplies (its level 2).
    goods->SetCurrentBaitId(7);
    goods->AddUserGoodsCount(kBaitGoodsBase + 7, BigNumber(1));
    EXPECT_FALSE(goods->IsBaitEnable());
    EXPECT_FLOAT_EQ(goods->GetFishingRateByBait(), 2.0f);
    goods->SetCurrentBaitId(99);
    // With no usable bait chosen the reduction is refused and the rate falls back to 1, so a round
    // can still be multiplied by it.
    EXPECT_FALSE(goods->ReduceFishBait(1));
    EXPECT_FLOAT_EQ(goods->GetFishingRateByBait(), 1.0f);
}

TEST_F(Goods, CraftOrdersAreBuiltInOrderAndKeepTheirCounts) {
    std::vector<int> ids;
    for (const auto& c : goods->saveCraft.CraftList) {
        ids.push_back(c->craftId);
        EXPECT_EQ(c->craftState, 0);
        EXPECT_EQ(c->orderId, 0);
    }
    // The list holds craft ids but is sorted by order id, hence 2, 1, 3 and not ascending craft
    // ids.
    EXPECT_EQ(ids, (std::vector<int>{2, 1, 3})) << "one order per Craft row, by order id";
    EXPECT_EQ(goods->GetCfgCraftByOrderId(GameData::E_Activity::WorkShop, 1)->id(), kWorkShopCraft);
    EXPECT_EQ(goods->GetCfgCraftListByType(GameData::E_Activity::WorkShop).size(), 1u);

    const double t = staterecord::Now();
    // Moving the order to state 1 starts its timer: the end is set 30 seconds from now.
    goods->UpdateSaveCraftState(1, 1);
    auto order = goods->GetSaveCraftById(1);
    EXPECT_EQ(order->craftState, 1);
    EXPECT_DOUBLE_EQ(order->endTime, t + 30);
    // The clock has not moved, so an end time of t means the order is due now.
    goods->MinusCraftTime(1);
    EXPECT_DOUBLE_EQ(order->endTime, t);
    goods->UpdateSaveCraftState(1, 2);
    // Adding to the count also puts the state back from 2 to 0, which leaves the order ready to be
    // started again.
    goods->UpdateSaveCraftCount(1, 1);  // collected
    EXPECT_EQ(order->craftCount, 1);
    EXPECT_EQ(order->craftState, 0);
    // A negative amount raises the count by its size: 1 becomes 4.
    goods->UpdateSaveCraftCount(1, -3);
    EXPECT_EQ(order->craftCount, 4);
    EXPECT_EQ(Stored("save_user_craft"), eng::json::Write(goods->saveCraft));

    // A stored list survives restarts; rows added to the table later get no order.
    Restart();
    EXPECT_EQ(goods->GetSaveCraftById(1)->craftCount, 4);
    EXPECT_EQ(goods->GetCfgDropListByType(GameData::E_Drop::Monster).size(), 1u);
}

TEST_F(Goods, WholeCountsStayWholeThroughThousandsOfMixedAddsAndSubtracts) {
    // Cannonballs, a key-like goods, a bait's stock and both gift boxes.
    const int kinds[] = {kCannonball, 8, kBaitGoodsBase + 2, 300, 301};
    // The fixed seed repeats the same amounts on a given standard library, so the step number in a
    // failure message can be reproduced.
    std::mt19937 rng(20261228);
    auto draw = [&rng](int64_t lo, int64_t hi) {
        return std::uniform_int_distribution<int64_t>(lo, hi)(rng);
    };
    for (int kind : kinds) {
        SCOPED_TRACE(kind);
        int64_t expected = 0;
        auto entry = goods->GetUserGoodsById(kind);
        ASSERT_NE(entry, nullptr);
        for (int step = 0; step < 4000; ++step) {
            // Amounts of every size: single pieces, hundreds and thousands, now and then millions.
            const int64_t size = step % 97 == 0 ? 5'000'000 : (step % 7 == 0 ? 2500 : 12);
            // An empty stock forces an add, which keeps the range of the reduction's draw valid,
            // as its lower bound is 1. Otherwise about one step in three adds, so the stock keeps
            // running back towards zero.
            if (expected == 0 || draw(0, 2) == 0) {
                const int64_t n = draw(1, size);
                goods->AddUserGoodsCount(kind, BigNumber(static_cast<double>(n)));
                expected += n;
            } else {
                const int64_t n = draw(1, std::min(expected, size));
                ASSERT_TRUE(goods->ReduceUserGoodsCount(kind, BigNumber(static_cast<double>(n))));
                expected -= n;
            }
            // Exact equality is fair here: at most 42 steps draw up to 5 million, so the totals
            // stay far below 2^53 and every whole number among them is exact in a double.
            ASSERT_EQ(entry->count.ToDouble(), static_cast<double>(expected)) << "after step " << step;
            ASSERT_EQ(entry->count, BigNumber(static_cast<double>(expected)));
        }
        // Taking exactly what is left leaves nothing; one more is refused.
        if (expected > 0) {
            // CheckEnoughGoods takes an int, so the amount is capped at 2^30 before the cast.
            EXPECT_TRUE(
                goods->CheckEnoughGoods(kind, static_cast<int>(std::min<int64_t>(expected, 1 << 30))));
            ASSERT_TRUE(goods->ReduceUserGoodsCount(kind, BigNumber(static_cast<double>(expected))));
        }
        EXPECT_TRUE(entry->count.IsZero());
        EXPECT_FALSE(goods->ReduceUserGoodsCount(kind, BigNumber(1)));
        goods->AddUserGoodsCount(kind, BigNumber(1001));
        // 1001 is held as 1.001 thousands, and the 0.001 left after the subtraction has no exact
        // binary form. The result must still come out as exactly 1.
        ASSERT_TRUE(goods->ReduceUserGoodsCount(kind, BigNumber(1000)));
        EXPECT_EQ(entry->count.ToDouble(), 1.0) << "1001 less 1000 is one whole piece";
    }
    Restart();
    // The loop left one piece of each kind, so after loading every count must read exactly 1.
    for (int kind : kinds) EXPECT_EQ(goods->GetUserGoodsById(kind)->count.ToDouble(), 1.0);
}

TEST_F(Goods, ACountStoredAHairOffAWholeNumberReadsAsThatNumber) {
    struct Case {
        double stored, reads;
    };
    // The first three values are off by less than a billionth and snap to the whole number; 0.5 is
    // a real fraction and must survive unrounded.
    const Case cases[] = {
        {0.9999999999998863, 1}, {41.00000000001, 41}, {2999.9999999997, 3000}, {0.5, 0.5}, {7, 7}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        auto entry = goods->GetUserGoodsById(kCannonball);
        // Setting the field directly puts the inexact value into the live record without passing
        // through the add's arithmetic.
        entry->count = BigNumber(c.stored);
        goods->AddUserGoodsCount(kCannonball, BigNumber());  // writes the record as it stands
        Restart();
        // The record is looked up again so that the checks see the value as loaded, not the one
        // assigned above.
        entry = goods->GetUserGoodsById(kCannonball);
        EXPECT_EQ(entry->count.ToDouble(), c.reads);
        EXPECT_EQ(goods->CheckEnoughGoods(kCannonball, 1), c.reads >= 1);
        if (c.reads >= 1) {
            EXPECT_TRUE(goods->ReduceUserGoodsCount(kCannonball, BigNumber(1)));
            EXPECT_EQ(entry->count.ToDouble(), c.reads - 1);
        }
    }
}
