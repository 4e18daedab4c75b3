#include "events/PreciousNormalDialog.h"

#include "framework/core/Features.h"
#include "framework/util/Localization.h"

HARBOUR_FEATURE(PreciousNormalDialog) {
    features::AddDialog<PreciousNormalDialog>(GameData::E_Activity::PreciousNormal, features::Layer::Full,
                                              200);
    features::AddButton(GameData::E_Activity::PreciousNormal, features::Column::Right, 40,
                        "btn_main_precious_normal", LocKey("Pack"), nullptr, true);
}
