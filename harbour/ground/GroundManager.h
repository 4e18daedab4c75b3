#pragma once
// The harbour's fishing ground: brings the harbour up once its scene has loaded, buys ships onto
// free berths for coins or rubies, places ships without payment, keeps each ship kind's upgrade
// level and raises it for coins. Its own position is the centre of the launch zone.
#include <memory>

#include "data/state/SaveRecords.h"
#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "framework/core/Singleton.h"

class ParkingPlaceGo;
class PlaneGo;
class C_PlaneLevel;

// One fishing place on the route (1 to 4).
class FishingPlace : public eng::Cloneable<FishingPlace> {
  public:
    int index = 1;
    int GetIndex() const { return index; }
};

class GroundManager : public Singleton<GroundManager> {
  public:
    static constexpr const char* TotalBuyPlaneKey = "total_buy_plane";

    // Scene data.
    eng::Ref<eng::Object> path;
    eng::Ref<FishingPlace> fishingPlace1, fishingPlace2, fishingPlace3, fishingPlace4;
    eng::Ref<eng::Object> octopusGo;
    bool IsGroundLoaded = false;

    void InitData();
    // Buys one ship of that level onto the first free berth. Checks the level and the free berth
    // before anything is paid.
    void ButtonBuyNewPlane(int id, bool useRuby);
    // Places one ship of that level on the first free berth without payment.
    void ButtonBuyNewAdPlane(int id);
    ParkingPlanePtr CreatePlaneData(int id, int parkingIndex);
    PlaneGo* SpawnAPlaneGo(const ParkingPlanePtr& planeObj, ParkingPlaceGo* parkingPlace, bool MergeDone);
    std::shared_ptr<User_ShopPlaneLevel> GetUserShopPlaneLevel(int id);
    std::shared_ptr<C_PlaneLevel> GetCfgPlaneLevel(int id, int level) const;
    std::shared_ptr<C_PlaneLevel> GetCfgPlaneLevel(int id);
    bool CheckUpgradePlane(int id, eng::Vec3 pos);
    static float GetTotalBuyPlane();
    static void SetTotalBuyPlane(float value);
    void UpdateSeaMonster();
    bool IsMonsterAvailable() const;

    static bool IsStorableLevel(int id);

    void Start() override;
    void OnDisable() override;
    void OnDestroy() override;
};
