/*
 * Runs the life of objects and components: creation, waking, parenting, cloning and destruction.
 * Ownership is flat, each object being held by its scene's list or by the template store, while
 * the tree is made of raw pointers between transforms; the two have to be changed together.
 * Activity changes go through RefreshActivation, which wakes, enables or disables components and
 * keeps the live lists in step. Destroying is in two stages: objects are marked and queued at
 * once, then FlushDestroys runs OnDestroy and frees them. The lists and queues are process-wide
 * statics without locks.
 */
#include "engine/core/Object.h"

#include <cxxabi.h>

#include <algorithm>
#include <unordered_map>
#include <unordered_set>

#include "engine/core/Engine.h"
#include "engine/core/Internals.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"

namespace eng {

// ---------------------------------------------------------------- clone remapping
namespace detail {
namespace {
// Working data of one Instantiate call: `map` leads from each source object or component to its
// copy, and `refs` holds the address of each reference registered meanwhile, with the function
// that repairs it.
struct CloneContext {
    std::unordered_map<const Tracked*, Tracked*> map;
    std::unordered_map<void*, void (*)(void*)> refs;
};
// Null unless an Instantiate is building its copy. It points at a context on that call's stack.
CloneContext* g_clone = nullptr;
}  // namespace

void RegisterRefForRemap(void* ref, void (*fix)(void*)) {
    if (g_clone) g_clone->refs[ref] = fix;
}
void UnregisterRefForRemap(void* ref) {
    // A temporary reference that dies during the copying has to leave the table, or the repair
    // pass would write to a dead address.
    if (g_clone) g_clone->refs.erase(ref);
}
bool CloneInProgress() { return g_clone != nullptr; }
Tracked* RemapTracked(Tracked* old) {
    if (!g_clone) return nullptr;
    auto it = g_clone->map.find(old);
    // Null means that `old` lies outside the copied tree, so there is no counterpart to point to.
    return it == g_clone->map.end() ? nullptr : it->second;
}
}  // namespace detail

// ---------------------------------------------------------------- internals state
std::vector<Component*>& EngineInternals::LiveList(LiveKind kind) {
    static std::vector<Component*> v[4];
    return v[kind];
}
std::vector<Ref<Component>>& EngineInternals::StartQueue() {
    static std::vector<Ref<Component>> v;
    return v;
}
std::vector<Object*>& EngineInternals::PendingObjects() {
    static std::vector<Object*> v;
    return v;
}
std::vector<Component*>& EngineInternals::PendingComponents() {
    static std::vector<Component*> v;
    return v;
}
std::vector<std::unique_ptr<Object>>& EngineInternals::Templates() {
    static std::vector<std::unique_ptr<Object>> v;
    return v;
}
std::vector<std::unique_ptr<Scene>>& EngineInternals::DeadScenes() {
    static std::vector<std::unique_ptr<Scene>> v;
    return v;
}
Object*& EngineInternals::AwakeningObject() {
    // The object whose Awake is running from RefreshActivation; that method saves and restores it,
    // so nested wakes unwind properly.
    static Object* o = nullptr;
    return o;
}

namespace {
// The hook a list beyond the first calls, as the component's idle bit.
constexpr Component::Hook kListHook[4] = {Component::Hook{}, Component::kHookUpdate,
                                          Component::kHookLateUpdate, Component::kHookFixedUpdate};

// Whether a list has holes to close at the frame's end: most frames none went dead, and walking
// thousands of components only to find that out costs more than the frame's updates.
bool g_holes[4] = {};

// Empties the slot instead of erasing it, because a pass may be walking the list by index. The
// slot is cleared only if it still holds this component, and the index becomes -1 in either case.
void Unlist(Component* c, int& index, std::vector<Component*>& list, int kind) {
    if (index >= 0 && index < static_cast<int>(list.size()) && list[static_cast<size_t>(index)] == c) {
        list[static_cast<size_t>(index)] = nullptr;
        g_holes[kind] = true;
    }
    index = -1;
}
}  // namespace

void EngineInternals::SetLive(Component* c, bool live) {
    // Keeps a component from being entered twice.
    if (c->live_ == live) return;
    c->live_ = live;
    for (int k = kLiveAll; k <= kLiveFixedUpdate; ++k) {
        auto& list = LiveList(static_cast<LiveKind>(k));
        int& index = c->liveIndex_[k];
        if (!live) {
            Unlist(c, index, list, k);
        } else if (k == kLiveAll || !c->idle(kListHook[k])) {
            // Appending gives the enable order: a component disabled and enabled again goes to the
            // end. One whose hook is known to be idle is left off that hook's list but still
            // enters kLiveAll.
            index = static_cast<int>(list.size());
            list.push_back(c);
        }
    }
}

void EngineInternals::DropIdle(Component* c, LiveKind kind) {
    // Only this one list is touched; live_ stays set, and the component still gets its other
    // hooks.
    Unlist(c, c->liveIndex_[kind], LiveList(kind), kind);
}

void EngineInternals::CompactLiveList() {
    for (int k = kLiveAll; k <= kLiveFixedUpdate; ++k) {
        if (!g_holes[k]) continue;
        g_holes[k] = false;
        auto& list = LiveList(static_cast<LiveKind>(k));
        // `r` reads and `w` writes, and each survivor is told its new index. [A, null, B] becomes
        // [A, B], with B's index going from 2 to 1. A stale index would make Unlist miss the
        // component's slot later.
        size_t w = 0;
        for (size_t r = 0; r < list.size(); ++r) {
            if (!list[r]) continue;
            list[r]->liveIndex_[k] = static_cast<int>(w);
            list[w++] = list[r];
        }
        list.resize(w);
    }
}

namespace {

// A null scene, as templates have, counts as not live.
bool SceneIsLive(const Scene* s) { return s && s->isLoaded(); }

}  // namespace

void EngineInternals::Enable(Component* c) {
    if (c->destroyed_ || c->silenced_ || !c->enabled()) return;
    if (c->isActiveAndEnabled()) return;
    // Goes live before OnEnable, so the hook already finds the component active.
    EngineInternals::SetLive(c, true);
    Engine::Guard(c, "OnEnable", [c] { c->OnEnable(); });
    // OnEnable may have disabled the component again, so its state is read anew. The queue flag
    // prevents a second entry when it is toggled several times before Start.
    if (!c->started_ && !c->inStartQueue_ && c->isActiveAndEnabled()) {
        c->inStartQueue_ = true;
        EngineInternals::StartQueue().push_back(Ref<Component>(c));
    }
}

void EngineInternals::Disable(Component* c) {
    if (!c->isActiveAndEnabled()) return;
    // Taken off the lists before OnDisable, so the hook finds the component inactive. A silenced
    // component, whose object was destroyed during its Awake, gets no hook.
    EngineInternals::SetLive(c, false);
    if (!c->silenced_) Engine::Guard(c, "OnDisable", [c] { c->OnDisable(); });
}

// Walks the subtree from the top, so a parent's components wake before those of its children. It
// can be called again at any time: components already in the right state are passed over.
void EngineInternals::RefreshActivation(Object* o) {
    if (!o || o->destroyed_ || o->isTemplate_) return;
    bool active = o->activeInHierarchy();
    if (active) {
        // Components may be added while waking; walk by index.
        for (size_t i = 0; i < o->components_.size(); ++i) {
            Component* c = o->components_[i].get();
            // An earlier hook in this loop may have destroyed or deactivated the object; the
            // remaining components then stay asleep.
            if (o->destroyed_ || !o->activeInHierarchy()) break;
            if (c->destroyed_) continue;
            if (!c->awoken_) {
                // Set before the call, so a refresh triggered from inside Awake does not run Awake
                // a second time.
                c->awoken_ = true;
                Object* prev = AwakeningObject();
                AwakeningObject() = o;
                Engine::Guard(c, "Awake", [c] { c->Awake(); });
                AwakeningObject() = prev;
                if (o->destroyed_) {
                    // The component destroyed its own object while waking. Silencing it keeps
                    // OnDisable and OnDestroy from being called for a component that was never
                    // enabled.
                    c->silenced_ = true;
                    break;
                }
            }
            EngineInternals::Enable(c);
        }
    } else {
        for (auto& c : o->components_) {
            if (c->isActiveAndEnabled()) {
                EngineInternals::Disable(c.get());
                // Routines stop when the object goes inactive. Turning off a single component
                // through SetEnabled calls Disable alone and leaves them running.
                StopRoutinesOf(c.get());
            }
        }
    }
    if (o->destroyed_) return;
    // Iterates over a copy because hooks may add or move children. A child that was destroyed or
    // has gone to another parent is skipped by the test below.
    std::vector<Transform*> kids = o->transform_->children();
    for (Transform* t : kids) {
        if (o->destroyed_) break;
        if (t->IsAlive() && t->parent() == o->transform_) RefreshActivation(t->gameObject());
    }
}

void EngineInternals::RunStarts() {
    auto& q = StartQueue();
    // Starts may enable further components; run until the queue settles.
    for (int round = 0; round < 16 && !q.empty(); ++round) {
        std::vector<Ref<Component>> batch;
        // Swapping empties the queue first, so components enabled by a Start go into the next
        // round and do not disturb this loop.
        batch.swap(q);
        for (auto& r : batch) {
            Component* c = r.get();
            if (!c) continue;
            // Cleared before the test below, so a component found disabled here can be queued
            // again when it is next enabled.
            c->inStartQueue_ = false;
            if (c->started_ || !c->isActiveAndEnabled()) continue;
            c->started_ = true;
            Engine::Guard(c, "Start", [c] { c->Start(); });
        }
    }
}

// Marks everything below the object in one go and stops its routines and timed calls, but frees
// nothing. The child links inside the subtree stay intact because FlushDestroys needs them to
// collect it.
void EngineInternals::DestroySubtreeMark(Object* o) {
    o->destroyed_ = true;
    for (auto& c : o->components_) {
        if (!c->destroyed_) {
            c->destroyed_ = true;
            StopRoutinesOf(c.get());
            StopInvokesOf(c.get());
        }
    }
    for (Transform* t : o->transform_->children()) DestroySubtreeMark(t->gameObject());
    for (auto& c : o->components_) c->CutLifeline();
    o->CutLifeline();
}

// Searches the owning list one by one and removes the entry, handing the object to the caller.
// Null means that the list did not hold it.
std::unique_ptr<Object> EngineInternals::TakeOwnership(Object* o) {
    auto& vec = o->scene_ ? o->scene_->objects_ : Templates();
    for (auto it = vec.begin(); it != vec.end(); ++it) {
        if (it->get() == o) {
            std::unique_ptr<Object> p = std::move(*it);
            vec.erase(it);
            return p;
        }
    }
    return nullptr;
}

// Changes the owner, the scene pointer and the template flag of each object in the subtree, but no
// parent, child or root links: those are up to the caller. A null `to` turns the subtree into
// templates.
void EngineInternals::MoveSubtree(Object* o, Scene* to) {
    if (o->scene_ != to) {
        std::unique_ptr<Object> p = TakeOwnership(o);
        o->scene_ = to;
        o->isTemplate_ = (to == nullptr);
        if (p) (to ? to->objects_ : Templates()).push_back(std::move(p));
    }
    for (Transform* t : o->transform_->children()) MoveSubtree(t->gameObject(), to);
}

namespace {
void CollectSubtree(Object* o, std::vector<Object*>& out) {
    out.push_back(o);
    for (Transform* t : o->transform()->children()) CollectSubtree(t->gameObject(), out);
}
}  // namespace

void EngineInternals::FlushDestroys() {
    // Components removed on their own.
    auto comps = std::move(PendingComponents());
    PendingComponents().clear();
    for (Component* c : comps) {
        Object* o = c->object_;
        // A component that never woke gets no OnDestroy.
        if (c->awoken_ && !c->silenced_) Engine::Guard(c, "OnDestroy", [c] { c->OnDestroy(); });
        if (o && !o->destroyed_) {
            auto& v = o->components_;
            v.erase(std::remove_if(v.begin(), v.end(), [c](auto& p) { return p.get() == c; }), v.end());
        }
    }
    // Whole subtrees; destroying may queue more (OnDestroy of one object destroying another).
    for (int round = 0; round < 8 && !PendingObjects().empty(); ++round) {
        auto roots = std::move(PendingObjects());
        PendingObjects().clear();
        std::vector<Object*> all;
        // The whole batch is collected before any hook runs, so an OnDestroy can still reach other
        // objects of the batch.
        for (Object* r : roots) CollectSubtree(r, all);
        for (Object* o : all)
            for (auto& c : o->components_)
                if (c->awoken_ && !c->silenced_) {
                    Component* cp = c.get();
                    Engine::Guard(cp, "OnDestroy", [cp] { cp->OnDestroy(); });
                }
        // Free children before parents so no freed transform is read.
        std::vector<std::unique_ptr<Object>> doomed;
        // The collection lists parents before children, so walking it backwards turns P, A, B into
        // B, A, P.
        for (auto it = all.rbegin(); it != all.rend(); ++it) {
            if (auto p = TakeOwnership(*it)) doomed.push_back(std::move(p));
        }
        doomed.clear();
    }
    // Scenes go last because TakeOwnership above still looks into the object list of the scene
    // each object belongs to.
    DeadScenes().clear();
}

// The object has no transform yet. AttachForClone has to supply one before anything walks the tree
// through it.
Object* EngineInternals::NewTemplateObject(const std::string& name) {
    std::unique_ptr<Object> o(new Object(name));
    Object* raw = o.get();
    raw->isTemplate_ = true;
    Templates().push_back(std::move(o));
    return raw;
}

void EngineInternals::DestroyComponent(Component* c) {
    // Comes before the destroyed mark, so OnDisable runs on a component that is still whole.
    // OnDestroy and the freeing follow in FlushDestroys.
    Disable(c);
    c->destroyed_ = true;
    StopRoutinesOf(c);
    StopInvokesOf(c);
    c->CutLifeline();
    PendingComponents().push_back(c);
}

void EngineInternals::AddRoot(Scene* scene, Transform* t) { scene->roots_.push_back(t); }

void EngineInternals::SetActiveSelfQuiet(Object* o, bool active) { o->activeSelf_ = active; }

// Adds a copied component without running any hook. With `asTransform` the component must really
// be a Transform, since the cast result is used unchecked.
void EngineInternals::AttachForClone(Object* o, std::unique_ptr<Component> c, bool asTransform) {
    c->object_ = o;
    if (asTransform) {
        auto* t = dynamic_cast<Transform*>(c.get());
        o->transform_ = t;
        // Marked as awake so RefreshActivation does not call Awake on it.
        t->awoken_ = true;
    }
    o->components_.push_back(std::move(c));
}

void EngineInternals::LinkChild(Transform* parent, Transform* child) {
    child->parent_ = parent;
    parent->children_.push_back(child);
}

// Takes the transform out of the one list that names it, its parent's children or its scene's
// roots. The scene still owns the object afterwards.
void EngineInternals::Unlink(Transform* t) {
    if (t->parent_) {
        auto& v = t->parent_->children_;
        v.erase(std::remove(v.begin(), v.end(), t), v.end());
        t->parent_ = nullptr;
    } else if (t->gameObject()->scene()) {
        auto& v = t->gameObject()->scene()->roots_;
        v.erase(std::remove(v.begin(), v.end(), t), v.end());
    }
}

// ---------------------------------------------------------------- Component
Component::Component(const Component& o) : Tracked(o), enabled_(o.enabled_) {}

Component::~Component() {
    // The live lists hold raw pointers, so a component must not be freed while it is still on
    // them.
    if (live_) EngineInternals::SetLive(this, false);
}

Transform* Component::transform() const { return object_ ? object_->transform() : nullptr; }

const std::string& Component::name() const {
    // A reference is returned, so the answer for a component without an object needs a string that
    // outlives the call.
    static const std::string empty;
    return object_ ? object_->name() : empty;
}
const std::string& Component::tag() const {
    static const std::string empty;
    return object_ ? object_->tag() : empty;
}
bool Component::CompareTag(std::string_view t) const { return object_ && object_->CompareTag(t); }

void Component::SetEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    // Before Awake only the flag is stored; RefreshActivation reads it when the object first
    // becomes active.
    if (!object_ || destroyed_ || !awoken_) return;
    if (enabled) {
        if (object_->activeInHierarchy()) EngineInternals::Enable(this);
    } else {
        EngineInternals::Disable(this);
    }
}

