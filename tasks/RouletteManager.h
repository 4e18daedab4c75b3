#pragma once
// The lucky spin, in its least form: the manager exists and takes its start-up step, which does nothing.
#include "framework/core/Singleton.h"

class RouletteManager : public Singleton<RouletteManager> {
  public:
    void InitData() {}
};
