#include "tasks/RoulettePanel.h"

#include "framework/core/Features.h"
#include "framework/util/Localization.h"

HARBOUR_FEATURE(RoulettePanel) {
    features::AddDialog<RoulettePanel>(GameData::E_Activity::Roulette, features::Layer::Full, 40);
    features::AddButton(GameData::E_Activity::Roulette, features::Column::Left, 30, "btn_main_roulette",
                        LocKey("Spin"), nullptr, true);
}
