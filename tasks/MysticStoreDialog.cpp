#include "tasks/MysticStoreDialog.h"

#include "framework/core/Features.h"
#include "framework/ui/PlaceholderDialog.h"
#include "framework/util/Localization.h"

HARBOUR_FEATURE(MysticStoreDialog) {
    features::AddDialog<MysticStoreDialog>(
        GameData::E_Activity::MysticStore, features::Layer::Full, 240, [](MysticStoreDialog* d) {
            d->targetGo = eng::Ref<eng::Object>(PlaceholderPicture(d));
            d->octopusCoinBtn = eng::Ref<eng::Button>(PlaceholderOkButton(d));
        });
    features::AddButton(GameData::E_Activity::MysticStore, features::Column::Right, 70,
                        "btn_main_mystic_store", LocKey("Store"), nullptr, true);
}
