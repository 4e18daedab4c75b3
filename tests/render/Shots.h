#pragma once
// Frames of the running game drawn offscreen at the phone's size, as the player sees them. With
// HARBOUR_SCREENSHOT_DIR set the frames are kept there (docs/screenshots holds the committed ones);
// otherwise each goes to a folder of this program's own and is removed once checked, so programs
// running at the same time never touch each other's pictures.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "app/Driver.h"
#include "data/state/CurrencyManager.h"
#include "engine/render/sdl/Window.h"
#include "framework/ui/UIManager.h"
#include "framework/util/Localization.h"
#include "support/GameHarness.h"
#include "support/Screenshots.h"
#include "support/TempDir.h"

namespace shots {

constexpr int kW = 540, kH = 960;

// Where the frame `name` goes: the kept folder, or this program's temporary one (removed at exit).
inline std::string Path(const std::string& name) {
    if (screenshots::KeptDir()) return screenshots::Path("", name);
    static TempDir own;
    return own.File(name);
}

// Draws the current frame into `name` and checks it holds a picture (a blank frame is far smaller).
inline void Shot(const std::string& name) {
    const std::string path = Path(name);
    ASSERT_TRUE(eng::sdl::RenderOffscreen(kW, kH, path)) << path;
    EXPECT_GT(std::filesystem::file_size(path), 20000u) << path;
    if (!screenshots::KeptDir()) std::filesystem::remove(path);
}

// The offscreen video driver and the currency of a fresh play, then the game booted to the harbour
// in English with its interface up.
[[nodiscard]] inline bool Boot(GameHarness& game) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    CurrencyManager::ResetStaticsForPlayMode();
    if (!game.StartToHarbour()) return false;
    Localization::SetLanguage("en");
    return UIManager::Instance() != nullptr;
}

// The loading screen fades and the start-up prompts are closed; then `after` seconds more.
inline void Settle(double after = 0) {
    game::drive::Wait(2.5);
    UIManager::Instance()->CloseAllDialog();
    if (after > 0) game::drive::Wait(after);
}

}  // namespace shots
