#pragma once
// The base of controls the player presses (Button, Toggle, Slider): interactable, a target
// graphic that shows the state (tinted by a colour per state, or greyed), and the pressed state.
// A control is interactable when its flag is set, the component is enabled on an active object,
// and no CanvasGroup above it says otherwise.
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/input/EventSystem.h"
#include "engine/ui/UIEvent.h"

namespace eng {

class Graphic;

struct ColorBlock {
    Color normal = Color::White();
    Color pressed{0.78f, 0.78f, 0.78f, 1};
    Color disabled{0.78f, 0.78f, 0.78f, 0.5f};
};

class Selectable : public Component, public IPointerDownHandler, public IPointerUpHandler {
  public:
    enum class Transition { None, ColorTint, Grey };

    Selectable() = default;
    Selectable(const Selectable& o);

    bool interactable() const { return interactable_; }
    void SetInteractable(bool v);
    // Interactable, enabled, active, and allowed by the canvas groups above.
    bool IsInteractable() const;
    Graphic* targetGraphic() const { return target_.get(); }
    void SetTargetGraphic(Graphic* g);
    Transition transition() const { return transition_; }
    void SetTransition(Transition t);
    ColorBlock colors;
    bool isPressed() const { return pressed_; }

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override;
    void OnPointerDown(const PointerEventData& data) override;
    void OnPointerUp(const PointerEventData& data) override;

    // Shows the current state on the target graphic.
    void UpdateVisual();

  private:
    bool interactable_ = true;
    Ref<Graphic> target_;
    Transition transition_ = Transition::ColorTint;
    bool pressed_ = false;
    bool greyedByMe_ = false;
};

}  // namespace eng
