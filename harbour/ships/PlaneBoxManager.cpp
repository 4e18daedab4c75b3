#include "harbour/ships/PlaneBoxManager.h"

#include <algorithm>
#include <cmath>

#include "data/state/GameConfig.h"
#include "data/state/GameSaveAndLoadManager.h"
#include "data/state/PlayerManager.h"
#include "engine/physics/Collider2D.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/store/Prefs.h"
#include "engine/ui/Text.h"
#include "framework/core/PoolManager.h"
#include "framework/core/TimeManager.h"
#include "framework/ui/SoundController.h"
#include "framework/util/Utility.h"
#include "harbour/ships/ParkingManager.h"
#include "harbour/ships/ParkingPlaceGo.h"
#include "harbour/ships/PlaneBoxGo.h"

namespace {
constexpr const char* kTickChannel = "SpawnAdGiftBox";
constexpr int kCommonInterval = 20;

std::vector<ParkingPlaceGo*> FreeBerths() {
    ParkingManager* grid = ParkingManager::Instance();
    return grid ? grid->GetEmptyPlaceList() : std::vector<ParkingPlaceGo*>{};
}

int PlayerLevel() {
    PlayerManager* p = PlayerManager::Instance();
    return p ? p->GetPlayerLevel() : 0;
}

int RandomShipLevel(const std::string& kind) {
    PlayerManager* p = PlayerManager::Instance();
    return p ? p->GetRndPlaneId(kind) : 1;
}
}  // namespace

double PlaneBoxManager::GetADGiftBoxTime(const std::string& name) {
    return eng::Stores::Secure().GetDouble(std::string(TimeKeyPrefix) + name, 0);
}

void PlaneBoxManager::SetADGiftBoxTime(const std::string& name, double time) {
    eng::Stores::Secure().SetDouble(std::string(TimeKeyPrefix) + name, time);
}

int PlaneBoxManager::GetBonusBoxShowTimes() { return eng::Stores::Secure().GetInt(ShowTimesKey, 0); }

void PlaneBoxManager::SetBonusBoxShowTimes() {
    const int v = GetBonusBoxShowTimes();
    eng::Stores::Secure().SetInt(ShowTimesKey, v <= 0 ? v + 1 : 0);
}

void PlaneBoxManager::InitData() {
    const double now = Utility::TimeRelate::GetCurrentTimeInSeconds();
    for (const char* name : {"normal", "x4", "x10"})
        if (GetADGiftBoxTime(name) <= GameConfig::DefaultUtcTimeStamp) SetADGiftBoxTime(name, now);
}

void PlaneBoxManager::Start() { InitData(); }

void PlaneBoxManager::OnEnable() {
    if (TimeManager* clock = TimeManager::Instance()) {
        clock->UnRegisterTimeUpdate(kTickChannel, TimeHandler::Of(this, &PlaneBoxManager::SpawnAdGiftBox));
        clock->RegisterTimeUpdate(kTickChannel, TimeHandler::Of(this, &PlaneBoxManager::SpawnAdGiftBox));
    }
}

void PlaneBoxManager::OnDisable() {
    if (TimeManager* clock = TimeManager::Instance())
        clock->UnRegisterTimeUpdate(kTickChannel, TimeHandler::Of(this, &PlaneBoxManager::SpawnAdGiftBox));
}

bool PlaneBoxManager::HasBoxOf(int goodsId) {
    GameSaveAndLoadManager* save = GameSaveAndLoadManager::Instance();
    if (!save) return false;
    const auto& list = save->userParkingSaveObj.listParkingBoxes;
    return std::any_of(list.begin(), list.end(), [goodsId](const ParkingBoxPtr& b) { return b && b->GoodsId == goodsId; });
}

void PlaneBoxManager::SpawnAdGiftBox(double /*delta*/) {
    const double now = Utility::TimeRelate::GetCurrentTimeInSeconds();
    const int level = PlayerLevel();
    if (level > 5 && now >= GetADGiftBoxTime("x4") + GameConfig::X4GetADGiftBoxTime) SpawnX4PlaceADGiftBox();
    if (level > 6 && now >= GetADGiftBoxTime("x10") + GameConfig::X10GetADGiftBoxTime) SpawnX10PlaceADGiftBox();
    if (level < 4) return;
    const auto n = static_cast<long long>(now - GetADGiftBoxTime("normal"));
    if (n < kCommonInterval) return;
    for (long long count = n / kCommonInterval; count > 0; --count) {
        if (!TimedPlacement(GameConfig::CommonGiftBoxId)) break;
        SetADGiftBoxTime("normal", now);
    }
}

void PlaneBoxManager::SpawnX4PlaceADGiftBox() {
    if (!HasBoxOf(GameConfig::X4GiftBoxId))
        TimedPlacement(GameConfig::X4GiftBoxId);
    else
        SetADGiftBoxTime("x4", Utility::TimeRelate::GetCurrentTimeInSeconds());
}

