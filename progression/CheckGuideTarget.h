#pragma once
// One tutorial pointing hand with its ring. The launch hand finds the first level-2 ship and
// loops from its berth to the sea; the recall hand pulses over that berth; the others stand where
// they were placed. Each starts again whenever it is shown, half a second late while the harbour
// is not loaded yet.
#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/tween/Tween.h"
#include "progression/GuideManager.h"

class CheckGuideTarget : public eng::Component {
  public:
    static constexpr float kLateStart = 0.5f;

    GuideManager::E_GuideStep guideStep = GuideManager::E_GuideStep::GuideBuy;
    eng::Ref<eng::Object> handGo;
    eng::Ref<eng::Object> circleGo;
    // Where the launch hand moves to.
    eng::Ref<eng::Object> targetGo;

    // Whether the hand's loop runs.
    bool IsLooping() const { return loop_.IsActive(); }

    void OnEnable() override;
    void OnDisable() override;

  private:
    eng::Routine Run(bool late);
    void StopLoop();
    eng::RoutineHandle routine_;
    eng::Sequence loop_;
};
