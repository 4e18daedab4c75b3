#pragma once
// The four switches of the settings dialog. Each shows its stored switch when it starts and, on a
// tap, flips (with the toggle sound) and writes the new state through its manager.
#include "framework/ui/TButton.h"

class ButtonMusicToggle : public TButton {
  public:
    void Start() override;
    void OnButtonClick() override;
};

class ButtonSoundToggle : public TButton {
  public:
    void Start() override;
    void OnButtonClick() override;
};

class ButtonVibrateToggle : public TButton {
  public:
    void Start() override;
    void OnButtonClick() override;
};

// Switched on it asks for the permission to notify (the switch stays on even when the device
// refuses); switched off it cancels every scheduled notification.
class ButtonNotifyToggle : public TButton {
  public:
    void Start() override;
    void OnButtonClick() override;
};
