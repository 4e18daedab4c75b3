#pragma once
// Pans a map panel inside its frame while the player drags it: the panel follows the finger and
// stops at the frame's edges. A panel larger than its frame has crossing limits; the lower one
// wins, so every drag step puts it on one of them.
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/input/EventSystem.h"

namespace eng {
class RectTransform;
}

class MapDragController : public eng::Cloneable<MapDragController>,
                          public eng::IBeginDragHandler,
                          public eng::IDragHandler,
                          public eng::IEndDragHandler {
  public:
    eng::Ref<eng::RectTransform> mapRect;
    eng::Ref<eng::RectTransform> parentRect;
    eng::Vec2 dragStartPos{};
    eng::Vec2 mapStartPos{};

    // Where a drag step puts the panel: the start plus the pointer's travel, held inside the frame.
    eng::Vec2 ClampedPosition(eng::Vec2 pointer) const;

    void Start() override;
    void OnBeginDrag(const eng::PointerEventData& data) override;
    void OnDrag(const eng::PointerEventData& data) override;
    void OnEndDrag(const eng::PointerEventData& data) override;
};
