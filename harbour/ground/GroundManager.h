#pragma once
// The harbour's fishing ground: brings the harbour up once its scene has loaded, buys ships onto
// free berths for coins or rubies, places ships without payment, keeps each ship kind's upgrade
// level and raises it for coins. Its own position is the centre of the launch zone.
#include <memory>
#include <optional>

#include "data/state/SaveRecords.h"
#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "framework/core/Singleton.h"

namespace eng {
class CatmullRomPath;
class Sprite;
}  // namespace eng
class C_Fish;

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
    // The look of fishing place 1 with and without the sea monster.
    std::shared_ptr<eng::Sprite> octopusSprite, normalSprite;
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
    // Shows the sea monster on fishing place 1 while it is available; otherwise restores the
    // place, hides the marker and closes the monster's dialog. Nothing without a stored monster.
    void UpdateSeaMonster();
    // A stored monster that is not dead, inside its event window.
    bool IsMonsterAvailable() const;

    static bool IsStorableLevel(int id);

    // ---- catch ----
    // One catch draw for a ship level: coins {0, 1, sum} or fish {fish id, 99, count}; nothing when
    // the drawn group has no fish, its rates add up to nothing, or the catch is under one fish.
    RewardStuffPtr GetRndFishAndGold(int id);
    // A fish group drawn by the ship row's group weights.
    int GetAviableFishGroup(int id) const;
    // The fish rows of one drawn group, in table order.
    std::vector<std::shared_ptr<C_Fish>> GetAviableCfgFishList(int id) const;
    // The sailing route: one closed curve through the start line, the four fishing places, the
    // flip marker and the finish line, in that order. Built once from the markers under `path`.
    std::shared_ptr<const eng::CatmullRomPath> GetRoute();
    // Drop records the ground holds at most; true when the stored drops fill it.
    static bool IsGroundFull();

    // ---- offline catch ----
    // What the ships that were at sea caught in `seconds` away: per sailing ship
    // min(away / pass time, share of the free ground) draws, a pass being 20 / speed seconds and
    // the absence capped at twelve hours. Nothing when the ground has too little room.
    std::optional<RewardStuffList> CreateOfflineDropStuffList(double seconds);
    // Builds the offline catch and shows it 10 records a frame, each group in one save batch.
    // A negative absence (the clock moved back) counts as none.
    void CheckOfflineDropStuff(int seconds);
    static constexpr double OfflineCapSeconds = 43200;
    // Draws one sailing ship makes for an absence: whole passes of 20 / speed seconds (that in
    // single precision), the absence capped at twelve hours, at most `share`.
    static int OfflinePassCount(double seconds, float speed, int share);
    static constexpr float RouteSecondsAtSpeed1 = 20.f;

    // ---- fishing-time reward list ----
    // The ship records, parked and sailing, highest level first; no more of them than the
    // player's level has run slots.
    std::vector<ParkingPlanePtr> GetAviableParkingPlaneList() const;
    // What those ships would catch in `seconds` of fishing, granted by some rewards: up to ten
    // draws a ship (its first empty draw ends its draws), each scaled by seconds / pass time / 10,
    // gathered into one entry per fish id (coins into one).
    RewardStuffList GetRubyBuyRewardList(double seconds);

  private:
    eng::Routine SpawnOfflineFarmStuffGo(RewardStuffList list);
    std::shared_ptr<const eng::CatmullRomPath> route_;

  public:
    void Start() override;
    void OnDisable() override;
    void OnDestroy() override;
};
