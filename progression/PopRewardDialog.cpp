#include "progression/PopRewardDialog.h"

#include "framework/core/Features.h"

HARBOUR_FEATURE(PopRewardDialog) {
    features::AddDialog<PopRewardDialog>(GameData::E_Activity::PopRewards, features::Layer::OverOthers, 60);
}