std::string Component::TypeName() const {
    const char* mangled = typeid(*this).name();
    int status = 0;
    char* demangled = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
    std::string out = (status == 0 && demangled) ? demangled : mangled;
    // __cxa_demangle allocates the text with malloc, so it is released with free, which also
    // accepts the null of a failed call.
    std::free(demangled);
    // Strips the five characters of the engine's namespace: "eng::Transform" becomes "Transform".
    if (out.rfind("eng::", 0) == 0) out = out.substr(5);
    return out;
}

void Component::ReceiveMessage(const std::string& name, std::function<void(const std::any&)> fn) {
    // One handler per name: registering a name again replaces the earlier handler of this
    // component.
    messages_[name] = std::move(fn);
}

// ---------------------------------------------------------------- Transform
Transform::Transform(const Transform& o)
    : Cloneable<Transform>(o),
      localPosition_(o.localPosition_),
      localEuler_(o.localEuler_),
      localScale_(o.localScale_) {}

namespace {
// Scales, then rotates about z, then moves. With scale 2, 90 degrees and position (5, 0), the
// point (1, 0) goes to (2, 0), then (0, 2), then (5, 2). The x and y angles have no effect.
Vec3 SelfMap(const Transform* t, Vec3 p) {
    Vec3 s = t->localScale();
    Vec3 q{p.x * s.x, p.y * s.y, p.z * s.z};
    float a = t->localEulerAngles().z * kDegToRad;
    float c = std::cos(a), sn = std::sin(a);
    Vec3 r{q.x * c - q.y * sn, q.x * sn + q.y * c, q.z};
    return r + t->localPosition();
}
// Undoes SelfMap in reverse order: (5, 2) goes back to (0, 2), (2, 0) and (1, 0). An axis with
// zero scale cannot be undone and gives 0.
Vec3 SelfInverse(const Transform* t, Vec3 w) {
    Vec3 p = w - t->localPosition();
    float a = -t->localEulerAngles().z * kDegToRad;
    float c = std::cos(a), sn = std::sin(a);
    Vec3 r{p.x * c - p.y * sn, p.x * sn + p.y * c, p.z};
    Vec3 s = t->localScale();
    auto div = [](float v, float d) { return d == 0 ? 0.f : v / d; };
    return {div(r.x, s.x), div(r.y, s.y), div(r.z, s.z)};
}
}  // namespace

