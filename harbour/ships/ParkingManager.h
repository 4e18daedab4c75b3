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
#include "framework/core/Singleton.h"

class ParkingPlaceGo;
class C_Player;

class ParkingManager : public Singleton<ParkingManager> {
  public:
    using E_PlaceState = ParkingEnums::E_PlaceState;

    static constexpr float NearestPlaceRadius = 0.5f;

    // Scene data.
    eng::Ref<eng::Object> parkingPlaceTemplate;
    eng::Ref<eng::Object> deleteBin;

    std::vector<eng::Ref<ParkingPlaceGo>> parkingPlaceGoList;
    // Set while an automatic launch or merge routine moves the ships.
    bool IsAllPlaneMoving = false;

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
    // True while an automatic routine runs (drags and drops wait).
    bool GetAllPlaneState() const { return IsAllPlaneMoving; }

    // The berth's local position under the manager.
    static eng::Vec3 PlaceLocalPosition(int id);
    // The number of stored berth entries.
    static int PlaceCount();

    void OnDisable() override;

  private:
    void CheckParkingPlaneData();
    void CheckParkingBoxData();
    static SaveParkingObject* Record();
    static void Save();
};
