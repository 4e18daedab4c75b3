/*
 * Runs one pooled gift box from its binding to a berth until it goes back to the pool. InitData
 * resets what the last use left, stores the record and the berth, and starts what the kind of
 * goods calls for. A ship box passes through StartOpen, OpenBox and LeaveShip, whether its wait
 * runs out or a tap cuts it short; an offer box shows its dialog on a tap and stays standing. The
 * x4 countdown ends by asking the berth to empty itself. Routines, tweens and flags belong to a
 * single use, so StopAll clears them when the box is disabled.
 */
#include "harbour/ships/PlaneBoxGo.h"

#include <string>

#include "data/state/GameSaveAndLoadManager.h"
#include "data/state/GoodsManager.h"
#include "data/state/RewardRoad.h"
#include "engine/physics/Collider2D.h"
#include "engine/render/ParticleEmitter.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Text.h"
#include "framework/core/PoolManager.h"
#include "framework/ui/SoundController.h"
#include "framework/ui/UIManager.h"
#include "framework/ui/VibrateController.h"
#include "framework/util/TransformExtension.h"
#include "framework/util/Utility.h"
#include "harbour/ground/FxManager.h"
#include "harbour/ground/GroundManager.h"
#include "harbour/ground/HarbourLinks.h"
#include "harbour/ships/ParkingPlaceGo.h"
#include "harbour/ships/PlaneBoxManager.h"

using GoodsType = GameData::E_GoodsType;

// Copies only the references to the template's parts. Berth, record, goods, routines and flags
// start out empty, so a clone has nothing to open until InitData has run.
PlaneBox::PlaneBox(const PlaneBox& o)
    : Cloneable(o),
      spriteRenderer(o.spriteRenderer),
      TimeLabel(o.TimeLabel),
      lightMask(o.lightMask),
      LightImage(o.LightImage),
      x4AdBoxTimeText(o.x4AdBoxTimeText),
      sortingGroup(o.sortingGroup) {}

// A box whose goods are not found counts as a ship box, so it still opens by itself.
GoodsType PlaneBox::Kind() const { return goodsData ? goodsData->type() : GoodsType::PlaneBox; }

bool PlaneBox::IsOfferBox() const {
    const GoodsType kind = Kind();
    return kind == GoodsType::AdBoxX4 || kind == GoodsType::AdBoxX10;
}

void PlaneBox::InitData(const ParkingBoxPtr& box, ParkingPlaceGo* place) {
    // The wobble may have been stopped in mid-turn, so the picture starts again from its rest
    // pose.
    if (spriteRenderer) {
        eng::Transform* t = spriteRenderer->transform();
        t->SetLocalPosition({0, 0, 0});
        t->SetLocalEulerAngles({0, 0, 0});
        t->SetLocalScale({1, 1, 1});
    }
    parkingPlace = eng::Ref<ParkingPlaceGo>(place);
    boxObject = box;
    // Cleared first, so a failed lookup cannot leave the goods of the previous use in place.
    goodsData.reset();
    if (box)
        if (GoodsManager* goods = GoodsManager::Instance()) goodsData = goods->GetCfgGoodsById(box->GoodsId);
    if (TimeLabel) TimeLabel->SetActive(false);
    opened = false;
    switch (Kind()) {
        case GoodsType::PlaneBox:
            StartOpen(ShipBoxOpenDelay);
            if (lightMask) lightMask->SetActive(false);
            break;
        case GoodsType::AdBoxX4:
            if (TimeLabel) TimeLabel->SetActive(true);
            countdownRoutine.Stop();
            countdownRoutine = StartCoroutine(X4Countdown_(X4Countdown));
            if (lightMask) lightMask->SetActive(true);
            // Flips the stored counter between 0 and 1 for each x4 box set up.
            PlaneBoxManager::SetBonusBoxShowTimes();
            break;
        case GoodsType::AdBoxX10:
            if (lightMask) lightMask->SetActive(true);
            break;
        default:
            break;
    }
    if (spriteRenderer && goodsData)
        spriteRenderer->SetSprite(Utility::AssetRelate::LoadSprite(goodsData->icon_big()));
    StartShake();
}

