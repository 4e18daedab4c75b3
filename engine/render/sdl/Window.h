#pragma once
// The game's window and offscreen frames through SDL2. No SDL types appear here, so the program's
// main needs only this header.
#include <functional>
#include <memory>
#include <string>

namespace eng {
class RenderBackend;
}

namespace eng::sdl {

// Which renderer draws the window. Auto takes the accelerated one where it is real (a GPU) and
// SDL's software renderer otherwise: an accelerated renderer emulated on the CPU (Mesa's
// llvmpipe) costs several cores for what the software renderer draws on one.
enum class RendererChoice { Auto, Software, Accelerated };

// What a window run did, for measurements.
struct WindowStats {
    long long turns = 0;        // engine steps
    long long framesDrawn = 0;  // frames drawn and presented
};

struct WindowOptions {
    std::string title = "Harbour";
    int width = 540;  // window size in screen points; the game area is letterboxed to 9:16
    int height = 960;
    int maxFps = 60;
    // Stop after this many frames (0: run until quit).
    long long maxFrames = 0;
    bool audio = true;  // install the SDL_mixer backend
    RendererChoice renderer = RendererChoice::Auto;
    // With the software renderer, draw again and hand over only the rectangles that changed since
    // the last frame (false: every drawn frame whole, for measuring the difference).
    bool redrawChanged = true;
    // Called once per frame before the engine steps (scripts, the lead's hooks).
    std::function<void()> onFrame;
    // Kept up to date after every step (may be null).
    WindowStats* stats = nullptr;
};

// Opens the window and runs the game until it quits: SDL mouse and touch events go to
// eng::Input as the primary pointer (mouse and finger alike), Escape and the Android back key to
// the back key, minimise and restore to Engine::SetPaused, focus to Engine::SetFocus, closing the
// window to Engine::Quit. Each frame steps the engine with the real time since the last one and
// draws when the picture changed (FramePacer). Frames are capped at maxFps; while the picture is
// still and no input comes, the loop sleeps on the event queue until the next routine wake-up,
// timed call or second of the wall clock. maxFrames counts steps. Returns 0, or 1 when the window
// could not be made.
int RunWindow(const WindowOptions& options);

// Draws the current frame offscreen at width x height and writes it as PNG; false on failure.
// The screen size seen by the UI is width x height while it draws.
bool RenderOffscreen(int width, int height, const std::string& pngPath);

// An offscreen drawing backend (software renderer into a surface; no display needed), for tests
// and benchmarks; install it with Render::SetBackend. Null when SDL fails.
std::unique_ptr<RenderBackend> CreateOffscreenBackend(int width, int height);
// Writes what an offscreen backend last drew as PNG.
bool SaveOffscreenPNG(const RenderBackend& backend, const std::string& pngPath);
// Reads a pixel of what an offscreen backend last drew (r, g, b, a 0..255); false outside.
bool ReadOffscreenPixel(const RenderBackend& backend, int x, int y, unsigned char rgba[4]);

}  // namespace eng::sdl
