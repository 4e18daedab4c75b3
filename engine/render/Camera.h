#pragma once
// The orthographic camera: what part of the world the game view shows, and conversions between
// screen, viewport, UI reference pixels and world.
//
// The camera sits at its transform's position and looks along +z; its rotation is not used (the
// game is 2D). orthographicSize is half the view height in world units (default 5), so the view
// is 2 * size high and 2 * size * aspect wide, aspect = Screen::width() / Screen::height().
//
// Screen points are pixels of the game view, top-left origin, y down (as Input reports them); a
// screen point's z is a distance in front of the camera: ScreenToWorldPoint({x, y, d}) lies on the
// plane z = camera z + d, and WorldToScreenPoint returns that distance as z.
// Viewport points are 0..1 over the view, bottom-left origin, y up.
//
// UI mapping. The UI is laid out in reference pixels (Screen::kReferenceWidth x kReferenceHeight,
// 1080 x 1920, portrait) matched on height: the view's height is 1920 reference pixels, so one
// reference pixel is worldUnitsPerReferencePixel() = 2 * size / 1920 world units (with size 5:
// 1/192), and the view is 1920 * aspect reference pixels wide (1080 at 9:16). Reference points
// here are measured from the view's bottom-left corner, y up; ReferenceToWorldPoint places such a
// point in the world, so a screen-space canvas that covers the view puts its objects at
// meaningful world positions (an icon can fly from a ship to a counter).
//
// Camera::main() is the first enabled camera on an active object tagged "MainCamera", else the
// first enabled one, else null; the static Main* helpers fall back to a default view (at the
// origin, size 5) when there is no camera at all.
#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace eng {

class Camera : public Cloneable<Camera> {
  public:
    static constexpr float kDefaultOrthographicSize = 5;

    Camera() = default;
    Camera(const Camera& o);

    static Camera* main();

    float orthographicSize() const { return orthographicSize_; }
    void SetOrthographicSize(float size) { orthographicSize_ = size > 1e-6f ? size : 1e-6f; }
    bool orthographic() const { return true; }
    float aspect() const;
    // The visible world width and height.
    Vec2 viewSize() const;
    Color backgroundColor() const { return background_; }
    void SetBackgroundColor(Color c) { background_ = c; }
    // Layers this camera draws (a bit per layer); for the renderer.
    int cullingMask() const { return cullingMask_; }
    void SetCullingMask(int mask) { cullingMask_ = mask; }

    Vec3 ScreenToWorldPoint(Vec3 screen) const;
    Vec3 WorldToScreenPoint(Vec3 world) const;
    Vec3 ViewportToWorldPoint(Vec3 viewport) const;
    Vec3 WorldToViewportPoint(Vec3 world) const;
    static Vec3 ScreenToViewportPoint(Vec3 screen);
    static Vec3 ViewportToScreenPoint(Vec3 viewport);

    float worldUnitsPerPixel() const;           // per screen pixel
    float worldUnitsPerReferencePixel() const;  // per UI reference pixel
    // Reference pixels from the view's bottom-left corner <-> world (z as for screen points).
    Vec3 ReferenceToWorldPoint(Vec3 reference) const;
    Vec3 WorldToReferencePoint(Vec3 world) const;

    // Through the main camera (or the default view), onto the plane z = 0.
    static Vec3 MainScreenToWorld(Vec2 screen);
    static Vec2 MainWorldToScreen(Vec3 world);

    void OnEnable() override;
    void OnDisable() override;

  private:
    Vec3 Eye() const;

    float orthographicSize_ = kDefaultOrthographicSize;
    Color background_{0.1f, 0.2f, 0.35f, 1};
    int cullingMask_ = -1;
};

}  // namespace eng
