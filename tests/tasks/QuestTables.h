#pragma once
// Table rows of the quests, the sign-in, the mystic store and their milestone tracks for the state
// tests: one quest per type (ids 1..8, id = type), the five exchange rows of each track, seven
// sign-in days and a small store.
#include <array>
#include <string>

#include "engine/core/Object.h"
#include "events/ExchangeManager.h"
#include "tests/data/StateTables.h"

namespace questtables {

using statefixture::TableJson;

// Quest targets and points by type (1 MergeShip .. 8 CollectRuby).
inline constexpr std::array<int, 8> kTargets = {3, 10, 2, 2, 2, 1000, 1, 10};
inline constexpr std::array<int, 8> kPoints = {15, 15, 15, 10, 15, 30, 20, 15};
// The track needs of each owner (quests, sign-in, store).
inline constexpr std::array<int, 5> kQuestNeeds = {20, 40, 60, 80, 100};
inline constexpr std::array<int, 5> kSignInNeeds = {2, 5, 10, 20, 30};
inline constexpr std::array<int, 5> kStoreNeeds = {50, 100, 150, 200, 250};
// Reward rows 100.. and exchange rows 700..; the quest track's first box pays offline coins
// (2 x the rate + 5), the others spools.
inline constexpr int kQuestRewardBase = 100, kSignInRewardBase = 110, kStoreRewardBase = 120,
                     kDayRewardBase = 130;

inline void AddQuests(TableJson& t) {
    for (int type = 1; type <= 8; ++type)
        t.Add<C_Quest>({{"_Id", type},
                        {"_Name", "Quest " + std::to_string(type)},
                        {"_Quest_type", type},
                        {"_Target_dialog", type == 7 ? 20 : 9},
                        {"_Target", kTargets[static_cast<size_t>(type - 1)]},
                        {"_Rewards", kPoints[static_cast<size_t>(type - 1)]}});
}

// The reward rows of the three tracks and of the seven days (call once, before AddTracks).
inline void AddRewards(TableJson& t) {
    using statefixture::kCoinGoods;
    using statefixture::kSpool;
    t.Add<C_Rewards>({{"_Id", kQuestRewardBase},
                      {"_Reward_type", 1},
                      {"_Goods_id", kCoinGoods},
                      {"_Count", "2"},
                      {"_Param", 5}});
    for (int i = 1; i < 5; ++i)
        t.Add<C_Rewards>({{"_Id", kQuestRewardBase + i},
                          {"_Reward_type", 3},
                          {"_Goods_id", kSpool},
                          {"_Count", std::to_string(i)}});
    for (int i = 0; i < 5; ++i)
        t.Add<C_Rewards>({{"_Id", kSignInRewardBase + i},
                          {"_Reward_type", 3},
                          {"_Goods_id", kSpool},
                          {"_Count", std::to_string(10 + i)}});
    for (int i = 0; i < 5; ++i)
        t.Add<C_Rewards>({{"_Id", kStoreRewardBase + i},
                          {"_Reward_type", 3},
                          {"_Goods_id", kSpool},
                          {"_Count", std::to_string(20 + i)}});
    for (int d = 1; d <= 7; ++d)
        t.Add<C_Rewards>({{"_Id", kDayRewardBase + d},
                          {"_Reward_type", 3},
                          {"_Goods_id", kSpool},
                          {"_Count", std::to_string(d)}});
}

inline void AddTracks(TableJson& t) {
    int id = 700;
    auto track = [&](int activity, const std::array<int, 5>& needs, int rewardBase) {
        for (int i = 0; i < 5; ++i)
            t.Add<C_Exchange>({{"_Id", id++},
                               {"_Activity_type", activity},
                               {"_Order_id", i + 1},
                               {"_Pre_reward", statefixture::Json::array({rewardBase + i})},
                               {"_Score", needs[static_cast<size_t>(i)]}});
    };
    track(7, kQuestNeeds, kQuestRewardBase);
    track(8, kSignInNeeds, kSignInRewardBase);
    track(32, kStoreNeeds, kStoreRewardBase);
}

inline void AddSignInDays(TableJson& t) {
    for (int d = 1; d <= 7; ++d)
        t.Add<C_SignIn>({{"_Id", d},
                         {"_Name", "Day " + std::to_string(d)},
                         {"_Type", 1},
                         {"_Day", d},
                         {"_Rewards", statefixture::Json::array({kDayRewardBase + d})}});
}

// The exchange manager the tracks read their rows through, started on the managers' object.
inline ExchangeManager* StartExchange() {
    auto* exchange = eng::Object::Find("managers")->AddComponent<ExchangeManager>();
    exchange->InitData();
    return exchange;
}

// Everything above.
inline void AddAll(TableJson& t) {
    AddQuests(t);
    AddRewards(t);
    AddTracks(t);
    AddSignInDays(t);
}

}  // namespace questtables
