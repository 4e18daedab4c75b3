#pragma once
// The dialog of the advanced (deluxe) reward-pack chain: six slots of the shared chain dialog.
#include "events/PreciousDialog.h"

class PreciousAdvanceDialog : public PreciousDialog {
  public:
    static constexpr int kSlots = 6;
    void OnEnable() override;
    void OnDisable() override;
};
