#pragma once
// The sea-monster event: a giant octopus of 100 hit points that sits on fishing place 1 while its
// event window is open. Cannonballs fired from its dialog take hit points and drop loot into the
// sea; at 0 it is dead for the rest of the run, its rewards go to the reward inbox and pop up, and
// the kill counts for the daily quests. Each new run brings it back at full strength.
#include <functional>
#include <memory>
#include <optional>

#include "data/config/GameData.h"
#include "data/state/SaveRecords.h"
#include "engine/core/Routine.h"
#include "engine/util/BigNumber.h"
#include "engine/util/Json.h"
#include "framework/core/Singleton.h"

class SeaMonsterManager : public Singleton<SeaMonsterManager> {
  public:
    static constexpr const char* SaveJsonKey = "user_save_monster";
    static constexpr const char* NeedRefreshKey = "save_treasure_need_refresh";
    static constexpr int NewMonsterId = 1;
    static constexpr int NewMonsterHp = 100;
    static constexpr int StarterCannonballs = 5;
    static constexpr int AdCannonballs = 10;
    // Hits take 1 to 3 hit points.
    static constexpr int MinDamage = 1, MaxDamage = 3;
    // From this player level the kill asks for an interstitial.
    static constexpr int InterstitialLevel = 5;

    enum class E_MonsterState { Dead = -1, Normal = 0 };
    struct User_MonsterState {
        int id = NewMonsterId;
        int hp = NewMonsterHp;
        E_MonsterState mState = E_MonsterState::Normal;
        HARBOUR_RECORD(User_MonsterState, id, hp, mState)
    };
    struct SaveUser_Monster {
        // True until the first-visit talk was shown.
        bool isMonsterFistShow = true;
        // Never null once loaded (a record without one reads as a new monster).
        std::shared_ptr<User_MonsterState> monsterState = std::make_shared<User_MonsterState>();
        HARBOUR_RECORD(SaveUser_Monster, isMonsterFistShow, monsterState)
    };

    // Loads the stored record, links the event into the activity calendar and starts the watch of
    // the window's strict ends.
    void InitData();
    void OnDisable() override;
    void LoadData();
    // A new monster (id 1, 100 hit points, alive); tops an empty cannonball stock up with 5; saves
    // and shows it again. The first-visit flag stays.
    void ResetUserSeaMonster();
    void SaveUserMonster();
    // True strictly inside the stored window of the monster event (absent at its start and end).
    static bool IsInActTime();
    // The monster has nothing to claim.
    static bool IsAllMonsterRewardClaimed() { return true; }

    static eng::BigNumber GetBulletCount();
    // Adds a count >= 0 of cannonballs, takes the absolute value of a negative one.
    static void SetBulletCount(int count);

    // Adds `change` to the hit points, saves and checks the state (which may kill the monster).
    void SetMonsterHp(int change);
    int GetMonsterHp() const { return saveUser_Monster.monsterState->hp; }
    E_MonsterState GetMonsterState() const { return saveUser_Monster.monsterState->mState; }
    bool GetMonsterShow() const { return saveUser_Monster.isMonsterFistShow; }
    void SetMonsterFistShow(bool show);

    // The need-refresh time the dialog counts down to (nothing in the game sets it).
    static void SetNeedRefreshTime(double seconds);
    static double GetNeedRefreshTime();

    // At 0 hit points: dead, logged, rewarded and counted once; otherwise alive with at most 100.
    // Then the harbour shows or hides the octopus and the record is saved.
    void CheckMonsterState();
    // The kill's rewards into the reward inbox, its pop-up, the sound and the interstitial.
    void CheckMonsterRewards();
    // The loot of one hit: one monster drop row drawn by its rate through the shared weighted
    // pick (rows of rate 0 or less never), `next` giving the uniform draw in [0, 1); a count from
    // its minimum up to one below its maximum (the minimum when the two are equal). Nothing
    // without a row to draw.
    static std::optional<User_RewardStuff> DrawHitLoot(const std::function<double()>& next);

    SaveUser_Monster saveUser_Monster;
    bool loaded = false;

  private:
    // The calendar refreshes the harbour at the instant a run opens, which the strict window does
    // not yet hold; once a second this looks whether the window has opened or closed since the
    // harbour last showed it, and refreshes the octopus then.
    eng::Routine WindowWatch();
    eng::RoutineHandle watch_;
    bool shownInTime_ = false;
};
