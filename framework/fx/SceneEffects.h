#pragma once
// Small self-running effects: a countdown that then shows, hides or destroys an object; an effect
// that removes itself once its particles are done; a sprite flipper for scene events; and a
// frame-rate overlay.
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"

namespace eng {
class ParticleEmitter;
class Text;
}  // namespace eng

class DelayedObjectAction : public eng::Cloneable<DelayedObjectAction> {
  public:
    enum class ActionType { Activate = 0, Deactivate = 1, Destroy = 2 };

    DelayedObjectAction() = default;
    DelayedObjectAction(const DelayedObjectAction& o)
        : Cloneable(o),
          timeText(o.timeText),
          targetObject(o.targetObject),
          delay(o.delay),
          action(o.action) {}

    eng::Ref<eng::Text> timeText;
    eng::Ref<eng::Object> targetObject;
    float delay = 5;
    ActionType action = ActionType::Activate;

    // Hides the target and counts down (whole seconds on the label), then acts on the target; a
    // delay of 0 acts at once.
    void OnEnable() override;
    void OnDisable() override;

    // The label's text for a remaining time: whole numbers without decimals.
    static std::string CountText(float remaining);

  private:
    eng::Routine Countdown();
    void Perform();
    eng::RoutineHandle countdown_;
};

class DestoryLizi : public eng::Cloneable<DestoryLizi> {
  public:
    void Start() override;
    void Update() override;

  private:
    std::vector<eng::Ref<eng::ParticleEmitter>> particles_;
};

class DoComplete : public eng::Cloneable<DoComplete> {
  public:
    DoComplete() = default;
    DoComplete(const DoComplete& o)
        : Cloneable(o), flipHorizontal(o.flipHorizontal), flipVertical(o.flipVertical) {}
    bool flipHorizontal = true;
    bool flipVertical = false;
    void FlipSprite();
};

// The frame time (smoothed) and rate over the top-left corner of the screen, in green.
class FPSDisplay : public eng::Cloneable<FPSDisplay> {
  public:
    float deltaTime = 0;

    void Awake() override;
    void Update() override;
    void LateUpdate() override;

    // "12.3 ms (81 fps) 1080x1920"
    static std::string FormatLine(float deltaTime, int width, int height);

  private:
    eng::Ref<eng::Text> label_;
};
