#pragma once
// What UI role a component plays, found once per class and cached: the canvas and layout passes
// walk every UI object each frame, and asking dynamic_cast for each role of each component there
// costs more than the drawing itself.
#include "engine/core/Object.h"

namespace eng {

enum UIKind : unsigned {
    kUIGraphic = 1u << 0,
    kUICanvasGroup = 1u << 1,
    kUIRectMask = 1u << 2,
    kUICanvas = 1u << 3,
    kUILayoutGroup = 1u << 4,
    kUIFitter = 1u << 5,
    kUILayoutElement = 1u << 6,
};

unsigned UIKindOf(const Component* c);

}  // namespace eng
