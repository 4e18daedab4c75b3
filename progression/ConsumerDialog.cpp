#include "progression/ConsumerDialog.h"

#include "framework/core/Features.h"

HARBOUR_FEATURE(ConsumerDialog) {
    features::AddDialog<ConsumerDialog>(GameData::E_Activity::Consumer, features::Layer::Full, 50);
}
