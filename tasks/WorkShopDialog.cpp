#include "tasks/WorkShopDialog.h"

#include "framework/core/Features.h"
#include "framework/util/Localization.h"

HARBOUR_FEATURE(WorkShopDialog) {
    features::AddDialog<WorkShopDialog>(GameData::E_Activity::WorkShop, features::Layer::Full, 20);
    features::AddButton(GameData::E_Activity::WorkShop, features::Column::Left, 60, "btn_main_workshop",
                        LocKey("Workshop"), nullptr, true);
}
