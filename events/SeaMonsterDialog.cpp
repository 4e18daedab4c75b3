#include "events/SeaMonsterDialog.h"

#include "framework/core/Features.h"
#include "framework/ui/PlaceholderDialog.h"

HARBOUR_FEATURE(SeaMonsterDialog) {
    features::AddDialog<SeaMonsterDialog>(
        GameData::E_Activity::Monster, features::Layer::Full, 160, [](SeaMonsterDialog* d) {
            d->bulletIcon = eng::Ref<eng::Image>(PlaceholderPicture(d)->GetComponent<eng::Image>());
        });
}
