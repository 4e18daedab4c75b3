#pragma once
// Stand-ins for managers of features that are not built yet. Each does the least that the state
// managers rely on; the feature's own work replaces it (and this file shrinks) when it lands.
#include <map>
#include <memory>

#include "data/config/GameData.h"
#include "engine/util/Json.h"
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
    // No exchange row is reached before the rows exist: nothing to claim.
    static bool IsAllActRewardClaimed(GameData::E_Activity) { return true; }
    // After a merge: the exchange map's nodes that the ship level unlocks become available (none
    // yet); its button's red dot is asked again.
    void CheckExchangeRequests(GameData::E_Activity type);
    // A score counts only for a running exchange entry, and there is none yet.
    void AddExchangeScore(GameData::E_Activity, int) {}

    std::map<GameData::E_Activity, int> resets;
    std::map<GameData::E_Activity, int> claims;
};

class PreciousManager : public Singleton<PreciousManager> {
  public:
    void InitData();
    void ResetUserPrecious(GameData::E_Activity type) { ++resets[type]; }
    // The reward packs have nothing to claim from a button.
    static bool IsAllActRewardClaimed(GameData::E_Activity) { return true; }
    // Points go to the current points-rewards entry, and there is none yet: only the total is kept.
    void AddPointsRewards(GameData::E_Activity type, int points) { points_[type] += points; }
    long long PointsOf(GameData::E_Activity type) const {
        auto it = points_.find(type);
        return it == points_.end() ? 0 : it->second;
    }

    std::map<GameData::E_Activity, int> resets;

  private:
    std::map<GameData::E_Activity, long long> points_;
};

class TreasureManager : public Singleton<TreasureManager> {
  public:
    void InitData();
    void ResetUserTreasure(GameData::E_Activity type) { ++resets[type]; }

    std::map<GameData::E_Activity, int> resets;
};

// The sea monster's least part: its stored record (whether a monster exists and lives), a fresh
// monster at every opening of its event with the cannonballs to fight it, and its event window.
// The fight itself (hits, rewards, the first-visit talk) comes with the event.
class SeaMonsterManager : public Singleton<SeaMonsterManager> {
  public:
    static constexpr const char* SaveJsonKey = "user_save_monster";
    static constexpr int NewMonsterId = 1;
    static constexpr int NewMonsterHp = 100;
    static constexpr int StarterCannonballs = 5;

    enum class E_MonsterState { Dead = -1, Normal = 0 };
    struct User_MonsterState {
        int id = NewMonsterId;
        int hp = NewMonsterHp;
        E_MonsterState mState = E_MonsterState::Normal;
        HARBOUR_RECORD(User_MonsterState, id, hp, mState)
    };
    struct SaveUser_Monster {
        // Absent until the event first makes a monster.
        std::shared_ptr<User_MonsterState> monsterState;
        HARBOUR_RECORD(SaveUser_Monster, monsterState)
    };

    // Loads the stored record and links the event into the activity calendar.
    void InitData();
    // A new monster (id 1, 100 hit points, alive); tops an empty cannonball stock up with 5; saves.
    void ResetUserSeaMonster();
    void SaveUserMonster();
    // True strictly inside the stored window of the monster event.
    static bool IsInActTime();
    // The monster has nothing to claim yet.
    static bool IsAllMonsterRewardClaimed() { return true; }

    SaveUser_Monster saveUser_Monster;
    bool loaded = false;
    // How many times the event's progress was wiped (read by the calendar's tests).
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
