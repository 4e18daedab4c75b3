#pragma once
// A scroll view: dragging moves the content inside the viewport (the content must be a child of
// the viewport); on release it keeps moving with inertia and, when elastic, springs back inside
// the bounds. normalizedPosition is 0..1 per axis (x: 0 left; y: 0 bottom, 1 top). Motion runs in
// real time (unscaled), as touch scrolling should.
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/input/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIEvent.h"

namespace eng {

class ScrollRect : public Cloneable<ScrollRect>,
                   public IInitializePotentialDragHandler,
                   public IBeginDragHandler,
                   public IDragHandler,
                   public IEndDragHandler {
  public:
    enum class MovementType { Unrestricted, Elastic, Clamped };

    ScrollRect() = default;
    ScrollRect(const ScrollRect& o);

    RectTransform* content() const { return content_.get(); }
    void SetContent(RectTransform* c) { content_ = c; }
    // The viewport; its own RectTransform when none is set.
    RectTransform* viewport() const;
    void SetViewport(RectTransform* v) { viewport_ = v; }

    bool horizontal = true;
    bool vertical = true;
    MovementType movementType = MovementType::Elastic;
    float elasticity = 0.1f;
    bool inertia = true;
    float decelerationRate = 0.135f;

    Vec2 velocity() const { return velocity_; }
    void SetVelocity(Vec2 v) { velocity_ = v; }
    void StopMovement() { velocity_ = {0, 0}; }
    bool isDragging() const { return dragging_; }

    Vec2 normalizedPosition() const { return {horizontalNormalizedPosition(), verticalNormalizedPosition()}; }
    void SetNormalizedPosition(Vec2 p);
    float horizontalNormalizedPosition() const;
    void SetHorizontalNormalizedPosition(float v) { SetNormalized(v, 0); }
    float verticalNormalizedPosition() const;
    void SetVerticalNormalizedPosition(float v) { SetNormalized(v, 1); }

    UIEvent<Vec2> onValueChanged;

    // Moves the content (its anchored position) and reports the change.
    void SetContentAnchoredPosition(Vec2 p);

    void OnInitializePotentialDrag(const PointerEventData& data) override;
    void OnBeginDrag(const PointerEventData& data) override;
    void OnDrag(const PointerEventData& data) override;
    void OnEndDrag(const PointerEventData& data) override;
    void LateUpdate() override;
    void OnDisable() override;

    // Content and view bounds in the viewport's local space.
    Rect contentBounds() const;
    Rect viewBounds() const;

  private:
    Vec2 CalculateOffset(Vec2 delta) const;
    void SetNormalized(float v, int axis);
    bool LocalCursor(Vec2 screen, Vec2& out) const;
    Ref<RectTransform> content_, viewport_;
    Vec2 velocity_{0, 0};
    bool dragging_ = false;
    Vec2 pointerStart_{0, 0};
    Vec2 contentStart_{0, 0};
    Vec2 prevPosition_{0, 0};
    bool hasPrev_ = false;
};

}  // namespace eng
