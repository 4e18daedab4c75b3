#pragma once
// The ship shop's manager, in its least form: it exists and its start-up step does nothing.
#include "framework/core/Singleton.h"

class ShopManager : public Singleton<ShopManager> {
  public:
    void InitData() {}
};
