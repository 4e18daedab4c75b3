#pragma once
// Canvases: the roots of UI trees.
//
// A screen-space canvas covers the main camera's view: it places itself at the camera's centre
// and scales reference pixels to world units, so that the canvas's height in reference pixels
// spans 2 x orthographic size world units (1920 px = 10 units with the default camera). Every
// UI object's transform()->position() is therefore a world position, and UI objects can be sent
// to (or from) the world positions of scene objects. The reference size comes from a
// CanvasScaler on the canvas (1080 x 1920 by default, matching width, height or a blend); without
// one, a reference pixel is a screen pixel.
// A world-space canvas is placed and scaled by its own transform and sorts among world sprites
// by its sorting layer and order. Screen-space canvases draw after the world, by sorting layer
// and order, later-enabled ones on top of equal ones. A nested canvas with overrideSorting draws
// (and is hit-tested) as a unit of its own at its order.
//
// Inside a canvas, graphics draw in hierarchy order (later siblings on top); CanvasGroups fade
// and gate subtrees; a RectMask2D clips its subtree to its rectangle.
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace eng {

class DrawList;
class Graphic;
struct View;

class CanvasScaler : public Cloneable<CanvasScaler> {
  public:
    Vec2 referenceResolution() const { return reference_; }
    void SetReferenceResolution(Vec2 r) { reference_ = r; }
    // 0 matches the width, 1 the height (the default, as the camera maps reference pixels),
    // between blends them (logarithmically).
    float matchWidthOrHeight() const { return match_; }
    void SetMatchWidthOrHeight(float m) { match_ = Clamp01(m); }
    // Screen pixels per reference pixel for a screen of this size.
    float ScaleFactor(float screenWidth, float screenHeight) const;

  private:
    Vec2 reference_{1080, 1920};
    float match_ = 1;
};

// Clips the graphics below it (drawing and hits) to its rectangle.
class RectMask2D : public Cloneable<RectMask2D> {};

struct UIHit {
    Object* object = nullptr;
    Graphic* graphic = nullptr;
    const class Canvas* canvas = nullptr;
    Vec3 worldPosition;
};

class Canvas : public Cloneable<Canvas> {
  public:
    enum class RenderMode { ScreenSpace, WorldSpace };

    Canvas() = default;
    Canvas(const Canvas& o);
    ~Canvas() override;

    RenderMode renderMode() const { return mode_; }
    void SetRenderMode(RenderMode m) { mode_ = m; }
    int sortingOrder() const { return sortingOrder_; }
    void SetSortingOrder(int o) { sortingOrder_ = o; }
    const std::string& sortingLayerName() const { return sortingLayer_; }
    void SetSortingLayerName(const std::string& n) { sortingLayer_ = n; }
    // For a nested canvas: sort on its own instead of inside its parent canvas.
    bool overrideSorting() const { return overrideSorting_; }
    void SetOverrideSorting(bool v) { overrideSorting_ = v; }

    bool isRootCanvas() const;
    Canvas* rootCanvas() const;
    // Size in reference pixels (the RectTransform's rectangle).
    Vec2 size() const;
    // Screen pixels per reference pixel (screen space).
    float scaleFactor() const { return scaleFactor_; }
    // World units per reference pixel.
    float worldUnitsPerPixel() const;

    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override;

    // Places a screen-space canvas over the camera's view and runs the layout of its tree.
    void Refresh();
    // Refreshes every live canvas (the frame does it before drawing and before hit tests).
    static void UpdateAll();
    static void ForceUpdateCanvases() { UpdateAll(); }

    // Live canvases drawn as units of their own, in enable order.
    static std::vector<const Canvas*> DrawRoots();
    static bool DrawsBefore(const Canvas* a, const Canvas* b);
    // Draw roots bottom first: world-space canvases, then screen-space ones (hit tests go in
    // reverse; world-space canvases sort among world sprites when drawn).
    static std::vector<const Canvas*> DrawOrder();
    long long serial() const { return serial_; }

    void Emit(DrawList& list, const View& view) const;
    // Graphics with raycastTarget under a screen point, top first.
    std::vector<UIHit> Raycast(Vec2 screen, const View& view) const;
    // Every canvas: screen-space canvases top first, then world-space ones.
    static std::vector<UIHit> RaycastAll(Vec2 screen);

    // Screen-space bounds of a RectTransform (output pixels).
    static void ScreenRect(const Object* o, const View& view, float& x0, float& y0, float& x1, float& y1);

  private:
    void Unlist();
    RenderMode mode_ = RenderMode::ScreenSpace;
    int sortingOrder_ = 0;
    std::string sortingLayer_ = "Default";
    bool overrideSorting_ = false;
    float scaleFactor_ = 1;
    long long serial_ = 0;
    bool listed_ = false;
    int raycasterId_ = 0;
};

}  // namespace eng
