#pragma once
// The mystic store, in its least form: the manager exists and takes its start-up step, which does nothing.
#include "framework/core/Singleton.h"

class MysticStoreManager : public Singleton<MysticStoreManager> {
  public:
    void InitData() {}
};