Vec3 Transform::TransformPoint(Vec3 local) const {
    // Applies its own mapping first and then each ancestor's up to the root; the inverse below
    // starts at the root and works down.
    Vec3 p = SelfMap(this, local);
    return parent_ ? parent_->TransformPoint(p) : p;
}
Vec3 Transform::InverseTransformPoint(Vec3 world) const {
    Vec3 p = parent_ ? parent_->InverseTransformPoint(world) : world;
    return SelfInverse(this, p);
}
Vec3 Transform::position() const {
    // The local position is already in the parent's space, so this transform's own rotation and
    // scale play no part.
    return parent_ ? parent_->TransformPoint(localPosition_) : localPosition_;
}
void Transform::SetPosition(Vec3 world) {
    localPosition_ = parent_ ? parent_->InverseTransformPoint(world) : world;
    Changed();
}
Vec3 Transform::eulerAngles() const {
    Vec3 e = localEuler_;
    // Adding the angles is enough because points turn about z alone. The sum is not wrapped: 350
    // under 20 gives 370.
    for (Transform* p = parent_; p; p = p->parent_) e += p->localEuler_;
    return e;
}
void Transform::SetEulerAngles(Vec3 world) {
    Vec3 pe = parent_ ? parent_->eulerAngles() : Vec3{};
    localEuler_ = world - pe;
    Changed();
}
Vec3 Transform::lossyScale() const {
    Vec3 s = localScale_;
    for (Transform* p = parent_; p; p = p->parent_) s = Vec3::Scale(s, p->localScale_);
    return s;
}

