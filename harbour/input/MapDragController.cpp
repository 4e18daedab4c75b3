/*
 * Moves a panel by the pointer's total travel since the drag began. The begin handler records both
 * starting points, and each drag step computes the position afresh from them, so clamping at an
 * edge builds up no drift.
 */
#include "harbour/input/MapDragController.h"

#include "engine/input/Input.h"
#include "engine/ui/RectTransform.h"

namespace {
// Pointer positions in the panel's sense: y up.
eng::Vec2 PointerPoint(const eng::PointerEventData& data) { return eng::Screen::ToBottomLeft(data.position); }

float Limit(float v, float lo, float hi) {
    if (v < lo) return lo;
    if (v > hi) return hi;
    return v;
}
}  // namespace

void MapDragController::Start() {
    // References set beforehand are kept; only empty ones are filled in, the frame from the
    // panel's parent.
    if (!mapRect) mapRect = eng::Ref<eng::RectTransform>(eng::RectOf(this));
    if (!parentRect)
        if (eng::RectTransform* map = mapRect.get(); map && map->parent())
            parentRect = eng::Ref<eng::RectTransform>(dynamic_cast<eng::RectTransform*>(map->parent()));
}

void MapDragController::OnBeginDrag(const eng::PointerEventData& data) {
    dragStartPos = PointerPoint(data);
    if (eng::RectTransform* map = mapRect.get()) mapStartPos = map->anchoredPosition();
}

eng::Vec2 MapDragController::ClampedPosition(eng::Vec2 pointer) const {
    eng::Vec2 pos = mapStartPos + (pointer - dragStartPos);
    const eng::RectTransform* map = mapRect.get();
    const eng::RectTransform* frame = parentRect.get();
    if (!map || !frame) return pos;
    const eng::Rect f = frame->rect();
    const eng::Rect m = map->rect();
    // The limits are the offsets at which matching edges meet. A frame spanning -100 to 100 and a
    // panel spanning -60 to 60 give -40 to 40.
    const eng::Vec2 lo = f.min() - m.min();
    const eng::Vec2 hi = f.max() - m.max();
    return {Limit(pos.x, lo.x, hi.x), Limit(pos.y, lo.y, hi.y)};
}

void MapDragController::OnDrag(const eng::PointerEventData& data) {
    if (eng::RectTransform* map = mapRect.get())
        map->SetAnchoredPosition(ClampedPosition(PointerPoint(data)));
}

void MapDragController::OnEndDrag(const eng::PointerEventData& /*data*/) {}
