/*
 * Copies an object under a parent with its rotation cleared and, for UI objects, also resets the
 * rect's position, rotation and scale.
 */
#include "engine/core/Object.h"
#include "engine/ui/RectTransform.h"
#include "framework/util/Utility.h"

eng::Object* Utility::SceneObjectRelate::InstantiateObject(eng::Transform* parent,
                                                           const eng::Object* original, eng::Vec3 position,
                                                           bool isUIObject) {
    eng::Object* copy = eng::Object::Instantiate(original, position, parent);
    if (!copy) return nullptr;
    copy->transform()->SetEulerAngles({0, 0, 0});
    if (isUIObject) {
        if (eng::RectTransform* rect = eng::RectOf(copy)) {
            rect->SetAnchoredPosition({0, 0});
            rect->SetLocalEulerAngles({0, 0, 0});
            rect->SetLocalScale({1, 1, 1});
            const eng::Vec2 span = rect->anchorMax() - rect->anchorMin();
            // Anchors (0,0) to (1,1) give 2 here, a stretched rect, and zero offsets make it fill
            // its anchors. With both anchors at one point, zero offsets would shrink it to
            // nothing.
            if (span.SqrLength() >= 1e-10f) {
                rect->SetOffsetMin({0, 0});
                rect->SetOffsetMax({0, 0});
            }
        }
    }
    return copy;
}
