#pragma once
// Fades and gates a whole UI subtree: alpha multiplies every graphic below it; a group that does
// not block raycasts lets the pointer through to what lies behind (whatever its alpha); a group
// that is not interactable disables the controls below it. A group with ignoreParentGroups
// starts afresh instead of combining with the groups above it.
#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace eng {

class CanvasGroup : public Cloneable<CanvasGroup> {
  public:
    float alpha() const { return alpha_; }
    void SetAlpha(float a) { alpha_ = Clamp01(a); }
    bool interactable() const { return interactable_; }
    void SetInteractable(bool v) { interactable_ = v; }
    bool blocksRaycasts() const { return blocksRaycasts_; }
    void SetBlocksRaycasts(bool v) { blocksRaycasts_ = v; }
    bool ignoreParentGroups() const { return ignoreParentGroups_; }
    void SetIgnoreParentGroups(bool v) { ignoreParentGroups_ = v; }

    // The combined effect of the enabled groups on an object and its ancestors.
    static float EffectiveAlpha(const Object* o);
    static bool AllowsInteraction(const Object* o);
    static bool AllowsRaycasts(const Object* o);

  private:
    float alpha_ = 1;
    bool interactable_ = true;
    bool blocksRaycasts_ = true;
    bool ignoreParentGroups_ = false;
};

}  // namespace eng
