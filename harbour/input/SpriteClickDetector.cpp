#include "harbour/input/SpriteClickDetector.h"

#include "data/state/GameSaveAndLoadManager.h"
#include "engine/input/Input.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Layers.h"
#include "engine/physics/Physics2D.h"
#include "engine/render/Camera.h"
#include "harbour/ground/FarmManager.h"
#include "harbour/ground/HarbourLinks.h"

void SpriteClickDetector::ReleaseCollectedSprites(const eng::Collider2D* collider) {
    if (collider) collectedSprites.erase(collider->lifeline());
}

bool SpriteClickDetector::IsCollected(const eng::Collider2D* collider) const {
    return collider && collectedSprites.count(collider->lifeline()) != 0;
}

eng::Camera* SpriteClickDetector::PointerCamera() {
    if (!mainCamera) mainCamera = eng::Ref<eng::Camera>(eng::Camera::main());
    return mainCamera.get();
}

void SpriteClickDetector::Update() {
    // A press and its release within one frame (a tap) still touches what lies under it.
    if (!eng::Input::GetMouseButton(0) && !eng::Input::GetMouseButtonDown(0)) {
        hasLastPointer_ = false;
        return;
    }
    eng::Camera* camera = PointerCamera();
    if (!camera) return;
    const eng::Vec2 screen = eng::Input::mousePosition();
    const eng::Vec3 world = camera->ScreenToWorldPoint({screen.x, screen.y, 0});
    // The stroke since the last frame, so a fast finger passes over nothing untouched; a new
    // press starts where it lands.
    const eng::Vec2 here{world.x, world.y};
    const eng::Vec2 from = hasLastPointer_ && !eng::Input::GetMouseButtonDown(0) ? lastPointer_ : here;
    lastPointer_ = here;
    hasLastPointer_ = true;
    if (HarbourLinks::IsDialogShowed()) return;
    if (!hitFilterReady) {
        if (s_dropItemMask == -1) s_dropItemMask = eng::Layers::GetMask("DropItem");
        hitLayerMask_ = s_dropItemMask;
        hitFilterReady = true;
    }
    eng::Physics2D::OverlapCapsule(from, here, swipeDetectionRadius, hitBuffer, hitLayerMask_);
    for (eng::Collider2D* c : hitBuffer) {
        // An earlier gather of this frame may have given this drop back already.
        if (!c || !c->isActiveAndEnabled() || !c->gameObject()->CompareTag("FishItem")) continue;
        if (!collectedSprites.emplace(c->lifeline(), c).second) continue;
        if (DropItem* drop = c->gameObject()->GetComponent<DropItem>()) {
            BeginSwipe();
            drop->GatherAllStuff();
        }
    }
}

void SpriteClickDetector::LateUpdate() {
    if (eng::Input::GetMouseButton(0)) return;
    // Every drop may be collected once per press.
    collectedSprites.clear();
    EndSwipe();
}

void SpriteClickDetector::OnDisable() {
    collectedSprites.clear();
    hasLastPointer_ = false;
    EndSwipe();
}

void SpriteClickDetector::BeginSwipe() {
    if (swipeActive_) return;
    GameSaveAndLoadManager* save = GameSaveAndLoadManager::Instance();
    if (!save) return;
    swipeActive_ = true;
    batchOwner_ = eng::Ref<GameSaveAndLoadManager>(save);
    save->BeginBatchSave();
}

void SpriteClickDetector::EndSwipe() {
    if (!swipeActive_) return;
    swipeActive_ = false;
    // The fish first, so their depot write joins the batch that closes now.
    FarmManager* farm = FarmManager::Instance();
    if (farm) farm->FlushDepotFishTotals();
    if (GameSaveAndLoadManager* save = batchOwner_.get()) save->EndBatchSave();
    batchOwner_.reset();
    // The gathered drops leave the stored ground only as the batch closes: counted after it.
    if (farm) farm->SetFishCount();
}
