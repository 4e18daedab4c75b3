#pragma once
// A ship standing on a berth: the object the player drags. Dropped on a free berth it moves there;
// on a ship of the same level the two merge into the next level; on a ship of another level the
// two swap berths; near the sea it sails out; on the bin it is dismantled for half its coin price;
// on its own berth while at sea it is called back.
//
// While two ships wait out their merge (0.45 s) both are locked: neither can be dragged, dropped
// on, lit up, launched or merged by anyone else until the merge completes.
#include <memory>
#include <string>

#include "data/state/SaveRecords.h"
#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/input/EventSystem.h"

namespace eng {
class SpriteRenderer;
class Text;
}  // namespace eng
class ParkingPlaceGo;
class PlaneFlyGo;

class PlaneGo : public eng::Cloneable<PlaneGo>, public eng::IWorldPointerHandler {
  public:
    static constexpr float MergeDelay = 0.45f;
    static constexpr float RecallRadius = 0.25f;
    static constexpr float BinRadius = 0.5f;
    static constexpr float LaunchRadius = 6.0f;
    static constexpr float MoveSpeed = 20.0f;

    PlaneGo() = default;
    PlaneGo(const PlaneGo& o);

    ParkingPlanePtr planeObject;
    eng::Ref<ParkingPlaceGo> parkingPlace;
    eng::Ref<eng::SpriteRenderer> planeImage, itemLeft, itemRight, levelBg;
    eng::Ref<eng::Text> levelText;
    eng::Ref<eng::Object> backBtn;
    RewardStuffList gatherStuffList;
    // The animation state last played ("MergePlaneIdle", "MergeDone", "Merge", "Idle").
    std::string currentAnim;

    void InitData(const ParkingPlanePtr& pObject, ParkingPlaceGo* parkPlace, bool MergeDone);
    void MoveToPlace(ParkingPlaceGo* newPlace);
    eng::Routine MergeNewPlane(int id, float delay, eng::Ref<ParkingPlaceGo> targetPlace);
    // What a merge of two level-`id` ships leaves, without its wait: both berths are cleared and
    // the next level stands on `target`, with its experience, counts and first-of-level dialog.
    // Returns the new ship (none when it could not be made).
    static PlaneGo* CompleteMerge(int id, ParkingPlaceGo* target, ParkingPlaceGo* own);
    // Two ships of this level merge (below the top ship type, into a level a record can hold);
    // otherwise they swap.
    static bool CanMergeLevel(int level);
    void DismantlePlane();
    void ResetColor();
    void ResetAnim() { PlayAnim("Idle"); }
    void PlayAnim(const std::string& state) { currentAnim = state; }

    // Sailing: the ship's record goes to sea, the berth shows it at sea and a sailing copy takes the
    // route. Each launch starts a new trip; the copy keeps its trip number and its own catch.
    void StartFlyInSecond(float time);
    void StartFly();
    // Calls the ship back: a pending launch is cancelled first, so a ship loaded as at sea and not
    // yet relaunched comes back too.
    void BackToParkingPlace();
    void OnCompleteReturn();
    // The tutorial moved on: its hands hide and it looks again after `refreshAfter` seconds.
    static void GuideStepDone(float refreshAfter);
    bool IsAtSea() const { return planeObject && planeObject->flying; }
    // The trip of the current (or last) launch; 0 before any launch of this ship record.
    long long CurrentTrip() const { return tripId_; }
    eng::Ref<PlaneFlyGo> planeFly;

    void InstanceFxExplodeTrap(eng::Vec3 position);

    // Sprites on "Ground" (4, 5, 5) or lifted to "MainUI" (11, 12, 12) while dragged.
    void SetGroundLayers();
    void SetDragLayers();
    bool IsMergeLocked() const { return mergeLocked_; }
    bool isDragging() const { return dragging_; }

    // The drag (each frame while held) and the drop, as the pointer reports them.
    void Drag(eng::Vec3 world);
    void Drop();

    void OnWorldPointerDown(eng::Vec3 world) override;
    void OnWorldPointerDrag(eng::Vec3 world) override;
    void OnWorldPointerUp(eng::Vec3 world) override;
    void OnDisable() override;

  private:
    void BackToOwnPlace(bool withSound);
    void SetImageScale(float s);
    void LockForMerge(PlaneGo* partner);
    void ReleaseMergeLock();
    eng::Routine LaunchAfter(float seconds);

    bool dragging_ = false;
    bool mergeLocked_ = false;
    eng::Ref<PlaneGo> mergePartner_;
    eng::RoutineHandle pendingLaunch_;
    eng::RoutineHandle mergeRoutine_;
    long long tripId_ = 0;
    static inline long long nextTripId_ = 0;
};
