/*
 * Ties a timed-event dialog to the calendar while the dialog is enabled. Enabling wires the close
 * button, the end action and a countdown listener; disabling takes them away again. In between,
 * the calendar's rounds drive the label, and its end action closes the dialog.
 */
#include "data/state/BaseActivityDialog.h"

#include "data/state/ActivityManager.h"
#include "data/state/StateKeys.h"
#include "data/state/StateOutlets.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "framework/util/Localization.h"

namespace {

using ID = ActionEnums::ActionID;

constexpr const char* kEventEndedKey = LocKey("The event has ended!");

}  // namespace

void BaseActivityDialog::OnEnable() {
    BaseUI::OnEnable();
    EnableAct();
}

void BaseActivityDialog::OnDisable() {
    BaseUI::OnDisable();
    DisableAct();
}

void BaseActivityDialog::EnableAct() {
    // The base step has wired the same button: whichever runs first closes, the other finds the
    // dialog already hidden.
    actBound_.Click(closeBtn, [this] {
        if (isActiveAndEnabled()) CloseDialog();
    });
    actBound_.Listen(this, ID::ActivityEndCloseDialog, &BaseActivityDialog::OnActivityEnd);
    if (ActivityManager* calendar = ActivityManager::Instance()) {
        // The removal has to use this stored name: one worked out afresh from a changed dialogType
        // would miss the entry and leave the listener in the calendar's pool.
        countdownName_ = statekeys::ActivityKeyName(dialogType);
        calendar->RegisterTimeUpdate(countdownName_,
                                     ActivityTimeHandler::Of(this, &BaseActivityDialog::UpdateEndTime));
        countdownRegistered_ = true;
    }
}

void BaseActivityDialog::DisableAct() {
    actBound_.Clear();
    // With no calendar at enable time nothing was registered. The calendar may also be gone by
    // now, so it is looked up again.
    if (countdownRegistered_) {
        if (ActivityManager* calendar = ActivityManager::Instance())
            calendar->UnRegisterTimeUpdate(countdownName_,
                                           ActivityTimeHandler::Of(this, &BaseActivityDialog::UpdateEndTime));
        countdownRegistered_ = false;
    }
}

void BaseActivityDialog::OnActivityEnd(const ActionArgs& args) {
    // The action is posted for whichever event ended, so a dialog of another event stays open.
    if (!args.Is<GameData::E_Activity>(0) || args.Get<GameData::E_Activity>(0) != dialogType) return;
    CloseDialog();
    StateOutlets::Toast(kEventEndedKey);
}

void BaseActivityDialog::UpdateEndTime(double remaining) {
    if (eng::Text* label = endTimeText.get()) label->SetText(ActivityManager::CountdownText(remaining));
}
