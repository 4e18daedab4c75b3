#include "progression/PlaceFreeBoxDialog.h"

#include "framework/core/Features.h"

HARBOUR_FEATURE(PlaceFreeBoxDialog) {
    features::AddDialog<PlaceFreeBoxDialog>(GameData::E_Activity::FreeBox, features::Layer::OverOthers, 20);
}
