/*
 * Fills the offer list in a registered start-up step, then serves lookups by shop id with a linear
 * scan that skips null rows and gives the first match.
 */
#include "progression/ShopManager.h"

#include "data/config/GameTables.h"
#include "framework/core/Features.h"

void ShopManager::InitData() { GameTables::Main().gameData().GetC_RubyShopItems(CfgRubyShopList); }

std::shared_ptr<C_RubyShop> ShopManager::GetCRubyShopByShopId(const std::string& shopId) const {
    for (const auto& row : CfgRubyShopList)
        if (row && row->shop_id() == shopId) return row;
    return nullptr;
}

HARBOUR_FEATURE(ShopManager) {
    features::AddManager<ShopManager>("ShopManager", features::Where::State, features::startup::Shop,
                                      &ShopManager::InitData);
}
