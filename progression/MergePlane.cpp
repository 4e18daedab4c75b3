#include "progression/MergePlane.h"

#include "framework/core/Features.h"

HARBOUR_FEATURE(MergePlane) {
    features::AddDialog<MergePlane>(GameData::E_Activity::MergePlane, features::Layer::Full, 130);
}
