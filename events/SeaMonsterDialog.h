#pragma once
// The dialog of the sea-monster event: the plain placeholder panel, opened and closed by its type; it keeps
// the arguments it was last shown with.
#include "data/state/BaseActivityDialog.h"
#include "engine/ui/Image.h"
#include "framework/ui/PlaceholderDialog.h"

class SeaMonsterDialog : public StandInDialog<BaseActivityDialog> {
  public:
    // The cannonball counter: fly target of cannonballs while the dialog is shown.
    eng::Ref<eng::Image> bulletIcon;
};
