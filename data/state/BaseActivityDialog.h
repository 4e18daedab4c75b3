#pragma once
// The base of the timed-event dialogs: shows the time left in the event's window and closes
// itself, with a toast, when the calendar ends the event while the dialog is open.
#include "framework/core/ActionEventDispatcher.h"
#include "framework/ui/BaseUI.h"
#include "framework/ui/UIBindings.h"

namespace eng {
class Text;
}

class BaseActivityDialog : public BaseUI {
  public:
    // Optional: the label of the time left.
    eng::Ref<eng::Text> endTimeText;

    // Wires the close button, the event's end and the countdown; the event dialog calls it when
    // it is enabled (after the base step).
    void EnableAct();
    // Undoes EnableAct; called when the dialog is disabled.
    void DisableAct();

    // ActivityEndCloseDialog: [activity]. The dialog's own event has ended.
    void OnActivityEnd(const ActionArgs& args);
    // The countdown listener: remaining seconds of the event's window.
    void UpdateEndTime(double remaining);

    // An event dialog that overrides these calls them first.
    void OnEnable() override;
    void OnDisable() override;

  private:
    UIBindings actBound_;
    // The name the countdown listener stands under (the type may change while shown).
    std::string countdownName_;
    bool countdownRegistered_ = false;
};
