#pragma once
// The level bar of the main screen, in its least form: the profile side of gaining experience (at
// most one level-up per gain, the surplus stays stored) and the level-up's steps: the berth it
// unlocks, one more run slot where the level grants it, the feature buttons, the level-up bonus
// and, from level 8, the x10 gift box. It draws nothing; the main screen's badge shows the level.
#include "framework/core/Singleton.h"

class PlayerLevel : public Singleton<PlayerLevel> {
  public:
    void InitData() { UpdateProgress(0); }
    void UpdateProgress(int point);
    void LevelUp();
};
