#pragma once
// The daily quests: one quest per row of the quest table, each counting one kind of play (merges,
// fish into the depot, customer orders, spins, boosters, coins, the octopus, rubies) up to its
// target. A completed quest is claimed for quest points, which feed the quest milestone track.
// 86400 s after the last refresh (or at once after a rewarded ad) every quest starts over at zero;
// the points and the track are kept. Other features report play through the counting hooks; the
// wallet and the depot reach them through QuestOutlets, which InitData sets.
#include <memory>
#include <string>
#include <vector>

#include "data/config/ConfigRow.h"
#include "data/config/GameData.h"
#include "data/config/GameManagerEnums.h"
#include "engine/util/BigNumber.h"
#include "engine/util/Json.h"
#include "framework/core/Singleton.h"

namespace eng {
class Transform;
}

class QuestManager : public Singleton<QuestManager> {
  public:
    using E_RewardState = GameManagerEnums::E_RewardState;
    static constexpr const char* SaveJsonKey = "save_user_quest";
    static constexpr const char* RefreshTimeKey = "save_quest_refresh_time";
    static constexpr double QuestRefreshTime = 86400;

    // One box of the quest milestone track.
    struct C_DailyQuestRecord {
        int needDailyScore = 0;
        E_RewardState rewardState = E_RewardState::Disable;
        eng::BigNumber count;
        int goodsId = 0;
        C_DailyQuestRecord() = default;
        C_DailyQuestRecord(int need, E_RewardState state, int goods, eng::BigNumber amount)
            : needDailyScore(need), rewardState(state), count(amount), goodsId(goods) {}
        static constexpr auto kNeed = &C_DailyQuestRecord::needDailyScore;
        static constexpr auto kState = &C_DailyQuestRecord::rewardState;
        HARBOUR_RECORD(C_DailyQuestRecord, needDailyScore, rewardState, count, goodsId)
    };

    // One quest's progress: coin and ruby quests count in alpha_value toward alpha_max_value, the
    // others in value toward maxValue.
    struct C_UserQuestState {
        int questId = 0;
        E_RewardState rewardState = E_RewardState::Disable;
        eng::BigNumber alpha_value;
        int value = 0;
        int value_unit = 0;
        eng::BigNumber alpha_max_value;
        double maxValue = 0;
        HARBOUR_RECORD(C_UserQuestState, questId, rewardState, alpha_value, value, value_unit,
                       alpha_max_value, maxValue)
    };

    struct C_UserQuestList {
        int TotalDailyScore = 0;
        std::vector<C_DailyQuestRecord> userDailyRewardRecord;
        std::vector<C_UserQuestState> userQuestState;
        HARBOUR_RECORD(C_UserQuestList, TotalDailyScore, userDailyRewardRecord, userQuestState)
    };

    C_UserQuestList userQuestList;
    RowList<C_Quest> questList;
    bool loaded = false;

    // Start-up (after the exchange rows are there): the rows, the plugs, then the stored quests.
    void InitData();
    void LoadData();
    // Through the save manager's write window when it takes it, else at once; refused (logged)
    // before the load.
    void SaveData();
    void FlushSave();

    static void SetQuestItemRefreshTime();
    // The last refresh (clock seconds), or now when none is stored.
    static double GetQuestItemRefreshTime();

    // ---- counting hooks (each advances the first quest of its type) ----
    void AddMergeShipCount();
    void AddCollectFishCount(int count);
    void AddCompleteOrdersCount();
    void AddPlayRouletteCount();
    void AddBoosterCount();
    void AddCollectCoinCount(double value);
    void AddOctopusKillCount();
    void AddCollectRubyCount(double value);

    // ---- quests ----
    // Completes the quest at list position `questIndex` for a watched ad (its target added to its
    // type); false when there is no quest there.
    bool CompLeteQuestById(int questIndex);
    // Claims a completed quest for its points; false unless it is complete and unclaimed.
    bool GetQuestRewardById(int questId);
    void CheckQuestState(int questId);
    C_UserQuestState* GetQuestStateById(int qid);
    RowList<C_Quest> GetQuestCfgByType(GameData::E_QuestType type) const;
    // The progress of the first quest of a type (what its hooks advanced), -1 when none has it.
    double QuestProgress(GameData::E_QuestType type);
    // False while a box or a quest waits to be claimed (the button's red dot).
    bool IsAllRewardClaimed() const;
    // Every quest starts over at zero; points and boxes stay.
    void RefreshNewQuest();
    void QuestRefreshTimeTick(double deltaTime);

    // ---- the milestone track ----
    void RefreshReward();
    void UpdateDailyReward();
    void GetDailyQuestRewards(int index, eng::Transform* start);
    // Quest points into the track (a claim, or quest cups credited through the reward road).
    void AddDailyScore(int points);

    void OnEnable() override;
    void OnDisable() override;
    // The plugs it set go with it: nothing is counted or credited toward quests that are gone.
    void OnDestroy() override;

  private:
    void AddDailyQuestVale(GameData::E_QuestType questType, double questValue);
    std::shared_ptr<C_Quest> RowOf(int questId) const;
};
