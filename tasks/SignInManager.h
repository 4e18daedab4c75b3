#pragma once
// The weekly sign-in, in its least form: the manager exists and takes its start-up step, which does nothing.
#include "framework/core/Singleton.h"

class SignInManager : public Singleton<SignInManager> {
  public:
    void InitData() {}
};
