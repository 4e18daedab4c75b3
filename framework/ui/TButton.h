#pragma once
// The base of the on/off toggles of the settings dialog: a button that flips its state on a tap
// (with the toggle sound) and shows one of two pictures for it.
#include <memory>

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Ref.h"

namespace eng {
class Button;
class Sprite;
}  // namespace eng

class TButton : public eng::Component {
  public:
    bool isOn = false;
    // The pictures for the two states, shown by the image on this object.
    std::shared_ptr<eng::Sprite> on;
    std::shared_ptr<eng::Sprite> off;
    // Found on the same object when the toggle starts.
    eng::Ref<eng::Button> button;
    // A toggle given no pictures (the unit tests build such) tells its states apart by the
    // image's colour.
    eng::Color onColor{0.27f, 0.72f, 0.35f, 1};
    eng::Color offColor{0.62f, 0.64f, 0.68f, 1};

    bool IsOn() const { return isOn; }
    // Shows the new state without a sound.
    void SetIsOn(bool value) {
        isOn = value;
        UpdateButtons();
    }

    // Finds the button and binds its click to OnButtonClick.
    void Start() override;
    // The toggle sound, the state flipped and its picture shown.
    virtual void OnButtonClick();
    // The image shows `on` while on, else `off`.
    void UpdateButtons();
    void OnDestroy() override;

  private:
    int listener_ = 0;
};
