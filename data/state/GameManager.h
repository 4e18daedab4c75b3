#pragma once
// The main scene's manager: runs the start-up order of the other managers once, when it starts.
// The configuration queries it answers live on GameTables::Main(), which holds the three table sets.
#include <string>
#include <vector>

#include "data/config/GameManagerEnums.h"
#include "framework/core/Singleton.h"

class GameManager : public Singleton<GameManager> {
  public:
    using E_RewardState = GameManagerEnums::E_RewardState;
    using E_MakeState = GameManagerEnums::E_MakeState;

    void Start() override { InitData(); }
    void InitData();

    // The steps of the last start-up, by manager name, in the order they ran.
    const std::vector<std::string>& startupSteps() const { return steps_; }

  private:
    std::vector<std::string> steps_;
};
