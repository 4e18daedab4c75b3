/*
 * Instantiates template copies under its own transform and hands them to the pools at wake-up,
 * then registers itself; on destruction it unregisters first and drops the pool keys after.
 */
#include "framework/core/PoolRegister.h"

#include "framework/core/PoolManager.h"

eng::Object* PoolRegister::InstancePool(PoolEnums::PoolId poolID) {
    for (const PoolData& d : poolData) {
        if (d.poolID != poolID) continue;
        // The first entry with this ID decides; a later one with the same ID is not tried, even if
        // it may expand.
        if (!d.IsExpand || !d.templateObject) return nullptr;
        return eng::Object::Instantiate(d.templateObject.get(), transform());
    }
    return nullptr;
}

void PoolRegister::RemovePoolKey() {
    for (const PoolData& d : poolData) PoolExtension::RemovePoolKeyExtension(d.poolID, false);
}

void PoolRegister::Awake() {
    Fill();
    PoolExtension::RegisterPoolExtension(this);
}

void PoolRegister::OnDestroy() {
    PoolExtension::RemoverPoolExtension(this);
    RemovePoolKey();
}

void PoolRegister::Fill() {
    // Copy the entries: a copy's own wake-up may touch this register.
    const std::vector<PoolData> entries = poolData;
    for (const PoolData& d : entries) {
        for (int i = 0; i < d.quantity; ++i) {
            // Read again on each round, because a copy's wake-up may have destroyed the template.
            const eng::Object* original = d.templateObject.get();
            if (!original) break;
            eng::Object* copy = eng::Object::Instantiate(original, transform());
            PoolExtension::SetPool(d.poolID, copy);
        }
    }
}
