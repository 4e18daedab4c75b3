#pragma once
// A push button: runs its onClick listeners when clicked while interactable. Clicks come from the
// event system (a press and release over the button without a drag) or from Click().
#include "engine/ui/Selectable.h"

namespace eng {

class Button : public Cloneable<Button, Selectable>, public IPointerClickHandler {
  public:
    Button() = default;
    Button(const Button& o);

    UIEvent<> onClick;

    void OnPointerClick(const PointerEventData& data) override;
    // Clicks it from code (a script or test); nothing happens when it is not interactable.
    // Returns whether the listeners ran.
    bool Click();
};

}  // namespace eng
