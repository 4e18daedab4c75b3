#pragma once
// One berth of the harbour grid: shows its entry's state, takes taps that buy it and speed up or
// finish its construction, counts the construction down on the "ParkingPlace" tick, lights up
// while a ship of the same level is dragged, and holds at most one ship or gift box under its
// holder.
#include <memory>

#include "data/state/SaveRecords.h"
#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/input/EventSystem.h"
#include "framework/core/ActionEventDispatcher.h"

namespace eng {
class Text;
class BoxCollider2D;
}  // namespace eng
class PlaneGo;
class C_Player;

class ParkingPlaceGo : public eng::Cloneable<ParkingPlaceGo>, public eng::IWorldPointerHandler {
  public:
    using E_PlaceState = ParkingEnums::E_PlaceState;

    ParkingPlaceGo() = default;
    ParkingPlaceGo(const ParkingPlaceGo& o);

    eng::Ref<eng::Text> levelCondition;
    eng::Ref<eng::BoxCollider2D> palceCollider;
    eng::Ref<eng::Object> childHold;
    eng::Ref<eng::Object> groundFlash;
    eng::Ref<eng::Object> timeGo;
    eng::Ref<eng::Text> delayTime;
    eng::Ref<eng::Object> speedUpBtnGo;
    eng::Ref<eng::Text> speedUpText;
    eng::Ref<eng::Object> adImageGo;
    eng::Ref<eng::Object> startBtnGo;
    eng::Ref<eng::Text> startPriceText;
    eng::Ref<eng::Object> autoGoArrow;
    float checkGuideTime = 0;
    ParkingPlacePtr placeObject;

    void InitData(const ParkingPlacePtr& pObj);
    void UpdatePlaceGoState();
    PlaneGo* GetPlaneGo() const;
    // The gift box's object (the box component comes with the gift boxes).
    eng::Object* GetBox() const;
    bool GetIsEmpty() const { return !GetPlaneGo() && !GetBox(); }
    void RemovePlane();
    void RemoveBox();
    void SetIsEmpty(bool flag = true);
    void HidePlaneGo();
    void ShowPlaneGo();
    int GetPlaceIndex() const { return placeObject ? placeObject->id : -1; }
    E_PlaceState GetState() const { return placeObject ? placeObject->state : E_PlaceState::Default; }
    eng::Vec3 HoldPosition() const;
    bool isFlashing() const;
    // Seconds left on the construction timer (stored end − now).
    static double Remaining();

    void AdsAddPlaceSpeedUp(const ActionArgs& args);
    void OnParkingTimeTick(double deltaTime);
    void FlashPlaces(const ActionArgs& args);
    // A tap released on the berth.
    void OnTap();

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    void OnWorldPointerDown(eng::Vec3 world) override;
    void OnWorldPointerUp(eng::Vec3 world) override;

  private:
    std::shared_ptr<C_Player> PricingRow() const;
    void SetFlash(bool on);
    bool pressed_ = false;
};
