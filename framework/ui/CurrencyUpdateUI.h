#pragma once
// A label that shows one wallet balance (coins, rubies, fish cans or octopus coins) and follows
// its changes while enabled. Other currencies show nothing.
#include "data/config/CfgGameData.h"
#include "engine/core/Object.h"

class CurrencyUpdateUI : public eng::Cloneable<CurrencyUpdateUI> {
  public:
    CfgGameData::E_Currency currencyType = CfgGameData::E_Currency::Coin;

    void OnEnable() override;
    void OnDisable() override;
    void Refresh();
};
