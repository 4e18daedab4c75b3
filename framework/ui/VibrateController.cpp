/*
 * Passes haptic requests to the platform only while a stored switch is on. The switch is read
 * again on every request, so a change applies from the next one.
 */
#include "framework/ui/VibrateController.h"

#include "engine/platform/Haptics.h"
#include "engine/store/Prefs.h"

bool VibrateController::IsEnabled() { return eng::Stores::Secure().GetBool(EnabledKey, true); }

void VibrateController::SetEnabled(bool enabled) { eng::Stores::Secure().SetBool(EnabledKey, enabled); }

void VibrateController::LightImpact() {
    if (IsEnabled()) eng::Haptics::LightImpact();
}

void VibrateController::MediumImpact() {
    if (IsEnabled()) eng::Haptics::MediumImpact();
}

void VibrateController::heavyImpact() {
    if (IsEnabled()) eng::Haptics::HeavyImpact();
}

void VibrateController::Warning() {
    if (IsEnabled()) eng::Haptics::Warning();
}

// Not gated, so a running vibration can be stopped after switching off.
void VibrateController::stopAllVibration() { eng::Haptics::StopAll(); }
