#include "events/TreasureDialog.h"

#include "framework/core/Features.h"
#include "framework/util/Localization.h"

HARBOUR_FEATURE(TreasureDialog) {
    features::AddDialog<TreasureDialog>(GameData::E_Activity::Treasure, features::Layer::Full, 230);
    features::AddButton(GameData::E_Activity::Treasure, features::Column::Right, 60, "btn_main_treasure",
                        LocKey("Treasure"), nullptr, true);
}
