#pragma once
// The reward-pack chains and the points rewards, in their least form. Its start-up step links both
// chains into the feature buttons and the activity calendar; there are no packs, so nothing is
// claimable, a wipe only counts itself, and points are only added to the total of their event
// (kept in memory, not stored).
#include <map>

#include "data/config/GameData.h"
#include "framework/core/Singleton.h"

class PreciousManager : public Singleton<PreciousManager> {
  public:
    void InitData();
    void ResetUserPrecious(GameData::E_Activity type) { ++resets[type]; }
    static bool IsAllActRewardClaimed(GameData::E_Activity) { return true; }
    void AddPointsRewards(GameData::E_Activity type, int points) { points_[type] += points; }
    long long PointsOf(GameData::E_Activity type) const {
        auto it = points_.find(type);
        return it == points_.end() ? 0 : it->second;
    }

    std::map<GameData::E_Activity, int> resets;

  private:
    std::map<GameData::E_Activity, long long> points_;
};
