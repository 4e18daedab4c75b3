/*
 * Moves a content rectangle inside a viewport by drag, inertia, spring-back or normalized
 * position. The work rests on contentBounds and viewBounds, both in the viewport's local space;
 * CalculateOffset compares them and gives the correction that brings the content back over the
 * view. A drag sets the position from its starting points, while LateUpdate measures velocity_
 * during the drag and spends it after release. These paths end in SetContentAnchoredPosition,
 * which honours the locked axes and raises onValueChanged.
 */
#include "engine/ui/ScrollRect.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Time.h"
#include "engine/render/Animating.h"
#include "engine/render/View.h"

namespace eng {
namespace {

// Turns a drag past the edge into a smaller visible one that stays below viewSize: 100 over in a
// view of 400 gives about 48. The sign follows over.
float RubberDelta(float over, float viewSize) {
    if (viewSize <= 0) return 0;
    return (1 - 1 / ((std::fabs(over) * 0.55f / viewSize) + 1)) * viewSize * (over < 0 ? -1.f : 1.f);
}

// Critically damped spring towards target; e approximates exp(-x), which keeps it steady at long
// time steps.
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float dt) {
    smoothTime = std::max(0.0001f, smoothTime);
    float omega = 2 / smoothTime;
    float x = omega * dt;
    float e = 1 / (1 + x + 0.48f * x * x + 0.235f * x * x * x);
    float change = current - target;
    float originalTo = target;
    target = current - change;
    float temp = (velocity + omega * change) * dt;
    velocity = (velocity - omega * temp) * e;
    float out = target + (change + temp) * e;
    // The step passed the target, so it stops there rather than swinging back.
    if ((originalTo - current > 0) == (out > originalTo)) {
        out = originalTo;
        velocity = dt > 0 ? (out - originalTo) / dt : 0;
    }
    return out;
}

}  // namespace

ScrollRect::ScrollRect(const ScrollRect& o)
    : Cloneable<ScrollRect>(o),
      IInitializePotentialDragHandler(o),
      IBeginDragHandler(o),
      IDragHandler(o),
      IEndDragHandler(o),
      horizontal(o.horizontal),
      vertical(o.vertical),
      movementType(o.movementType),
      elasticity(o.elasticity),
      inertia(o.inertia),
      decelerationRate(o.decelerationRate),
      onValueChanged(o.onValueChanged.CloneForCopy()),
      content_(o.content_),
      viewport_(o.viewport_) {}

RectTransform* ScrollRect::viewport() const {
    if (RectTransform* v = viewport_.get()) return v;
    return RectOf(this);
}

Rect ScrollRect::viewBounds() const {
    RectTransform* v = viewport();
    return v ? v->rect() : Rect{};
}

// Goes through world space so that the content's own scale and rotation count; the result is the
// upright box around its corners.
Rect ScrollRect::contentBounds() const {
    RectTransform* c = content_.get();
    RectTransform* v = viewport();
    if (!c || !v) return {};
    Vec3 corners[4];
    c->GetWorldCorners(corners);
    Vec2 mn{1e30f, 1e30f}, mx{-1e30f, -1e30f};
    for (auto& w : corners) {
        Vec3 p = v->InverseTransformPoint(w);
        mn = {std::min(mn.x, p.x), std::min(mn.y, p.y)};
        mx = {std::max(mx.x, p.x), std::max(mx.y, p.y)};
    }
    // Content smaller than the view behaves as if it were as large, grown around its pivot.
    Rect vb = viewBounds();
    Vec2 pivot = c->pivot();
    Vec2 center = (mn + mx) * 0.5f, size = mx - mn;
    // A pivot at 0 keeps the left edge: content 100 wide in a view of 400 has its centre moved by
    // +150 and grows to the right.
    if (float ex = vb.width - size.x; ex > 0) {
        center.x -= ex * (pivot.x - 0.5f);
        size.x = vb.width;
    }
    if (float ey = vb.height - size.y; ey > 0) {
        center.y -= ey * (pivot.y - 0.5f);
        size.y = vb.height;
    }
    return {center.x - size.x * 0.5f, center.y - size.y * 0.5f, size.x, size.y};
}

