#include "tasks/DailyTruckDialog.h"

#include "framework/core/Features.h"
#include "framework/util/Localization.h"

HARBOUR_FEATURE(DailyTruckDialog) {
    features::AddDialog<DailyTruckDialog>(GameData::E_Activity::DailyTruck, features::Layer::Full, 150);
    features::AddButton(GameData::E_Activity::DailyTruck, features::Column::Left, 40, "btn_main_daily_truck",
                        LocKey("Truck"), nullptr, true);
}
