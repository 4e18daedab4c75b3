#pragma once
// The dialog of the mystic store: the plain placeholder panel, opened and closed by its type; it keeps the
// arguments it was last shown with.
#include "framework/ui/PlaceholderDialog.h"

class MysticStoreDialog : public StandInDialog<BaseUI> {
  public:
    // Fly targets of mystic scores and octopus coins while the store is shown.
    eng::Ref<eng::Object> targetGo;
    eng::Ref<eng::Button> octopusCoinBtn;
};
