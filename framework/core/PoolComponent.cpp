/*
 * Times an object's return to its pool: enabling starts the wait, disabling cancels it.
 */
#include "framework/core/PoolComponent.h"

#include "framework/core/PoolManager.h"

void PoolComponent::ReturnPools() { PoolExtension::SetPool(poolID, gameObject()); }

void PoolComponent::OnEnable() {
    if (duration < 0.01f) return;
    // Ends an earlier wait, so one return is pending.
    pending_.Stop();
    pending_ = StartCoroutine(ReturnAfter(duration));
}

void PoolComponent::OnDisable() { pending_.Stop(); }

eng::Routine PoolComponent::ReturnAfter(float seconds) {
    co_await eng::WaitForSeconds(seconds);
    ReturnPools();
}
