#pragma once
// The harbour's tap targets: scene objects that answer a press with a small punch and the click
// sound and act on the release over their own tap area. Both are ignored while a dialog is open.
//   ClickAutoBtn        - starts the automatic launch; guides new players to it with an arrow
//   ClickDeleteBin      - tells the player to drag ships onto it
//   ClickDepot          - opens the customers (or their not-yet-open talk); a swaying hand and a
//                         mark show while a customer can be served
//   ClickSimpleExchange - opens the simple exchange map
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/input/EventSystem.h"

class ActionArgs;

class HarbourTapTarget : public eng::Component, public eng::IWorldPointerHandler {
  public:
    HarbourTapTarget() = default;
    HarbourTapTarget(const HarbourTapTarget& o) : eng::Component(o) {}

    void OnWorldPointerDown(eng::Vec3 world) override;
    void OnWorldPointerUp(eng::Vec3 world) override;

  protected:
    virtual void OnRelease() = 0;

  private:
    bool OverTapArea(eng::Vec3 world) const;
    bool pressed_ = false;
};

class ClickAutoBtn : public eng::Cloneable<ClickAutoBtn, HarbourTapTarget> {
  public:
    static constexpr int kGuideTopLevel = 10;
    static constexpr float kGuideCheckSeconds = 10;
    static constexpr float kGuideRestSeconds = 30;

    eng::Ref<eng::Object> autoGoArrow;
    float checkGuideTime = 0;

    void Update() override;

  protected:
    void OnRelease() override;
};

class ClickDeleteBin : public eng::Cloneable<ClickDeleteBin, HarbourTapTarget> {
  protected:
    void OnRelease() override;
};

class ClickDepot : public eng::Cloneable<ClickDepot, HarbourTapTarget> {
  public:
    static constexpr float checkInterval = 3.0f;

    eng::Ref<eng::Object> catHand;
    eng::Ref<eng::Object> needIcon;
    eng::Ref<eng::Object> autoGoArrow;
    float swayAngle = 30;
    float swaySpeed = 5;
    float initialRotation = 0;
    float nextCheckTime = 0;

    // Handler of ShowConsumerArrow: the guide arrow over the depot.
    void ShowConsumerArrow(const ActionArgs& args);

    void Start() override;
    void Update() override;
    void OnEnable() override;
    void OnDisable() override;

  protected:
    void OnRelease() override;
};

class ClickSimpleExchange : public eng::Cloneable<ClickSimpleExchange, HarbourTapTarget> {
  protected:
    void OnRelease() override;
};
