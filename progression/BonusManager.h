#pragma once
// The floating bonus, in its least form: its start-up step marks it ready; it never appears.
#include "framework/core/Singleton.h"

class BonusManager : public Singleton<BonusManager> {
  public:
    void InitData() { ready = true; }
    bool ready = false;
};
