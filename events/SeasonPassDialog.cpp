#include "events/SeasonPassDialog.h"

#include "framework/core/Features.h"

HARBOUR_FEATURE(SeasonPassDialog) {
    features::AddDialog<SeasonPassDialog>(GameData::E_Activity::SeasonPass, features::Layer::Full, 180);
}
