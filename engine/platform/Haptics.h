#pragma once
// Haptic feedback presets. On a device a backend plays them; on the desktop (no backend) each is
// logged: "[Haptics] light", "[Haptics] medium", "[Haptics] heavy", "[Haptics] warning",
// "[Haptics] stop".
#include <functional>

namespace eng {

enum class HapticPreset { Light, Medium, Heavy, Warning };

class Haptics {
  public:
    static void LightImpact() { Play(HapticPreset::Light); }
    static void MediumImpact() { Play(HapticPreset::Medium); }
    static void HeavyImpact() { Play(HapticPreset::Heavy); }
    static void Warning() { Play(HapticPreset::Warning); }
    static void Play(HapticPreset preset);
    static void StopAll();

    // A device's implementation: play a preset, or stop all when given no preset.
    struct Backend {
        std::function<void(HapticPreset)> play;
        std::function<void()> stopAll;
    };
    static void SetBackend(Backend backend);
    static void UseLogBackend();
};

}  // namespace eng