// Gives the move that would close a gap at an edge after shifting the content by delta. With a
// view of 0..400 and content at 50..1050 the x result is -50. contentBounds is at least as large
// as the view, so gaps on both sides of an axis don't occur together.
Vec2 ScrollRect::CalculateOffset(Vec2 delta) const {
    Vec2 offset{0, 0};
    if (movementType == MovementType::Unrestricted) return offset;
    Rect cb = contentBounds(), vb = viewBounds();
    if (horizontal) {
        float mn = cb.xMin() + delta.x, mx = cb.xMax() + delta.x;
        float maxOffset = vb.xMax() - mx, minOffset = vb.xMin() - mn;
        if (minOffset < -0.001f)
            offset.x = minOffset;
        else if (maxOffset > 0.001f)
            offset.x = maxOffset;
    }
    if (vertical) {
        float mn = cb.yMin() + delta.y, mx = cb.yMax() + delta.y;
        float maxOffset = vb.yMax() - mx, minOffset = vb.yMin() - mn;
        if (maxOffset > 0.001f)
            offset.y = maxOffset;
        else if (minOffset < -0.001f)
            offset.y = minOffset;
    }
    return offset;
}

void ScrollRect::SetContentAnchoredPosition(Vec2 p) {
    RectTransform* c = content_.get();
    if (!c) return;
    Vec2 cur = c->anchoredPosition();
    if (!horizontal) p.x = cur.x;
    if (!vertical) p.y = cur.y;
    if (p == cur) return;
    c->SetAnchoredPosition(p);
    onValueChanged.Invoke(gameObject(), "ScrollRect on '" + name() + "'", normalizedPosition());
}

bool ScrollRect::LocalCursor(Vec2 screen, Vec2& out) const {
    RectTransform* v = viewport();
    if (!v) return false;
    Vec2 w = View::Current().ScreenToWorld(screen);
    Vec3 p = v->InverseTransformPoint({w.x, w.y, 0});
    out = {p.x, p.y};
    return true;
}

void ScrollRect::OnInitializePotentialDrag(const PointerEventData&) { velocity_ = {0, 0}; }

void ScrollRect::OnBeginDrag(const PointerEventData& data) {
    if (!isActiveAndEnabled() || !content_) return;
    if (!LocalCursor(data.position, pointerStart_)) return;
    contentStart_ = content_->anchoredPosition();
    dragging_ = true;
}

void ScrollRect::OnDrag(const PointerEventData& data) {
    if (!dragging_ || !isActiveAndEnabled() || !content_) return;
    Vec2 local;
    if (!LocalCursor(data.position, local)) return;
    // Measured from the start of the drag, not from the last event, so errors don't add up and the
    // content comes back under the pointer after leaving an edge.
    Vec2 position = contentStart_ + (local - pointerStart_);
    Vec2 offset = CalculateOffset(position - content_->anchoredPosition());
    position += offset;
    // Here position is at the edge. Elastic lets part of the excess back in: 100 too far is an
    // offset of -100, and subtracting RubberDelta(-100) puts about 48 of it back.
    if (movementType == MovementType::Elastic) {
        Rect vb = viewBounds();
        if (offset.x != 0) position.x -= RubberDelta(offset.x, vb.width);
        if (offset.y != 0) position.y -= RubberDelta(offset.y, vb.height);
    }
    SetContentAnchoredPosition(position);
}

void ScrollRect::OnEndDrag(const PointerEventData&) { dragging_ = false; }

void ScrollRect::OnDisable() {
    dragging_ = false;
    velocity_ = {0, 0};
    // Without this the first drag frame after enabling would take the whole move made meanwhile
    // for speed.
    hasPrev_ = false;
}

