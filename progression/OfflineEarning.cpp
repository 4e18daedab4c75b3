#include "progression/OfflineEarning.h"

#include "framework/core/Features.h"

HARBOUR_FEATURE(OfflineEarning) {
    features::AddDialog<OfflineEarning>(GameData::E_Activity::OfflineEarning, features::Layer::OverOthers,
                                        40);
}
