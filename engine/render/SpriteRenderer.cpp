/*
 * Keeps the table of sorting layers and the list of enabled drawables, and turns sprites into
 * textured quads. A drawable joins the list when enabled and leaves it when disabled or destroyed,
 * remembering its slot so that leaving needs no search. Emit takes a sprite's centred rectangle
 * through the object's transform and the view into output pixels, then appends it to the draw list
 * as two triangles.
 */
#include "engine/render/SpriteRenderer.h"

#include <algorithm>
#include <map>
#include <set>

#include "engine/core/Log.h"
#include "engine/render/RenderBackend.h"
#include "engine/render/Sprite.h"
#include "engine/render/View.h"

namespace eng {
namespace {
struct LayerTable {
    std::map<std::string, int> orders{{"Default", 0}};
    // Layer names already warned about, so each is logged once until Reset.
    std::set<std::string> warned;
};
// Never freed: drawables destroyed while the process exits still unlist themselves.
LayerTable& Layers() {
    static auto* t = new LayerTable();
    return *t;
}
std::vector<Renderer2D*>& LiveDrawables() {
    static auto* v = new std::vector<Renderer2D*>();
    return *v;
}
// Only grows. It gives each enabling its own number, which the list position cannot do because
// slots are reused.
long long g_serial = 0;
}  // namespace

// ---------------------------------------------------------------- SortingLayers
void SortingLayers::Register(const std::string& name, int order) { Layers().orders[name] = order; }
bool SortingLayers::Exists(const std::string& name) { return Layers().orders.count(name) > 0; }
int SortingLayers::Order(const std::string& name) {
    auto& t = Layers();
    auto it = t.orders.find(name);
    if (it != t.orders.end()) return it->second;
    if (t.warned.insert(name).second)
        log::Warning("[Render] unknown sorting layer " + name + "; drawn as Default");
    // This entry always exists: layers can be overwritten but not removed singly, and Reset puts
    // it back. The unknown name is not stored, so registering it later takes effect.
    return t.orders["Default"];
}
std::vector<std::string> SortingLayers::Names() {
    std::vector<std::pair<int, std::string>> v;
    for (auto& [n, o] : Layers().orders) v.emplace_back(o, n);
    // The map yields names alphabetically, and the stable sort keeps that order among layers of
    // equal rank.
    std::stable_sort(v.begin(), v.end(), [](auto& x, auto& y) { return x.first < y.first; });
    std::vector<std::string> out;
    for (auto& p : v) out.push_back(p.second);
    return out;
}
void SortingLayers::Reset() {
    Layers().orders = {{"Default", 0}};
    Layers().warned.clear();
}

// ---------------------------------------------------------------- Renderer2D
Renderer2D::Renderer2D(const Renderer2D& o)
    : Component(o),
      sortingLayer_(o.sortingLayer_),
      sortingOrder_(o.sortingOrder_),
      maskInteraction_(o.maskInteraction_) {}

Renderer2D::~Renderer2D() { Unlist(); }

void Renderer2D::OnEnable() {
    // Already listed; a second entry would outlive the first removal.
    if (liveSlot_ >= 0) return;
    auto& v = LiveDrawables();
    liveSlot_ = static_cast<int>(v.size());
    serial_ = ++g_serial;
    v.push_back(this);
}

void Renderer2D::OnDisable() { Unlist(); }

// Fills the gap with the last entry instead of shifting the rest: removing B from A, B, C, D
// leaves A, D, C. List order is therefore not the order of enabling, and code walking the list
// must not enable or disable drawables meanwhile.
void Renderer2D::Unlist() {
    if (liveSlot_ < 0) return;
    auto& v = LiveDrawables();
    Renderer2D* last = v.back();
    v[static_cast<size_t>(liveSlot_)] = last;
    last->liveSlot_ = liveSlot_;
    v.pop_back();
    // Must come last: when this drawable is itself the last entry, the lines above write its old
    // slot back.
    liveSlot_ = -1;
}

const std::vector<Renderer2D*>& Renderer2D::Live() { return LiveDrawables(); }

// ---------------------------------------------------------------- quads
void EmitQuad(DrawList& list, const Sprite* sprite, bool grey, int clip, const Vec2 corners[4], Color color,
              float u0, float v0, float u1, float v1) {
    uint32_t base = 0;
    list.BeginMesh(sprite, grey, clip, base);
    list.vertices.push_back({corners[0], {u0, v0}, color});
    list.vertices.push_back({corners[1], {u1, v0}, color});
    list.vertices.push_back({corners[2], {u1, v1}, color});
    list.vertices.push_back({corners[3], {u0, v1}, color});
    list.AddTriangle(base, 0, 1, 2);
    list.AddTriangle(base, 0, 2, 3);
}

// ---------------------------------------------------------------- SpriteRenderer
Vec2 SpriteRenderer::size() const {
    // One non-zero component is enough to override the sprite's own size, so (0, 5) stays zero
    // wide and Emit draws nothing.
    if (size_.x != 0 || size_.y != 0) return size_;
    return sprite_ ? sprite_->worldSize() : Vec2{0, 0};
}

void SpriteRenderer::WorldBounds(Vec2& min, Vec2& max) const {
    Affine m = Affine::Of(transform());
    Vec2 s = size() * 0.5f;
    min = max = m.Apply({-s.x, -s.y});
    // All four corners are needed because of rotation: a 2 by 2 sprite turned 45 degrees needs a
    // box about 2.83 wide.
    for (Vec2 p : {Vec2{s.x, -s.y}, Vec2{s.x, s.y}, Vec2{-s.x, s.y}}) {
        Vec2 q = m.Apply(p);
        min = {std::min(min.x, q.x), std::min(min.y, q.y)};
        max = {std::max(max.x, q.x), std::max(max.y, q.y)};
    }
}

void SpriteRenderer::Emit(DrawList& list, const View& view, int clip) const {
    if (!sprite_ || color_.a <= 0) return;
    Vec2 s = size() * 0.5f;
    if (s.x == 0 || s.y == 0) return;
    Affine m = Affine::Of(transform());
    // Local +y is the top of the image, so corner 0 is (-x, +y) and takes v 0 when not flipped.
    Vec2 corners[4] = {view.WorldToScreen(m.Apply({-s.x, s.y})), view.WorldToScreen(m.Apply({s.x, s.y})),
                       view.WorldToScreen(m.Apply({s.x, -s.y})), view.WorldToScreen(m.Apply({-s.x, -s.y}))};
    // Flipping swaps texture coordinates and leaves the corners alone, so the bounds do not
    // change.
    float u0 = flipX_ ? 1.f : 0.f, u1 = 1.f - u0;
    float v0 = flipY_ ? 1.f : 0.f, v1 = 1.f - v0;
    EmitQuad(list, sprite_.get(), false, clip, corners, color_, u0, v0, u1, v1);
}

// ---------------------------------------------------------------- SpriteMask
void SpriteMask::WorldRect(Vec2& min, Vec2& max) const {
    Vec2 s = size_;
    // With no size set, the mask takes that of the SpriteRenderer on the same object, or 1 by 1 if
    // there is none.
    if (s.x == 0 && s.y == 0) {
        const SpriteRenderer* sr = GetComponent<SpriteRenderer>();
        s = sr ? sr->size() : Vec2{1, 1};
    }
    s = s * 0.5f;
    Affine m = Affine::Of(transform());
    // The result is an axis-aligned box, so a rotated mask covers more than its own rectangle.
    min = max = m.Apply({-s.x, -s.y});
    for (Vec2 p : {Vec2{s.x, -s.y}, Vec2{s.x, s.y}, Vec2{-s.x, s.y}}) {
        Vec2 q = m.Apply(p);
        min = {std::min(min.x, q.x), std::min(min.y, q.y)};
        max = {std::max(max.x, q.x), std::max(max.y, q.y)};
    }
}

}  // namespace eng
