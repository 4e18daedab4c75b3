#include "harbour/ships/PlaneBoxGo.h"

#include <algorithm>
#include <string>

#include "data/state/GameSaveAndLoadManager.h"
#include "data/state/GoodsManager.h"
#include "engine/core/Time.h"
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

PlaneBox::PlaneBox(const PlaneBox& o)
    : Cloneable(o),
      spriteRenderer(o.spriteRenderer),
      TimeLabel(o.TimeLabel),
      lightMask(o.lightMask),
      LightImage(o.LightImage),
      x4AdBoxTimeText(o.x4AdBoxTimeText) {}

GoodsType PlaneBox::Kind() const { return goodsData ? goodsData->type() : GoodsType::PlaneBox; }

void PlaneBox::InitData(const ParkingBoxPtr& box, ParkingPlaceGo* place) {
    if (spriteRenderer) {
        eng::Transform* t = spriteRenderer->transform();
        t->SetLocalPosition({0, 0, 0});
        t->SetLocalEulerAngles({0, 0, 0});
        t->SetLocalScale({1, 1, 1});
    }
    transform()->SetLocalScale({1, 1, 1});
    parkingPlace = eng::Ref<ParkingPlaceGo>(place);
    boxObject = box;
    goodsData.reset();
    if (box)
        if (GoodsManager* goods = GoodsManager::Instance()) goodsData = goods->GetCfgGoodsById(box->GoodsId);
    if (TimeLabel) TimeLabel->SetActive(false);
    opened = false;
    openDelay_ = -1;
    finishDelay_ = -1;
    x4Remain_ = -1;
    switch (Kind()) {
        case GoodsType::AdBoxX4:
            if (TimeLabel) TimeLabel->SetActive(true);
            x4Remain_ = X4Countdown;
            x4Tick_ = 0;
            X4Step();
            if (lightMask) lightMask->SetActive(true);
            PlaneBoxManager::SetBonusBoxShowTimes();
            break;
        case GoodsType::AdBoxX10:
            if (lightMask) lightMask->SetActive(true);
            break;
        default:
            StartOpen(ShipBoxOpenDelay);
            if (lightMask) lightMask->SetActive(false);
            break;
    }
    if (spriteRenderer && goodsData)
        spriteRenderer->SetSprite(Utility::AssetRelate::LoadSprite(goodsData->icon_big()));
    StartShake();
}

void PlaneBox::StartShake() {
    // The idle wobble and the shine's sweep are looks only; the shine starts from its left edge.
    if (LightImage) {
        eng::Vec3 p = LightImage->transform()->position();
        p.x = -0.672f;
        LightImage->transform()->SetPosition(p);
    }
}

void PlaneBox::StartOpen(float delay) { openDelay_ = std::max(0.0f, delay); }

void PlaneBox::OnTap() {
    if (HarbourLinks::IsDialogShowed() || opened) return;
    StartOpen(0);
    // A tap opens at once, not a frame later.
    openDelay_ = -1;
    RunOpen();
}

void PlaneBox::OnWorldPointerUp(eng::Vec3 /*world*/) { OnTap(); }

void PlaneBox::RunOpen() {
    const GoodsType kind = Kind();
    if (kind == GoodsType::AdBoxX4 || kind == GoodsType::AdBoxX10) {
        if (UIManager* ui = UIManager::Instance()) ui->ShowFreeBoxDialog(boxObject, kind);
    } else if (kind == GoodsType::PlaneBox) {
        opened = true;
        transform()->SetLocalScale({1.5f, 1, 1});
        finishDelay_ = 0.25f;
        return;  // the ship appears once the stretch has shown
    }
    opened = false;
    if (VibrateController* v = VibrateController::Instance()) v->MediumImpact();
}

void PlaneBox::FinishShipBox() {
    finishDelay_ = -1;
    ParkingPlaceGo* place = parkingPlace.get();
    ParkingBoxPtr box = boxObject;
    const eng::Vec3 at = transform()->position();
    if (place && box) {
        if (GroundManager* ground = GroundManager::Instance()) {
            // Out of the box list first, so the berth no longer counts the box as it takes the ship.
            if (GameSaveAndLoadManager* save = GameSaveAndLoadManager::Instance()) {
                auto& list = save->userParkingSaveObj.listParkingBoxes;
                list.erase(std::remove(list.begin(), list.end(), box), list.end());
            }
            transform()->SetLocalScale({1, 1, 1});
            transform()->SetLocalEulerAngles({0, 0, 0});
            boxObject.reset();
            TransformExtension::SetPools(transform(), PoolEnums::PoolId::Plane_gift_box);
            if (ParkingPlanePtr plane = ground->CreatePlaneData(box->planeId, place->GetPlaceIndex()))
                ground->SpawnAPlaneGo(plane, place, true);
            if (FxManager* fx = FxManager::Instance())
                fx->FxGetCurrency(CfgGameData::E_Currency::Exp, eng::BigNumber(box->planeId * 20.0), at,
                                  FxManager::E_FXType::Fly);
            if (SoundController* s = SoundController::Instance()) s->Play(SoundController::E_Sound::BottleClick, 1);
            InstanceFxTapBox(at);
        }
    }
    opened = false;
    if (VibrateController* v = VibrateController::Instance()) v->MediumImpact();
}

void PlaneBox::InstanceFxTapBox(eng::Vec3 position) {
    PoolManager* pools = PoolManager::Instance();
    if (!pools) return;
    eng::Object* fx = pools->GetPools(PoolEnums::PoolId::Fx_TapBox, false);
    if (!fx) return;
    fx->transform()->SetPosition(position);
    fx->SetActive(true);
}

void PlaneBox::X4Step() {
    if (x4Remain_ > 0) {
        if (!PlaneBoxManager::Instance() || !PlaneBoxManager::Instance()->IsX4DialogOpened) {
            if (x4AdBoxTimeText) x4AdBoxTimeText->SetText(std::to_string(x4Remain_) + "s");
            --x4Remain_;
        }
        x4Tick_ = 1;
        return;
    }
    x4Remain_ = -1;
    if (ParkingPlaceGo* place = parkingPlace.get()) place->SetIsEmpty();
}

void PlaneBox::Update() {
    const float dt = eng::Time::deltaTime();
    if (finishDelay_ >= 0) {
        finishDelay_ -= dt;
        if (finishDelay_ <= 0) FinishShipBox();
        return;
    }
    if (openDelay_ >= 0) {
        openDelay_ -= dt;
        if (openDelay_ <= 0) {
            openDelay_ = -1;
            RunOpen();
        }
    }
    if (x4Remain_ >= 0) {
        x4Tick_ -= dt;
        if (x4Tick_ <= 0) X4Step();
    }
}

void PlaneBox::OnDisable() {
    // Back in the pool: nothing pending carries over to the next use.
    opened = false;
    openDelay_ = -1;
    finishDelay_ = -1;
    x4Remain_ = -1;
}
