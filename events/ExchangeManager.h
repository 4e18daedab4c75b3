#pragma once
// The exchange model behind the season pass and the exchange map: the player's progress along the
// exchange table's rows (season-pass tiers, map nodes), which of each row's three reward lines
// (pre, mid, adv) can be claimed and which were claimed, the season pass's heart score, the map's
// unlocks after merges, the claims, the carry-over of a finished run's leftovers to the reward
// inbox, and the red dots of both buttons. It also answers the exchange table's row lookups for
// the milestone boxes of quests, sign-in and the mystic store.
#include <memory>
#include <string>
#include <vector>

#include "data/config/GameData.h"
#include "data/config/GameManagerEnums.h"
#include "engine/util/BigNumber.h"
#include "engine/util/Json.h"
#include "framework/core/Singleton.h"

namespace eng {
class Transform;
}

class ExchangeManager : public Singleton<ExchangeManager> {
  public:
    using E_RewardState = GameManagerEnums::E_RewardState;
    using E_Activity = GameData::E_Activity;

    static constexpr const char* SaveJsonKey = "save_user_exchange";
    // Set once the one-time re-opening of claimed season-pass lines has run on this install.
    static constexpr const char* RepairDoneKey = "save_user_exchange_repair_done";

    // One tier of the season pass or one node of the map.
    struct User_Exchange {
        int exchangeId = 0;
        E_Activity exchangeType = E_Activity::Default;
        // Season pass: points toward this tier (its need once reached). Map: the best ship id
        // the last check saw while the node was locked.
        int exchangeScore = 0;
        // The last coin amount each line paid out (kept for the record, never read).
        eng::BigNumber exchangePreCoin, exchangeMidCoin, exchangeAdvCoin;
        E_RewardState preRewardState = E_RewardState::Disable;
        E_RewardState midRewardState = E_RewardState::Disable;
        E_RewardState advRewardState = E_RewardState::Disable;
        HARBOUR_RECORD(User_Exchange, exchangeId, exchangeType, exchangeScore, exchangePreCoin,
                       exchangeMidCoin, exchangeAdvCoin, preRewardState, midRewardState, advRewardState)
    };
    using ExchangePtr = std::shared_ptr<User_Exchange>;
    using ExchangeList = std::vector<ExchangePtr>;

    struct SaveExchange {
        ExchangeList SimpleExchangesList;
        ExchangeList SeasonPassExchangeList;
        HARBOUR_RECORD(SaveExchange, SimpleExchangesList, SeasonPassExchangeList)
    };

    SaveExchange saveExchange;
    RowList<C_Exchange> cfgExchangeList;
    // The bar steps one chain of score additions collects.
    std::vector<float> tempSliderValue;
    bool loaded = false;

    // Start-up: the rows, the record, the one-time repair, and the banner told to redraw.
    void InitData();
    void LoadData();
    // Writes the record; refused until it was loaded.
    void SaveData();
    // The score key of an activity: "exchange_" + its name + "_score".
    static std::string ScoreKey(E_Activity type);
    static void SetExchangeScore(E_Activity type, int score);
    static int GetExchangeScore(E_Activity type);

    // A fresh list of locked entries, one per row of the type, and the type's score key at 0.
    void ResetUserExchange(E_Activity type);
    // Re-opens claimed season-pass pre lines once per install (see the .cpp).
    void CheckAndResetClaimed();

    // Season-pass points (hearts). Inside the window they fill the lowest locked tier; a tier
    // whose need is exceeded unlocks and the rest goes on to the next one.
    void AddExchangeScore(E_Activity type, int score);
    // After a merge: map nodes whose ship level is reached unlock.
    void CheckExchangeRequests(E_Activity type);
    // The three line claims of one row; the icons fly from `startPos`.
    void GetExchangePreRewards(E_Activity type, int cfgExchangeId, eng::Transform* startPos);
    void GetExchangeMidRewards(E_Activity type, int cfgExchangeId, eng::Transform* startPos);
    void GetExchangeAdvRewards(E_Activity type, int cfgExchangeId, eng::Transform* startPos);
    // End of a season-pass run: unclaimed pre and mid lines go to the reward inbox.
    void ClaimLostRewards(E_Activity type);
    // The buttons' red dot: false while something can be collected.
    bool IsAllActRewardClaimed(E_Activity type) const;

    // The list of a type (map or season pass); null for any other type.
    ExchangeList* GetUserExchangeListByType(E_Activity type);
    ExchangePtr GetUserExchangeById(E_Activity type, int exchangeId);
    // The locked entry (pre line Disable) with the lowest id; null when all are unlocked.
    ExchangePtr GetTopUserExchange(E_Activity type);
    // -1 for an empty list, 0 while all are locked, else the index after the last reached entry
    // (at most the last index).
    int GetTopExchangeId(E_Activity type);
    // The points gathered along the type's list (the season pass's run total).
    long long ScoreOf(E_Activity type);

    // The exchange table's rows, read from the loaded tables on first use when start-up has not
    // filled them yet. Rows of every activity, in table order.
    const RowList<C_Exchange>& CfgExchangeList();
    // The rows of one activity, in table order (a new list).
    RowList<C_Exchange> GetCfgExchangeListByType(E_Activity type);
    // The first row with that id; null when none.
    std::shared_ptr<C_Exchange> GetCfgExchangeById(int id);
    // The first row of the activity at that position; null when none.
    std::shared_ptr<C_Exchange> GetCfgExchangeByOrderidAndType(int orderId, E_Activity type);

    // The partial heart score lives in memory until the next write: pause and teardown write it.
    void OnApplicationPause(bool paused) override;
    void OnApplicationQuit() override;
    void OnDisable() override;

  private:
    enum class Line { Pre, Mid, Adv };
    void ClaimLine(E_Activity type, int cfgExchangeId, eng::Transform* startPos, Line line);
    void AddNewItemsFromBToA(ExchangeList& list, E_Activity type);
};
