/*
 * Keeps a rectangle's anchored data and its Transform position in agreement. Setters change the
 * anchored side and push it into the local position through ApplyAnchoredPosition, passing size
 * and anchor changes on to child rectangles; moves made through Transform come back through
 * Changed, which derives the anchored position again. Note records the parent and position last
 * agreed on, which is how a new parent is told from a move, and takes the rectangle off the shared
 * list of unplaced ones.
 */
#include "engine/ui/RectTransform.h"

#include <memory>
#include <vector>

namespace eng {

namespace {
// Rectangles made and not yet placed (see SyncUnder). Never freed: rectangles destroyed while the
// process exits still take themselves off.
std::vector<RectTransform*>& Unplaced() {
    static auto* v = new std::vector<RectTransform*>();
    return *v;
}
}  // namespace

RectTransform::RectTransform() {
    unplacedIndex_ = static_cast<int>(Unplaced().size());
    Unplaced().push_back(this);
}

RectTransform::RectTransform(const RectTransform& o)
    : Cloneable<RectTransform, Transform>(o),
      anchorMin_(o.anchorMin_),
      anchorMax_(o.anchorMax_),
      pivot_(o.pivot_),
      anchoredPosition_(o.anchoredPosition_),
      sizeDelta_(o.sizeDelta_),
      lastLocal_(o.lastLocal_) {
    // The copy needs a slot of its own; with the source's index, Note would remove the wrong
    // entry.
    unplacedIndex_ = static_cast<int>(Unplaced().size());
    Unplaced().push_back(this);
}

// Called for its list removal: the list must not keep a pointer to a destroyed rectangle.
RectTransform::~RectTransform() { Note(); }

void RectTransform::Note() {
    lastParent_ = parent();
    lastLocal_ = localPosition();
    if (unplacedIndex_ < 0) return;
    auto& v = Unplaced();
    const auto i = static_cast<size_t>(unplacedIndex_);
    // Fills the hole with the last entry: removing B from A, B, C moves C to index 1. Setting -1
    // at the end also covers this being the last entry itself.
    v[i] = v.back();
    v[i]->unplacedIndex_ = unplacedIndex_;
    v.pop_back();
    unplacedIndex_ = -1;
}

void RectTransform::Sync() {
    // Under a parent not yet noted the anchored position decides; otherwise the current local
    // position is accepted.
    if (lastParent_ != parent())
        ApplyAnchoredPosition();
    else
        Note();
}

void RectTransform::SyncUnder(const Transform* root) {
    auto& v = Unplaced();
    if (v.empty() || !root) return;
    // Syncing takes a rectangle off the list; walk a copy.
    std::vector<RectTransform*> pending = v;
    for (RectTransform* r : pending)
        if (r->unplacedIndex_ >= 0 && r->IsChildOf(root)) r->Sync();
}

Vec2 RectTransform::parentSize() const {
    auto* p = dynamic_cast<const RectTransform*>(parent());
    return p ? p->rect().size() : Vec2{0, 0};
}

Rect RectTransform::rect() const {
    Vec2 ps = parentSize();
    // The anchors' share of the parent plus the delta: a parent of 400, anchors 0.25 to 0.75 and
    // delta 20 give 220, and a centred pivot puts x at -110.
    Vec2 size{ps.x * (anchorMax_.x - anchorMin_.x) + sizeDelta_.x,
              ps.y * (anchorMax_.y - anchorMin_.y) + sizeDelta_.y};
    return {-pivot_.x * size.x, -pivot_.y * size.y, size.x, size.y};
}

Vec2 RectTransform::AnchorReference() const {
    auto* p = dynamic_cast<const RectTransform*>(parent());
    if (!p) return {0, 0};
    Rect pr = p->rect();
    // The point between the anchors where the pivot sits when the anchored position is zero.
    Vec2 a{Lerp(anchorMin_.x, anchorMax_.x, pivot_.x), Lerp(anchorMin_.y, anchorMax_.y, pivot_.y)};
    return {pr.x + pr.width * a.x, pr.y + pr.height * a.y};
}

void RectTransform::ApplyAnchoredPosition() {
    Vec2 ref = AnchorReference();
    Vec3 lp = localPosition();
    Vec3 want{ref.x + anchoredPosition_.x, ref.y + anchoredPosition_.y, lp.z};
    if (want != lp) {
        // While this is set, Changed leaves the anchored position alone instead of deriving it
        // from the value being written.
        applying_ = true;
        SetLocalPosition(want);
        applying_ = false;
    }
    Note();
}

void RectTransform::Changed() {
    Transform::Changed();
    if (applying_) return;
    Vec3 lp = localPosition();
    // A new parent with an untouched local position keeps the anchored position and moves the
    // rectangle to suit.
    if (parent() != lastParent_ && lp == lastLocal_) {
        ApplyAnchoredPosition();
        return;
    }
    Vec2 ref = AnchorReference();
    anchoredPosition_ = {lp.x - ref.x, lp.y - ref.y};
    Note();
}

void RectTransform::LayoutChanged() {
    ApplyAnchoredPosition();
    // Children measure from this rectangle: keep their anchored positions.
    std::vector<Transform*> kids = children();
    // The walk stops at a child that is a plain Transform, so rectangles below one aren't
    // revisited.
    for (Transform* t : kids)
        if (auto* r = dynamic_cast<RectTransform*>(t)) r->LayoutChanged();
}

void RectTransform::SetAnchorMin(Vec2 v) {
    if (v == anchorMin_) return;
    anchorMin_ = v;
    LayoutChanged();
}
void RectTransform::SetAnchorMax(Vec2 v) {
    if (v == anchorMax_) return;
    anchorMax_ = v;
    LayoutChanged();
}
void RectTransform::SetAnchors(Vec2 min, Vec2 max) {
    if (min == anchorMin_ && max == anchorMax_) return;
    anchorMin_ = min;
    anchorMax_ = max;
    LayoutChanged();
}
void RectTransform::SetPivot(Vec2 v) {
    if (v == pivot_) return;
    pivot_ = v;
    LayoutChanged();
}
void RectTransform::SetAnchoredPosition(Vec2 v) {
    // An equal value is still applied, since the local position may not reflect it yet;
    // CreateUIObject depends on this.
    if (v == anchoredPosition_) {
        ApplyAnchoredPosition();
        return;
    }
    anchoredPosition_ = v;
    ApplyAnchoredPosition();
}
void RectTransform::SetSizeDelta(Vec2 v) {
    if (v == sizeDelta_) return;
    sizeDelta_ = v;
    LayoutChanged();
}
void RectTransform::SetOffsetMin(Vec2 v) {
    Vec2 d = v - offsetMin();
    sizeDelta_ -= d;
    // Keeps the opposite corner still: with a centred pivot, moving the minimum by 10 shrinks the
    // size by 10 and shifts the position by 5.
    anchoredPosition_ += Vec2{d.x * (1 - pivot_.x), d.y * (1 - pivot_.y)};
    LayoutChanged();
}
void RectTransform::SetOffsetMax(Vec2 v) {
    Vec2 d = v - offsetMax();
    sizeDelta_ += d;
    anchoredPosition_ += Vec2{d.x * pivot_.x, d.y * pivot_.y};
    LayoutChanged();
}
void RectTransform::SetSizeWithCurrentAnchors(Axis axis, float size) {
    // Solves rect() for the delta: size 300 under a parent of 400 with anchors 0 to 1 stores -100.
    Vec2 ps = parentSize();
    Vec2 sd = sizeDelta_;
    if (axis == Axis::Horizontal)
        sd.x = size - ps.x * (anchorMax_.x - anchorMin_.x);
    else
        sd.y = size - ps.y * (anchorMax_.y - anchorMin_.y);
    SetSizeDelta(sd);
}
void RectTransform::Stretch() {
    anchorMin_ = {0, 0};
    anchorMax_ = {1, 1};
    sizeDelta_ = {0, 0};
    anchoredPosition_ = {0, 0};
    LayoutChanged();
}

void RectTransform::GetLocalCorners(Vec3 corners[4]) const {
    Rect r = rect();
    // Clockwise from the lower left, with y up.
    corners[0] = {r.xMin(), r.yMin(), 0};
    corners[1] = {r.xMin(), r.yMax(), 0};
    corners[2] = {r.xMax(), r.yMax(), 0};
    corners[3] = {r.xMax(), r.yMin(), 0};
}

void RectTransform::GetWorldCorners(Vec3 corners[4]) const {
    GetLocalCorners(corners);
    for (int i = 0; i < 4; ++i) corners[i] = TransformPoint(corners[i]);
}

Object* CreateUIObject(const std::string& name, Object* parent) {
    Object* o = Object::Create(name, parent, std::make_unique<RectTransform>());
    RectTransform* rt = RectOf(o);
    // Sets the value it already has, to place the rectangle under its parent and take it off the
    // unplaced list.
    rt->SetAnchoredPosition(rt->anchoredPosition());
    return o;
}

}  // namespace eng
