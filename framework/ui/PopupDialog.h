#pragma once
// The yes/no pop-up: a message and the action that OK runs. It opens over whatever is shown (only
// through UIManager::ShowConfirmPopupDialog). OK takes the action, closes the pop-up and only then
// runs it, once; every other way of closing drops the action.
#include <functional>

#include "engine/core/Ref.h"
#include "framework/ui/BaseUI.h"
#include "framework/ui/UIBindings.h"

namespace eng {
class Button;
class Text;
}  // namespace eng

class PopupDialog : public BaseUI {
  public:
    using Action = std::function<void()>;

    eng::Ref<eng::Text> contentText;
    eng::Ref<eng::Button> okButton;
    eng::Ref<eng::Button> cancelButton;
    Action okAction;

    // args = [dialog type, message (a string, already localised), OK action (optional), notice only
    // (optional bool: OK alone, no Cancel)].
    void ShowDialog(const DialogArgs& args) override;

    void OnEnable() override;
    void OnDisable() override;

    void OnConfirm();
    void OnCancel();

  private:
    UIBindings bound_;
};

// Builds the confirm pop-up, hidden, under the dialog layer.
PopupDialog* BuildPopupDialog(eng::Object* layer);
