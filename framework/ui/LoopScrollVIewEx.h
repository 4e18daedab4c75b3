#pragma once
// A drag handler for a recycling list that snaps: when a drag ends, the list scrolls in a quarter
// second to the cell nearest a probe point just inside the view's far corner (which cell depends
// on the flick's direction). It also scrolls to a given cell, or to the next or previous one.
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/input/EventSystem.h"

namespace eng {
class RecyclingList;
}

class LoopScrollVIewEx : public eng::Cloneable<LoopScrollVIewEx>,
                         public eng::IBeginDragHandler,
                         public eng::IDragHandler,
                         public eng::IEndDragHandler,
                         public eng::IPointerDownHandler,
                         public eng::IPointerUpHandler {
  public:
    static constexpr float kSnapSeconds = 0.25f;

    // The cell the view last scrolled to.
    int index = 0;

    // Scrolls the list to the cell (clamped to the list) within `seconds`; nothing without a list
    // or without cells.
    void LoopScrollTo(int target, float seconds);
    void LoopScrollToNext() { LoopScrollTo(index + 1, kSnapSeconds); }
    void LoopScrollToPrevious() { LoopScrollTo(index - 1, kSnapSeconds); }
    void LoopScrollToCurrent() { LoopScrollTo(index, 0); }

    void StepToHorizontalNearestElement(bool moveLeft);
    void StepToVerticalNearestElement(bool moveUp);

    void OnBeginDrag(const eng::PointerEventData& data) override;
    void OnDrag(const eng::PointerEventData& data) override;
    void OnEndDrag(const eng::PointerEventData& data) override;
    void OnPointerDown(const eng::PointerEventData& data) override;
    void OnPointerUp(const eng::PointerEventData& data) override;

    // The probe point of a snap in the view's local space: the view's top-right corner moved in by
    // a third (toward the flick) or five thirds (against it) of half the first cell's size.
    static eng::Vec2 ProbePoint(eng::Vec2 viewMax, float half, bool towardFirst, bool horizontal);

  private:
    void StepToNearest(bool toward, bool horizontal);
    eng::Vec2 _dragStartPosition{};
};
