#pragma once
// Daily quests, in their least form. The quests themselves (the current quest of each type, its
// record and its rewards) are not built, so nothing is counted toward any quest; the manager keeps
// the totals it is handed, which tests read, and has nothing to claim.
#include "framework/core/Singleton.h"

class QuestManager : public Singleton<QuestManager> {
  public:
    // Tells the feature buttons that the quests hold nothing to claim.
    void InitData();
    void AddCollectFishCount(int count) { collectedFish += count; }
    void AddCollectCoinCount(double amount) { collectedCoins += amount; }
    void AddCollectRubyCount(double amount) { collectedRubies += amount; }
    void AddMergeShipCount() { ++mergedShips; }
    // Rebuilds the daily quests after a refresh by ad; here it only counts the calls.
    void RefreshNewQuest() { ++refreshedQuests; }
    void AddBoosterCount() { ++boosterUses; }
    void AddPlayRouletteCount() { ++playedRoulette; }
    void AddOctopusKillCount() { ++octopusKills; }
    bool IsAllRewardClaimed() const { return true; }

    long long collectedFish = 0;
    double collectedCoins = 0;
    double collectedRubies = 0;
    int mergedShips = 0;
    int refreshedQuests = 0;
    int boosterUses = 0;
    int playedRoulette = 0;
    int octopusKills = 0;
};
