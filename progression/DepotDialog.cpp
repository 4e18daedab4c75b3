#include "progression/DepotDialog.h"

#include "framework/core/Features.h"

HARBOUR_FEATURE(DepotDialog) {
    features::AddDialog<DepotDialog>(GameData::E_Activity::FishDepot, features::Layer::Full, 100);
}
