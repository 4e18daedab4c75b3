/*
 * Keeps a list of enabled cameras, picks the main one from it, and converts points between screen,
 * viewport, reference pixels and world. The conversions chain through viewport space: Screen turns
 * pixels into 0..1 fractions, and two helper functions scale those by the view's half extents
 * around the eye. Instance methods use their own camera's eye and size, while the static Main
 * helpers take a view from the main camera or a default one. OnEnable and OnDisable maintain the
 * list, whose order decides which untagged camera wins.
 */
#include "engine/render/Camera.h"

#include <algorithm>
#include <vector>

#include "engine/input/Input.h"

namespace eng {
namespace {

// Enabled cameras in the order they were enabled.
std::vector<Ref<Camera>>& Cameras() {
    static std::vector<Ref<Camera>> v;
    return v;
}

// Drops references whose camera is gone. main() calls members on each entry without a null check,
// so it has to prune first.
void Prune() {
    auto& v = Cameras();
    v.erase(std::remove_if(v.begin(), v.end(), [](const Ref<Camera>& c) { return !c; }), v.end());
}

// The default view: a camera at the origin with the default size.
struct View {
    Vec3 eye{0, 0, -10};
    float size = Camera::kDefaultOrthographicSize;
};

float Aspect() { return static_cast<float>(Screen::width()) / static_cast<float>(Screen::height()); }

// With size 5, aspect 0.5625 and the eye at (0, 0, -10), viewport (1, 0.5, 10) gives (2.8125, 0,
// 0).
Vec3 ViewportToWorld(const View& v, Vec3 vp) {
    float halfH = v.size;
    float halfW = v.size * Aspect();
    return {v.eye.x + (vp.x - 0.5f) * 2 * halfW, v.eye.y + (vp.y - 0.5f) * 2 * halfH, v.eye.z + vp.z};
}

// Exact inverse of ViewportToWorld. It divides by the size, which SetOrthographicSize keeps at
// 1e-6 or more.
Vec3 WorldToViewport(const View& v, Vec3 w) {
    float halfH = v.size;
    float halfW = v.size * Aspect();
    return {(w.x - v.eye.x) / (2 * halfW) + 0.5f, (w.y - v.eye.y) / (2 * halfH) + 0.5f, w.z - v.eye.z};
}

View MainView() {
    View v;
    if (Camera* c = Camera::main()) {
        v.eye = c->transform()->position();
        v.size = c->orthographicSize();
    }
    return v;
}

}  // namespace

// The copy is not put in the camera list here; it joins when its own OnEnable runs.
Camera::Camera(const Camera& o)
    : Cloneable<Camera>(o),
      orthographicSize_(o.orthographicSize_),
      background_(o.background_),
      cullingMask_(o.cullingMask_) {}

Camera* Camera::main() {
    Prune();
    Camera* first = nullptr;
    for (auto& r : Cameras()) {
        Camera* c = r.get();
        if (!c->isActiveAndEnabled()) continue;
        if (c->CompareTag("MainCamera")) return c;
        if (!first) first = c;
    }
    return first;
}

// A camera that is switched off and on again goes to the end, behind the other untagged ones.
void Camera::OnEnable() {
    Prune();
    Cameras().emplace_back(this);
}

void Camera::OnDisable() {
    auto& v = Cameras();
    v.erase(
        std::remove_if(v.begin(), v.end(), [this](const Ref<Camera>& c) { return !c || c.get() == this; }),
        v.end());
}

float Camera::aspect() const { return Aspect(); }

Vec2 Camera::viewSize() const { return {2 * orthographicSize_ * Aspect(), 2 * orthographicSize_}; }

Vec3 Camera::Eye() const { return transform() ? transform()->position() : Vec3{0, 0, -10}; }

Vec3 Camera::ScreenToViewportPoint(Vec3 s) {
    Vec2 v = Screen::ToViewport(s.xy());
    return {v.x, v.y, s.z};
}

Vec3 Camera::ViewportToScreenPoint(Vec3 v) {
    Vec2 s = Screen::FromViewport(v.xy());
    return {s.x, s.y, v.z};
}

Vec3 Camera::ViewportToWorldPoint(Vec3 viewport) const {
    return ViewportToWorld({Eye(), orthographicSize_}, viewport);
}

Vec3 Camera::WorldToViewportPoint(Vec3 world) const {
    return WorldToViewport({Eye(), orthographicSize_}, world);
}

Vec3 Camera::ScreenToWorldPoint(Vec3 screen) const {
    return ViewportToWorldPoint(ScreenToViewportPoint(screen));
}

Vec3 Camera::WorldToScreenPoint(Vec3 world) const {
    return ViewportToScreenPoint(WorldToViewportPoint(world));
}

float Camera::worldUnitsPerPixel() const {
    return 2 * orthographicSize_ / static_cast<float>(Screen::height());
}

float Camera::worldUnitsPerReferencePixel() const {
    return 2 * orthographicSize_ / static_cast<float>(Screen::kReferenceHeight);
}

// Subtracting half the view from the eye gives the bottom-left corner. At size 5 and 9:16,
// reference (540, 960) adds (2.8125, 5) to that corner and lands on the eye.
Vec3 Camera::ReferenceToWorldPoint(Vec3 reference) const {
    float u = worldUnitsPerReferencePixel();
    Vec3 eye = Eye();
    Vec2 half = viewSize() * 0.5f;
    return {eye.x - half.x + reference.x * u, eye.y - half.y + reference.y * u, eye.z + reference.z};
}

Vec3 Camera::WorldToReferencePoint(Vec3 world) const {
    float u = worldUnitsPerReferencePixel();
    Vec3 eye = Eye();
    Vec2 half = viewSize() * 0.5f;
    return {(world.x - eye.x + half.x) / u, (world.y - eye.y + half.y) / u, world.z - eye.z};
}

Vec3 Camera::MainScreenToWorld(Vec2 screen) {
    View v = MainView();
    // The distance -eye.z cancels the eye's z, which puts the point on the plane z = 0.
    Vec3 w = ViewportToWorld(v, ScreenToViewportPoint(Vec3{screen.x, screen.y, -v.eye.z}));
    w.z = 0;
    return w;
}

Vec2 Camera::MainWorldToScreen(Vec3 world) {
    View v = MainView();
    return ViewportToScreenPoint(WorldToViewport(v, world)).xy();
}

}  // namespace eng
