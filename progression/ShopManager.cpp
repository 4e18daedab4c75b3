#include "progression/ShopManager.h"

#include "framework/core/Features.h"

HARBOUR_FEATURE(ShopManager) {
    features::AddManager<ShopManager>("ShopManager", features::Where::State, features::startup::Shop,
                                      &ShopManager::InitData);
}