Transform* Transform::GetChild(int index) const {
    if (index < 0 || index >= childCount()) return nullptr;
    return children_[index];
}

int Transform::GetSiblingIndex() const {
    const std::vector<Transform*>* list = nullptr;
    if (parent_)
        list = &parent_->children_;
    else if (gameObject() && gameObject()->scene())
        list = &gameObject()->scene()->roots_;
    if (!list) return 0;
    auto it = std::find(list->begin(), list->end(), this);
    return it == list->end() ? 0 : static_cast<int>(it - list->begin());
}

void Transform::SetSiblingIndex(int index) {
    std::vector<Transform*>* list = nullptr;
    if (parent_)
        list = &parent_->children_;
    else if (gameObject() && gameObject()->scene())
        list = &gameObject()->scene()->roots_;
    if (!list) return;
    auto it = std::find(list->begin(), list->end(), this);
    if (it == list->end()) return;
    list->erase(it);
    // Clamped after the removal, so the index is the place in the finished list. Moving A to 2 in
    // [A, B, C] gives [B, C, A], and 99 gives the same.
    index = std::clamp(index, 0, static_cast<int>(list->size()));
    list->insert(list->begin() + index, this);
    Changed();
}

// A path is matched from its first name among the direct children. A bare name is tried on all
// direct children first, then depth-first below them; as the last part of a path is such a name,
// "a/b" can also find a "b" deeper under "a". Inactive objects are found too.
Transform* Transform::Find(std::string_view path) const {
    size_t slash = path.find('/');
    std::string_view head = path.substr(0, slash);
    for (Transform* c : children_) {
        if (c->gameObject()->name() == head) {
            if (slash == std::string_view::npos) return c;
            if (Transform* t = c->Find(path.substr(slash + 1))) return t;
        }
    }
    if (slash == std::string_view::npos) {
        for (Transform* c : children_)
            if (Transform* t = c->Find(path)) return t;
    }
    return nullptr;
}

