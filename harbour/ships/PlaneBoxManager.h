#pragma once
// Places gift boxes on free berths: one common ship box per 20 seconds from player level 4, an
// x4 offer box every 90 seconds above level 5 and an x10 offer box every 3600 seconds above
// level 6 (the three interval starts persist), and the player's stocked boxes on request.
// A box record is listed only once its box object stands on its berth, and a record whose box
// cannot be had gives its berth up, so no berth looks free while a record holds it.
#include <string>

#include "data/state/SaveRecords.h"
#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "framework/core/Singleton.h"

class ParkingPlaceGo;
class PlaneBox;

class PlaneBoxManager : public Singleton<PlaneBoxManager> {
  public:
    static constexpr const char* TimeKeyPrefix = "save_ad_giftbox_Time";
    static constexpr const char* ShowTimesKey = "adbox_show_times";

    eng::Ref<eng::Object> boxTemplate;  // scene data; boxes come from the pool
    float _timeGetGiftBox = 20;
    float _timeGetX10ADGiftBox = 3600;
    float _timeGetX4ADGiftBox = 90;
    bool IsX4DialogOpened = false;

    void InitData();
    void SpawnAdGiftBox(double delta);
    void SpawnX4PlaceADGiftBox();
    void SpawnX10PlaceADGiftBox();
    // Shows a box for the record on the berth (clearing the berth first), dropping in after
    // index x 0.02 s; the record is then listed. Null when no box object can be had: the record then
    // gives its berth up (berth id -1) and leaves the list with the next tick.
    PlaneBox* SpawnABoxGo(const ParkingBoxPtr& box, ParkingPlaceGo* place, int index);
    // A record listed at once; the manager's own placements list theirs only once the box stands.
    ParkingBoxPtr CreateBoxObject(int goodsId, int planeId, int parkingIndex);
    void SpawnUserBox();

    static double GetADGiftBoxTime(const std::string& name);
    static void SetADGiftBoxTime(const std::string& name, double time);
    static int GetBonusBoxShowTimes();
    static void SetBonusBoxShowTimes();

    // The pooled box template (tag "Box"); the scene registers it under pool Plane_gift_box.
    static eng::Object* BuildBoxTemplate();
    // The burst shown where a ship box opened; the scene registers it under pool Fx_TapBox.
    static eng::Object* BuildTapFxTemplate();

    void Start() override;
    void OnEnable() override;
    void OnDisable() override;

  private:
    // Places a box of that goods on the first free berth; false when none could be shown.
    bool TimedPlacement(int goodsId);
    // Shows a box for a new record on the berth; the record joins the box list only when the box
    // object stands. Null when no box object could be had.
    PlaneBox* PlaceNewBox(int goodsId, int planeId, ParkingPlaceGo* place, int index);
    static ParkingBoxPtr MakeRecord(int goodsId, int planeId, int parkingIndex);
    // Drops the records that gave their berth up.
    static void PurgeUnplacedRecords();
    static bool HasBoxOf(int goodsId);
};
