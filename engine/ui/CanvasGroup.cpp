#include "engine/ui/CanvasGroup.h"

namespace eng {
namespace {
template <class F>
void WalkGroups(const Object* o, F&& fn) {
    for (Transform* t = o ? o->transform() : nullptr; t; t = t->parent()) {
        for (CanvasGroup* g : t->gameObject()->GetComponents<CanvasGroup>()) {
            if (!g->enabled()) continue;
            if (!fn(*g)) return;
            if (g->ignoreParentGroups()) return;
        }
    }
}
}  // namespace

float CanvasGroup::EffectiveAlpha(const Object* o) {
    float a = 1;
    WalkGroups(o, [&](const CanvasGroup& g) {
        a *= g.alpha();
        return true;
    });
    return a;
}

bool CanvasGroup::AllowsInteraction(const Object* o) {
    bool ok = true;
    WalkGroups(o, [&](const CanvasGroup& g) {
        ok = g.interactable();
        return ok;
    });
    return ok;
}

bool CanvasGroup::AllowsRaycasts(const Object* o) {
    bool ok = true;
    WalkGroups(o, [&](const CanvasGroup& g) {
        ok = g.blocksRaycasts();
        return ok;
    });
    return ok;
}

}  // namespace eng
