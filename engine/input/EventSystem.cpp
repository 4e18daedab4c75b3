/*
 * Turns pointer, text and key input into calls on handler interfaces that components implement. A
 * press asks the registered raycasters for hits; a hit fixes the press, click and drag targets for
 * the whole gesture, and a miss looks for a world collider instead. Moves, the per-frame call and
 * the release work from that stored press and send nothing without one. All of it shares one
 * static state, which Fresh() rebuilds once its sentinel object is gone. Handlers can destroy
 * objects or change registrations, so targets are kept as refs and fetched again between calls.
 */
#include "engine/input/EventSystem.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/physics/Physics2D.h"
#include "engine/render/Camera.h"

namespace eng {
namespace {

// Copied by value in RaycastAll; the shared lifeline lets Lapsed() be asked after the owner itself
// is gone, without touching the owner.
struct RaycasterEntry {
    int id;
    EventSystem::Raycaster fn;
    std::shared_ptr<Lifeline> owner;  // null: no owner
    bool Lapsed() const { return owner && !owner->alive; }
};

struct EventState {
    Ref<Object> sentinel;  // a template: Engine::Reset frees it, which tells us to start afresh
    std::vector<RaycasterEntry> raycasters;
    int nextId = 1;
    float threshold = 10;
    int worldMask = ~Layers::MaskOf(Layers::kIgnoreRaycast);
    bool held = false;
    bool uiPress = false;  // the press landed on the UI
    PointerEventData data;
    Ref<Object> worldPressed;
    Ref<Object> focused;
};

EventState& S() {
    static EventState s;
    return s;
}

// After Engine::Reset every registration and press is stale.
void Fresh() {
    EventState& s = S();
    if (s.sentinel) return;
    float threshold = s.threshold;
    int mask = s.worldMask;
    // Whole-state assignment drops raycasters, press and focus in one go; only the two settings
    // saved above are put back.
    s = EventState{};
    s.threshold = threshold;
    s.worldMask = mask;
    s.sentinel = Object::CreateTemplate("[EventSystem]");
}

Object* ParentOf(Object* o) {
    Transform* p = o->transform()->parent();
    return p ? p->gameObject() : nullptr;
}

template <class I>
bool HasHandler(const Object* o) {
    for (auto& c : o->components())
        if (c->isActiveAndEnabled() && dynamic_cast<I*>(c.get())) return true;
    return false;
}

// The first object at or above `o` with a live handler of kind I.
template <class I>
Object* FindHandlerUp(Object* o) {
    for (; o; o = ParentOf(o))
        if (!o->isDestroyed() && HasHandler<I>(o)) return o;
    return nullptr;
}

// Calls `f` on every live handler of kind I on `o`; handlers may destroy things as they go.
template <class I, class F>
void Send(Object* o, const char* what, F&& f) {
    if (!o || o->isDestroyed()) return;
    // Refs are collected first because a handler that adds or removes components would upset a
    // loop over components() itself.
    std::vector<Ref<Component>> comps;
    for (auto& c : o->components())
        if (dynamic_cast<I*>(c.get())) comps.emplace_back(c.get());
    for (auto& r : comps) {
        Component* c = r.get();
        // Checked right before each call, so a component that an earlier handler disabled or
        // destroyed is passed over.
        if (!c || !c->isActiveAndEnabled()) continue;
        I* h = dynamic_cast<I*>(c);
        Engine::Guard(c, what, [&] { f(h); });
    }
}

RaycastHit TopHit(Vec2 screen) {
    std::vector<RaycastHit> hits = EventSystem::RaycastAll(screen);
    return hits.empty() ? RaycastHit{} : hits.front();
}

// The world object a press at `world` goes to: nearest the camera, then nearest centre.
Object* PickWorld(Vec3 world) {
    std::vector<Collider2D*> cols = Physics2D::OverlapPoint(world.xy(), S().worldMask);
    struct Candidate {
        Collider2D* c;
        float z;
        float d;
    };
    std::vector<Candidate> cands;
    cands.reserve(cols.size());
    for (Collider2D* c : cols)
        cands.push_back({c, c->transform()->position().z, Vec2::Distance(c->bounds().center(), world.xy())});
    // For example, a collider at z -1 with its centre 3 units away beats one at z 0 only 1 unit
    // away; distance decides between equal z values only.
    std::stable_sort(cands.begin(), cands.end(), [](const Candidate& a, const Candidate& b) {
        if (a.z != b.z) return a.z < b.z;
        return a.d < b.d;
    });
    // A collider with no handler at or above it does not block: the next candidate gets its turn.
    for (const Candidate& k : cands)
        if (Object* o = FindHandlerUp<IWorldPointerHandler>(k.c->gameObject())) return o;
    return nullptr;
}

// The focused object while it lives and is active in the hierarchy.
Object* LiveFocus() {
    EventState& s = S();
    Object* o = s.focused.get();
    // Deactivation or destruction is noticed here, when the focus is next asked for, and clears it
    // without OnFocusLost.
    if (o && (o->isDestroyed() || !o->activeInHierarchy())) {
        s.focused.reset();
        o = nullptr;
    }
    return o;
}

ITextInputHandler* FocusHandlerOn(Object* o) {
    if (!o || o->isDestroyed()) return nullptr;
    for (auto& c : o->components())
        if (c->isActiveAndEnabled())
            if (auto* h = dynamic_cast<ITextInputHandler*>(c.get())) return h;
    return nullptr;
}

// The object a press on `hit` focuses: the first at or above it whose handler accepts the focus.
Object* FocusTargetUp(Object* hit) {
    // The first object with a live handler settles it: if that handler declines, the walk ends
    // with no target and a press then takes the current focus away.
    for (Object* o = hit; o; o = ParentOf(o))
        if (ITextInputHandler* h = FocusHandlerOn(o)) return h->AcceptsFocus() ? o : nullptr;
    return nullptr;
}

void MoveFocus(Object* to) {
    EventState& s = S();
    Object* from = LiveFocus();
    if (from == to) return;
    // Cleared before OnFocusLost, so code running in that callback already sees no focus.
    s.focused.reset();
    if (from) Send<ITextInputHandler>(from, "OnFocusLost", [](ITextInputHandler* h) { h->OnFocusLost(); });
    // A handler may move the focus itself as it loses it; the press still decides.
    if (to && !to->isDestroyed()) {
        s.focused = to;
        Send<ITextInputHandler>(to, "OnFocusGained", [](ITextInputHandler* h) { h->OnFocusGained(); });
    }
}

}  // namespace

// ---------------------------------------------------------------- registry
int EventSystem::AddRaycaster(Raycaster raycaster, const Tracked* owner) {
    // Ids count up from 1, so the 0 returned for an empty function stands for no registration.
    if (!raycaster) return 0;
    Fresh();
    EventState& s = S();
    int id = s.nextId++;
    s.raycasters.push_back({id, std::move(raycaster), owner ? owner->lifeline() : nullptr});
    return id;
}

void EventSystem::RemoveRaycaster(int id) {
    auto& v = S().raycasters;
    v.erase(std::remove_if(v.begin(), v.end(), [id](const RaycasterEntry& r) { return r.id == id; }),
            v.end());
}

std::vector<RaycastHit> EventSystem::RaycastAll(Vec2 screen) {
    Fresh();
    auto& v = S().raycasters;
    v.erase(std::remove_if(v.begin(), v.end(), [](const RaycasterEntry& r) { return r.Lapsed(); }), v.end());
    // A raycaster may register or drop others while it runs: call a copy.
    std::vector<RaycasterEntry> copy = v;
    std::vector<RaycastHit> all;
    int answered = 0;
    for (auto& r : copy) {
        // An earlier raycaster in this loop may have destroyed this one's owner since the sweep
        // above.
        if (r.Lapsed()) continue;
        std::vector<RaycastHit> hits;
        Engine::Guard(std::string("EventSystem"), "raycaster", [&] { hits = r.fn(screen); });
        size_t before = all.size();
        for (auto& h : hits)
            if (h.object && !h.object->isDestroyed()) all.push_back(h);
        if (all.size() > before) ++answered;
    }
    // Sorting waits until two raycasters have contributed live hits, so a lone one keeps its order
    // even if its keys disagree. When merged, sortOrder 1 with depth 2 goes ahead of sortOrder 0
    // with depth 5.
    if (answered > 1) {
        std::stable_sort(all.begin(), all.end(), [](const RaycastHit& a, const RaycastHit& b) {
            if (a.sortOrder != b.sortOrder) return a.sortOrder > b.sortOrder;
            return a.depth > b.depth;
        });
    }
    return all;
}

bool EventSystem::IsPointerOverGameObject() { return IsPointerOverGameObject(Input::mousePosition()); }

bool EventSystem::IsPointerOverGameObject(Vec2 screen) { return !RaycastAll(screen).empty(); }

float EventSystem::dragThreshold() { return S().threshold; }
// A threshold of 0 lets the first move of a UI press start the drag, since the distance test is
// >=.
void EventSystem::SetDragThreshold(float pixels) { S().threshold = pixels > 0 ? pixels : 0; }
int EventSystem::worldLayerMask() { return S().worldMask; }
void EventSystem::SetWorldLayerMask(int mask) { S().worldMask = mask; }

// The press getters test the sentinel instead of calling Fresh(), so after Engine::Reset they
// report no press without rebuilding anything.
bool EventSystem::isPointerHeld() { return S().sentinel && S().held; }
bool EventSystem::isDragging() { return S().sentinel && S().held && S().data.dragging; }
Object* EventSystem::pressedObject() {
    return S().sentinel && S().held ? S().data.pointerPress.get() : nullptr;
}
Object* EventSystem::worldPressedObject() {
    return S().sentinel && S().held ? S().worldPressed.get() : nullptr;
}

Object* EventSystem::focusedObject() { return S().sentinel ? LiveFocus() : nullptr; }

void EventSystem::SetFocusedObject(Object* o) {
    Fresh();
    Object* to = o && FocusHandlerOn(o) && FocusHandlerOn(o)->AcceptsFocus() ? o : nullptr;
    MoveFocus(to);
}

void EventSystem::DropFocus(const Object* o) {
    if (o && S().sentinel && S().focused.get() == o) S().focused.reset();
}

// ---------------------------------------------------------------- dispatch
namespace detail {

void EventSystemPointerDown(Vec2 screen) {
    Fresh();
    EventState& s = S();
    s.held = true;
    s.uiPress = false;
    s.worldPressed.reset();
    PointerEventData& d = s.data;
    d = PointerEventData{};
    d.position = screen;
    d.pressPosition = screen;
    d.pressTime = Time::realtimeSinceStartup();
    d.eligibleForClick = true;

    RaycastHit top = TopHit(screen);
    // The focus follows every press: to the text field pressed, or away.
    MoveFocus(FocusTargetUp(top.object.get()));
    if (Object* hit = top.object.get()) {
        s.uiPress = true;
        d.pointerPressRaycast = top;
        d.pointerCurrentRaycast = top;
        d.rawPointerPress = hit;
        // All three targets are looked up before any pointer handler runs, so a handler that
        // rearranges the hierarchy cannot change them.
        Object* down = FindHandlerUp<IPointerDownHandler>(hit);
        Object* click = FindHandlerUp<IPointerClickHandler>(hit);
        Object* drag = FindHandlerUp<IDragHandler>(hit);
        // With no pointer-down handler the click target stands in, so pressedObject() and
        // OnPointerUp still have an object to work with.
        d.pointerPress = down ? down : click;
        d.pointerClick = click;
        d.pointerDrag = drag;
        if (down)
            Send<IPointerDownHandler>(down, "OnPointerDown",
                                      [&](IPointerDownHandler* h) { h->OnPointerDown(d); });
        // Read back from the ref because OnPointerDown may have destroyed the drag target.
        if (Object* dr = d.pointerDrag.get())
            Send<IInitializePotentialDragHandler>(
                dr, "OnInitializePotentialDrag",
                [&](IInitializePotentialDragHandler* h) { h->OnInitializePotentialDrag(d); });
        return;
    }
    Vec3 world = Camera::MainScreenToWorld(screen);
    if (Object* o = PickWorld(world)) {
        s.worldPressed = o;
        Send<IWorldPointerHandler>(o, "OnWorldPointerDown",
                                   [&](IWorldPointerHandler* h) { h->OnWorldPointerDown(world); });
    }
}

void EventSystemPointerMove(Vec2 screen) {
    Fresh();
    EventState& s = S();
    if (!s.held) return;
    PointerEventData& d = s.data;
    d.delta = screen - d.position;
    d.position = screen;
    // World presses get their drags from EventSystemFrame, so a move only updates the position and
    // delta for them.
    if (!s.uiPress) return;
    d.pointerCurrentRaycast = TopHit(screen);
    Object* drag = d.pointerDrag.get();
    if (!drag) return;
    // Measured from the press point, not from the last move: with a threshold of 10, a press at
    // (100, 100) moved to (105, 105) is 7.07 away and waits, while (106, 108) is exactly 10 away
    // and begins the drag.
    if (!d.dragging && (screen - d.pressPosition).Length() >= s.threshold) {
        d.dragging = true;
        d.eligibleForClick = false;
        Send<IBeginDragHandler>(drag, "OnBeginDrag", [&](IBeginDragHandler* h) { h->OnBeginDrag(d); });
    }
    if (d.dragging) {
        if (Object* dr = d.pointerDrag.get())
            Send<IDragHandler>(dr, "OnDrag", [&](IDragHandler* h) { h->OnDrag(d); });
    }
}

void EventSystemPointerUp(Vec2 screen) {
    Fresh();
    EventState& s = S();
    if (!s.held) return;
    // Cleared ahead of the callbacks, so isPointerHeld() is false and pressedObject() null while
    // release handlers run.
    s.held = false;
    PointerEventData& d = s.data;
    d.delta = screen - d.position;
    d.position = screen;
    if (s.uiPress) {
        d.pointerCurrentRaycast = TopHit(screen);
        if (Object* press = d.pointerPress.get())
            Send<IPointerUpHandler>(press, "OnPointerUp", [&](IPointerUpHandler* h) { h->OnPointerUp(d); });
        // Resolved again from what lies under the pointer now, so releasing over another child of
        // the same click target still clicks.
        Object* clickNow = FindHandlerUp<IPointerClickHandler>(d.pointerCurrentRaycast.object.get());
        if (d.eligibleForClick && clickNow && clickNow == d.pointerClick.get())
            Send<IPointerClickHandler>(clickNow, "OnPointerClick",
                                       [&](IPointerClickHandler* h) { h->OnPointerClick(d); });
        if (d.dragging) {
            if (Object* dr = d.pointerDrag.get())
                Send<IEndDragHandler>(dr, "OnEndDrag", [&](IEndDragHandler* h) { h->OnEndDrag(d); });
        }
        // Cleared after OnEndDrag, whose event data therefore still says dragging.
        d.dragging = false;
        s.uiPress = false;
        return;
    }
    if (Object* o = s.worldPressed.get()) {
        Vec3 world = Camera::MainScreenToWorld(screen);
        s.worldPressed.reset();
        Send<IWorldPointerHandler>(o, "OnWorldPointerUp",
                                   [&](IWorldPointerHandler* h) { h->OnWorldPointerUp(world); });
    }
}

void EventSystemFrame(bool pressedThisFrame, Vec2 pointer) {
    EventState& s = S();
    // The frame of the press is left out since OnWorldPointerDown already reported it; drags begin
    // with the next frame.
    if (!s.sentinel || !s.held || s.uiPress || pressedThisFrame) return;
    Object* o = s.worldPressed.get();
    if (!o) return;
    Vec3 world = Camera::MainScreenToWorld(pointer);
    Send<IWorldPointerHandler>(o, "OnWorldPointerDrag",
                               [&](IWorldPointerHandler* h) { h->OnWorldPointerDrag(world); });
}

void EventSystemText(const std::string& utf8) {
    Fresh();
    // Without a live focus the text is dropped, not kept for a later one.
    if (Object* o = LiveFocus())
        Send<ITextInputHandler>(o, "OnTextInput", [&](ITextInputHandler* h) { h->OnTextInput(utf8); });
}

void EventSystemKey(Key key) {
    Fresh();
    if (Object* o = LiveFocus())
        Send<ITextInputHandler>(o, "OnKeyInput", [&](ITextInputHandler* h) { h->OnKeyInput(key); });
}

}  // namespace detail
}  // namespace eng
