#include "events/PreciousAdvanceDialog.h"

#include "framework/core/Features.h"
#include "framework/util/Localization.h"

HARBOUR_FEATURE(PreciousAdvanceDialog) {
    features::AddDialog<PreciousAdvanceDialog>(GameData::E_Activity::PreciousAdvance, features::Layer::Full,
                                               210);
    features::AddButton(GameData::E_Activity::PreciousAdvance, features::Column::Right, 50,
                        "btn_main_precious_advance", LocKey("Deluxe"), nullptr, true);
}
