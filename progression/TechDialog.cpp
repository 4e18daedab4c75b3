#include "progression/TechDialog.h"

#include "framework/core/Features.h"
#include "framework/util/Localization.h"

HARBOUR_FEATURE(TechDialog) {
    features::AddDialog<TechDialog>(GameData::E_Activity::Technology, features::Layer::Full, 110);
    features::AddButton(GameData::E_Activity::Technology, features::Column::Right, 10, "btn_main_tech",
                        LocKey("Upgrades"), nullptr, true);
}
