#pragma once
// Fades and gates a whole UI subtree: alpha multiplies every graphic below it; a group that does
// not block raycasts (or is not interactable) lets the pointer through to what lies behind.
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

private:
    float alpha_ = 1;
    bool interactable_ = true;
    bool blocksRaycasts_ = true;
    bool ignoreParentGroups_ = false;
};

}  // namespace eng
