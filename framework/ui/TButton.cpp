/*
 * Ties a toggle to the button on its own object: a tap plays the toggle sound, flips the state and
 * repaints the image, and the listener taken in Start is dropped in OnDestroy.
 */
#include "framework/ui/TButton.h"

#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "framework/ui/SoundController.h"

void TButton::Start() {
    button = eng::Ref<eng::Button>(GetComponent<eng::Button>());
    if (eng::Button* b = button.get()) listener_ = b->onClick.AddListener([this] { OnButtonClick(); });
}

void TButton::OnButtonClick() {
    if (SoundController* sound = SoundController::Instance())
        sound->Play(SoundController::E_Sound::ToggleClick, 1);
    isOn = !isOn;
    UpdateButtons();
}

void TButton::UpdateButtons() {
    eng::Image* image = GetComponent<eng::Image>();
    if (!image) return;
    image->SetSprite(isOn ? on : off);
    // One picture is enough to leave the colour untouched.
    if (!on && !off) image->SetColor(isOn ? onColor : offColor);
}

void TButton::OnDestroy() {
    if (eng::Button* b = button.get()) b->onClick.RemoveListener(listener_);
}
