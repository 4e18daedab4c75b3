#include "progression/BonusDialog.h"

#include "framework/core/Features.h"

HARBOUR_FEATURE(BonusDialog) {
    features::AddDialog<BonusDialog>(GameData::E_Activity::PopBonus, features::Layer::OverOthers, 50);
}
