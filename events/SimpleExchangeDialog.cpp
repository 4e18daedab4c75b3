#include "events/SimpleExchangeDialog.h"

#include "framework/core/Features.h"
#include "framework/util/Localization.h"

HARBOUR_FEATURE(SimpleExchangeDialog) {
    features::AddDialog<SimpleExchangeDialog>(GameData::E_Activity::SimpleExchange, features::Layer::Full,
                                              170);
    features::AddButton(GameData::E_Activity::SimpleExchange, features::Column::Right, 20,
                        "btn_main_exchange", LocKey("Map"), nullptr, true);
}
