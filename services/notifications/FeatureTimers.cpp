/*
 * Holds the shared timers object in a function-local static and falls back to a plain base object
 * while none is set.
 */
#include "services/notifications/FeatureTimers.h"

namespace {
std::shared_ptr<const FeatureTimers>& Slot() {
    static std::shared_ptr<const FeatureTimers> timers;
    return timers;
}
}  // namespace

const FeatureTimers& FeatureTimers::Current() {
    static const FeatureTimers standIn;
    return Slot() ? *Slot() : standIn;
}

void FeatureTimers::Set(std::shared_ptr<const FeatureTimers> timers) { Slot() = std::move(timers); }
