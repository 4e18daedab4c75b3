#pragma once
// What the player sees of the new-ship dialog: its firework, and the shop button's punch when the
// new ship's icon lands on it.
#include "engine/core/Object.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Button.h"
#include "harbour/ui/GroundUIManager.h"
#include "progression/Fireworks.h"
#include "progression/MergePlane.h"

namespace mergelooks {

// Fireworks on screen now.
inline int FireworksShown() {
    int n = 0;
    for (FireworkFx* f : eng::Object::FindObjectsOfType<FireworkFx>())
        if (f->gameObject()->activeInHierarchy()) ++n;
    return n;
}

// The button the new ship's icon flies to.
inline eng::Transform* ShopTarget(const MergePlane* merge) {
    if (eng::Transform* t = merge->planeShop.get()) return t;
    GroundUIManager* bar = GroundUIManager::Instance();
    return bar && bar->shopBtn ? bar->shopBtn->transform() : nullptr;
}

// Whether the shop button is punching (an icon has just landed on it).
inline bool ShopPunching(const MergePlane* merge) {
    eng::Transform* shop = ShopTarget(merge);
    return shop && eng::Tweens::IsTweening(shop);
}

}  // namespace mergelooks