void ScrollRect::LateUpdate() {
    RectTransform* c = content_.get();
    if (!c) return;
    float dt = Time::unscaledDeltaTime();
    Vec2 offset = CalculateOffset({0, 0});
    if (!dragging_ && dt > 0 && (offset != Vec2{0, 0} || velocity_ != Vec2{0, 0})) {
        MarkAnimating();
        Vec2 position = c->anchoredPosition();
        for (int axis = 0; axis < 2; ++axis) {
            float& pos = axis == 0 ? position.x : position.y;
            float& vel = axis == 0 ? velocity_.x : velocity_.y;
            float off = axis == 0 ? offset.x : offset.y;
            if (movementType == MovementType::Elastic && off != 0) {
                float speed = vel;
                pos = SmoothDamp(pos, pos + off, speed, elasticity, dt);
                if (std::fabs(speed) < 1) speed = 0;
                vel = speed;
            } else if (inertia) {
                // Raising to dt makes the slowdown independent of frame rate: at 0.135, a speed of
                // 1000 is 135 after one second.
                vel *= std::pow(decelerationRate, dt);
                if (std::fabs(vel) < 1) vel = 0;
                pos += vel * dt;
            } else {
                vel = 0;
            }
        }
        if (movementType == MovementType::Clamped) {
            Vec2 o = CalculateOffset(position - c->anchoredPosition());
            position += o;
        }
        SetContentAnchoredPosition(position);
    }
    if (dragging_ && inertia && dt > 0 && hasPrev_) {
        Vec2 fresh = (c->anchoredPosition() - prevPosition_) / dt;
        // Blends in the new speed, a fifth at dt 0.02, so one jerky frame before release doesn't
        // decide the glide.
        velocity_ = velocity_ + (fresh - velocity_) * std::min(1.f, dt * 10);
    }
    prevPosition_ = c->anchoredPosition();
    hasPrev_ = true;
}

float ScrollRect::horizontalNormalizedPosition() const {
    Rect cb = contentBounds(), vb = viewBounds();
    if (cb.width <= vb.width + 0.001f) return vb.xMin() > cb.xMin() ? 1.f : 0.f;
    return (vb.xMin() - cb.xMin()) / (cb.width - vb.width);
}

float ScrollRect::verticalNormalizedPosition() const {
    Rect cb = contentBounds(), vb = viewBounds();
    if (cb.height <= vb.height + 0.001f) return vb.yMin() > cb.yMin() ? 1.f : 0.f;
    return (vb.yMin() - cb.yMin()) / (cb.height - vb.height);
}

void ScrollRect::SetNormalizedPosition(Vec2 p) {
    SetNormalized(p.x, 0);
    SetNormalized(p.y, 1);
}

void ScrollRect::SetNormalized(float v, int axis) {
    RectTransform* c = content_.get();
    if (!c) return;
    Rect cb = contentBounds(), vb = viewBounds();
    float hidden = axis == 0 ? cb.width - vb.width : cb.height - vb.height;
    // hidden is the length outside the view: with 600 hidden and v 0.25, the content's lower edge
    // goes 150 before the view's.
    float minPos = (axis == 0 ? vb.xMin() : vb.yMin()) - v * hidden;
    float delta = minPos - (axis == 0 ? cb.xMin() : cb.yMin());
    if (std::fabs(delta) < 0.001f) return;
    Vec2 p = c->anchoredPosition();
    (axis == 0 ? p.x : p.y) += delta;
    bool keepH = horizontal, keepV = vertical;
    // SetContentAnchoredPosition ignores a locked axis, so both are opened for this call and put
    // back after.
    horizontal = vertical = true;
    SetContentAnchoredPosition(p);
    horizontal = keepH;
    vertical = keepV;
    velocity_ = {0, 0};
}

}  // namespace eng
