#pragma once
#include <memory>

#include "data/config/GameData.h"
#include "engine/util/Json.h"
#include "framework/core/Singleton.h"

// The sea monster, in its least form: its stored record (whether a monster exists and lives), a
// fresh monster at every opening of its event with the cannonballs to fight it, and its event
// window. There is no fight: no hits, no rewards, no first-visit talk.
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
    // The monster has nothing to claim.
    static bool IsAllMonsterRewardClaimed() { return true; }

    SaveUser_Monster saveUser_Monster;
    bool loaded = false;
    // How many times the event's progress was wiped (read by the calendar's tests).
    int resets = 0;
};
