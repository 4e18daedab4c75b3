#include "progression/CareerDialog.h"

#include "framework/core/Features.h"

HARBOUR_FEATURE(CareerDialog) {
    features::AddDialog<CareerDialog>(GameData::E_Activity::Career, features::Layer::Full, 30);
}
