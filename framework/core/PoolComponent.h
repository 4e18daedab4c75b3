#pragma once
// Gives its own object back to its pool a fixed time after the object is enabled (effects, rising
// texts). A duration below 0.01 s means no timed return.
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "framework/core/PoolEnums.h"

class PoolComponent : public eng::Cloneable<PoolComponent> {
  public:
    PoolComponent() = default;
    // A copy takes the settings, never the original's pending return.
    PoolComponent(const PoolComponent& o) : Cloneable(o), poolID(o.poolID), duration(o.duration) {}

    PoolEnums::PoolId poolID = PoolEnums::PoolId::None;
    float duration = 0;

    // Gives the object back at once (for animation or scene events).
    void ReturnPools();
    bool isReturnPending() const { return pending_.IsRunning(); }

    void OnEnable() override;
    void OnDisable() override;

  private:
    eng::Routine ReturnAfter(float seconds);
    eng::RoutineHandle pending_;
};
