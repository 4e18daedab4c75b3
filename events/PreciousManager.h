#pragma once
// The reward-pack chains: the normal (24) and advanced (25) chains of the timed activities, whose
// packs the player claims one after another (a whole chain claimed ends its run 30 minutes later),
// and the points-rewards chain (23), whose packs unlock by points: 100 for each whole unit of
// points-rewards goods credited. One stored record holds the three chains.
#include <map>
#include <memory>
#include <vector>

#include "data/config/GameData.h"
#include "engine/core/Math.h"
#include "engine/util/Json.h"
#include "framework/core/Singleton.h"

class PreciousManager : public Singleton<PreciousManager> {
  public:
    using E_Activity = GameData::E_Activity;
    static constexpr const char* SaveJsonKey = "save_user_precious";
    // A fully claimed normal or advanced chain ends its run this long after.
    static constexpr double EarlyEndSeconds = 1800;
    static constexpr long long PointsPerUnit = 100;

    struct User_Precious {
        E_Activity actType = E_Activity::Default;
        int preciousId = 0;
        int preciouState = -1;  // GameManager.E_RewardState: -1 Disable, 0 Enable, 1 Claimed
        int pointsRewardsScore = 0;
        HARBOUR_RECORD(User_Precious, actType, preciousId, preciouState, pointsRewardsScore)
    };
    using PreciousPtr = std::shared_ptr<User_Precious>;
    struct SavePrecious {
        std::vector<PreciousPtr> UserNormalPreciousList;
        std::vector<PreciousPtr> UserAvancePreciousList;
        std::vector<PreciousPtr> UserPointsRewardsList;
        HARBOUR_RECORD(SavePrecious, UserNormalPreciousList, UserAvancePreciousList, UserPointsRewardsList)
    };

    // Reads the rows and the record, builds the empty chains, links the chains into the feature
    // buttons and the calendar, and takes the reward road's points rewards.
    void InitData();
    void LoadData();
    void SaveData();

    // Rebuilds a chain from its rows: every pack unclaimed (points packs collecting from 0); saves.
    void ResetUserPrecious(E_Activity activityType);
    static bool IsAllActRewardClaimed(E_Activity) { return true; }
    // Points toward the lowest points pack still collecting; dropped when none is.
    void AddPointsRewards(E_Activity activity, int count);

    // The chain of 23, 24 or 25 (an empty one rebuilt first); null for any other type.
    std::vector<PreciousPtr>* GetUserPreciousListByType(E_Activity actType);
    PreciousPtr GetUserPreciousByPreciousId(E_Activity actType, int preId);
    // Its position in its chain; 0 when not found.
    int GetIndexOfUserPreciousByPreciousId(E_Activity actType, int preId);
    std::shared_ptr<C_Precious> GetCfgPreciousByPreciousId(int preId) const;
    std::vector<std::shared_ptr<C_Precious>> GetC_PreciousListByType(E_Activity actType) const;
    // The points pack collecting points (Disable, lowest id); null when none is left.
    PreciousPtr GetTopUserPrecious(E_Activity actType = E_Activity::PointsRewards) const;
    void SetPreciousState(E_Activity actType, int userPreId, int state);
    // Whether every pack of the chain is claimed (an empty chain is); for a normal or advanced
    // chain that also pulls the run's end in to 30 minutes from now.
    bool IsAllRewardsClaimed(E_Activity actType);
    // Claims a claimable points pack, its rewards flying from `startPos`; false when it is not.
    bool GetPointsRewardsReward(E_Activity actType, int preciousId, eng::Vec3 startPos);
    static double GetActivityEndTime(E_Activity activityType);
    // The pack's rewards, each through the reward effects (or the road without them).
    static void DeliverRewards(const C_Precious& row, eng::Vec3 startPos);

    SavePrecious savePrecious;
    std::vector<std::shared_ptr<C_Precious>> cfgPreciousList;
    bool loaded = false;

  private:
    std::vector<PreciousPtr>* ListOf(E_Activity actType);
    const std::vector<PreciousPtr>* ListOf(E_Activity actType) const;
};
