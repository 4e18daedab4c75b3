#pragma once
// The catch lying on the fishing ground until the player swipes it up. The stored ground-drop list
// is the truth; the drop objects are rebuilt from it on each load (1 in the first frame, then 10 a
// frame). Up to 600 objects lie on the ground; beyond that a new record stacks onto the drop of the
// same fish id carrying the fewest records.
//
// A swipe (one press, from down to up) collects every drop it touches, each once, inside one save
// batch: fish go to the depot at the end of the swipe as one total per fish kind, coins fly to the
// wallet, other goods go through the reward effects.
#include <map>
#include <vector>

#include "data/state/SaveRecords.h"
#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "framework/core/Singleton.h"

namespace eng {
class CircleCollider2D;
}

class DropItem : public eng::Cloneable<DropItem> {
  public:
    RewardStuffList stuffDataList;
    eng::Ref<eng::CircleCollider2D> collider2D;

    void InitData(const RewardStuffPtr& stuff);
    void AddGoCount(const RewardStuffPtr& stuff) { stuffDataList.push_back(stuff); }
    // Collects every record of this drop (first in, first out) while no dialog is open.
    void GatherAllStuff();
    void OnDestroy() override;

    static inline int liveCount = 0;

  private:
    bool counted_ = false;
    friend class FarmManager;
};

class FarmManager : public Singleton<FarmManager> {
  public:
    static constexpr int FramDropItemMaxCount = 600;

    std::vector<eng::Ref<DropItem>> farmFishGoList;
    // The ground's area in world space.
    eng::Vec2 areaMin{-2.2f, -1.9f};
    eng::Vec2 areaMax{2.2f, 2.2f};

    // Clears the ground and re-shows the stored drops.
    void InitData();
    void ClearFarm();
    // Shows one record: a new drop object, or stacked once 600 lie on the ground.
    void CheckAndSpawnFarmStuffGo(const RewardStuffPtr& stuff, bool immediate);
    void RemoveAFramStuffGo(DropItem* item);
    void SetFishCount() {}
    int DropObjectCount() const { return static_cast<int>(farmFishGoList.size()); }
    // Fish collected in the running swipe, one total per fish id.
    void AccumulateDepotFish(const User_RewardStuff& stuff);
    void FlushDepotFishTotals();
    bool IsSpawning() const { return spawning_.IsRunning(); }
    bool InSwipe() const { return swipeActive_; }

    void Update() override;
    void OnDisable() override;

  private:
    eng::Routine SpawnAllFarmStuffGo();
    void EndSwipe();
    eng::Vec3 RandomPoint() const;

    std::map<int, User_RewardStuff> pendingFishTotals_;
    std::vector<const DropItem*> touched_;
    bool swipeActive_ = false;
    eng::RoutineHandle spawning_;
};
