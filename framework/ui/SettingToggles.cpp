/*
 * Connects four switches to the settings they control. Start copies the stored state into the
 * switch, and a click writes the switch's new state back. The notification switch goes through the
 * optional hooks in UIOutlets, each checked before it is called.
 */
#include "framework/ui/SettingToggles.h"

#include "framework/ui/MusicController.h"
#include "framework/ui/SoundController.h"
#include "framework/ui/UIOutlets.h"
#include "framework/ui/VibrateController.h"

void ButtonMusicToggle::Start() {
    TButton::Start();
    SetIsOn(MusicController::IsEnabled());
}

void ButtonMusicToggle::OnButtonClick() {
    // The base call must come first: it flips isOn, and the line below stores the flipped value.
    TButton::OnButtonClick();
    MusicController::SetEnabled(isOn, true);
}

void ButtonSoundToggle::Start() {
    TButton::Start();
    SetIsOn(SoundController::IsEnabled());
}

void ButtonSoundToggle::OnButtonClick() {
    TButton::OnButtonClick();
    SoundController::SetEnabled(isOn);
}

void ButtonVibrateToggle::Start() {
    TButton::Start();
    SetIsOn(VibrateController::IsEnabled());
}

void ButtonVibrateToggle::OnButtonClick() {
    TButton::OnButtonClick();
    VibrateController::SetEnabled(isOn);
}

void ButtonNotifyToggle::Start() {
    TButton::Start();
    // With no hook installed the switch shows off.
    SetIsOn(UIOutlets::NotifyEnabled && UIOutlets::NotifyEnabled());
}

void ButtonNotifyToggle::OnButtonClick() {
    TButton::OnButtonClick();
    if (UIOutlets::SetNotifyEnabled) UIOutlets::SetNotifyEnabled(isOn);
    if (isOn) {
        if (UIOutlets::RequestNotifyPermission) UIOutlets::RequestNotifyPermission();
    } else if (UIOutlets::CancelAllNotifications) {
        UIOutlets::CancelAllNotifications();
    }
}
