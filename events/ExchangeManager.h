#pragma once
// The exchange model behind the season pass and the exchange map, in its least form. Its start-up
// step links both exchanges into the feature buttons and the season pass into the activity
// calendar; there are no exchange rows or records, so nothing is ever reached or claimable, a
// wipe or a claim of the season pass only counts itself, and a score is only added to the total
// of its exchange (kept in memory, not stored).
#include <map>
#include <memory>

#include "data/config/GameData.h"
#include "framework/core/Singleton.h"

class ExchangeManager : public Singleton<ExchangeManager> {
  public:
    // Also tells the season-pass banner that its score bar starts empty.
    void InitData();
    void ResetUserExchange(GameData::E_Activity type) { ++resets[type]; }
    // Moves the run's reached but unclaimed rewards to the reward inbox: there are none.
    void ClaimLostRewards(GameData::E_Activity type) { ++claims[type]; }
    static bool IsAllActRewardClaimed(GameData::E_Activity) { return true; }
    // After a merge: asks the exchange map's button to look at its red dot again.
    void CheckExchangeRequests(GameData::E_Activity type);
    void AddExchangeScore(GameData::E_Activity type, int score) { scores[type] += score; }
    long long ScoreOf(GameData::E_Activity type) const {
        auto it = scores.find(type);
        return it == scores.end() ? 0 : it->second;
    }

    // The exchange table's rows, read from the loaded tables on first use when start-up has not
    // filled them yet. Rows of every activity, in table order.
    const RowList<C_Exchange>& CfgExchangeList();
    // The rows of one activity, in table order (a new list).
    RowList<C_Exchange> GetCfgExchangeListByType(GameData::E_Activity type);
    // The first row with that id; null when none.
    std::shared_ptr<C_Exchange> GetCfgExchangeById(int id);
    // The first row of the activity at that position; null when none.
    std::shared_ptr<C_Exchange> GetCfgExchangeByOrderidAndType(int orderId, GameData::E_Activity type);

    RowList<C_Exchange> cfgExchangeList;
    std::map<GameData::E_Activity, int> resets;
    std::map<GameData::E_Activity, int> claims;
    std::map<GameData::E_Activity, long long> scores;
};