Transform* Transform::root() const {
    const Transform* t = this;
    while (t->parent_) t = t->parent_;
    return const_cast<Transform*>(t);
}

// Counts a transform as its own child, which lets SetParent refuse both itself and its descendants
// with one test.
bool Transform::IsChildOf(const Transform* other) const {
    for (const Transform* t = this; t; t = t->parent_)
        if (t == other) return true;
    return false;
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
    if (parent == parent_) return;
    if (parent && parent->IsChildOf(this)) {
        log::Error("[Transform] cannot parent " + name() + " under its own child");
        return;
    }
    Object* o = gameObject();
    // The world values have to be read before the detaching, while the old parent chain is still
    // in place.
    Vec3 world = position();
    Vec3 worldEuler = eulerAngles();
    Vec3 worldScale = lossyScale();
    // Detach.
    if (parent_) {
        auto& v = parent_->children_;
        v.erase(std::remove(v.begin(), v.end(), this), v.end());
    } else if (o->scene()) {
        auto& v = o->scene()->roots_;
        v.erase(std::remove(v.begin(), v.end(), this), v.end());
    }
    parent_ = parent;
    Scene* target =
        parent ? parent->gameObject()->scene()
               : (o->isTemplate() ? nullptr : (o->scene() ? o->scene() : SceneManager::CreationScene()));
    // Under a template the whole subtree becomes template too, owned by the template store and
    // without a scene.
    if (parent && parent->gameObject()->isTemplate()) target = nullptr;
    EngineInternals::MoveSubtree(o, target);
    if (parent)
        parent->children_.push_back(this);
    else if (target)
        target->roots_.push_back(this);
    if (worldPositionStays) {
        // Solves for local values that keep the world ones: at world x 10 under a parent at 4 with
        // scale 2, the local x becomes 3. Without this step the local values stay and the object
        // moves into the new parent's space.
        localPosition_ = parent ? parent->InverseTransformPoint(world) : world;
        Vec3 pe = parent ? parent->eulerAngles() : Vec3{};
        localEuler_ = worldEuler - pe;
        Vec3 ps = parent ? parent->lossyScale() : Vec3::One();
        // A parent scale of zero has no inverse, so the world scale is kept as the local one.
        auto div = [](float v, float d) { return d == 0 ? v : v / d; };
        localScale_ = {div(worldScale.x, ps.x), div(worldScale.y, ps.y), div(worldScale.z, ps.z)};
    }
    Changed();
    // Comes last because it can run hooks, which must find the links, the owner and the position
    // already settled.
    EngineInternals::RefreshActivation(o);
}

