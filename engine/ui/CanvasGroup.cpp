/*
 * Finds the canvas groups that govern an object by climbing from its own transform to the root,
 * skipping dead and disabled ones. Each public query passes the walk a callback that folds in one
 * group and returns false to stop. With a null object or no groups the answers stay at 1 and true.
 */
#include "engine/ui/CanvasGroup.h"

#include "engine/ui/UIKinds.h"

namespace eng {
namespace {
template <class F>
void WalkGroups(const Object* o, F&& fn) {
    // Asked by every button every frame: the roles come from the cached kinds, not dynamic_cast.
    for (Transform* t = o ? o->transform() : nullptr; t; t = t->parent()) {
        const auto& comps = t->gameObject()->components();
        for (size_t i = 1; i < comps.size(); ++i) {
            const Component* c = comps[i].get();
            if (!(UIKindOf(c) & kUICanvasGroup) || !c->IsAlive()) continue;
            const auto* g = static_cast<const CanvasGroup*>(c);
            if (!g->enabled()) continue;
            if (!fn(*g)) return;
            // Tested after the callback, so a group that cuts off its parents still counts itself.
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
        // A false ends the walk, as no group further up can undo it.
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
