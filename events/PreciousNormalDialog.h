#pragma once
// The dialog of the normal reward-pack chain: six slots of the shared chain dialog.
#include "events/PreciousDialog.h"

class PreciousNormalDialog : public PreciousDialog {
  public:
    static constexpr int kSlots = 6;
    void OnEnable() override;
    void OnDisable() override;
};
