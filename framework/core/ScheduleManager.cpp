/*
 * Runs a task once from a coroutine on its owner; a null owner is still recorded, but its task is
 * dropped.
 */
#include "framework/core/ScheduleManager.h"

#include <utility>

namespace {
eng::Routine DelayedTask(float delay, ScheduleManager::Task task) {
    co_await eng::WaitForSeconds(delay);
    if (task) task();
}
}  // namespace

void ScheduleManager::Schedule(eng::Component* _behaviour, float delay, Task task) {
    behaviour = eng::Ref<eng::Component>(_behaviour);
    if (!_behaviour) return;
    _behaviour->StartCoroutine(DelayedTask(delay, std::move(task)));
}
