/*
 * Holds the drawing backend and builds each frame's draw list from the live scenes. BuildFrame
 * gathers drawables, world labels and world-space canvases as items with sort keys, sorts them and
 * lets each emit itself into the list; screen canvases and then overlays follow on top. The
 * backend, list, clear colour and overlays live in one shared state. The same list is refilled on
 * every build, so a caller that wants to compare frames must keep a copy.
 */
#include "engine/render/Render.h"

#include <algorithm>
#include <climits>
#include <typeinfo>

#include "engine/core/Object.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/View.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Text.h"

namespace eng {
namespace {
struct RenderState {
    // Never left null: SetBackend and TakeBackend install a null backend where there would be
    // none, and backend() dereferences it unchecked.
    std::unique_ptr<RenderBackend> backend = std::make_unique<NullRenderBackend>();
    DrawList frame;
    Color clear{0.09f, 0.2f, 0.33f, 1};
    std::vector<std::pair<int, std::function<void(DrawList&)>>> overlays;
    int nextOverlay = 1;
};
RenderState& R() {
    static RenderState r;
    return r;
}

// One entry in the world's drawing order. BuildFrame sets exactly one of drawable, canvas and
// text, and the drawing loop chooses by which is set. Items start zeroed, so keys that do not
// apply compare equal.
struct WorldItem {
    int layer, order;
    float y;
    long long serial;
    // Inside a sorting group: the member's own keys.
    int subLayer, subOrder;
    float subY;
    long long subSerial;
    // A world label draws right after its host drawable: the host's keys, then the label's serial.
    long long label;
    const Renderer2D* drawable;
    const Canvas* canvas;
    const Text* text;
    int clip;
};

// Orders items back to front. Members of a sorting group share the group's first four keys, so the
// sub keys only order them among themselves: in a group of order 5, a member of order 9 still
// draws below an ungrouped drawable of order 6 on the same layer.
bool WorldLess(const WorldItem& a, const WorldItem& b) {
    if (a.layer != b.layer) return a.layer < b.layer;
    if (a.order != b.order) return a.order < b.order;
    if (a.y != b.y) return a.y > b.y;  // higher y is further back
    if (a.serial != b.serial) return a.serial < b.serial;
    if (a.subLayer != b.subLayer) return a.subLayer < b.subLayer;
    if (a.subOrder != b.subOrder) return a.subOrder < b.subOrder;
    if (a.subY != b.subY) return a.subY > b.subY;
    if (a.subSerial != b.subSerial) return a.subSerial < b.subSerial;
    return a.label < b.label;
}

// The drawable a world label draws after: the nearest live one on its object or above it.
const Renderer2D* LabelHost(const Text* t) {
    for (Transform* tr = t->transform(); tr; tr = tr->parent())
        for (const auto& c : tr->gameObject()->components())
            if (auto* d = dynamic_cast<const Renderer2D*>(c.get()); d && d->isActiveAndEnabled()) return d;
    return nullptr;
}

// The live component of exactly class T on an object. Each drawable of every frame looks at all
// the objects above it: a type compare costs a fraction of a failing dynamic_cast.
template <class T>
const T* LiveOn(const Object* o) {
    // The exact type match is what makes the static_cast valid; a component of a class derived
    // from T is not found.
    for (const auto& c : o->components())
        if (typeid(*c) == typeid(T) && c->isActiveAndEnabled()) return static_cast<const T*>(c.get());
    return nullptr;
}

// The nearest sorting group and the sprite masks above a drawable.
void Ancestors(const Object* o, const SortingGroup*& group, std::vector<const SpriteMask*>* masks) {
    group = nullptr;
    for (Transform* t = o->transform(); t; t = t->parent()) {
        Object* a = t->gameObject();
        if (!group) group = LiveOn<SortingGroup>(a);
        if (masks)
            if (auto* m = LiveOn<SpriteMask>(a)) masks->push_back(m);
        // The nearest group is enough, but masks add up, so the walk goes on to the root when they
        // are wanted.
        if (group && !masks) break;
    }
}
}  // namespace

void Render::UseNullBackend() { R().backend = std::make_unique<NullRenderBackend>(); }
void Render::SetBackend(std::unique_ptr<RenderBackend> backend) {
    R().backend = backend ? std::move(backend) : std::make_unique<NullRenderBackend>();
}
std::unique_ptr<RenderBackend> Render::TakeBackend() {
    // Moving the backend out leaves the pointer empty, so a null backend must go in before
    // anything asks for it.
    std::unique_ptr<RenderBackend> b = std::move(R().backend);
    R().backend = std::make_unique<NullRenderBackend>();
    return b;
}
RenderBackend& Render::backend() { return *R().backend; }
bool Render::isNullBackend() { return dynamic_cast<NullRenderBackend*>(R().backend.get()) != nullptr; }
Color Render::clearColor() { return R().clear; }
int Render::AddOverlay(std::function<void(DrawList&)> draw) {
    // Ids count up and are not reused, so removing an overlay twice cannot hit a later one.
    const int id = R().nextOverlay++;
    R().overlays.emplace_back(id, std::move(draw));
    return id;
}
void Render::RemoveOverlay(int id) {
    auto& v = R().overlays;
    v.erase(std::remove_if(v.begin(), v.end(), [id](const auto& o) { return o.first == id; }), v.end());
}
void Render::SetClearColor(Color c) { R().clear = c; }
const DrawList& Render::lastFrame() { return R().frame; }

const DrawList& Render::BuildFrame() {
    RenderState& st = R();
    DrawList& list = st.frame;
    list.Clear();
    View view = View::Current(st.backend->outputWidth(), st.backend->outputHeight());
    list.width = static_cast<int>(view.width);
    list.height = static_cast<int>(view.height);
    list.clearColor = st.clear;

    Canvas::UpdateAll();

    // World drawables and world-space canvases, sorted together.
    std::vector<WorldItem> items;
    items.reserve(Renderer2D::Live().size() + 8);
    std::vector<const SpriteMask*> masks;
    auto keysOf = [&](const Renderer2D* d) {
        const SortingGroup* group = nullptr;
        // The vector is shared by all calls to save allocations; without clearing, a drawable
        // would inherit the previous one's masks.
        masks.clear();
        // With no live mask, or none above it, the drawable keeps clip -1 and is drawn unclipped.
        bool wantMask =
            d->maskInteraction() == SpriteMaskInteraction::VisibleInsideMask && SpriteMask::liveCount() > 0;
        if (SortingGroup::liveCount() > 0 || wantMask)
            Ancestors(d->gameObject(), group, wantMask ? &masks : nullptr);
        WorldItem it{};
        int own = SortingLayers::Order(d->sortingLayerName());
        float y = d->transform()->position().y;
        if (group) {
            it.layer = SortingLayers::Order(group->sortingLayerName());
            it.order = group->sortingOrder();
            it.y = group->transform()->position().y;
            // The same value for all members: their own serials here would split the group before
            // the sub keys are looked at.
            it.serial = 0;
            it.subLayer = own;
            it.subOrder = d->sortingOrder();
            it.subY = y;
            it.subSerial = d->enableSerial();
        } else {
            it.layer = own;
            it.order = d->sortingOrder();
            it.y = y;
            it.serial = d->enableSerial();
        }
        it.drawable = d;
        it.clip = -1;
        if (!masks.empty()) {
            // Starts practically unbounded and shrinks with each mask: masks spanning x 0..100 and
            // 50..200 leave 50..100.
            ClipRect c{-1e30f, -1e30f, 1e30f, 1e30f};
            for (const SpriteMask* m : masks) {
                Vec2 mn, mx;
                m->WorldRect(mn, mx);
                Vec2 a = view.WorldToScreen(mn), b = view.WorldToScreen(mx);
                // World y points up and screen y down, so the corners can swap order and are
                // sorted again.
                c = c.Intersect(
                    {std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)});
            }
            it.clip = list.AddClip(c);
        }
        return it;
    };
    for (const Renderer2D* d : Renderer2D::Live())
        if (d->isActiveAndEnabled()) items.push_back(keysOf(d));
    for (const Text* t : Text::LiveWorldLabels()) {
        if (!t->isActiveAndEnabled()) continue;
        WorldItem it{};
        if (const Renderer2D* host = LabelHost(t)) {
            it = keysOf(host);
            // The label borrows its host's keys and clip, but the drawing loop tests drawable
            // first and would draw the host again if it stayed set.
            it.drawable = nullptr;
        } else {
            it.layer = INT_MAX;  // no host: over the whole world
            it.clip = -1;
        }
        it.label = t->labelSerial();
        it.text = t;
        items.push_back(it);
    }
    std::vector<const Canvas*> screenCanvases;
    for (const Canvas* c : Canvas::DrawRoots()) {
        if (c->renderMode() == Canvas::RenderMode::WorldSpace) {
            WorldItem it{};
            it.layer = SortingLayers::Order(c->sortingLayerName());
            it.order = c->sortingOrder();
            it.y = c->transform()->position().y;
            it.serial = c->serial();
            it.canvas = c;
            it.clip = -1;
            items.push_back(it);
        } else {
            screenCanvases.push_back(c);
        }
    }
    std::sort(items.begin(), items.end(), WorldLess);
    for (const WorldItem& it : items) {
        if (it.drawable) {
            list.source = it.drawable->gameObject();
            it.drawable->Emit(list, view, it.clip);
        } else if (it.text) {
            list.source = it.text->gameObject();
            it.text->EmitWorldLabel(list, view, it.clip);
        } else {
            it.canvas->Emit(list, view);
        }
    }
    // Stable, so canvases that DrawsBefore ranks equal keep the order DrawRoots gave them.
    std::stable_sort(screenCanvases.begin(), screenCanvases.end(), Canvas::DrawsBefore);
    for (const Canvas* c : screenCanvases) c->Emit(list, view);
    // Overlays belong to no object, so what they add must not be credited to the last one drawn.
    list.source = nullptr;
    const auto overlays = st.overlays;  // an overlay may remove itself while drawing
    for (const auto& [id, draw] : overlays) draw(list);
    return list;
}

// Draws whether or not the picture changed, unlike FramePacer::Turn.
void Render::DrawFrame() {
    BuildFrame();
    R().backend->Render(R().frame);
}

}  // namespace eng
