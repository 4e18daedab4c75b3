/*
 * Answers overlap queries and finds trigger contacts with a uniform grid of colliders. Enabling a
 * collider registers an entry; Sync recomputes the world shape of entries whose pose key or dirty
 * flag has changed and files them under the cells their box covers. Queries gather candidates from
 * those cells, test the exact shapes and return hits in registration order. In the Physics phase
 * ContactPass searches around colliders that have a body, compares the touching pairs with those
 * of the pass before and calls the hooks. All of them share the one World behind W(), scratch
 * lists included.
 */
#include "engine/physics/Physics2D.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <memory>
#include <unordered_map>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"

namespace eng {

namespace detail {

// The physics side of one enabled collider: made by Register, freed by Unregister, and holding the
// shape, cells and body last worked out so that still colliders cost little.
struct ColliderEntry {
    Collider2D* collider = nullptr;
    const Transform* transform = nullptr;  // the collider's; fixed for its life
    Ref<Collider2D> ref;
    // Handed out in order of registration; it orders query results and builds contact keys. A
    // collider that is disabled and enabled again gets a new one, so its old contacts end and new
    // ones begin.
    uint32_t id = 0;
    size_t index = 0;  // in World::entries
    // The PoseKey the shape was computed for; Sync compares it with a fresh one.
    uint64_t poseKey = 0;
    bool dirty = true;
    WorldShape shape;
    bool placed = false;    // in the grid's cells
    bool oversize = false;  // in the list of colliders too big for cells
    // The cell range the entry is filed under, ends included. It counts only while `placed` is
    // true, and RemoveFromCells relies on it to find the same cells again.
    int cx0 = 0, cy0 = 0, cx1 = -1, cy1 = -1;
    uint32_t stamp = 0;
    // The body this collider moves with, as last worked out.
    Rigidbody2D* body = nullptr;
    // The World::bodyGen and pose key that `body` was looked up under. World starts at generation
    // 1 and this at 0, so the first RefreshBody always looks the body up.
    uint64_t bodyGen = 0;
    uint64_t bodyPose = 0;
};

// ---------------------------------------------------------------- shapes
namespace {
// Slack in world units added to the reach in the exact tests, so that shapes which just touch
// still count after rounding.
constexpr float kEdge = 1e-5f;

// Turns a world point into the box's own frame by rotating back by its angle. With a quarter turn
// (cs 0, sn 1) a point 2 above the centre comes out as (2, 0).
Vec2 ToLocal(const WorldShape& s, Vec2 p) {
    Vec2 d = p - s.center;
    return {d.x * s.cs + d.y * s.sn, -d.x * s.sn + d.y * s.cs};
}

// Clamping the circle's centre to the box gives the box point nearest to it; a centre inside the
// box is its own nearest point, at distance 0. With half extents (1, 1), a centre at local (3, 0)
// has (1, 0) nearest, so a radius of 2 just touches.
bool CircleBox(const WorldShape& circle, const WorldShape& box) {
    Vec2 l = ToLocal(box, circle.center);
    Vec2 q{Clamp(l.x, -box.half.x, box.half.x), Clamp(l.y, -box.half.y, box.half.y)};
    float r = circle.radius + kEdge;
    return (l - q).SqrLength() <= r * r;
}

// Half the length of the box's shadow on `axis`, which must have unit length. A box with half
// extents (1, 1) turned by 45 degrees reaches about 0.707 + 0.707 = 1.414 along x.
float Radius(const WorldShape& s, Vec2 axis) {
    Vec2 ax{s.cs, s.sn};
    Vec2 ay{-s.sn, s.cs};
    return s.half.x * std::fabs(Vec2::Dot(ax, axis)) + s.half.y * std::fabs(Vec2::Dot(ay, axis));
}

bool BoxBox(const WorldShape& a, const WorldShape& b) {
    // With neither box turned, each aabb is the box itself, so the axis tests are not needed.
    if (a.sn == 0 && b.sn == 0) return a.aabb.Intersects(b.aabb);
    Vec2 d = b.center - a.center;
    // Separating axis test: two boxes are apart exactly when their shadows leave a gap along one
    // of their side directions, and two boxes have four of those. One gap settles it; no gap on
    // all four means they overlap.
    const Vec2 axes[4] = {{a.cs, a.sn}, {-a.sn, a.cs}, {b.cs, b.sn}, {-b.sn, b.cs}};
    for (Vec2 axis : axes)
        if (std::fabs(Vec2::Dot(d, axis)) > Radius(a, axis) + Radius(b, axis) + kEdge) return false;
    return true;
}
Vec2 ClosestOnSegment(Vec2 a, Vec2 b, Vec2 p) {
    Vec2 ab = b - a;
    float len2 = ab.SqrLength();
    // A segment of no length is a point; returning it here avoids dividing by zero.
    if (len2 <= 0) return a;
    return a + ab * Clamp(Vec2::Dot(p - a, ab) / len2, 0.f, 1.f);
}

// The z part of the 3D cross product. Its sign tells on which side of a the vector b lies:
// positive is counterclockwise, zero is along the same line.
float Cross(Vec2 a, Vec2 b) { return a.x * b.y - a.y * b.x; }

bool SegmentsCross(Vec2 a, Vec2 b, Vec2 c, Vec2 d) {
    float d1 = Cross(b - a, c - a), d2 = Cross(b - a, d - a);
    float d3 = Cross(d - c, a - c), d4 = Cross(d - c, b - c);
    return ((d1 <= 0 && d2 >= 0) || (d1 >= 0 && d2 <= 0)) && ((d3 <= 0 && d4 >= 0) || (d3 >= 0 && d4 <= 0));
}
}  // namespace

float WorldShape::SegmentDistanceSq(Vec2 a, Vec2 b) const {
    if (circle) {
        // The distance to the circle's edge, held at 0 once the segment reaches into it. For the
        // segment (0, 0)-(4, 0) and a circle of radius 1 at (2, 3), the centre is 3 away, so d is
        // 2 and the result 4.
        float d = std::max(0.f, (center - ClosestOnSegment(a, b, center)).Length() - radius);
        return d * d;
    }
    // In the box's own frame the box is axis-aligned; a segment that does not cut it is nearest to
    // it at one of the segment's ends or at one of the box's corners.
    Vec2 la = ToLocal(*this, a), lb = ToLocal(*this, b);
    auto inside = [this](Vec2 p) { return std::fabs(p.x) <= half.x && std::fabs(p.y) <= half.y; };
    const Vec2 corners[4] = {{-half.x, -half.y}, {half.x, -half.y}, {half.x, half.y}, {-half.x, half.y}};
    if (inside(la) || inside(lb)) return 0;
    // Both ends are outside by now, yet the segment may run right through. From (-5, 0) to (5, 0)
    // across a box of size 1, the ends and corners alone would give 0.25 instead of 0.
    for (int i = 0; i < 4; ++i)
        if (SegmentsCross(la, lb, corners[i], corners[(i + 1) % 4])) return 0;
    auto toBox = [this](Vec2 p) {
        Vec2 q{Clamp(p.x, -half.x, half.x), Clamp(p.y, -half.y, half.y)};
        return (p - q).SqrLength();
    };
    float best = std::min(toBox(la), toBox(lb));
    for (Vec2 c : corners) best = std::min(best, (c - ClosestOnSegment(la, lb, c)).SqrLength());
    return best;
}

bool WorldShape::Contains(Vec2 p) const {
    if (circle) {
        float r = radius + kEdge;
        return (p - center).SqrLength() <= r * r;
    }
    Vec2 l = ToLocal(*this, p);
    return std::fabs(l.x) <= half.x + kEdge && std::fabs(l.y) <= half.y + kEdge;
}

bool WorldShape::Overlaps(const WorldShape& o) const {
    if (!aabb.Intersects(o.aabb)) return false;
    if (circle && o.circle) {
        float r = radius + o.radius + kEdge;
        return (center - o.center).SqrLength() <= r * r;
    }
    if (circle) return CircleBox(*this, o);
    if (o.circle) return CircleBox(o, *this);
    return BoxBox(*this, o);
}

}  // namespace detail

using detail::ColliderEntry;
using detail::WorldShape;

// What the physics reaches inside colliders and components: a collider's entry, the components'
// private contact hooks.
struct PhysicsAccess {
    static void Register(Collider2D* c);
    static void Unregister(Collider2D* c);
    static void MarkDirty(Collider2D* c);
    static ColliderEntry* EntryOf(const Collider2D* c) { return c->entry_; }
    static void CallTrigger(Component* c, int kind, Collider2D* other);
};

// ---------------------------------------------------------------- the world
namespace {

// A collider covering up to this many cells is filed in each of them: 8 x 8 still fits, 9 x 8 = 72
// goes to the oversize list, which every Gather looks through.
constexpr int kMaxCellsPerCollider = 64;

// Two touching colliders. The key has the lower id in its upper 32 bits and the higher id in its
// lower 32, so a pair has one key whichever side found it.
struct Pair {
    uint64_t key;
    Ref<Collider2D> a, b;  // a has the lower id
};

enum class ContactKind { Enter, Stay, Exit };

struct ContactEvent {
    ContactKind kind;
    Ref<Collider2D> self, other;
    Ref<Object> bodyObject;  // the self side's body object, when it is not the collider's own
};

// `entries` owns the entries while `cells` and `oversize` hold plain pointers to them, so an entry
// must leave the grid before it is freed. `scratch` and `hits` are reused by queries and the
// contact pass; their contents last only until the next one.
struct World {
    std::vector<std::unique_ptr<ColliderEntry>> entries;
    std::unordered_map<int64_t, std::vector<ColliderEntry*>> cells;
    std::vector<ColliderEntry*> oversize;
    uint32_t nextId = 1;
    uint32_t stamp = 0;
    uint64_t bodyGen = 1;
    std::vector<Pair> contacts;  // sorted by key
    std::vector<ContactEvent> pendingExits;
    Ref<Object> sentinel;  // a template: Engine::Reset frees it, which tells us to start afresh
    int systemId = 0;
    std::vector<ColliderEntry*> scratch;
    std::vector<ColliderEntry*> hits;
};

World& W() {
    static World w;
    return w;
}

// Configuration that outlives resets.
float g_cell = 1;
// Row a has bit b set when layers a and b ignore each other; IgnoreLayerCollision writes both
// rows, so one lookup is enough.
std::array<uint32_t, Layers::kCount> g_ignore{};

void ContactPass();

void EnsureInstalled() {
    World& w = W();
    if (w.sentinel) return;
    // Pairs left from before a reset would come out as exits in the first new pass.
    w.contacts.clear();
    w.pendingExits.clear();
    w.sentinel = Object::CreateTemplate("[Physics2D]");
    w.systemId = Engine::AddSystem(Phase::Physics, [] { ContactPass(); });
}

int64_t CellKey(int cx, int cy) {
    // Going through uint32_t keeps a negative cy from spilling its sign bits over cx: cell (1, -1)
    // becomes 0x00000001FFFFFFFF.
    return static_cast<int64_t>((static_cast<uint64_t>(static_cast<uint32_t>(cx)) << 32) |
                                static_cast<uint64_t>(static_cast<uint32_t>(cy)));
}

int CellOf(float v) {
    // Rounds down, not towards zero, so -0.5 with cells of size 1 falls in cell -1. The limits
    // below keep the cast to int defined and the cell counts within 64 bits.
    float c = std::floor(v / g_cell);
    if (!(c > -1e9f)) c = -1e9f;  // also catches NaN
    if (!(c < 1e9f)) c = 1e9f;
    return static_cast<int>(c);
}

// Mixes the address and version of the transform and of each ancestor, so that a moved parent or a
// new one changes the key as well as a move of the transform itself.
uint64_t PoseKey(const Transform* t) {
    uint64_t h = 1469598103934665603ull;
    for (; t; t = t->parent()) {
        h ^= static_cast<uint64_t>(reinterpret_cast<uintptr_t>(t));
        h *= 1099511628211ull;
        h ^= t->version();
        h *= 1099511628211ull;
    }
    return h;
}

void RemoveFromCells(ColliderEntry* e) {
    World& w = W();
    if (e->placed) {
        for (int cx = e->cx0; cx <= e->cx1; ++cx) {
            for (int cy = e->cy0; cy <= e->cy1; ++cy) {
                auto it = w.cells.find(CellKey(cx, cy));
                if (it == w.cells.end()) continue;
                auto& v = it->second;
                auto f = std::find(v.begin(), v.end(), e);
                if (f != v.end()) {
                    *f = v.back();
                    v.pop_back();
                }
                // Dropping empty cells keeps cells.size() the number of occupied ones, which
                // Gather weighs against the size of its box.
                if (v.empty()) w.cells.erase(it);
            }
        }
        e->placed = false;
    }
    if (e->oversize) {
        auto& v = w.oversize;
        v.erase(std::remove(v.begin(), v.end(), e), v.end());
        e->oversize = false;
    }
}

void Place(ColliderEntry* e) {
    World& w = W();
    const Bounds2D& b = e->shape.aabb;
    int cx0 = CellOf(b.min.x), cy0 = CellOf(b.min.y), cx1 = CellOf(b.max.x), cy1 = CellOf(b.max.y);
    int64_t count = (static_cast<int64_t>(cx1) - cx0 + 1) * (static_cast<int64_t>(cy1) - cy0 + 1);
    if (count > kMaxCellsPerCollider) {
        if (e->oversize) return;
        RemoveFromCells(e);
        e->oversize = true;
        w.oversize.push_back(e);
        return;
    }
    // Small moves mostly end here: the shape is new but its cells are the same, so the grid needs
    // no change.
    if (e->placed && cx0 == e->cx0 && cy0 == e->cy0 && cx1 == e->cx1 && cy1 == e->cy1) return;
    RemoveFromCells(e);
    e->cx0 = cx0;
    e->cy0 = cy0;
    e->cx1 = cx1;
    e->cy1 = cy1;
    for (int cx = cx0; cx <= cx1; ++cx)
        for (int cy = cy0; cy <= cy1; ++cy) w.cells[CellKey(cx, cy)].push_back(e);
    e->placed = true;
}

// Brings shapes and cells up to date with the transforms. It runs at the start of each query and
// contact pass, so objects moved earlier in the same frame are found where they are now. `dirty`
// covers changes of offset and size, which the pose key does not show.
void Sync() {
    for (auto& up : W().entries) {
        ColliderEntry* e = up.get();
        uint64_t key = PoseKey(e->transform);
        if (key == e->poseKey && !e->dirty) continue;
        e->poseKey = key;
        e->dirty = false;
        e->shape = e->collider->ComputeShape();
        Place(e);
    }
}

// Every collider whose cells touch the box, each once.
void Gather(const Bounds2D& b, std::vector<ColliderEntry*>& out) {
    World& w = W();
    out.clear();
    // A fresh number for each call marks the entries already taken, so one lying in several cells
    // is added once without searching the list.
    uint32_t stamp = ++w.stamp;
    auto take = [&](ColliderEntry* e) {
        if (e->stamp == stamp) return;
        e->stamp = stamp;
        out.push_back(e);
    };
    int cx0 = CellOf(b.min.x), cy0 = CellOf(b.min.y), cx1 = CellOf(b.max.x), cy1 = CellOf(b.max.y);
    int64_t count = (static_cast<int64_t>(cx1) - cx0 + 1) * (static_cast<int64_t>(cy1) - cy0 + 1);
    if (count > static_cast<int64_t>(w.cells.size())) {
        // A query wider than the occupied cells: walking the cells that exist is cheaper.
        for (auto& [key, v] : w.cells) {
            // Undoes CellKey; the casts through int32_t bring negative cells back.
            int cx = static_cast<int>(static_cast<int32_t>(static_cast<uint64_t>(key) >> 32));
            int cy = static_cast<int>(static_cast<int32_t>(static_cast<uint64_t>(key) & 0xffffffffu));
            if (cx < cx0 || cx > cx1 || cy < cy0 || cy > cy1) continue;
            for (ColliderEntry* e : v) take(e);
        }
    } else {
        for (int cx = cx0; cx <= cx1; ++cx) {
            for (int cy = cy0; cy <= cy1; ++cy) {
                auto it = w.cells.find(CellKey(cx, cy));
                if (it == w.cells.end()) continue;
                for (ColliderEntry* e : it->second) take(e);
            }
        }
    }
    for (ColliderEntry* e : w.oversize) take(e);
}

// The layer is read from the object at each test, so changing it needs no notice to the physics.
bool InMask(const ColliderEntry* e, int mask) {
    return (Layers::MaskOf(e->collider->gameObject()->layer()) & mask) != 0;
}

int Query(const WorldShape& q, int mask, std::vector<Collider2D*>& out) {
    out.clear();
    Sync();
    World& w = W();
    Gather(q.aabb, w.scratch);
    std::vector<ColliderEntry*>& hits = w.hits;
    hits.clear();
    for (ColliderEntry* e : w.scratch)
        if (InMask(e, mask) && e->shape.Overlaps(q)) hits.push_back(e);
    // Cell order depends on hashing and on earlier removals; sorting by id gives the same order
    // for the same set of hits.
    std::sort(hits.begin(), hits.end(),
              [](const ColliderEntry* a, const ColliderEntry* b) { return a->id < b->id; });
    out.reserve(hits.size());
    for (ColliderEntry* e : hits) out.push_back(e->collider);
    return static_cast<int>(out.size());
}

// Every collider within `radius` of the segment a-b.
int QueryCapsule(Vec2 a, Vec2 b, float radius, int mask, std::vector<Collider2D*>& out) {
    out.clear();
    Sync();
    World& w = W();
    radius = std::max(0.f, radius);
    // The box around the segment, grown by the radius, holds the whole capsule. It picks the cells
    // and then drops colliders that merely share a cell, before the dearer distance test.
    const Bounds2D box{{std::min(a.x, b.x) - radius, std::min(a.y, b.y) - radius},
                       {std::max(a.x, b.x) + radius, std::max(a.y, b.y) + radius}};
    Gather(box, w.scratch);
    std::vector<ColliderEntry*>& hits = w.hits;
    hits.clear();
    const float r = radius + detail::kEdge;
    for (ColliderEntry* e : w.scratch)
        if (InMask(e, mask) && e->shape.aabb.Intersects(box) && e->shape.SegmentDistanceSq(a, b) <= r * r)
            hits.push_back(e);
    std::sort(hits.begin(), hits.end(),
              [](const ColliderEntry* x, const ColliderEntry* y) { return x->id < y->id; });
    out.reserve(hits.size());
    for (ColliderEntry* e : hits) out.push_back(e->collider);
    return static_cast<int>(out.size());
}

WorldShape CircleShape(Vec2 c, float r) {
    WorldShape s;
    s.circle = true;
    s.center = c;
    s.radius = std::max(0.f, r);
    s.aabb = {c - Vec2{s.radius, s.radius}, c + Vec2{s.radius, s.radius}};
    return s;
}

WorldShape BoxShape(Vec2 c, Vec2 size) {
    WorldShape s;
    s.center = c;
    s.half = {std::fabs(size.x) * 0.5f, std::fabs(size.y) * 0.5f};
    s.aabb = {c - s.half, c + s.half};
    return s;
}

bool LayersTouch(int a, int b) {
    // An index outside the table has no row to read and counts as touching.
    if (a < 0 || a >= Layers::kCount || b < 0 || b >= Layers::kCount) return true;
    return (g_ignore[static_cast<size_t>(a)] & (1u << static_cast<unsigned>(b))) == 0;
}

// Starts at the collider's own object and climbs to the root. A body that is disabled or not
// simulated is passed over, so one further up can still take the collider.
Rigidbody2D* FindBody(const Collider2D* c) {
    for (Transform* t = c->transform(); t; t = t->parent()) {
        if (auto* rb = t->gameObject()->GetComponent<Rigidbody2D>())
            if (rb->isActiveAndEnabled() && rb->simulated()) return rb;
    }
    return nullptr;
}

void RefreshBody(ColliderEntry* e) {
    World& w = W();
    // A new parent shows in the pose key, and a body enabled, disabled or switched in `simulated`
    // shows in bodyGen; with both unchanged the last answer stands.
    if (e->bodyGen == w.bodyGen && e->bodyPose == e->poseKey) return;
    e->bodyGen = w.bodyGen;
    e->bodyPose = e->poseKey;
    e->body = FindBody(e->collider);
}

Ref<Object> BodyObjectOf(const Collider2D* c, const Rigidbody2D* body) {
    // Left empty when the body sits on the collider's own object, or Deliver would call that
    // object's hooks twice.
    if (!body || body->gameObject() == c->gameObject()) return {};
    return Ref<Object>(body->gameObject());
}

// The body object of a collider as it stands now: the one the contact pass has just worked out
// for a collider taking part, else looked up.
Ref<Object> BodyObjectNow(const Ref<Collider2D>& c) {
    Collider2D* col = c.get();
    if (!col) return {};
    const ColliderEntry* e = PhysicsAccess::EntryOf(col);
    return BodyObjectOf(col, e ? e->body : FindBody(col));
}

// Every enabled component of the object hears of the contact, but for those whose hook for it
// has shown itself to be the empty default: a drop lies under a passing ship for many frames, and
// none of its parts listens. `listeners` is scratch kept between calls.
void DeliverTo(Object* o, const ContactEvent& ev, std::vector<Ref<Component>>& listeners) {
    if (!o || o->isDestroyed()) return;
    const Component::Hook bit = ev.kind == ContactKind::Enter  ? Component::kHookTriggerEnter
                                : ev.kind == ContactKind::Stay ? Component::kHookTriggerStay
                                                               : Component::kHookTriggerExit;
    // The listeners are collected before any hook runs, because a hook may add, remove or destroy
    // components while the list is being walked.
    listeners.clear();
    for (auto& c : o->components())
        if (!c->idle(bit)) listeners.emplace_back(c.get());
    const char* what = ev.kind == ContactKind::Enter  ? "OnTriggerEnter2D"
                       : ev.kind == ContactKind::Stay ? "OnTriggerStay2D"
                                                      : "OnTriggerExit2D";
    for (auto& r : listeners) {
        Component* c = r.get();
        Collider2D* other = ev.other.get();
        // Checked again before each call, since an earlier hook may have destroyed or disabled
        // either side.
        if (!c || !other || !c->isActiveAndEnabled()) continue;
        Engine::Guarded(c, what, [&] { PhysicsAccess::CallTrigger(c, static_cast<int>(ev.kind), other); });
    }
}

void Deliver(const ContactEvent& ev, std::vector<Ref<Component>>& listeners) {
    Collider2D* self = ev.self.get();
    // An event whose other side has been destroyed is dropped, as there is nothing to pass to the
    // hook; a collider that was merely disabled is still there and its exit is heard.
    if (!self || !ev.other) return;
    DeliverTo(self->gameObject(), ev, listeners);
    DeliverTo(ev.bodyObject.get(), ev, listeners);
}

// Works in three steps: refresh shapes and bodies, list the pairs touching now, and merge that
// list with the one of the last pass to tell enter, stay and exit apart. Hooks run at the very
// end, when the shared lists are no longer being read, so they may run queries or enable and
// disable colliders.
void ContactPass() {
    World& w = W();
    Sync();
    for (auto& up : w.entries) RefreshBody(up.get());

    std::vector<Pair> current;
    current.reserve(w.contacts.size());
    std::vector<ColliderEntry*>& near = w.scratch;
    for (auto& up : w.entries) {
        ColliderEntry* a = up.get();
        // Only colliders with a body search for partners, so a pair with no body on either side is
        // never tested.
        if (!a->body) continue;
        Gather(a->shape.aabb, near);
        for (ColliderEntry* b : near) {
            if (b == a) continue;
            if (!a->collider->isTrigger() && !b->collider->isTrigger()) continue;
            if (b->body == a->body) continue;
            if (b->body && b->id < a->id) continue;  // b's own pass finds this pair
            if (!LayersTouch(a->collider->gameObject()->layer(), b->collider->gameObject()->layer()))
                continue;
            if (!a->shape.Overlaps(b->shape)) continue;
            ColliderEntry* lo = a->id < b->id ? a : b;
            ColliderEntry* hi = a->id < b->id ? b : a;
            current.push_back({(static_cast<uint64_t>(lo->id) << 32) | hi->id, lo->ref, hi->ref});
        }
    }
    // The merge below needs both lists in key order; the stored one was sorted by the pass before.
    std::sort(current.begin(), current.end(), [](const Pair& x, const Pair& y) { return x.key < y.key; });
    current.erase(std::unique(current.begin(), current.end(),
                              [](const Pair& x, const Pair& y) { return x.key == y.key; }),
                  current.end());

    auto both = [&](std::vector<ContactEvent>& out, ContactKind kind, const Pair& p) {
        out.push_back({kind, p.a, p.b, BodyObjectNow(p.a)});
        out.push_back({kind, p.b, p.a, BodyObjectNow(p.b)});
    };

    std::vector<ContactEvent> exits, enters, stays;
    // Takes the exits Unregister has queued since the last pass and leaves an empty list, so those
    // queued by the hooks below wait for the next pass.
    exits.swap(w.pendingExits);
    stays.reserve(2 * current.size());
    size_t i = 0, j = 0;
    const auto& prev = w.contacts;
    // Walks both sorted lists at once. With keys 1, 2 before and 2, 3 now, 1 is an exit, 2 a stay
    // and 3 an enter.
    while (i < prev.size() || j < current.size()) {
        if (j == current.size() || (i < prev.size() && prev[i].key < current[j].key)) {
            both(exits, ContactKind::Exit, prev[i++]);
        } else if (i == prev.size() || current[j].key < prev[i].key) {
            both(enters, ContactKind::Enter, current[j++]);
        } else {
            both(stays, ContactKind::Stay, current[j++]);
            ++i;
        }
    }
    // Stored before the hooks run: a hook that disables a collider makes Unregister take its pairs
    // out of this list, which must already be the new one.
    w.contacts = std::move(current);

    std::vector<Ref<Component>> listeners;
    // With exits first, an object passing from one trigger into another in a single frame hears
    // the old one end before the new one begins.
    for (auto& e : exits) Deliver(e, listeners);
    for (auto& e : enters) Deliver(e, listeners);
    for (auto& e : stays) Deliver(e, listeners);
}

}  // namespace

// ---------------------------------------------------------------- registration
void PhysicsAccess::Register(Collider2D* c) {
    if (c->entry_) return;
    EnsureInstalled();
    World& w = W();
    auto e = std::make_unique<ColliderEntry>();
    e->collider = c;
    e->transform = c->transform();
    e->ref = Ref<Collider2D>(c);
    e->id = w.nextId++;
    e->index = w.entries.size();
    c->entry_ = e.get();
    w.entries.push_back(std::move(e));
}

// Reached from both OnDisable and the destructor; the second call finds no entry and returns.
void PhysicsAccess::Unregister(Collider2D* c) {
    ColliderEntry* e = c->entry_;
    if (!e) return;
    World& w = W();
    RemoveFromCells(e);
    // Its pairs end now; the survivors hear of it in the next contact pass.
    auto& cs = w.contacts;
    for (auto it = cs.begin(); it != cs.end();) {
        bool mine = (it->key >> 32) == e->id || (it->key & 0xffffffffu) == e->id;
        if (!mine) {
            ++it;
            continue;
        }
        const Ref<Collider2D>& other = (it->key >> 32) == e->id ? it->b : it->a;
        Collider2D* survivor = other.get();
        // The survivor's body is looked up afresh, as the one in its entry dates from the last
        // contact pass and may have changed since.
        w.pendingExits.push_back({ContactKind::Exit, other, e->ref,
                                  survivor ? BodyObjectOf(survivor, FindBody(survivor)) : Ref<Object>()});
        w.pendingExits.push_back({ContactKind::Exit, e->ref, other, {}});
        it = cs.erase(it);
    }
    size_t idx = e->index;
    if (idx + 1 != w.entries.size()) {
        // The last entry moves into the gap so that removal needs no shifting, and its index must
        // follow. The move frees the removed entry, so `e` must not be used from here on.
        w.entries[idx] = std::move(w.entries.back());
        w.entries[idx]->index = idx;
    }
    w.entries.pop_back();
    c->entry_ = nullptr;
}

void PhysicsAccess::MarkDirty(Collider2D* c) {
    if (c->entry_) c->entry_->dirty = true;
}

// The kind comes as an int because ContactKind is declared only after PhysicsAccess.
void PhysicsAccess::CallTrigger(Component* c, int kind, Collider2D* other) {
    switch (static_cast<ContactKind>(kind)) {
        case ContactKind::Enter:
            c->OnTriggerEnter2D(other);
            break;
        case ContactKind::Stay:
            c->OnTriggerStay2D(other);
            break;
        case ContactKind::Exit:
            c->OnTriggerExit2D(other);
            break;
    }
}

// Raising the generation makes each entry look up its body again in the next contact pass, without
// visiting the entries now.
void BodiesChanged() { ++W().bodyGen; }

// ---------------------------------------------------------------- Collider2D
Collider2D::Collider2D(const Collider2D& o) : Component(o), offset_(o.offset_), isTrigger_(o.isTrigger_) {}

// The entry points back at the collider, so it must not outlive it.
Collider2D::~Collider2D() { PhysicsAccess::Unregister(this); }

void Collider2D::SetOffset(Vec2 offset) {
    offset_ = offset;
    ShapeChanged();
}

void Collider2D::ShapeChanged() { PhysicsAccess::MarkDirty(this); }

// Computed from the transform at each call and not read from the entry, so it also answers for a
// disabled collider and needs no Sync.
Bounds2D Collider2D::bounds() const { return ComputeShape().aabb; }

bool Collider2D::OverlapPoint(Vec2 world) const { return ComputeShape().Contains(world); }

Rigidbody2D* Collider2D::attachedRigidbody() const { return FindBody(this); }

void Collider2D::OnEnable() { PhysicsAccess::Register(this); }

void Collider2D::OnDisable() { PhysicsAccess::Unregister(this); }

void BoxCollider2D::SetSize(Vec2 size) {
    size_ = size;
    ShapeChanged();
}

WorldShape BoxCollider2D::ComputeShape() const {
    WorldShape s;
    const Transform* t = transform();
    Vec3 scale = t ? t->lossyScale() : Vec3::One();
    s.center = t ? t->TransformPoint(Vec3(offset())).xy() : offset();
    s.half = {std::fabs(size_.x * scale.x) * 0.5f, std::fabs(size_.y * scale.y) * 0.5f};
    float angle = t ? t->eulerAngles().z : 0.f;
    // Whole turns keep the exact cos 1 and sin 0, which lets BoxBox take its shortcut for unturned
    // boxes.
    if (std::fmod(angle, 360.f) != 0) {
        s.cs = std::cos(angle * kDegToRad);
        s.sn = std::sin(angle * kDegToRad);
    }
    // The half size of the upright box around the turned one: half extents (2, 1) at 90 degrees
    // give (1, 2).
    Vec2 ext{std::fabs(s.cs) * s.half.x + std::fabs(s.sn) * s.half.y,
             std::fabs(s.sn) * s.half.x + std::fabs(s.cs) * s.half.y};
    s.aabb = {s.center - ext, s.center + ext};
    return s;
}

void CircleCollider2D::SetRadius(float radius) {
    radius_ = radius;
    ShapeChanged();
}

WorldShape CircleCollider2D::ComputeShape() const {
    const Transform* t = transform();
    Vec3 scale = t ? t->lossyScale() : Vec3::One();
    Vec2 c = t ? t->TransformPoint(Vec3(offset())).xy() : offset();
    // The absolute values let mirrored objects work: radius 0.5 at scale (2, -3) gives 1.5.
    return CircleShape(c, std::fabs(radius_) * std::max(std::fabs(scale.x), std::fabs(scale.y)));
}

// ---------------------------------------------------------------- Rigidbody2D
void Rigidbody2D::SetSimulated(bool simulated) {
    if (simulated_ == simulated) return;
    simulated_ = simulated;
    BodiesChanged();
}

Vec2 Rigidbody2D::position() const { return transform() ? transform()->position().xy() : Vec2{}; }

void Rigidbody2D::MovePosition(Vec2 p) {
    if (Transform* t = transform()) t->SetPosition({p.x, p.y, t->position().z});
}

void Rigidbody2D::OnEnable() {
    EnsureInstalled();
    BodiesChanged();
}

void Rigidbody2D::OnDisable() { BodiesChanged(); }

// ---------------------------------------------------------------- Physics2D
void Physics2D::Install() { EnsureInstalled(); }

std::vector<Collider2D*> Physics2D::OverlapPoint(Vec2 point, int layerMask) {
    std::vector<Collider2D*> out;
    OverlapPoint(point, out, layerMask);
    return out;
}

int Physics2D::OverlapPoint(Vec2 point, std::vector<Collider2D*>& out, int layerMask) {
    // A point is queried as a circle of radius 0.
    return Query(CircleShape(point, 0), layerMask, out);
}

std::vector<Collider2D*> Physics2D::OverlapCircle(Vec2 center, float radius, int layerMask) {
    std::vector<Collider2D*> out;
    OverlapCircle(center, radius, out, layerMask);
    return out;
}

int Physics2D::OverlapCircle(Vec2 center, float radius, std::vector<Collider2D*>& out, int layerMask) {
    return Query(CircleShape(center, radius), layerMask, out);
}

int Physics2D::OverlapCapsule(Vec2 from, Vec2 to, float radius, std::vector<Collider2D*>& out,
                              int layerMask) {
    return QueryCapsule(from, to, radius, layerMask, out);
}

std::vector<Collider2D*> Physics2D::OverlapBox(Vec2 center, Vec2 size, int layerMask) {
    std::vector<Collider2D*> out;
    Query(BoxShape(center, size), layerMask, out);
    return out;
}

void Physics2D::IgnoreLayerCollision(int a, int b, bool ignore) {
    if (a < 0 || a >= Layers::kCount || b < 0 || b >= Layers::kCount) return;
    auto set = [ignore](int x, int y) {
        uint32_t bit = 1u << static_cast<unsigned>(y);
        auto& row = g_ignore[static_cast<size_t>(x)];
        row = ignore ? (row | bit) : (row & ~bit);
    };
    set(a, b);
    set(b, a);
}

bool Physics2D::GetIgnoreLayerCollision(int a, int b) { return !LayersTouch(a, b); }

void Physics2D::SetGridCellSize(float size) {
    // Written as a negation so that NaN is refused too.
    if (!(size > 1e-4f)) {
        log::Warning("[Physics2D] grid cell size must be positive");
        return;
    }
    g_cell = size;
    // Cells filed under the old size mean nothing under the new one, so each entry is taken out
    // and marked dirty; Sync then files them all again.
    for (auto& up : W().entries) {
        RemoveFromCells(up.get());
        up->dirty = true;
    }
    Sync();
}

float Physics2D::gridCellSize() { return g_cell; }

// Queries and the contact pass sync by themselves, so calling this merely does the work earlier.
void Physics2D::SyncTransforms() { Sync(); }

int Physics2D::colliderCount() { return static_cast<int>(W().entries.size()); }

}  // namespace eng
