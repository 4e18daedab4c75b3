#pragma once
// Stand-ins for managers of features that are not built yet. Each does the least that the state
// managers rely on; the feature's own work replaces it (and this file shrinks) when it lands.
#include <map>

#include "data/config/GameData.h"
#include "framework/core/Singleton.h"

// Daily quests. The real manager adds each amount to the first current quest of its type and
// saves its record; until quests exist there is no current quest, so nothing is counted for any
// quest. The stand-in only keeps the totals it was handed, which tests read.
class QuestManager : public Singleton<QuestManager> {
public:
    void InitData() {}
    void AddCollectFishCount(int count) { collectedFish += count; }
    void AddCollectCoinCount(double amount) { collectedCoins += amount; }
    void AddCollectRubyCount(double amount) { collectedRubies += amount; }
    void AddMergeShipCount() { ++mergedShips; }
    // Nothing to claim while there are no quests.
    bool IsAllRewardClaimed() const { return true; }

    long long collectedFish = 0;
    double collectedCoins = 0;
    double collectedRubies = 0;
    int mergedShips = 0;
};

// The level bar of the main screen. The stand-in keeps the profile side of gaining experience (at
// most one level-up per gain, the surplus stays stored) and the level-up's steps: the berth it
// unlocks, the feature buttons, the level-up bonus. The bar's display and the x10 gift box from
// level 8 come with the bar itself.
class PlayerLevel : public Singleton<PlayerLevel> {
public:
    void InitData() { UpdateProgress(0); }
    void UpdateProgress(int point);
    void LevelUp();
};

// The start-up steps of features that are not built yet. Each InitData does the least the start-up
// order relies on: the manager exists and answers; its own rows, records and rules come with it.
class BonusManager : public Singleton<BonusManager> {
public:
    // The floating bonus: ready, and its appearance routine not yet running.
    void InitData() { ready = true; }
    bool ready = false;
};

class ShopManager : public Singleton<ShopManager> {
public:
    void InitData() {}
};

// The timed events' managers. Each InitData hands the activity calendar its event's links (the
// managers it needs, the wipe of its progress, the season pass's unclaimed rewards); until the
// events have progress of their own, a wipe or a claim only counts itself, per event.
class ExchangeManager : public Singleton<ExchangeManager> {
public:
    // Tells the season-pass banner that its score bar starts empty.
    void InitData();
    void ResetUserExchange(GameData::E_Activity type) { ++resets[type]; }
    // Moves the run's reached but unclaimed rewards to the reward inbox: there are none yet.
    void ClaimLostRewards(GameData::E_Activity type) { ++claims[type]; }

    std::map<GameData::E_Activity, int> resets;
    std::map<GameData::E_Activity, int> claims;
};

class PreciousManager : public Singleton<PreciousManager> {
public:
    void InitData();
    void ResetUserPrecious(GameData::E_Activity type) { ++resets[type]; }

    std::map<GameData::E_Activity, int> resets;
};

class TreasureManager : public Singleton<TreasureManager> {
public:
    void InitData();
    void ResetUserTreasure(GameData::E_Activity type) { ++resets[type]; }

    std::map<GameData::E_Activity, int> resets;
};

class SeaMonsterManager : public Singleton<SeaMonsterManager> {
public:
    void InitData();
    void ResetUserSeaMonster() { ++resets; }

    int resets = 0;
};

class SignInManager : public Singleton<SignInManager> {
public:
    void InitData() {}
};

class RouletteManager : public Singleton<RouletteManager> {
public:
    void InitData() {}
};

class DailyTruckManager : public Singleton<DailyTruckManager> {
public:
    void InitData() {}
};

class MysticStoreManager : public Singleton<MysticStoreManager> {
public:
    void InitData() {}
};
