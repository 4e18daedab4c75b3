#pragma once
// A gift box standing on a berth. A ship box opens by itself after 9 seconds (or at once when
// tapped) and leaves its ship on the berth; the x4 and x10 offer boxes open the free-box dialog,
// and the x4 box goes away after its 15-second countdown, which holds while its offer is shown.
// Going back to the pool stops the box's routines and its idle animation.
#include <memory>

#include "data/config/GameData.h"
#include "data/state/SaveRecords.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/input/EventSystem.h"
#include "engine/tween/Tween.h"

namespace eng {
class SortingGroup;
class SpriteRenderer;
class Text;
}  // namespace eng
class ParkingPlaceGo;
class C_Goods;

class PlaneBox : public eng::Cloneable<PlaneBox>, public eng::IWorldPointerHandler {
  public:
    static constexpr float ShipBoxOpenDelay = 9.0f;
    static constexpr int X4Countdown = 15;
    // Where the shine starts its sweep (world x) and where it ends (local x).
    static constexpr float ShineStartWorldX = -0.672f;
    static constexpr float ShineEndLocalX = 0.7f;

    PlaneBox() = default;
    PlaneBox(const PlaneBox& o);

    eng::Ref<eng::SpriteRenderer> spriteRenderer;
    eng::Ref<ParkingPlaceGo> parkingPlace;
    ParkingBoxPtr boxObject;
    std::shared_ptr<C_Goods> goodsData;
    eng::Ref<eng::Object> TimeLabel;
    eng::Ref<eng::Object> lightMask;
    eng::Ref<eng::Object> LightImage;
    eng::Ref<eng::Text> x4AdBoxTimeText;
    eng::Ref<eng::SortingGroup> sortingGroup;

    void InitData(const ParkingBoxPtr& box, ParkingPlaceGo* place);
    void StartShake();
    // A tap on the box: ignored under a dialog or while a ship box opens; else it opens at once.
    void OnTap();
    void InstanceFxTapBox(eng::Vec3 position);
    // The drawing order of the whole box (10 while it drops in, 2 once it stands).
    void SetSortingOrder(int order);

    bool IsOpening() const { return opened; }
    bool IsWaitingToOpen() const { return openRoutine.IsRunning(); }
    bool IsShaking() const { return shakeSeq.IsActive(); }

    void OnDisable() override;
    void OnWorldPointerDown(eng::Vec3 world) override;
    void OnWorldPointerUp(eng::Vec3 world) override;

  private:
    GameData::E_GoodsType Kind() const;
    bool IsOfferBox() const;
    void StartOpen(float delay);
    eng::Routine OpenBox(float delay);
    // The ship box's end: its ship on the berth, its experience on the way, the box back in the pool.
    void LeaveShip();
    eng::Routine X4Countdown_(int from);
    void StopAll();

    bool opened = false;
    eng::RoutineHandle openRoutine;
    eng::RoutineHandle countdownRoutine;
    eng::Sequence shakeSeq;
    bool pressed_ = false;
};