// ---------------------------------------------------------------- Object
Object::Object(const std::string& name) : name_(name) {}

Object::~Object() {
    for (auto& c : components_)
        if (c->live_) EngineInternals::SetLive(c.get(), false);
    CutLifeline();
}

// The transform becomes the first component, a place CloneTree relies on. Under a template parent
// the new object joins the template store and stays inactive; otherwise it goes to the parent's
// scene, or to the creation scene as a root.
Object* Object::Create(const std::string& name, Object* parent, std::unique_ptr<Transform> transform) {
    std::unique_ptr<Object> o(new Object(name));
    Object* raw = o.get();
    Transform* t = transform ? transform.release() : new Transform();
    t->object_ = raw;
    raw->transform_ = t;
    raw->components_.emplace_back(t);
    if (parent && parent->isTemplate()) {
        raw->isTemplate_ = true;
        EngineInternals::Templates().push_back(std::move(o));
        t->parent_ = parent->transform_;
        parent->transform_->children_.push_back(t);
        return raw;
    }
    Scene* scene = parent ? parent->scene() : SceneManager::CreationScene();
    raw->scene_ = scene;
    scene->objects_.push_back(std::move(o));
    if (parent) {
        t->parent_ = parent->transform_;
        parent->transform_->children_.push_back(t);
    } else {
        scene->roots_.push_back(t);
    }
    t->awoken_ = true;
    return raw;
}

