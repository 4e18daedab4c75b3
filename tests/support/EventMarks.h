#pragma once
// A mark in a timed event's stored progress that the event's wipe (a new run) removes. A test
// puts one in and later reads whether a wipe came in between, from the record the player's
// progress lives in.
#include <vector>

#include "data/config/GameData.h"
#include "events/PreciousManager.h"
#include "events/SeaMonsterManager.h"
#include "events/TreasureManager.h"

namespace eventmarks {

inline std::vector<PreciousManager::PreciousPtr>* Chain(GameData::E_Activity type) {
    PreciousManager* m = PreciousManager::Instance();
    if (!m) return nullptr;
    if (type == GameData::E_Activity::PreciousNormal) return &m->savePrecious.UserNormalPreciousList;
    if (type == GameData::E_Activity::PreciousAdvance) return &m->savePrecious.UserAvancePreciousList;
    return nullptr;
}

// What the mark is: an item standing on the treasure board's first place (a new run leaves it
// empty), the first pack of a reward chain claimed (a new run makes it claimable again), the sea
// monster wounded (a new run brings a fresh one).
constexpr int kTreasureItem = 5;
constexpr int kPreciousClaimed = 1;
constexpr int kMonsterHp = SeaMonsterManager::NewMonsterHp - 1;

// Puts the mark into the event's record and stores it; false when the event has no progress to
// mark (a board never built, a chain without packs, no manager).
inline bool Mark(GameData::E_Activity type) {
    using E = GameData::E_Activity;
    switch (type) {
        case E::Treasure: {
            TreasureManager* m = TreasureManager::Instance();
            if (!m || m->saveUser_Treasure.UserMergePlaceObjectList.empty()) return false;
            m->saveUser_Treasure.UserMergePlaceObjectList.front()->itemId = kTreasureItem;
            m->SaveData();
            return true;
        }
        case E::PreciousNormal:
        case E::PreciousAdvance: {
            auto* list = Chain(type);
            if (!list || list->empty()) return false;
            list->front()->preciouState = kPreciousClaimed;
            PreciousManager::Instance()->SaveData();
            return true;
        }
        case E::Monster: {
            SeaMonsterManager* m = SeaMonsterManager::Instance();
            if (!m || !m->saveUser_Monster.monsterState) return false;
            m->saveUser_Monster.monsterState->hp = kMonsterHp;
            m->SaveUserMonster();
            return true;
        }
        default:
            return false;
    }
}

// Whether the mark is still there: no wipe since Mark.
inline bool Marked(GameData::E_Activity type) {
    using E = GameData::E_Activity;
    switch (type) {
        case E::Treasure: {
            TreasureManager* m = TreasureManager::Instance();
            return m && !m->saveUser_Treasure.UserMergePlaceObjectList.empty() &&
                   m->saveUser_Treasure.UserMergePlaceObjectList.front()->itemId == kTreasureItem;
        }
        case E::PreciousNormal:
        case E::PreciousAdvance: {
            auto* list = Chain(type);
            return list && !list->empty() && list->front()->preciouState == kPreciousClaimed;
        }
        case E::Monster: {
            SeaMonsterManager* m = SeaMonsterManager::Instance();
            return m && m->saveUser_Monster.monsterState &&
                   m->saveUser_Monster.monsterState->hp == kMonsterHp;
        }
        default:
            return false;
    }
}

}  // namespace eventmarks