void PlaneBox::StartShake() {
    // Ends the earlier loop, so a second call does not leave two wobbles running on one picture.
    shakeSeq.Kill();
    if (LightImage) {
        eng::Vec3 p = LightImage->transform()->position();
        p.x = ShineStartWorldX;
        LightImage->transform()->SetPosition(p);
    }
    // A pause, a wobble of the picture, and on offer boxes the shine sweeping across; over and over.
    const bool offer = IsOfferBox();
    eng::Transform* picture = spriteRenderer ? spriteRenderer->transform() : transform();
    eng::Sequence seq = eng::Tweens::CreateSequence();
    seq.AppendInterval(1);
    seq.Append(eng::Tweens::PunchRotation(picture, {0, 0, offer ? 10.0f : 12.0f}, 1.5f, 10, 1));
    if (offer && LightImage)
        seq.Append(eng::Tweens::LocalMoveX(LightImage->transform(), ShineEndLocalX, 2.5f));
    // One round lasts 2.5 s on a ship box (1 s pause, 1.5 s wobble) and 5 s on an offer box with
    // its 2.5 s shine. The target ties the loop to this box.
    seq.SetLoops(-1).SetTarget(this);
    shakeSeq = seq;
}

// With a sorting group the order moves the whole box, label and shine included; without one only
// the picture can be moved.
void PlaneBox::SetSortingOrder(int order) {
    if (sortingGroup)
        sortingGroup->SetSortingOrder(order);
    else if (spriteRenderer)
        spriteRenderer->SetSortingOrder(order);
}

// Replaces a wait that is still running: a tap 4 s into the 9 s wait drops the remaining 5 s, and
// the box cannot open a second time from the old wait.
void PlaneBox::StartOpen(float delay) {
    openRoutine.Stop();
    openRoutine = StartCoroutine(OpenBox(delay));
}

void PlaneBox::OnTap() {
    // A tap during the opening would restart OpenBox and cut off the run that is about to call
    // LeaveShip.
    if (HarbourLinks::IsDialogShowed() || opened) return;
    StartOpen(0);
}

void PlaneBox::OnWorldPointerDown(eng::Vec3 /*world*/) { pressed_ = true; }

void PlaneBox::OnWorldPointerUp(eng::Vec3 world) {
    if (!pressed_) return;
    pressed_ = false;
    // Released on the box only: a press that slides off does not open it.
    auto* area = GetComponent<eng::Collider2D>();
    // Without an enabled collider there is no area to test, and the release counts as a hit.
    if (area && area->isActiveAndEnabled() && !area->OverlapPoint({world.x, world.y})) return;
    OnTap();
}

eng::Routine PlaneBox::OpenBox(float delay) {
    // No wait at all for a tap, so the box starts opening in the frame it was tapped.
    if (delay > 0) co_await eng::WaitForSeconds(delay);
    const GoodsType kind = Kind();
    // The offer box stays on its berth and opened stays false, so it can be tapped again after the
    // dialog.
    if (IsOfferBox()) {
        if (UIManager* ui = UIManager::Instance()) ui->ShowFreeBoxDialog(boxObject, kind);
    } else if (kind == GoodsType::PlaneBox) {
        opened = true;
        // A box tapped while still dropping in is put at its landing place first, so the burst
        // does not appear above the berth.
        eng::Tweens::Complete(transform());
        eng::Tweens::ScaleX(transform(), 1.5f, 0.5f).SetEase(eng::Ease::OutExpo);
        // The ship takes over halfway through the 0.5 s stretch; LeaveShip then puts the scale
        // back to 1.
        co_await eng::WaitForSeconds(0.25f);
        LeaveShip();
    }
    opened = false;
    if (VibrateController* v = VibrateController::Instance()) v->MediumImpact();
}

