#pragma once
// A Transform for UI objects: a rectangle placed relative to its parent's rectangle.
//
// The anchors (anchorMin, anchorMax, 0..1 over the parent's rectangle) give the reference area;
// sizeDelta adds to its size; pivot (0..1 over the own rectangle) is the point that sits at
// anchoredPosition, measured from the anchor reference point (the anchors' area interpolated by
// the pivot). Units are those of the parent's local space: reference pixels inside a canvas.
// The local position is kept in step both ways: setting the local or world position (a tween, a
// flying icon) moves anchoredPosition, and a change of the parent's rectangle moves the local
// position so that anchoredPosition stays. Re-parenting that keeps the world position keeps it;
// re-parenting that keeps the local values (SetParent(p, false), Instantiate under a parent)
// keeps anchoredPosition, as a designed layout expects.
#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace eng {

struct Rect {
    float x = 0, y = 0, width = 0, height = 0;
    constexpr Rect() = default;
    constexpr Rect(float x_, float y_, float w_, float h_) : x(x_), y(y_), width(w_), height(h_) {}
    float xMin() const { return x; }
    float yMin() const { return y; }
    float xMax() const { return x + width; }
    float yMax() const { return y + height; }
    Vec2 min() const { return {x, y}; }
    Vec2 max() const { return {x + width, y + height}; }
    Vec2 size() const { return {width, height}; }
    Vec2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
    bool Contains(Vec2 p) const { return p.x >= x && p.x <= x + width && p.y >= y && p.y <= y + height; }
    bool operator==(const Rect&) const = default;
};

class RectTransform : public Cloneable<RectTransform, Transform> {
  public:
    enum class Axis { Horizontal = 0, Vertical = 1 };

    RectTransform();
    RectTransform(const RectTransform& o);
    ~RectTransform() override;

    Vec2 anchorMin() const { return anchorMin_; }
    void SetAnchorMin(Vec2 v);
    Vec2 anchorMax() const { return anchorMax_; }
    void SetAnchorMax(Vec2 v);
    void SetAnchors(Vec2 min, Vec2 max);
    Vec2 pivot() const { return pivot_; }
    void SetPivot(Vec2 v);
    Vec2 anchoredPosition() const { return anchoredPosition_; }
    void SetAnchoredPosition(Vec2 v);
    Vec2 sizeDelta() const { return sizeDelta_; }
    void SetSizeDelta(Vec2 v);
    // Edges relative to the anchors: lower-left and upper-right corners.
    Vec2 offsetMin() const {
        return anchoredPosition_ - Vec2{sizeDelta_.x * pivot_.x, sizeDelta_.y * pivot_.y};
    }
    void SetOffsetMin(Vec2 v);
    Vec2 offsetMax() const {
        return anchoredPosition_ + Vec2{sizeDelta_.x * (1 - pivot_.x), sizeDelta_.y * (1 - pivot_.y)};
    }
    void SetOffsetMax(Vec2 v);
    // Makes the rectangle exactly `size` along an axis, whatever the anchors.
    void SetSizeWithCurrentAnchors(Axis axis, float size);
    // Fills the parent: anchors 0..1, no offsets.
    void Stretch();

    // The rectangle in local space, relative to the pivot.
    Rect rect() const;
    // The parent's rectangle size (zero without a RectTransform parent).
    Vec2 parentSize() const;
    // Corners in local and world space: bottom-left, top-left, top-right, bottom-right.
    void GetLocalCorners(Vec3 corners[4]) const;
    void GetWorldCorners(Vec3 corners[4]) const;

    // Places the object at its anchored position if it was linked under a parent without being
    // told (created with Object::Create and a RectTransform, or a child of a clone); canvases do it
    // for their trees.
    void Sync();
    // Syncs the rectangles in the tree under `root` (itself included) that may be out of step. Only
    // a rectangle never placed since it was made can be: once placed, every change of its parent
    // or position keeps it in step, so a tree whose rectangles were all placed costs nothing.
    static void SyncUnder(const Transform* root);

  protected:
    void Changed() override;

  private:
    Vec2 AnchorReference() const;
    void ApplyAnchoredPosition();
    void LayoutChanged();  // own size or pivot changed: place self and every rect below again
    void Note();
    Vec2 anchorMin_{0.5f, 0.5f};
    Vec2 anchorMax_{0.5f, 0.5f};
    Vec2 pivot_{0.5f, 0.5f};
    Vec2 anchoredPosition_{0, 0};
    Vec2 sizeDelta_{100, 100};
    bool applying_ = false;
    int unplacedIndex_ = -1;  // in the list of rectangles not yet placed
    // Where the object was when last in step: a new parent with an unchanged local position means
    // "keep the anchored position" (SetParent without keeping the world position, Instantiate).
    Transform* lastParent_ = nullptr;
    Vec3 lastLocal_{};
};

// Creates a UI object: an object with a RectTransform under `parent`.
Object* CreateUIObject(const std::string& name, Object* parent = nullptr);
inline RectTransform* RectOf(const Object* o) {
    return o ? dynamic_cast<RectTransform*>(o->transform()) : nullptr;
}
inline RectTransform* RectOf(const Component* c) { return c ? RectOf(c->gameObject()) : nullptr; }

}  // namespace eng
