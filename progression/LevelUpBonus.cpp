#include "progression/LevelUpBonus.h"

#include "framework/core/Features.h"

HARBOUR_FEATURE(LevelUpBonus) {
    features::AddDialog<LevelUpBonus>(GameData::E_Activity::LevelUpBonus, features::Layer::Full, 140);
}
