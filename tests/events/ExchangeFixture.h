#pragma once
// The exchange model on small tables: three season-pass tiers and three map nodes, the state
// managers, a season-pass window that the test opens or closes, and a listener of the model's posts.
#include <vector>

#include "data/state/ActivityManager.h"
#include "data/state/GameSaveAndLoadManager.h"
#include "events/ExchangeManager.h"
#include "framework/util/Utility.h"
#include "tests/data/StateFixture.h"

namespace exchangetest {

using E = GameData::E_Activity;
using S = ExchangeManager::E_RewardState;
using ID = ActionEnums::ActionID;
using statefixture::TableJson;

inline constexpr int kRuby = 350;           // goods of type Ruby
inline constexpr int kCoinReward = 50;      // 40 coins
inline constexpr int kRubyReward = 51;      // 3 rubies
inline constexpr int kBallReward = 3;       // 5 cannonballs (the state tables' row)
inline constexpr int kEarnTimeReward = 52;  // 10 s of offline coins (150/s): 1500 coins

class ExchangeTest : public statefixture::StateTest {
  protected:
    // Tiers 201 (need 100; pre coins, mid rubies, adv cannonballs), 202 (need 50; pre coins only) and
    // 203 (need 200; all three). Nodes 101 (a ship of level 3), 102 (level 8), 103 (a player level,
    // which no check looks at).
    void ChangeTables(TableJson& t) override {
        t.Add<C_Goods>({{"_Id", kRuby}, {"_Type", 3}});
        t.Add<C_Rewards>({{"_Id", kCoinReward}, {"_Reward_type", 4}, {"_Goods_id", 1}, {"_Count", "40"}});
        t.Add<C_Rewards>({{"_Id", kRubyReward}, {"_Reward_type", 2}, {"_Goods_id", kRuby}, {"_Count", "3"}});
        t.Add<C_Rewards>({{"_Id", kEarnTimeReward}, {"_Reward_type", 1}, {"_Goods_id", 1}, {"_Count", "10"}});
        t.Add<C_Request>({{"_Id", 1}, {"_Type", 1}, {"_Param_id", 3}, {"_Icon", "Sprites/Map/node_01"}});
        t.Add<C_Request>({{"_Id", 2}, {"_Type", 1}, {"_Param_id", 8}, {"_Icon", "Sprites/Map/node_02"}});
        t.Add<C_Request>({{"_Id", 3}, {"_Type", 2}, {"_Param_id", 99}, {"_Icon", "Sprites/Map/node_03"}});
        AddNode(t, 101, 1, 1, {kCoinReward});
        AddNode(t, 102, 2, 2, {kRubyReward});
        AddNode(t, 103, 3, 3, {kCoinReward});
        AddTier(t, 201, 1, 100, {kCoinReward}, {kRubyReward}, {kBallReward});
        AddTier(t, 202, 2, 50, {kCoinReward}, {}, {});
        AddTier(t, 203, 3, 200, {kEarnTimeReward}, {kRubyReward}, {kBallReward});
        MoreTables(t);
    }
    virtual void MoreTables(TableJson&) {}

    static void AddTier(TableJson& t, int id, int order, int need, std::vector<int> pre, std::vector<int> mid,
                        std::vector<int> adv) {
        t.Add<C_Exchange>({{"_Id", id},
                           {"_Activity_type", 22},
                           {"_Order_id", order},
                           {"_Score", need},
                           {"_Pre_reward", pre},
                           {"_Mid_reward", mid},
                           {"_Adv_reward", adv}});
    }
    static void AddNode(TableJson& t, int id, int order, int request, std::vector<int> pre) {
        t.Add<C_Exchange>({{"_Id", id},
                           {"_Activity_type", 21},
                           {"_Order_id", order},
                           {"_Request", {request}},
                           {"_Score", 10},
                           {"_Pre_reward", pre}});
    }

    void SetUp() override {
        StateTest::SetUp();
        StartGame();
        player->SetRegTime();  // a player of today: the one-time repair has nothing to do
        OpenRun(3600);
        StartExchange();
    }

    void StartExchange() {
        eng::Object* o = eng::Object::Create("exchange");
        bus = o->AddComponent<statefixture::BusListener>();
        bus->Listen(ID::UpdateExchangeState);
        bus->Listen(ID::UpdateButtonMsgImageState);
        bus->Listen(ID::UpdateSimpleExchangeInfo);
        exchange = o->AddComponent<ExchangeManager>();
        exchange->InitData();
        bus->posts.clear();
    }
    // Scene torn down (its disable hooks save) and started again from the store.
    void RestartAll() {
        Restart();
        StartExchange();
    }

    // A season-pass run from a minute ago, ending `seconds` from now.
    void OpenRun(double seconds) {
        const double now = Utility::TimeRelate::GetCurrentTimeInSeconds();
        eng::Stores::Secure().SetDouble(ActivityManager::StartKey(E::SeasonPass), now - 60);
        eng::Stores::Secure().SetDouble(ActivityManager::EndKey(E::SeasonPass), now + seconds);
    }

    ExchangeManager::ExchangePtr Tier(int id) { return exchange->GetUserExchangeById(E::SeasonPass, id); }
    ExchangeManager::ExchangePtr Node(int id) { return exchange->GetUserExchangeById(E::SimpleExchange, id); }
    static double Coins() { return CurrencyManager::saveUserCurrency.Coins.ToDouble(); }
    static double Rubies() { return CurrencyManager::saveUserCurrency.Ruby.ToDouble(); }

    // The step lists posted on UpdateExchangeState, in order.
    std::vector<std::vector<float>> Steps() const {
        std::vector<std::vector<float>> out;
        for (const auto& p : bus->posts)
            if (p.Is<std::vector<float>>(0)) out.push_back(p.Get<std::vector<float>>(0));
        return out;
    }
    size_t RedDotPosts(E type) const {
        size_t n = 0;
        for (const auto& p : bus->posts) n += p.Is<E>(0) && p.Get<E>(0) == type ? 1 : 0;
        return n;
    }
    // The record as stored now.
    ExchangeManager::SaveExchange StoredRecord() {
        ExchangeManager::SaveExchange out;
        std::string error;
        staterecord::Read(ExchangeManager::SaveJsonKey, "SaveExchange", out, error);
        return out;
    }

    ExchangeManager* exchange = nullptr;
    statefixture::BusListener* bus = nullptr;
};

}  // namespace exchangetest
