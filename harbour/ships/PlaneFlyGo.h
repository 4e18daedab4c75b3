#pragma once
// The sailing copy of a ship at sea: it follows the harbour's route lap after lap, is armed at the
// start line, draws a catch at every fishing place it crosses and drops the lap's catch on the
// ground at the finish line. Called back, it flies straight to its ship's berth and drops what it
// carried there.
//
// The copy owns its trip: it remembers its ship and the trip number at launch, keeps its own
// catch, and on arrival touches its ship's look only when that ship is still on the same trip and
// parked (a ship object reused from its pool, or relaunched meanwhile, is left alone).
//
// Copies come from their pool (Plane_Fly) and go back to it on arrival. A copy shows its ship's
// art with a soft mask under it, its level, and the chosen bait over it while bait is left; it
// hears the tech-speed event so an upgrade reaches the ships already at sea.
#include "data/state/SaveRecords.h"
#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "framework/core/ActionEventDispatcher.h"

namespace eng {
class SpriteRenderer;
class Text;
}  // namespace eng
class PlaneGo;

class PlaneFlyGo : public eng::Cloneable<PlaneFlyGo> {
  public:
    static constexpr float SpeedCheckInterval = 0.5f;
    static constexpr float ReturnSpeed = 20.0f;

    int flyPlaneIndex = 0;
    eng::Ref<eng::SpriteRenderer> carSprite;
    eng::Ref<eng::Object> carGroup;
    eng::Ref<eng::Text> CarLvText;
    eng::Ref<eng::Object> maxIcon;
    eng::Ref<eng::SpriteRenderer> baitIcon;
    eng::Ref<eng::SpriteRenderer> spriteMask;
    eng::Ref<PlaneGo> plane;
    bool getStart = false;
    bool hasSpeedX2 = false;
    float nextSpeedCheckTime = 0;
    // The trip this copy sails for, and its catch so far.
    long long tripId = 0;
    RewardStuffList gatherStuffList;
    bool returning = false;

    // The copy's template, for its pool.
    static eng::Object* BuildTemplate();
    // Takes a copy from the pool to `position` for `owner`, armed and on the route from its start.
    static PlaneFlyGo* Launch(PlaneGo* owner, long long trip, eng::Vec3 position);
    void InitData(int idx);
    void CheckSpeed();
    // The bait mark: the chosen bait's small icon, shown while some of it is left.
    void UpdateBaitState();
    void CatchDrop();
    // Drops the carried catch into the stored ground drops in one save batch and empties it.
    void FinishRound();
    // Leaves the route and flies to `target`; on arrival drops the catch and goes away.
    void BackToParkingPlace(eng::Vec3 target);

    void Update() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnTriggerEnter2D(eng::Collider2D* other) override;
    void OnDestroy() override;

    // Copies taken from the pool and not yet given back (the soak watches it).
    static inline int liveCount = 0;

  private:
    void OnTechSpeed(const ActionArgs&) { CheckSpeed(); }
    void OnBaitChanged(const ActionArgs&) { UpdateBaitState(); }
    void GiveBack();
    bool counted_ = false;
};
