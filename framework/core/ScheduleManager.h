#pragma once
// A single task run once after a delay in game time. The wait belongs to the owner component, so
// the task is dropped when the owner's object is deactivated or destroyed first. No repeat, no
// cancel.
#include <functional>

#include "engine/core/Object.h"
#include "engine/core/Ref.h"

class ScheduleManager {
  public:
    using Task = std::function<void()>;

    // The owner passed to the last Schedule call.
    static inline eng::Ref<eng::Component> behaviour;

    static void Schedule(eng::Component* _behaviour, float delay, Task task);
};