Object* Object::CreateTemplate(const std::string& name, std::unique_ptr<Transform> transform) {
    std::unique_ptr<Object> o(new Object(name));
    Object* raw = o.get();
    Transform* t = transform ? transform.release() : new Transform();
    t->object_ = raw;
    raw->transform_ = t;
    raw->components_.emplace_back(t);
    // Templates have no scene and count as inactive, so components attached to one do not wake.
    raw->isTemplate_ = true;
    EngineInternals::Templates().push_back(std::move(o));
    return raw;
}

// Needs the object's own flag, a loaded scene and the flag of each ancestor, so an object switched
// on under a parent that is switched off is still inactive.
bool Object::activeInHierarchy() const {
    if (destroyed_ || isTemplate_ || !activeSelf_) return false;
    if (!SceneIsLive(scene_)) return false;
    for (Transform* p = transform_->parent(); p; p = p->parent())
        if (!p->gameObject()->activeSelf_) return false;
    return true;
}

void Object::SetActive(bool active) {
    if (activeSelf_ == active || destroyed_) return;
    activeSelf_ = active;
    // The flag changes even under an inactive parent, but no component wakes until the whole chain
    // is active.
    EngineInternals::RefreshActivation(this);
}

// On an active object Awake and OnEnable run before this returns, while Start waits for RunStarts.
// On an inactive one they wait for RefreshActivation. A destroyed object refuses the component,
// which is freed on return.
Component* Object::AttachComponent(std::unique_ptr<Component> c) {
    if (destroyed_) {
        log::Error("[Object] AddComponent on destroyed object " + name_);
        return nullptr;
    }
    Component* raw = c.get();
    raw->object_ = this;
    components_.push_back(std::move(c));
    if (activeInHierarchy()) {
        raw->awoken_ = true;
        Engine::Guard(raw, "Awake", [raw] { raw->Awake(); });
        if (destroyed_) {
            raw->silenced_ = true;
            return raw;
        }
        EngineInternals::Enable(raw);
    }
    return raw;
}

bool Object::SendMessage(const std::string& message, const std::any& arg, bool requireReceiver) {
    bool answered = false;
    // Held through Refs because a handler may destroy components further down the list; those are
    // then skipped.
    std::vector<Ref<Component>> comps;
    for (auto& c : components_) comps.emplace_back(c.get());
    for (auto& r : comps) {
        Component* c = r.get();
        if (!c) continue;
        auto it = c->messages_.find(message);
        if (it == c->messages_.end()) continue;
        answered = true;
        // Copied because the handler may register the same message again, which would replace the
        // function while it runs.
        auto fn = it->second;
        Engine::Guard(c, message.c_str(), [&] { fn(arg); });
    }
    if (!answered && requireReceiver)
        log::Error("SendMessage " + message + " has no receiver on " + name_ + "!");
    return answered;
}

void Object::VisitLive(const std::function<void(Object*)>& fn) { SceneManager::Visit(fn); }

Object* Object::Find(std::string_view name) {
    Object* found = nullptr;
    VisitLive([&](Object* o) {
        // The visit goes on after a match, so the test on `found` keeps the first one.
        if (!found && o->name() == name && o->activeInHierarchy()) found = o;
    });
    return found;
}

std::vector<Object*> Object::FindGameObjectsWithTag(std::string_view tag) {
    std::vector<Object*> out;
    VisitLive([&](Object* o) {
        if (o->tag() == tag && o->activeInHierarchy()) out.push_back(o);
    });
    return out;
}

