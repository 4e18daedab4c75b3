#pragma once
// The rating prompt, in its least form: a panel that opens and closes by its type. Whether the
// player already made a choice in it is stored; while it is, the prompt stays closed.
#include "framework/ui/PlaceholderDialog.h"

class PopupRateDialog : public StandInDialog<BaseUI> {
  public:
    static constexpr const char* ChoiceKey = "save_rate_chioce";
    // True once the player has made a choice in the prompt (encrypted store, false by default).
    static bool GetShowRateLater();
    static void SetShowRateLater(bool chosen);
};
