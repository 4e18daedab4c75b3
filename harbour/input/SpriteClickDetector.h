#pragma once
// The swipe over the ground: every frame while the finger is down, the drops within half a unit
// of the stroke since the last frame are collected, each at most once per press. The whole press is one save
// batch, so the ground list is written once when the finger lifts, and the fish of the swipe reach the depot
// then as one total per fish kind.
#include <map>
#include <memory>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "framework/core/Singleton.h"

namespace eng {
class Camera;
class Collider2D;
}  // namespace eng

class GameSaveAndLoadManager;

class SpriteClickDetector : public Singleton<SpriteClickDetector> {
  public:
    // Colliders are keyed by their lifeline, which no later collider shares, so a new collider at a
    // freed one's address is never taken for it.
    using ColliderSet = std::map<std::weak_ptr<eng::Lifeline>, const eng::Collider2D*,
                                 std::owner_less<std::weak_ptr<eng::Lifeline>>>;

    static constexpr int kHitBufferCapacity = 16;

    ColliderSet collectedSprites;
    float swipeDetectionRadius = 0.5f;
    static inline int s_dropItemMask = -1;
    std::vector<eng::Collider2D*> hitBuffer;
    bool hitFilterReady = false;
    eng::Ref<eng::Camera> mainCamera;

    SpriteClickDetector() { hitBuffer.reserve(kHitBufferCapacity); }

    // A drop given back to its pool may be collected again within the same press.
    void ReleaseCollectedSprites(const eng::Collider2D* collider);
    bool IsCollected(const eng::Collider2D* collider) const;
    // True from the first drop collected in a press until the press ends.
    bool InSwipe() const { return swipeActive_; }

    void Update() override;
    void LateUpdate() override;
    void OnDisable() override;

  private:
    void BeginSwipe();
    void EndSwipe();
    eng::Camera* PointerCamera();

    bool swipeActive_ = false;
    eng::Ref<GameSaveAndLoadManager> batchOwner_;
    int hitLayerMask_ = 0;
    eng::Vec2 lastPointer_{};
    bool hasLastPointer_ = false;
};