namespace {
Object* CloneTree(const Object* src, detail::CloneContext& ctx, std::vector<Object*>& made) {
    Object* raw = EngineInternals::NewTemplateObject(src->name());
    raw->SetTag(src->tag());
    raw->SetLayer(src->layer());
    EngineInternals::SetActiveSelfQuiet(raw, src->activeSelf());
    // Entered for the object here and for each component below; the references are repaired once
    // the whole tree exists, so they may point forward to siblings not copied yet.
    ctx.map[src] = raw;
    made.push_back(raw);
    bool first = true;
    for (auto& c : src->components()) {
        if (!c->IsAlive()) continue;
        std::unique_ptr<Component> copy = c->Clone();
        if (!copy) {
            log::Warning("[Object] " + c->TypeName() + " on " + src->name() + " cannot be cloned; skipped");
            continue;
        }
        ctx.map[c.get()] = copy.get();
        // The source's first component is its Transform, so the first copy made takes that role.
        EngineInternals::AttachForClone(raw, std::move(copy), first);
        first = false;
    }
    for (Transform* ct : src->transform()->children()) {
        Object* child = CloneTree(ct->gameObject(), ctx, made);
        EngineInternals::LinkChild(raw->transform(), child->transform());
    }
    return raw;
}
}  // namespace

Object* Object::Instantiate(const Object* original, Transform* parent) {
    if (!original || original->isDestroyed()) {
        log::Error("[Object] Instantiate of an absent object");
        return nullptr;
    }
    detail::CloneContext ctx;
    detail::CloneContext* prev = detail::g_clone;
    detail::g_clone = &ctx;
    std::vector<Object*> made;
    Object* root = CloneTree(original, ctx, made);
    // Repairs run over a copy of the table, as a repair could register or unregister references
    // and upset the iteration.
    auto refs = ctx.refs;
    for (auto& [ref, fix] : refs) fix(ref);
    // Restored before the copy is placed, so references made in the Awake hooks of the copy are
    // not recorded in this context.
    detail::g_clone = prev;
    // The copy waits in the template store, then is placed; its hooks run when it is placed.
    if (parent) {
        // Keeps the copied local values, so they now apply in the new parent's space.
        root->transform_->SetParent(parent, false);
    } else {
        Scene* scene = SceneManager::CreationScene();
        EngineInternals::MoveSubtree(root, scene);
        scene->roots_.push_back(root->transform_);
        EngineInternals::RefreshActivation(root);
    }
    return root;
}

Object* Object::Instantiate(const Object* original, Vec3 position, Transform* parent) {
    Object* o = Instantiate(original, parent);
    // Placement already ran Awake and OnEnable for an active copy, so those hooks see the copied
    // position and not this one.
    if (o) o->transform()->SetPosition(position);
    return o;
}

// ---------------------------------------------------------------- destruction
void Destroy(Object* object) {
    if (!object || object->isDestroyed()) return;
    // Leave the hierarchy at once so counts and searches no longer see it.
    if (object->activeInHierarchy()) {
        // Runs OnDisable through the subtree while its objects are still unmarked.
        object->SetActive(false);
    }
    // Once unlinked, the object is no longer reached from its former parent, so a later destroy of
    // that parent does not collect it a second time.
    EngineInternals::Unlink(object->transform());
    EngineInternals::DestroySubtreeMark(object);
    EngineInternals::PendingObjects().push_back(object);
}

void Destroy(Component* component) {
    if (!component || !component->IsAlive()) return;
    // The tree links and activity checks go through the transform, so an object cannot do without
    // one.
    if (dynamic_cast<Transform*>(component)) {
        log::Error("[Object] a Transform cannot be destroyed on its own");
        return;
    }
    EngineInternals::DestroyComponent(component);
}

void DestroyImmediate(Object* object) {
    if (!object || object->isDestroyed()) return;
    // Destroys queued earlier are set aside so the flush below does not run for them; they go back
    // into the queues afterwards.
    auto saved = std::move(EngineInternals::PendingObjects());
    EngineInternals::PendingObjects().clear();
    auto savedC = std::move(EngineInternals::PendingComponents());
    EngineInternals::PendingComponents().clear();
    Destroy(object);
    EngineInternals::FlushDestroys();
    EngineInternals::PendingObjects() = std::move(saved);
    EngineInternals::PendingComponents() = std::move(savedC);
}

void DontDestroyOnLoad(Object* object) {
    if (!object || object->isDestroyed() || object->isTemplate()) return;
    // The whole tree up to its root is moved, even when a child was passed in.
    Object* root = object->transform()->root()->gameObject();
    Scene* keep = SceneManager::DontDestroyOnLoadScene();
    if (root->scene() == keep) return;
    // Has to precede MoveSubtree: Unlink looks for the root in the scene the object names at that
    // moment.
    EngineInternals::Unlink(root->transform());
    EngineInternals::MoveSubtree(root, keep);
    EngineInternals::AddRoot(keep, root->transform());
}

}  // namespace eng
