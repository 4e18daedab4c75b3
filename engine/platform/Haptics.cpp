/*
 * Passes each haptic request to the backend's function for it, or logs it when that function is
 * empty, so a backend may supply play without stopAll.
 */
#include "engine/platform/Haptics.h"

#include "engine/core/Log.h"

namespace eng {
namespace {
Haptics::Backend& Slot() {
    static Haptics::Backend b;
    return b;
}
const char* Name(HapticPreset p) {
    switch (p) {
        case HapticPreset::Light:
            return "light";
        case HapticPreset::Medium:
            return "medium";
        case HapticPreset::Heavy:
            return "heavy";
        case HapticPreset::Warning:
            return "warning";
    }
    // Reached only by a value outside the enumerators, which a cast can produce.
    return "?";
}
}  // namespace

void Haptics::Play(HapticPreset preset) {
    if (Slot().play)
        Slot().play(preset);
    else
        log::Info(std::string("[Haptics] ") + Name(preset));
}

void Haptics::StopAll() {
    if (Slot().stopAll)
        Slot().stopAll();
    else
        log::Info("[Haptics] stop");
}

void Haptics::SetBackend(Backend backend) { Slot() = std::move(backend); }
void Haptics::UseLogBackend() { Slot() = Backend{}; }

}  // namespace eng
