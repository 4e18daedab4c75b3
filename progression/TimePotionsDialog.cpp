#include "progression/TimePotionsDialog.h"

#include "framework/core/Features.h"
#include "framework/util/Localization.h"

HARBOUR_FEATURE(TimePotionsDialog) {
    features::AddDialog<TimePotionsDialog>(GameData::E_Activity::TimePotions, features::Layer::Full, 220);
    features::AddButton(GameData::E_Activity::TimePotions, features::Column::Left, 70,
                        "btn_main_time_potions", LocKey("Potions"), nullptr, true);
}
