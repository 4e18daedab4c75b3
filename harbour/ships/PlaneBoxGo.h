#pragma once
// A gift box standing on a berth. A ship box opens by itself after 9 seconds (or at once when
// tapped) and leaves its ship on the berth; the x4 and x10 offer boxes open the free-box dialog,
// and the x4 box goes away after its 15-second countdown, which holds while its offer is shown.
#include <memory>

#include "data/config/GameData.h"
#include "data/state/SaveRecords.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/input/EventSystem.h"

namespace eng {
class SpriteRenderer;
class Text;
}  // namespace eng
class ParkingPlaceGo;
class C_Goods;

class PlaneBox : public eng::Cloneable<PlaneBox>, public eng::IWorldPointerHandler {
  public:
    static constexpr float ShipBoxOpenDelay = 9.0f;
    static constexpr int X4Countdown = 15;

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

    void InitData(const ParkingBoxPtr& box, ParkingPlaceGo* place);
    void StartShake();
    // A tap released on the box.
    void OnTap();
    void InstanceFxTapBox(eng::Vec3 position);

    bool IsOpening() const { return opened; }
    // Seconds until the pending open runs, negative when none is pending.
    float OpenIn() const { return openDelay_; }
    int X4Remaining() const { return x4Remain_; }

    void Update() override;
    void OnDisable() override;
    void OnWorldPointerUp(eng::Vec3 world) override;

  private:
    GameData::E_GoodsType Kind() const;
    void StartOpen(float delay);
    void RunOpen();
    void FinishShipBox();
    void X4Step();

    bool opened = false;
    float openDelay_ = -1;     // open routine: time left before it runs, −1 when idle
    float finishDelay_ = -1;   // ship box: the stretch before the ship appears
    int x4Remain_ = -1;        // x4 countdown value, −1 when not counting
    float x4Tick_ = 0;         // time left in the current countdown second
};
