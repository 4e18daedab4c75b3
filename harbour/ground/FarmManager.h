#pragma once
// The catch lying on the fishing ground until the player swipes it up. The stored ground-drop list
// is the truth; the drop objects are rebuilt from it on each load (1 in the first frame, then 10 a
// frame). Drop objects come from the pool and go back to it when emptied. Up to 600 objects lie on
// the ground; beyond that a new record stacks onto the drop of the same fish id carrying the
// fewest records.
//
// The swipe itself is the swipe detector's: it gathers every drop it touches, once per press, in
// one save batch, and hands the fish to the depot at the end of the press as one total per fish
// kind. Coins fly to the coin counter and are credited when they arrive (0.75 s); other goods go
// through the reward effects.
//
// While the player presses on the ground a paw follows the finger, and idle drops wiggle now and
// then.
#include <map>
#include <string>
#include <vector>

#include "data/state/SaveRecords.h"
#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/tween/Ease.h"
#include "framework/core/Singleton.h"

namespace eng {
class BoxCollider2D;
class Camera;
class Collider2D;
class SpriteRenderer;
class Text;
}  // namespace eng

class DropItem : public eng::Cloneable<DropItem> {
  public:
    eng::Ref<eng::SpriteRenderer> dropIcon;
    eng::Ref<eng::Collider2D> collider2D;
    // The first record decides the look and is collected first.
    RewardStuffList stuffDataList;
    std::string IconPath;

    // The drop now carries only this record, and looks like it.
    void InitData(const RewardStuffPtr& stuff);
    void AddGoCount(const RewardStuffPtr& stuff) { stuffDataList.push_back(stuff); }
    // Removes the first record from the stored list and from the drop; an emptied drop leaves the
    // ground.
    void ReducGoCount();
    // The swipe may collect this collider again (the object is going back to its pool).
    void ReleaseCollider2d();
    // Collects every record of this drop (first in, first out) while no dialog is open.
    void GatherAllStuff();

  private:
    void GatherStuff(const RewardStuffPtr& stuff);
    void SetLook();
};

// The paw's template carries this; it has no behaviour of its own.
class FarmMouse : public eng::Cloneable<FarmMouse> {};

class FarmManager : public Singleton<FarmManager> {
  public:
    static constexpr int FramDropItemMaxCount = 600;
    static constexpr float kJumpInterval = 2.0f;

    std::vector<eng::Ref<DropItem>> farmFishGoList;
    eng::Ref<eng::Object> mouse;
    eng::Ref<eng::Camera> mainCamera;
    // Scene data: the ground (its bounds give drop positions, a press inside shows the paw), the
    // easing of a drop's flight onto it, and the counter of stored drops against the capacity.
    eng::Ref<eng::BoxCollider2D> farmPlace;
    eng::Ease dropCurve = eng::Ease::OutQuad;
    eng::Ref<eng::Text> FishCountText;
    float timeJumping = kJumpInterval;

    // The ground's area when the scene gives none.
    eng::Vec2 areaMin{-2.2f, -1.9f};
    eng::Vec2 areaMax{2.2f, 2.2f};

    const std::vector<eng::Ref<DropItem>>& FarmStuffGoList() const { return farmFishGoList; }

    // Clears the ground and re-shows the stored drops.
    void InitData();
    void ClearFarm();
    // Shows one record: a new drop object, or stacked once 600 lie on the ground. With a start
    // object the drop (or one icon, when stacked) flies from there.
    void CheckAndSpawnFarmStuffGo(const RewardStuffPtr& stuff, bool immediate) {
        CheckAndSpawnFarmStuffGo(stuff, nullptr, immediate);
    }
    void CheckAndSpawnFarmStuffGo(const RewardStuffPtr& stuff, eng::Transform* start, bool immediate);
    void RemoveAFramStuffGo(DropItem* item);
    // The counter: stored drops with thousands separators, "/", the ground capacity.
    void SetFishCount();
    int DropObjectCount() const { return static_cast<int>(farmFishGoList.size()); }
    // Fish collected in the running swipe, one total per fish id, handed to the depot at its end.
    void AccumulateDepotFish(const User_RewardStuff& stuff);
    void FlushDepotFishTotals();
    bool IsSpawning() const { return spawning_.IsRunning(); }
    // A random point of the ground; kept off its edges while few drops lie there.
    eng::Vec3 GetRandomPositionWithinCollider() const;

    void Update() override;
    void OnDisable() override;

    // Scene data: the drop template of pool Drop_Stuff (picture, collider on layer "DropItem",
    // tag "FishItem"), the paw template of pool Farm_cat_foot, and the ground with its area,
    // counter and manager.
    static eng::Object* BuildDropTemplate();
    static eng::Object* BuildPawTemplate();
    static FarmManager* BuildGround();

  private:
    eng::Routine SpawnAllFarmStuffGo();
    void SpawnFarmStuffGo(const RewardStuffPtr& stuff, eng::Transform* start, bool immediate);
    void AddDropItem(const RewardStuffPtr& stuff, eng::Transform* start);
    void UpdateMouse();
    void HideMouse();
    void FarmStuffJump();
    eng::Camera* Camera();
    void GroundBounds(eng::Vec2& lo, eng::Vec2& hi) const;

    std::map<int, User_RewardStuff> pendingFishTotals_;
    eng::RoutineHandle spawning_;
};
