#pragma once
// The treasure merge board, in its least form: its start-up step links the board into the
// activity calendar; a wipe of its progress only counts itself.
#include <map>

#include "data/config/GameData.h"
#include "framework/core/Singleton.h"

class TreasureManager : public Singleton<TreasureManager> {
  public:
    void InitData();
    void ResetUserTreasure(GameData::E_Activity type) { ++resets[type]; }

    std::map<GameData::E_Activity, int> resets;
};
