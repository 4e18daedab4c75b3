#include "events/PointsRewardsDialog.h"

#include "framework/core/Features.h"
#include "framework/util/Localization.h"

HARBOUR_FEATURE(PointsRewardsDialog) {
    features::AddDialog<PointsRewardsDialog>(GameData::E_Activity::PointsRewards, features::Layer::Full, 190);
    features::AddButton(GameData::E_Activity::PointsRewards, features::Column::Right, 30,
                        "btn_main_point_rewards", LocKey("Points"), nullptr, true);
}
