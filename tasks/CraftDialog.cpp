#include "tasks/CraftDialog.h"

#include "framework/core/Features.h"
#include "framework/util/Localization.h"

HARBOUR_FEATURE(CraftDialog) {
    features::AddDialog<CraftDialog>(GameData::E_Activity::Craft, features::Layer::Full, 10);
    features::AddButton(GameData::E_Activity::Craft, features::Column::Left, 50, "btn_main_craft",
                        LocKey("Craft"), nullptr, true);
}
