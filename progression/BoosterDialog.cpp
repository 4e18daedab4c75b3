#include "progression/BoosterDialog.h"

#include "framework/core/Features.h"

HARBOUR_FEATURE(BoosterDialog) {
    features::AddDialog<BoosterDialog>(GameData::E_Activity::Booster, features::Layer::Full, 120);
}
