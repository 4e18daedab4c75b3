#pragma once
// The ruby shop's offer rows, loaded once at start-up and found by their shop id (the free panel
// names its two rows that way).
#include <memory>
#include <string>

#include "data/config/GameData.h"
#include "framework/core/Singleton.h"

class ShopManager : public Singleton<ShopManager> {
  public:
    // Every offer row of the shop table, in table order; empty before the start-up step.
    RowList<C_RubyShop> CfgRubyShopList;

    // Appends every offer row of the shop table.
    void InitData();
    // The first row whose shop id is `shopId`; null when none is.
    std::shared_ptr<C_RubyShop> GetCRubyShopByShopId(const std::string& shopId) const;
};
