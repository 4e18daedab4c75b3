/*
 * Turns a component's runtime class into a mask of UI roles, running the dynamic_cast chain only
 * on a cache miss.
 */
#include "engine/ui/UIKinds.h"

#include <typeinfo>
#include <unordered_map>

#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Layout.h"

namespace eng {

unsigned UIKindOf(const Component* c) {
    static std::unordered_map<const std::type_info*, unsigned> cache;
    // Requires a non-null c: typeid on a dereferenced null pointer throws std::bad_typeid.
    const std::type_info* t = &typeid(*c);
    auto it = cache.find(t);
    if (it != cache.end()) return it->second;
    // Roles combine, and a subclass also gets its base's bit; a class with none caches 0.
    unsigned k = 0;
    if (dynamic_cast<const Graphic*>(c)) k |= kUIGraphic;
    if (dynamic_cast<const CanvasGroup*>(c)) k |= kUICanvasGroup;
    if (dynamic_cast<const RectMask2D*>(c)) k |= kUIRectMask;
    if (dynamic_cast<const Canvas*>(c)) k |= kUICanvas;
    if (dynamic_cast<const LayoutGroup*>(c)) k |= kUILayoutGroup;
    if (dynamic_cast<const ContentSizeFitter*>(c)) k |= kUIFitter;
    if (dynamic_cast<const LayoutElement*>(c)) k |= kUILayoutElement;
    cache.emplace(t, k);
    return k;
}

}  // namespace eng