void PlaneBoxManager::SpawnX10PlaceADGiftBox() {
    if (!HasBoxOf(GameConfig::X10GiftBoxId))
        TimedPlacement(GameConfig::X10GiftBoxId);
    else
        SetADGiftBoxTime("x10", Utility::TimeRelate::GetCurrentTimeInSeconds());
}

bool PlaneBoxManager::TimedPlacement(int goodsId) {
    const auto free = FreeBerths();
    if (free.empty()) return false;
    const int level = goodsId == GameConfig::CommonGiftBoxId ? RandomShipLevel("Common") : -1;
    return PlaceNewBox(goodsId, level, free.front(), 0) != nullptr;
}

ParkingBoxPtr PlaneBoxManager::CreateBoxObject(int goodsId, int planeId, int parkingIndex) {
    auto box = std::make_shared<User_ParkingBox>();
    box->GoodsId = goodsId;
    box->planeId = planeId;
    box->parkingIndex = parkingIndex;
    if (GameSaveAndLoadManager* save = GameSaveAndLoadManager::Instance())
        save->userParkingSaveObj.listParkingBoxes.push_back(box);
    return box;
}

PlaneBox* PlaneBoxManager::PlaceNewBox(int goodsId, int planeId, ParkingPlaceGo* place, int index) {
    // The record is made without joining the list, shown, and only then listed: a record whose box
    // could not be had would otherwise hold a berth that looks free.
    auto box = std::make_shared<User_ParkingBox>();
    box->GoodsId = goodsId;
    box->planeId = planeId;
    box->parkingIndex = place->GetPlaceIndex();
    PlaneBox* shown = SpawnABoxGo(box, place, index);
    if (!shown) return nullptr;
    if (GameSaveAndLoadManager* save = GameSaveAndLoadManager::Instance())
        save->userParkingSaveObj.listParkingBoxes.push_back(box);
    return shown;
}

PlaneBox* PlaneBoxManager::SpawnABoxGo(const ParkingBoxPtr& box, ParkingPlaceGo* place, int /*index*/) {
    if (!box || !place || !place->childHold) return nullptr;
    place->SetIsEmpty();
    PoolManager* pools = PoolManager::Instance();
    eng::Object* go = pools ? pools->GetPools(PoolEnums::PoolId::Plane_gift_box, true) : nullptr;
    if (!go) return nullptr;
    auto* planeBox = go->GetComponent<PlaneBox>();
    if (!planeBox) {
        pools->SetPools(PoolEnums::PoolId::Plane_gift_box, go);
        return nullptr;
    }
    go->transform()->SetParent(place->childHold->transform(), false);
    go->transform()->SetLocalScale({1, 1, 1});
    go->transform()->SetLocalEulerAngles({0, 0, 0});
    go->transform()->SetLocalPosition({0, 0, 0});
    planeBox->InitData(box, place);
    if (planeBox->spriteRenderer) planeBox->spriteRenderer->SetSortingOrder(2);
    if (SoundController* s = SoundController::Instance()) s->Play(SoundController::E_Sound::FlyTo, 0.6f);
    return planeBox;
}

void PlaneBoxManager::SpawnUserBox() {
    GameSaveAndLoadManager* save = GameSaveAndLoadManager::Instance();
    if (!save) return;
    const auto free = FreeBerths();
    for (size_t i = 0; i < free.size(); ++i) {
        GiftBoxPtr stock = save->GetCurrentBox();
        if (!stock || stock->count <= 0) return;
        const int goodsId = stock->GoodsId;
        if (PlaceNewBox(goodsId, RandomShipLevel("Gift"), free[i], static_cast<int>(i)))
            save->ReduceUserBox(goodsId);
    }
}

eng::Object* PlaneBoxManager::BuildBoxTemplate() {
    eng::Object* o = eng::Object::CreateTemplate("PlaneGiftBox");
    o->SetTag("Box");
    auto* box = o->AddComponent<PlaneBox>();
    o->AddComponent<eng::BoxCollider2D>()->SetSize({0.7f, 0.7f});
    eng::Object* image = eng::Object::Create("BoxImage", o);
    auto* r = image->AddComponent<eng::SpriteRenderer>();
    r->SetSortingLayerName("Ground");
    r->SetSortingOrder(2);
    r->SetSize({0.7f, 0.7f});
    box->spriteRenderer = eng::Ref<eng::SpriteRenderer>(r);
    eng::Object* mask = eng::Object::Create("LightMask", o);
    box->lightMask = eng::Ref<eng::Object>(mask);
    box->LightImage = eng::Ref<eng::Object>(eng::Object::Create("LightImage", mask));
    mask->SetActive(false);
    eng::Object* label = eng::Object::Create("TimeLabel", o);
    label->transform()->SetLocalPosition({0, -0.3f, 0});
    box->x4AdBoxTimeText = eng::Ref<eng::Text>(label->AddComponent<eng::Text>());
    box->TimeLabel = eng::Ref<eng::Object>(label);
    label->SetActive(false);
    return o;
}
