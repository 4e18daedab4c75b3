/*
 * Lays out UI trees, draws them and answers what lies under a screen point. An enabled canvas
 * joins a live list and registers a raycaster; disabling undoes both. Refresh fits a screen-space
 * root to the camera view and then runs the layout, so it has to come before drawing or hit
 * testing for positions to be current. Emit and Raycast share one tree walk, Traverse and Visit,
 * so fading, gating, clipping and order agree between what is seen and what is hit. DrawRoots and
 * DrawOrder pick and sort the canvases that are handled as separate units.
 */
#include "engine/ui/Canvas.h"

#include <algorithm>
#include <cmath>

#include "engine/input/EventSystem.h"
#include "engine/render/RenderBackend.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/View.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Layout.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIKinds.h"

namespace eng {
namespace {
// Never freed: canvases destroyed while the process exits still unlist themselves.
std::vector<Canvas*>& LiveCanvases() {
    static auto* v = new std::vector<Canvas*>();
    return *v;
}
// Goes up at each enable and never down, so the serials taken from it order canvases by when they
// were last enabled.
long long g_canvasSerial = 0;

// What an object inherits from its ancestors. Visit takes it by value, so a change made for one
// object reaches its children but not its siblings.
struct NodeState {
    float alpha = 1;
    bool blocks = true;
    bool hasClip = false;
    ClipRect clip;
    int clipIndex = -1;
    Affine world;
};

// Alphas multiply down the tree: 0.5 under 0.5 gives 0.25. One blocking "no" above holds for the
// whole subtree. A group that ignores its parents replaces both values, so the same inner group
// would give 0.5. A disabled group changes nothing.
void ApplyGroup(const CanvasGroup* g, NodeState& st) {
    if (!g->enabled() || !g->IsAlive()) return;
    if (g->ignoreParentGroups()) {
        st.alpha = g->alpha();
        st.blocks = g->blocksRaycasts();
    } else {
        st.alpha *= g->alpha();
        st.blocks = st.blocks && g->blocksRaycasts();
    }
}

// Bounds of the four transformed corners, so a rotated rectangle yields its larger upright box.
// The huge inverted start values lose to the first corner. Without a RectTransform the result
// shrinks to the object's origin.
ClipRect ScreenRectOf(const Object* o, const View& view, const Affine& world) {
    const RectTransform* rt = RectOf(o);
    Rect r = rt ? rt->rect() : Rect{};
    ClipRect out{1e30f, 1e30f, -1e30f, -1e30f};
    for (Vec2 p : {r.min(), Vec2{r.xMax(), r.yMin()}, r.max(), Vec2{r.xMin(), r.yMax()}}) {
        Vec2 s = view.WorldToScreen(world.Apply(p));
        out.x0 = std::min(out.x0, s.x);
        out.y0 = std::min(out.y0, s.y);
        out.x1 = std::max(out.x1, s.x);
        out.y1 = std::max(out.y1, s.y);
    }
    return out;
}

// Walks a canvas's tree in drawing order, calling fn(graphic, state) for each live graphic.
template <class F>
void Visit(const Object* o, bool isRoot, NodeState st, const View& view, DrawList* list, F& fn) {
    if (!o->activeSelf() || o->isDestroyed()) return;
    // The root's full transform was already set by Traverse; applying its local part again would
    // count it twice.
    if (!isRoot) st.world = Affine::Local(o->transform()).Then(st.world);
    const auto& comps = o->components();
    // One look at the components for their roles; the transform (always first) plays none.
    unsigned kinds = 0;
    for (size_t i = 1; i < comps.size(); ++i) kinds |= UIKindOf(comps[i].get());
    if (kinds & (kUICanvas | kUICanvasGroup | kUIRectMask)) {
        for (size_t i = 1; i < comps.size(); ++i) {
            const Component* c = comps[i].get();
            unsigned k = UIKindOf(c);
            // A nested canvas that sorts on its own is drawn and hit through DrawRoots, so its
            // whole subtree is skipped here; otherwise it would appear twice. A disabled or
            // non-overriding one is walked as part of this canvas.
            if (!isRoot && (k & kUICanvas)) {
                auto* nested = static_cast<const Canvas*>(c);
                if (nested->enabled() && nested->overrideSorting()) return;
            }
            if (k & kUICanvasGroup) ApplyGroup(static_cast<const CanvasGroup*>(c), st);
        }
        for (size_t i = 1; i < comps.size(); ++i) {
            const Component* c = comps[i].get();
            // Runs before the graphics below, so a mask also clips graphics on its own object.
            // Nested masks intersect, and the first enabled mask on an object is the one used. Hit
            // tests pass no list and rely on st.clip instead of an index.
            if ((UIKindOf(c) & kUIRectMask) && c->enabled()) {
                ClipRect r = ScreenRectOf(o, view, st.world);
                st.clip = st.hasClip ? st.clip.Intersect(r) : r;
                st.hasClip = true;
                st.clipIndex = list ? list->AddClip(st.clip) : -1;
                break;
            }
        }
    }
    if (kinds & kUIGraphic) {
        for (size_t i = 1; i < comps.size(); ++i) {
            const Component* c = comps[i].get();
            if ((UIKindOf(c) & kUIGraphic) && c->isActiveAndEnabled()) fn(static_cast<const Graphic*>(c), st);
        }
    }
    // Children come after the object's own graphics and in sibling order, which puts later ones on
    // top.
    for (Transform* t : o->transform()->children()) Visit(t->gameObject(), false, st, view, list, fn);
}

template <class F>
void Traverse(const Canvas* canvas, const View& view, DrawList* list, F&& fn) {
    const Object* root = canvas->gameObject();
    NodeState st;
    // Groups above a nested canvas still apply to it.
    Transform* parent = root->transform()->parent();
    if (parent) {
        st.alpha = CanvasGroup::EffectiveAlpha(parent->gameObject());
        st.blocks = CanvasGroup::AllowsRaycasts(parent->gameObject());
    }
    st.world = Affine::Of(root->transform());
    Visit(root, true, st, view, list, fn);
}
}  // namespace

// ---------------------------------------------------------------- CanvasScaler
float CanvasScaler::ScaleFactor(float screenWidth, float screenHeight) const {
    if (reference_.x <= 0 || reference_.y <= 0 || screenWidth <= 0 || screenHeight <= 0) return 1;
    // Blending happens on logarithms, so doubling and halving cancel out. With reference 1080 x
    // 1920, a 2160 x 1920 screen and match 0.5, the logs are 1 and 0 and the result is 2^0.5,
    // about 1.41, not 1.5. The guard above keeps log2 away from zero and negative input.
    float lw = std::log2(screenWidth / reference_.x);
    float lh = std::log2(screenHeight / reference_.y);
    return std::exp2(Lerp(lw, lh, match_));
}

// ---------------------------------------------------------------- Canvas
Canvas::Canvas(const Canvas& o)
    : Cloneable<Canvas>(o),
      mode_(o.mode_),
      sortingOrder_(o.sortingOrder_),
      sortingLayer_(o.sortingLayer_),
      overrideSorting_(o.overrideSorting_) {}

Canvas::~Canvas() {
    // The raycaster lapses with this canvas (it is its owner); only the list needs telling.
    Unlist();
}

// Reached from both OnDisable and the destructor; listed_ makes the second call do nothing.
void Canvas::Unlist() {
    if (!listed_) return;
    auto& v = LiveCanvases();
    v.erase(std::remove(v.begin(), v.end(), this), v.end());
    listed_ = false;
}

void Canvas::OnEnable() {
    // The copy constructor leaves out listed_, serial_ and raycasterId_, so a copy starts unlisted
    // and gets its own entry, serial and raycaster here.
    if (!listed_) {
        LiveCanvases().push_back(this);
        listed_ = true;
        serial_ = ++g_canvasSerial;
    }
    // Each canvas answers the event system for its own tree; its hits carry the canvas's rank
    // among every canvas drawn (top is highest) and their depth inside it, so the event system's
    // merge gives the order in which things are drawn, reversed.
    if (raycasterId_ == 0) {
        raycasterId_ = EventSystem::AddRaycaster(
            [this](Vec2 screen) {
                std::vector<RaycastHit> out;
                // Same test as in DrawRoots. A plain nested canvas answers nothing, because its
                // graphics are already found by the walk of the canvas above it.
                if (!isActiveAndEnabled() || !(isRootCanvas() || overrideSorting())) return out;
                // Starts at the outermost canvas, since its placement and layout decide where this
                // one lies.
                rootCanvas()->Refresh();
                std::vector<const Canvas*> order = DrawOrder();
                int rank = 0;
                for (size_t i = 0; i < order.size(); ++i)
                    if (order[i] == this) rank = static_cast<int>(i);
                std::vector<UIHit> hits = Raycast(screen, View::Current());
                // Hits arrive top first, so three of them get depths 3, 2, 1.
                int depth = static_cast<int>(hits.size());
                for (const UIHit& h : hits) {
                    RaycastHit r;
                    r.object = h.object;
                    r.sortOrder = rank;
                    r.depth = depth--;
                    r.worldPosition = h.worldPosition;
                    out.push_back(r);
                }
                return out;
            },
            this);
    }
    Refresh();
}

void Canvas::OnDisable() {
    if (raycasterId_ != 0) EventSystem::RemoveRaycaster(raycasterId_);
    // Zero lets the next OnEnable register again.
    raycasterId_ = 0;
    Unlist();
}

void Canvas::LateUpdate() { Refresh(); }

bool Canvas::isRootCanvas() const {
    for (Transform* t = transform() ? transform()->parent() : nullptr; t; t = t->parent())
        if (auto* c = t->gameObject()->GetComponent<Canvas>(); c && c->enabled()) return false;
    return true;
}

// Keeps climbing after a match, so the outermost enabled canvas wins; with none above, it is this
// one.
Canvas* Canvas::rootCanvas() const {
    const Canvas* found = this;
    for (Transform* t = transform() ? transform()->parent() : nullptr; t; t = t->parent())
        if (auto* c = t->gameObject()->GetComponent<Canvas>(); c && c->enabled()) found = c;
    return const_cast<Canvas*>(found);
}

Vec2 Canvas::size() const {
    RectTransform* rt = RectOf(this);
    return rt ? rt->rect().size() : Vec2{0, 0};
}

float Canvas::worldUnitsPerPixel() const { return transform() ? transform()->lossyScale().y : 1; }

void Canvas::Refresh() {
    if (!gameObject() || !isActiveAndEnabled()) return;
    if (mode_ == RenderMode::ScreenSpace && isRootCanvas()) {
        View v = View::Current();
        const CanvasScaler* scaler = GetComponent<CanvasScaler>();
        scaleFactor_ = scaler ? scaler->ScaleFactor(v.width, v.height) : 1;
        Vec2 size{v.width / scaleFactor_, v.height / scaleFactor_};
        // World units per reference pixel. A 540 x 960 screen with reference 1080 x 1920 and match
        // 1 has scale factor 0.5 and size 1080 x 1920; with orthoSize 5, k is 10 / 1920, about
        // 0.0052.
        float k = 2 * v.orthoSize / size.y;
        if (RectTransform* rt = RectOf(this)) {
            rt->SetPivot({0.5f, 0.5f});
            rt->SetSizeWithCurrentAnchors(RectTransform::Axis::Horizontal, size.x);
            rt->SetSizeWithCurrentAnchors(RectTransform::Axis::Vertical, size.y);
        }
        Transform* t = transform();
        Vec3 parentScale = t->parent() ? t->parent()->lossyScale() : Vec3::One();
        // Dividing by the parent's scale makes the product come out as k: under a parent scaled by
        // 2 the local scale is k / 2. A zero parent scale falls back to k to avoid dividing by
        // zero.
        Vec3 scale{parentScale.x != 0 ? k / parentScale.x : k, parentScale.y != 0 ? k / parentScale.y : k, 1};
        if (t->localScale() != scale) t->SetLocalScale(scale);
        if (t->localEulerAngles() != Vec3{}) t->SetLocalEulerAngles({});
        Vec3 want{v.center.x, v.center.y, 0};
        // The transform is written only when it differs, here beyond a small tolerance, so a still
        // camera causes no writes each frame.
        if (Vec3::Distance(t->position(), want) > 1e-5f) t->SetPosition(want);
    }
    // World-space and nested canvases skip the placement above but still get their layout.
    RebuildLayout(transform());
}

void Canvas::UpdateAll() {
    // Works on a copy of the list, since a refresh that enabled, disabled or destroyed a canvas
    // would change the original mid-loop. The Refs are checked again before use for the same
    // reason.
    std::vector<Ref<Canvas>> canvases;
    for (Canvas* c : LiveCanvases()) canvases.emplace_back(c);
    for (auto& r : canvases)
        if (Canvas* c = r.get(); c && c->isRootCanvas()) c->Refresh();
}

std::vector<const Canvas*> Canvas::DrawRoots() {
    std::vector<const Canvas*> out;
    for (Canvas* c : LiveCanvases()) {
        if (!c->isActiveAndEnabled()) continue;
        if (c->isRootCanvas() || c->overrideSorting()) out.push_back(c);
    }
    return out;
}

// Layer decides first, then order, then the enable serial, so two listed canvases never tie.
bool Canvas::DrawsBefore(const Canvas* a, const Canvas* b) {
    int la = SortingLayers::Order(a->sortingLayer_), lb = SortingLayers::Order(b->sortingLayer_);
    if (la != lb) return la < lb;
    if (a->sortingOrder_ != b->sortingOrder_) return a->sortingOrder_ < b->sortingOrder_;
    return a->serial_ < b->serial_;
}

void Canvas::Emit(DrawList& list, const View& view) const {
    float ppu = view.pixelsPerUnit();
    Traverse(this, view, &list, [&](const Graphic* g, const NodeState& st) {
        UIEmitContext ctx;
        ctx.list = &list;
        ctx.view = view;
        ctx.toWorld = st.world;
        ctx.alpha = st.alpha;
        ctx.clip = st.clipIndex;
        // Length of the (a, b) pair times pixels per unit, so rotation alone does not change it: a
        // = 3, b = 4 and ppu 100 give 500.
        ctx.pixelsPerLocalUnit = std::sqrt(st.world.a * st.world.a + st.world.b * st.world.b) * ppu;
        list.source = g->gameObject();
        g->Emit(ctx);
    });
}

std::vector<UIHit> Canvas::Raycast(Vec2 screen, const View& view) const {
    std::vector<UIHit> hits;
    Vec2 world = view.ScreenToWorld(screen);
    Traverse(this, view, nullptr, [&](const Graphic* g, const NodeState& st) {
        if (!g->raycastTarget() || !st.blocks) return;
        // The clip is compared in screen pixels, while the rectangle test below runs in the
        // graphic's local space, which keeps it exact for rotated graphics. A transform that
        // cannot be inverted, such as one with zero scale, is never hit.
        if (st.hasClip && !st.clip.Contains(screen)) return;
        const RectTransform* rt = g->rectTransform();
        if (!rt) return;
        Affine inv;
        if (!st.world.Invert(inv)) return;
        if (!rt->rect().Contains(inv.Apply(world))) return;
        UIHit h;
        h.object = g->gameObject();
        h.graphic = const_cast<Graphic*>(g);
        h.canvas = this;
        h.worldPosition = {world.x, world.y, 0};
        hits.push_back(h);
    });
    // The walk goes bottom to top, so reversing puts the topmost first, and the loop below then
    // keeps that one for each object.
    std::reverse(hits.begin(), hits.end());
    // One hit per object, the topmost graphic of it.
    std::vector<UIHit> out;
    for (const UIHit& h : hits) {
        bool seen = false;
        for (const UIHit& o : out) seen = seen || o.object == h.object;
        if (!seen) out.push_back(h);
    }
    return out;
}

// The index in this list is the rank that the raycaster in OnEnable reports, so a change of order
// here changes which canvas gets the pointer.
std::vector<const Canvas*> Canvas::DrawOrder() {
    std::vector<const Canvas*> screenSpace, worldSpace;
    for (const Canvas* c : DrawRoots())
        (c->renderMode() == RenderMode::WorldSpace ? worldSpace : screenSpace).push_back(c);
    std::stable_sort(screenSpace.begin(), screenSpace.end(), DrawsBefore);
    std::stable_sort(worldSpace.begin(), worldSpace.end(), DrawsBefore);
    worldSpace.insert(worldSpace.end(), screenSpace.begin(), screenSpace.end());
    return worldSpace;
}

std::vector<UIHit> Canvas::RaycastAll(Vec2 screen) {
    // Layout has to be current before any rectangle is tested.
    UpdateAll();
    View view = View::Current();
    std::vector<const Canvas*> order = DrawOrder();
    std::vector<UIHit> out;
    // Walks the draw order backwards and appends, so the result stays top first across canvases.
    for (auto it = order.rbegin(); it != order.rend(); ++it) {
        auto h = (*it)->Raycast(screen, view);
        out.insert(out.end(), h.begin(), h.end());
    }
    return out;
}

void Canvas::ScreenRect(const Object* o, const View& view, float& x0, float& y0, float& x1, float& y1) {
    // Uses the object's full transform and ignores masks above it, so the bounds may reach past
    // the visible part.
    ClipRect r = ScreenRectOf(o, view, Affine::Of(o->transform()));
    x0 = r.x0;
    y0 = r.y0;
    x1 = r.x1;
    y1 = r.y1;
}

}  // namespace eng
