#pragma once
// Haptic presets, played only while vibration is switched on.
#include "framework/core/Singleton.h"

class VibrateController : public Singleton<VibrateController> {
  public:
    enum class Vibrate { Default = 0 };

    static constexpr const char* EnabledKey = "vibrate_enabled";

    // The stored switch (encrypted store), on when never set.
    static bool IsEnabled();
    static void SetEnabled(bool enabled);

    void LightImpact();
    void MediumImpact();
    void heavyImpact();
    void Warning();
    void stopAllVibration();
};
