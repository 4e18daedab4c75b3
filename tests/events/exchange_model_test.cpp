// The exchange model: the season pass's heart chain with its bar steps, the map's unlocks after
// merges, the line claims, the run-end carry-over to the inbox, loading and resets, the one-time
// repair of claimed lines, the red dots and the current-tier index, on a fake wall clock.
#include <gtest/gtest.h>

#include "data/state/CurrencyManager.h"
#include "tests/events/ExchangeFixture.h"

namespace {

using namespace exchangetest;

TEST_F(ExchangeTest, TheHeartChainUnlocksOnlyPastTheNeedAndPostsItsSteps) {
    struct Case {
        const char* name;
        int before;                // points already on tier 201
        int add;                   // one addition
        std::vector<int> reached;  // tiers unlocked afterwards
        std::vector<int> scores;   // scores of 201, 202, 203 afterwards
        std::vector<float> steps;  // the one step list posted
        size_t redDots;            // red-dot posts of the chain
    };
    const std::vector<Case> cases = {
        {"below the need", 0, 40, {}, {40, 0, 0}, {0.4f}, 1},
        {"exactly at the need: locked, bar full", 60, 40, {}, {100, 0, 0}, {1.0f}, 1},
        {"one more point unlocks and carries", 100, 1, {201}, {100, 1, 0}, {1.0f, 0.02f}, 2},
        {"one addition over two tiers", 90, 70, {201, 202}, {100, 50, 10}, {1.0f, 1.0f, 0.05f}, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        exchange->ResetUserExchange(E::SeasonPass);
        Tier(201)->exchangeScore = c.before;
        bus->posts.clear();
        exchange->AddExchangeScore(E::SeasonPass, c.add);
        for (int id : {201, 202, 203}) {
            const bool reached = std::find(c.reached.begin(), c.reached.end(), id) != c.reached.end();
            EXPECT_EQ(Tier(id)->preRewardState, reached ? S::Enable : S::Disable) << id;
        }
        EXPECT_EQ(
            (std::vector<int>{Tier(201)->exchangeScore, Tier(202)->exchangeScore, Tier(203)->exchangeScore}),
            c.scores);
        auto steps = Steps();
        ASSERT_EQ(steps.size(), 1u);
        ASSERT_EQ(steps[0].size(), c.steps.size());
        for (size_t i = 0; i < c.steps.size(); ++i) EXPECT_FLOAT_EQ(steps[0][i], c.steps[i]);
        EXPECT_EQ(RedDotPosts(E::SeasonPass), c.redDots);
        EXPECT_TRUE(exchange->tempSliderValue.empty());
    }
    // Tier 202 has no mid or adv rewards: those lines stay locked; tier 201's all open.
    EXPECT_EQ(Tier(202)->midRewardState, S::Disable);
    EXPECT_EQ(Tier(202)->advRewardState, S::Disable);
    EXPECT_EQ(Tier(201)->midRewardState, S::Enable);
    EXPECT_EQ(Tier(201)->advRewardState, S::Enable);
}

TEST_F(ExchangeTest, NoPointsCountOutsideTheRunOrAfterTheLastTier) {
    // Past the last tier: every tier reached, the rest dropped with its steps.
    exchange->AddExchangeScore(E::SeasonPass, 1000);
    EXPECT_EQ(exchange->GetTopUserExchange(E::SeasonPass), nullptr);
    EXPECT_TRUE(Steps().empty()) << "a chain that runs out of tiers posts no steps";
    EXPECT_EQ(RedDotPosts(E::SeasonPass), 3u);
    bus->posts.clear();
    exchange->AddExchangeScore(E::SeasonPass, 5);
    EXPECT_TRUE(bus->posts.empty());

    // A heart just before the end of the run counts; one at the end does not.
    exchange->ResetUserExchange(E::SeasonPass);
    OpenRun(1);
    clock->Advance(0.5);
    exchange->AddExchangeScore(E::SeasonPass, 7);
    EXPECT_EQ(Tier(201)->exchangeScore, 7);
    clock->Advance(0.5);
    bus->posts.clear();
    exchange->AddExchangeScore(E::SeasonPass, 7);
    EXPECT_EQ(Tier(201)->exchangeScore, 7);
    EXPECT_TRUE(bus->posts.empty());
}

TEST_F(ExchangeTest, ATierWithoutFreeRewardsIsPassedAndItsExcessMovesOn) {
    // The fault: the pass must not take the same tier again and again.
    exchange->cfgExchangeList.clear();
    tables.RemoveRows<C_Exchange>([](const auto& r) { return r["_Activity_type"] == 22; });
    AddTier(tables, 301, 1, 10, {}, {kRubyReward}, {});
    AddTier(tables, 302, 2, 20, {kCoinReward}, {}, {});
    ASSERT_EQ(tables.Install(dir.File("config")), "");
    exchange->cfgExchangeList.clear();
    exchange->ResetUserExchange(E::SeasonPass);
    exchange->AddExchangeScore(E::SeasonPass, 15);
    EXPECT_EQ(Tier(301)->preRewardState, S::Claimed) << "reached, with nothing to claim";
    EXPECT_EQ(Tier(301)->midRewardState, S::Enable);
    EXPECT_EQ(Tier(302)->exchangeScore, 5);
    EXPECT_EQ(exchange->GetTopUserExchange(E::SeasonPass), Tier(302));
    // At the run end only the mid line of the first tier is carried.
    exchange->ClaimLostRewards(E::SeasonPass);
    const auto& inbox = saves->saveLostRewardData.lostRewardStuffList;
    ASSERT_EQ(inbox.size(), 1u);
    EXPECT_EQ(inbox[0]->name, "Tidewarden");
}

TEST_F(ExchangeTest, APartialScoreWaitsInMemoryAndIsWrittenOnPause) {
    exchange->AddExchangeScore(E::SeasonPass, 30);
    EXPECT_EQ(StoredRecord().SeasonPassExchangeList.at(0)->exchangeScore, 0);
    exchange->OnApplicationPause(true);
    EXPECT_EQ(StoredRecord().SeasonPassExchangeList.at(0)->exchangeScore, 30);
    RestartAfterKill();
    StartExchange();
    EXPECT_EQ(Tier(201)->exchangeScore, 30);
}

TEST_F(ExchangeTest, LineClaimsPayOnlyClaimableLinesAndAlwaysSaveAndPost) {
    exchange->AddExchangeScore(E::SeasonPass, 101);  // tier 201 reached
    bus->posts.clear();
    const double coins = Coins(), rubies = Rubies();
    exchange->GetExchangePreRewards(E::SeasonPass, 201, nullptr);
    EXPECT_DOUBLE_EQ(Coins() - coins, 40);
    EXPECT_EQ(Tier(201)->preRewardState, S::Claimed);
    EXPECT_DOUBLE_EQ(Tier(201)->exchangePreCoin.ToDouble(), 40);
    exchange->GetExchangeMidRewards(E::SeasonPass, 201, nullptr);
    EXPECT_DOUBLE_EQ(Rubies() - rubies, 3);
    EXPECT_EQ(Tier(201)->midRewardState, S::Claimed);
    EXPECT_EQ(StoredRecord().SeasonPassExchangeList.at(0)->midRewardState, S::Claimed);

    // Claimed again, or locked: nothing paid, still saved and posted.
    bus->posts.clear();
    Tier(202)->exchangeScore = 9;  // only in memory so far
    exchange->GetExchangePreRewards(E::SeasonPass, 201, nullptr);
    exchange->GetExchangePreRewards(E::SeasonPass, 202, nullptr);
    exchange->GetExchangeAdvRewards(E::SeasonPass, 203, nullptr);
    EXPECT_DOUBLE_EQ(Coins() - coins, 40);
    EXPECT_EQ(RedDotPosts(E::SeasonPass), 3u);
    EXPECT_EQ(StoredRecord().SeasonPassExchangeList.at(1)->exchangeScore, 9);
    // Another type without a list: nothing at all.
    bus->posts.clear();
    exchange->GetExchangePreRewards(E::Quest, 301, nullptr);
    EXPECT_TRUE(bus->posts.empty());
}

TEST_F(ExchangeTest, MergesUnlockMapNodesByShipLevelOnly) {
    player->SetUnlockedPlaneId(2);
    exchange->CheckExchangeRequests(E::SimpleExchange);
    EXPECT_EQ(Node(101)->preRewardState, S::Disable);
    EXPECT_EQ(Node(101)->exchangeScore, 2);
    // A node whose requests are of other kinds unlocks at the first check, all three lines.
    EXPECT_EQ(Node(103)->preRewardState, S::Enable);
    EXPECT_EQ(Node(103)->midRewardState, S::Enable);
    EXPECT_EQ(Node(103)->advRewardState, S::Enable);
    EXPECT_EQ(RedDotPosts(E::SimpleExchange), 1u);

    player->SetUnlockedPlaneId(3);
    exchange->CheckExchangeRequests(E::SimpleExchange);
    EXPECT_EQ(Node(101)->preRewardState, S::Enable);
    EXPECT_EQ(Node(101)->advRewardState, S::Enable) << "whatever its lists hold";
    EXPECT_EQ(Node(101)->exchangeScore, 3) << "the best ship of the check that opened it";
    EXPECT_EQ(Node(102)->exchangeScore, 3);
    EXPECT_EQ(Node(102)->preRewardState, S::Disable);

    // The map's pre claim also tells the node.
    bus->posts.clear();
    exchange->GetExchangePreRewards(E::SimpleExchange, 101, nullptr);
    ASSERT_EQ(bus->posts.size(), 2u);
    EXPECT_EQ(bus->posts[1].Get<int>(0), 101);
    // Another type does nothing.
    bus->posts.clear();
    exchange->CheckExchangeRequests(E::SeasonPass);
    EXPECT_TRUE(bus->posts.empty());
}

TEST_F(ExchangeTest, TheRunEndCarriesFreeAndSecondLinesToTheInboxAndDropsTheThird) {
    exchange->AddExchangeScore(E::SeasonPass, 151);  // 201 and 202 reached
    exchange->GetExchangePreRewards(E::SeasonPass, 202, nullptr);
    player->SetPlayerLevel(2);  // amounts are reckoned at the carry-over
    bus->posts.clear();
    exchange->ClaimLostRewards(E::SeasonPass);
    EXPECT_TRUE(bus->posts.empty());
    const auto& inbox = saves->saveLostRewardData.lostRewardStuffList;
    ASSERT_EQ(inbox.size(), 2u);
    EXPECT_EQ(inbox[0]->name, "Free Pass");
    EXPECT_EQ(inbox[0]->actType, E::SeasonPass);
    ASSERT_EQ(inbox[0]->rewardStuffList->size(), 1u);
    EXPECT_EQ(inbox[0]->rewardStuffList->at(0)->goodsId, 1);
    EXPECT_DOUBLE_EQ(inbox[0]->rewardStuffList->at(0)->count.ToDouble(), 40);
    EXPECT_EQ(inbox[1]->name, "Tidewarden");
    EXPECT_EQ(inbox[1]->rewardStuffList->at(0)->goodsId, kRuby);
    // The inbox entry's time is the local time of the carry-over.
    EXPECT_EQ(inbox[0]->time.size(), std::string("yyyy-MM-dd HH:mm:ss").size());
    EXPECT_EQ(Tier(201)->preRewardState, S::Claimed);
    EXPECT_EQ(Tier(201)->advRewardState, S::Enable) << "left to vanish with the reset";

    exchange->ResetUserExchange(E::SeasonPass);
    EXPECT_EQ(Tier(201)->advRewardState, S::Disable);
    EXPECT_EQ(exchange->ScoreOf(E::SeasonPass), 0);
    EXPECT_EQ(ExchangeManager::GetExchangeScore(E::SeasonPass), 0);
    // Nothing claimable: no inbox entry at the next run end.
    exchange->ClaimLostRewards(E::SeasonPass);
    EXPECT_EQ(inbox.size(), 2u);
}

TEST_F(ExchangeTest, LoadingAppendsNewMapRowsAndResetsEmptyLists) {
    // Stored: node 101 claimed; the table then gains tier 204 and node 301.
    Node(101)->preRewardState = S::Claimed;
    exchange->saveExchange.SeasonPassExchangeList.resize(2);
    exchange->SaveData();
    AddTier(tables, 204, 4, 10, {kCoinReward}, {}, {});
    AddNode(tables, 301, 4, 1, {kCoinReward});
    ASSERT_EQ(tables.Install(dir.File("config")), "");
    RestartAll();
    ASSERT_EQ(exchange->saveExchange.SimpleExchangesList.size(), 4u);
    EXPECT_EQ(Node(101)->preRewardState, S::Claimed) << "entries are kept";
    EXPECT_EQ(Node(301)->preRewardState, S::Disable);
    EXPECT_EQ(Node(301)->exchangeType, E::SimpleExchange);
    EXPECT_EQ(exchange->saveExchange.SeasonPassExchangeList.size(), 2u) << "tiers wait for the next reset";

    // An unreadable record starts afresh with full, locked lists.
    exchange->loaded = false;  // no teardown write over the damaged text
    eng::Stores::Secure().SetString(ExchangeManager::SaveJsonKey, "{not json");
    RestartAll();
    EXPECT_EQ(exchange->saveExchange.SimpleExchangesList.size(), 4u);
    EXPECT_EQ(exchange->saveExchange.SeasonPassExchangeList.size(), 4u);
    EXPECT_EQ(Node(101)->preRewardState, S::Disable);
}

TEST_F(ExchangeTest, TheStoredRecordKeepsItsFieldsInOrder) {
    auto stored = nlohmann::ordered_json::parse(Stored(ExchangeManager::SaveJsonKey));
    std::vector<std::string> keys;
    for (auto& [k, v] : stored.items()) keys.push_back(k);
    EXPECT_EQ(keys, (std::vector<std::string>{"SimpleExchangesList", "SeasonPassExchangeList"}));
    keys.clear();
    for (auto& [k, v] : stored["SeasonPassExchangeList"][0].items()) keys.push_back(k);
    EXPECT_EQ(keys, (std::vector<std::string>{"exchangeId", "exchangeType", "exchangeScore",
                                              "exchangePreCoin", "exchangeMidCoin", "exchangeAdvCoin",
                                              "preRewardState", "midRewardState", "advRewardState"}));
    EXPECT_EQ(stored["SeasonPassExchangeList"][0]["exchangeType"], 22);
    EXPECT_EQ(stored["SeasonPassExchangeList"][0]["preRewardState"], -1);
    EXPECT_TRUE(stored["SeasonPassExchangeList"][0]["exchangePreCoin"].contains("coefficient"));
    EXPECT_TRUE(IsStored("exchange_SeasonPass_score"));
    EXPECT_TRUE(IsStored("exchange_SimpleExchange_score"));
}

TEST_F(ExchangeTest, TheRepairOfClaimedLinesRunsOncePerInstall) {
    // An old install: a claimed tier, no registration time, the device clock in 2023.
    exchange->AddExchangeScore(E::SeasonPass, 101);
    exchange->GetExchangePreRewards(E::SeasonPass, 201, nullptr);
    eng::Stores::Secure().DeleteKey(ExchangeManager::RepairDoneKey);
    eng::Stores::Secure().DeleteKey("save_user_reg_time");
    clock->Set(1700000000);
    RestartAll();
    EXPECT_EQ(Tier(201)->preRewardState, S::Enable) << "re-opened once";
    const double coins = Coins();
    exchange->GetExchangePreRewards(E::SeasonPass, 201, nullptr);
    EXPECT_DOUBLE_EQ(Coins() - coins, 40);
    RestartAll();
    EXPECT_EQ(Tier(201)->preRewardState, S::Claimed) << "not re-opened at the next start";
}

TEST_F(ExchangeTest, RedDotsAndTheCurrentTierIndex) {
    // The map: claimable node, or either cat time strictly before now.
    const double now = Utility::TimeRelate::GetCurrentTimeInSeconds();
    GameSaveAndLoadManager::SetMapCatRefreshTime(now);
    GameSaveAndLoadManager::SetCatFishingRefresh(now + 10);
    EXPECT_TRUE(exchange->IsAllActRewardClaimed(E::SimpleExchange)) << "exactly now is not before now";
    clock->Advance(1);
    EXPECT_FALSE(exchange->IsAllActRewardClaimed(E::SimpleExchange));
    GameSaveAndLoadManager::SetMapCatRefreshTime(now + 100);
    EXPECT_TRUE(exchange->IsAllActRewardClaimed(E::SimpleExchange));
    clock->Advance(10);
    EXPECT_FALSE(exchange->IsAllActRewardClaimed(E::SimpleExchange)) << "the white cat's fishing is ready";
    GameSaveAndLoadManager::SetCatFishingRefresh(now + 1000);
    exchange->CheckExchangeRequests(E::SimpleExchange);  // node 103 opens
    EXPECT_FALSE(exchange->IsAllActRewardClaimed(E::SimpleExchange));

    // The season pass: pre or mid claimable, not adv.
    EXPECT_EQ(exchange->GetTopExchangeId(E::SeasonPass), 0) << "all locked";
    EXPECT_TRUE(exchange->IsAllActRewardClaimed(E::SeasonPass));
    exchange->AddExchangeScore(E::SeasonPass, 101);
    EXPECT_EQ(exchange->GetTopExchangeId(E::SeasonPass), 1);
    EXPECT_FALSE(exchange->IsAllActRewardClaimed(E::SeasonPass));
    exchange->GetExchangePreRewards(E::SeasonPass, 201, nullptr);
    EXPECT_FALSE(exchange->IsAllActRewardClaimed(E::SeasonPass)) << "the mid line is left";
    exchange->GetExchangeMidRewards(E::SeasonPass, 201, nullptr);
    EXPECT_TRUE(exchange->IsAllActRewardClaimed(E::SeasonPass)) << "the adv line does not count";
    exchange->AddExchangeScore(E::SeasonPass, 1000);
    EXPECT_EQ(exchange->GetTopExchangeId(E::SeasonPass), 2) << "the last index once all are reached";
    EXPECT_EQ(exchange->GetTopExchangeId(E::Quest), -1);
    exchange->saveExchange.SeasonPassExchangeList.clear();
    EXPECT_EQ(exchange->GetTopExchangeId(E::SeasonPass), -1);
    EXPECT_TRUE(exchange->IsAllActRewardClaimed(E::Quest));
}

}  // namespace
