#include "tasks/MysticStoreManager.h"

#include "framework/core/Features.h"

HARBOUR_FEATURE(MysticStoreManager) {
    features::AddManager<MysticStoreManager>("MysticStoreManager", features::Where::State,
                                             features::startup::MysticStore, &MysticStoreManager::InitData);
}
