#pragma once
// The berth grid: up to 18 berths, six to a row. Keeps the stored berth list and its states,
// grows it one berth at a time as the player levels up and pays, creates a berth object for each
// stored berth, puts the saved ships back on their berths at start, and answers the harbour's
// berth searches (first free berth, the berth under a dropped ship, the berth of a ship level).
#include <memory>
#include <vector>

#include "data/state/SaveRecords.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "framework/core/Singleton.h"

class ParkingPlaceGo;
class PlaneGo;
class C_Player;

class ParkingManager : public Singleton<ParkingManager> {
  public:
    using E_PlaceState = ParkingEnums::E_PlaceState;

    static constexpr float NearestPlaceRadius = 0.5f;
    // Automatic routines: an auto-launched ship's icon flies to the run slots for this long before
    // the ship sails; an auto-merged ship glides onto its partner for this long; each auto-merge
    // then rests a little before the next pair.
    static constexpr float AutoLaunchIconSeconds = 0.1f;
    static constexpr float AutoMergeMoveSeconds = 0.1f;
    static constexpr float AutoMergeRestSeconds = 0.15f;

    // Scene data.
    eng::Ref<eng::Object> parkingPlaceTemplate;
    eng::Ref<eng::Object> deleteBin;

    std::vector<eng::Ref<ParkingPlaceGo>> parkingPlaceGoList;
    // Set while an automatic launch or merge routine moves the ships.
    bool IsAllPlaneMoving = false;
    // The current auto-merge pass: indexes (into the pass's berth list) already paired, and
    // whether any pair was found.
    std::vector<int> itemsToRemove;
    bool merged = false;

    // ---- start-up and growth ----
    void InitData();
    void CheckDefaultParkPlaceObject();
    ParkingPlacePtr CheckADPlaceObject();
    void CheckAndSpawnNewParkPlace();
    static ParkingPlacePtr CreateNewParkPlaceObject(int id, E_PlaceState eState);
    void SpawnAllParkPlaceGo();
    void SpawnNewParkPlaceGo(const ParkingPlacePtr& placeObj);
    void SpawnAllParkingPlacePlane();
    void SpawnAllParkingPlaceBox();
    void ModifyPlaceState(const ParkingPlacePtr& tempPlaceObj, E_PlaceState state);
    void ReleasLockParkPlace();

    // ---- queries ----
    ParkingPlaceGo* GetParkingPlaceGoById(int index) const;
    void ClearParkingPlaceGoById(int index);
    std::vector<ParkingPlaceGo*> GetEmptyPlaceList() const;
    ParkingPlaceGo* GetEmptyPlace() const;
    std::vector<ParkingPlaceGo*> GetNotEmptyPlaceList() const;
    ParkingPlaceGo* GetNotEmptyPlace() const;
    ParkingPlaceGo* GetNearestPlace(eng::Vec2 position) const;
    ParkingPlaceGo* GetPlaceByPlaneId(int id) const;
    std::shared_ptr<C_Player> GetProgressPlace() const;
    static std::shared_ptr<C_Player> GetC_PlayerByMaxPlace(int id);
    // True while an automatic routine runs (drags and drops wait). Before the first automatic
    // start nothing can run, so a stray flag is cleared.
    bool GetAllPlaneState();

    // ---- automatic routines ----
    // Auto-launch: parked ships sail out, highest level first, until every run slot is taken.
    // Refuses (in the routine) while another automatic routine runs.
    void AutoMoving();
    // Auto-merge: plays "Goal" and, when no automatic routine runs, pairs equal ships pass after
    // pass until no pair is left. Works on every press, not only the first of a harbour load.
    void AutoMerge();
    // Every stored ship is at sea (also with no ships); a record whose berth shows no ship is
    // skipped.
    bool IsAllPlaneFlying() const;
    // Merges the ship on `holdPlace` into the equal ship on `targetPlace` at once; anything else
    // (no ship, different or top levels) leaves both ships where they stand.
    void MergeItem(ParkingPlaceGo* targetPlace, ParkingPlaceGo* holdPlace);

    // The berth's local position under the manager.
    static eng::Vec3 PlaceLocalPosition(int id);
    // The number of stored berth entries.
    static int PlaceCount();

    void OnDisable() override;

  private:
    eng::Routine AutoLaunchRoutine();
    eng::Routine AutoMergeRoutine();
    // One auto-merge pass over the berths holding ships: the pairs (held, target) it will merge.
    struct AutoPair {
        eng::Ref<ParkingPlaceGo> hold, target;
        eng::Ref<PlaneGo> holdShip, targetShip;
        int level = 0;
    };
    std::vector<AutoPair> FindAutoMergePairs();
    eng::RoutineHandle autoRoutine_;
    bool autoStarted_ = false;

    void CheckParkingPlaneData();
    void CheckParkingBoxData();
    static SaveParkingObject* Record();
    static void Save();
};
