/*
 * Attaches a pool holder to a dialog once; while the dialog or the pool manager is absent the flag
 * stays false, so a later call can retry.
 */
#include "events/EventPools.h"

#include "engine/ui/RectTransform.h"
#include "framework/core/PoolManager.h"

namespace eventpools {

bool Register(eng::Object* dialog, bool& registered, const std::vector<PoolData>& pools) {
    if (registered) return true;
    if (!dialog || !PoolManager::Instance()) return false;
    registered = true;
    eng::Object* holder = eng::CreateUIObject("EventPools", dialog);
    // Kept inactive until poolData is set, so activation finds it filled.
    holder->SetActive(false);
    auto* reg = holder->AddComponent<PoolRegister>();
    reg->poolData = pools;
    holder->SetActive(true);
    return true;
}

}  // namespace eventpools