// Returns without any change when the berth or the record is gone; OpenBox then clears opened, and
// the box can be tapped again.
void PlaneBox::LeaveShip() {
    ParkingPlaceGo* place = parkingPlace.get();
    const ParkingBoxPtr box = boxObject;
    if (!place || !box) return;
    // Read before the box goes to the pool, because the burst is placed after that.
    const eng::Vec3 boxAt = transform()->position();
    const eng::Vec3 berthAt = place->transform()->position();
    if (GroundManager* ground = GroundManager::Instance())
        if (ParkingPlanePtr plane = ground->CreatePlaneData(box->planeId, place->GetPlaceIndex()))
            ground->SpawnAPlaneGo(plane, place, true);
    // Experience grows with the ship's id: a box with planeId 5 gives 100.
    const eng::BigNumber exp(box->planeId * 20.0);
    RewardRoad::CreditCurrency(CfgGameData::E_Currency::Exp, exp);
    if (FxManager* fx = FxManager::Instance())
        fx->FxShowCurrency(CfgGameData::E_Currency::Exp, exp, berthAt, FxManager::E_FXType::Fly);
    if (GameSaveAndLoadManager* save = GameSaveAndLoadManager::Instance()) {
        auto& list = save->userParkingSaveObj.listParkingBoxes;
        // Once off the list, the record no longer counts as a standing box in HasBoxOf.
        std::erase(list, box);
    }
    if (SoundController* s = SoundController::Instance()) s->Play(SoundController::E_Sound::BottleClick, 1);
    boxObject.reset();
    transform()->SetLocalScale({1, 1, 1});
    transform()->SetLocalEulerAngles({0, 0, 0});
    TransformExtension::SetPools(transform(), PoolEnums::PoolId::Plane_gift_box);
    InstanceFxTapBox(boxAt);
}

void PlaneBox::InstanceFxTapBox(eng::Vec3 position) {
    PoolManager* pools = PoolManager::Instance();
    if (!pools) return;
    eng::Object* fx = pools->GetPools(PoolEnums::PoolId::Fx_TapBox, false);
    if (!fx) return;
    // Placed before it is switched on, so the burst starts at the box and not where it last
    // played.
    fx->transform()->SetPosition(position);
    fx->SetActive(true);
    // A pooled burst plays again on every use, not only on its first.
    if (auto* burst = fx->GetComponent<eng::ParticleEmitter>()) burst->Play();
}

// Shows "15s" down to "1s", one second each, then clears the berth; zero is not shown. While the
// dialog is open the loop keeps waking every second but leaves the number alone.
eng::Routine PlaneBox::X4Countdown_(int from) {
    int remaining = from;
    while (remaining > 0) {
        // The offer on screen holds the count, so the box stands 15 s plus the time it was shown.
        PlaneBoxManager* boxes = PlaneBoxManager::Instance();
        if (!boxes || !boxes->IsX4DialogOpened) {
            if (x4AdBoxTimeText) x4AdBoxTimeText->SetText(std::to_string(remaining) + "s");
            --remaining;
        }
        co_await eng::WaitForSeconds(1);
    }
    if (ParkingPlaceGo* place = parkingPlace.get()) place->SetIsEmpty();
}

// Also kills the tweens that shakeSeq does not hold, the drop-in and the opening stretch, which
// would otherwise go on moving a pooled box.
void PlaneBox::StopAll() {
    openRoutine.Stop();
    countdownRoutine.Stop();
    shakeSeq.Kill();
    eng::Tweens::Kill(transform());
    if (spriteRenderer) eng::Tweens::Kill(spriteRenderer->transform());
    if (LightImage) eng::Tweens::Kill(LightImage->transform());
    opened = false;
    pressed_ = false;
}

void PlaneBox::OnDisable() {
    // Back in the pool: nothing pending carries over to the next use.
    StopAll();
}
