#pragma once
// The base of every dialog. A dialog is a panel of the main scene that the dialog registry
// (UIManager) shows by activating it and hides by deactivating it; the dialog's type is how the
// registry finds it. Its enable step wires its close buttons and reports it shown, its disable
// step undoes both, and the registry hands it its data through ShowDialog after activating it.
#include "data/config/GameData.h"
#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "framework/core/ActionEventDispatcher.h"
#include "framework/ui/UIBindings.h"

namespace eng {
class Button;
}

// The argument array a dialog is opened with: what each element holds is the opener's.
using DialogArgs = ActionArgs;

class BaseUI : public eng::Component {
  public:
    GameData::E_Activity dialogType = GameData::E_Activity::Default;
    // Required: the dialog's close button.
    eng::Ref<eng::Button> closeBtn;
    // Optional: a full-screen background that also closes the dialog.
    eng::Ref<eng::Button> bgCloseBtn;

    // Closes this dialog through the registry (by its type).
    virtual void CloseDialog();
    // Fills the dialog from its argument array after the registry activated it.
    virtual void ShowDialog(const DialogArgs& args);

    // The base steps every dialog runs first when it is shown and when it is hidden.
    void EnableUI();
    void DisableUI();

    // A dialog subclass that overrides these calls the base first.
    void OnEnable() override { EnableUI(); }
    void OnDisable() override { DisableUI(); }

  private:
    UIBindings closeBound_;
};
