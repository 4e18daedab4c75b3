#pragma once
// The main scene's manager: runs the start-up order of the other managers once, when it starts.
#include "framework/core/Singleton.h"

class GameManager : public Singleton<GameManager> {
public:
    void Start() override { InitData(); }
    void InitData();
};
