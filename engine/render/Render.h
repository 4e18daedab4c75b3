#pragma once
// The drawing front: which backend draws, and the building of a frame from the live scenes.
//
// A frame draws world drawables (sprites, particles) and world-space canvases sorted by sorting
// layer, order, then position (higher y behind), then screen-space canvases by sorting layer and
// order. The null backend is installed until another is (tests and benchmarks use it).
#include <functional>
#include <memory>

#include "engine/core/Math.h"
#include "engine/render/RenderBackend.h"

namespace eng {

class Render {
  public:
    static void UseNullBackend();
    static void SetBackend(std::unique_ptr<RenderBackend> backend);
    // Takes the current backend out (null installed in its place).
    static std::unique_ptr<RenderBackend> TakeBackend();
    static RenderBackend& backend();
    static bool isNullBackend();

    // Builds the frame from the live scenes and hands it to the backend.
    static void DrawFrame();
    // Builds the frame without drawing it (tests look at what would be drawn).
    static const DrawList& BuildFrame();
    static const DrawList& lastFrame();

    // Drawn over everything else, in the order added: immediate-mode interfaces. Each is handed
    // the frame's list (output pixels) after the screen canvases.
    static int AddOverlay(std::function<void(DrawList&)> draw);
    static void RemoveOverlay(int id);

    static Color clearColor();
    static void SetClearColor(Color c);
};

}  // namespace eng
