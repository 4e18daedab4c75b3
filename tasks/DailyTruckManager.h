#pragma once
// The daily truck, in its least form: the manager exists and takes its start-up step, which does nothing.
#include "framework/core/Singleton.h"

class DailyTruckManager : public Singleton<DailyTruckManager> {
  public:
    void InitData() {}
};
