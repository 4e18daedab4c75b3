/*
 * Decides when gift boxes appear, puts them on free berths and builds the templates for the box
 * and its tap burst. The "SpawnAdGiftBox" tick compares stored start times with the clock and goes
 * through TimedPlacement and PlaceNewBox to SpawnABoxGo; SpawnUserBox takes boxes from the
 * player's stock down the same path. The saved box list is the shared state: a record joins it
 * when its box stands, and one that lost its box is marked with a parkingIndex of -1 and purged at
 * the next tick. Start must fill in missing start times before the intervals mean anything.
 */
#include "harbour/ships/PlaneBoxManager.h"

#include <algorithm>
#include <cmath>

#include "data/state/GameConfig.h"
#include "data/state/GameSaveAndLoadManager.h"
#include "data/state/PlayerManager.h"
#include "data/state/StateOutlets.h"
#include "engine/physics/Collider2D.h"
#include "engine/render/Animating.h"
#include "engine/render/ParticleEmitter.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/store/Prefs.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Text.h"
#include "framework/core/PoolComponent.h"
#include "framework/core/PoolManager.h"
#include "framework/core/TimeManager.h"
#include "framework/ui/SoundController.h"
#include "framework/util/Deadline.h"
#include "framework/util/Utility.h"
#include "harbour/ships/ParkingManager.h"
#include "harbour/ships/ParkingPlaceGo.h"
#include "harbour/ships/PlaneBoxGo.h"

namespace {
constexpr const char* kTickChannel = "SpawnAdGiftBox";
// In seconds, like the clock it is compared with.
constexpr int kCommonInterval = 20;

// A snapshot: placing a box does not shorten a list already taken, so TimedPlacement asks again
// for each box.
std::vector<ParkingPlaceGo*> FreeBerths() {
    ParkingManager* grid = ParkingManager::Instance();
    return grid ? grid->GetEmptyPlaceList() : std::vector<ParkingPlaceGo*>{};
}

// Without a player manager the level is 0, which is below each of the tick's level gates, so no
// timed box comes.
int PlayerLevel() {
    PlayerManager* p = PlayerManager::Instance();
    return p ? p->GetPlayerLevel() : 0;
}

int RandomShipLevel(const std::string& kind) {
    PlayerManager* p = PlayerManager::Instance();
    return p ? p->GetRndPlaneId(kind) : 1;
}
}  // namespace

// Reading may also write: when CapStart returns true, the value it leaves in t is stored, and
// later reads start from that one.
double PlaneBoxManager::GetADGiftBoxTime(const std::string& name) {
    double t = eng::Stores::Secure().GetDouble(std::string(TimeKeyPrefix) + name, 0);
    if (deadline::CapStart(t, Utility::TimeRelate::GetCurrentTimeInSeconds())) SetADGiftBoxTime(name, t);
    return t;
}

void PlaneBoxManager::SetADGiftBoxTime(const std::string& name, double time) {
    eng::Stores::Secure().SetDouble(std::string(TimeKeyPrefix) + name, time);
}

int PlaneBoxManager::GetBonusBoxShowTimes() { return eng::Stores::Secure().GetInt(ShowTimesKey, 0); }

// A stored 0 becomes 1 and a stored 1 becomes 0, so the value alternates from one x4 box to the
// next.
void PlaneBoxManager::SetBonusBoxShowTimes() {
    const int v = GetBonusBoxShowTimes();
    eng::Stores::Secure().SetInt(ShowTimesKey, v <= 0 ? v + 1 : 0);
}

// A name with no stored time reads as 0. A start at or below the default stamp counts as unset and
// becomes now, so the first interval runs in full instead of being measured from that stamp.
void PlaneBoxManager::InitData() {
    const double now = Utility::TimeRelate::GetCurrentTimeInSeconds();
    for (const char* name : {"normal", "x4", "x10"})
        if (GetADGiftBoxTime(name) <= GameConfig::DefaultUtcTimeStamp) SetADGiftBoxTime(name, now);
}

// The hook looks the manager up on each call instead of capturing this, so it does nothing when
// there is no manager.
void PlaneBoxManager::Start() {
    InitData();
    // Level-ups from 8 on bring an x10 box.
    StateOutlets::SpawnX10GiftBox = [] {
        if (PlaneBoxManager* boxes = PlaneBoxManager::Instance()) boxes->SpawnX10PlaceADGiftBox();
    };
}

void PlaneBoxManager::OnEnable() {
    if (TimeManager* clock = TimeManager::Instance()) {
        // Unregistering first keeps a single registration even if the handler is already on the
        // channel; two would run the placement twice per tick.
        clock->UnRegisterTimeUpdate(kTickChannel, TimeHandler::Of(this, &PlaneBoxManager::SpawnAdGiftBox));
        clock->RegisterTimeUpdate(kTickChannel, TimeHandler::Of(this, &PlaneBoxManager::SpawnAdGiftBox));
    }
}

void PlaneBoxManager::OnDisable() {
    if (TimeManager* clock = TimeManager::Instance())
        clock->UnRegisterTimeUpdate(kTickChannel, TimeHandler::Of(this, &PlaneBoxManager::SpawnAdGiftBox));
}

// Records marked -1 are skipped, since they hold no berth and would otherwise block a new box of
// their kind.
bool PlaneBoxManager::HasBoxOf(int goodsId) {
    GameSaveAndLoadManager* save = GameSaveAndLoadManager::Instance();
    if (!save) return false;
    const auto& list = save->userParkingSaveObj.listParkingBoxes;
    return std::any_of(list.begin(), list.end(), [goodsId](const ParkingBoxPtr& b) {
        return b && b->parkingIndex != -1 && b->GoodsId == goodsId;
    });
}

// Common boxes start at level 4, x4 at level 6 and x10 at level 7. The offer boxes are tried
// first, so they get the free berths before the common ones do.
void PlaneBoxManager::SpawnAdGiftBox(double /*delta*/) {
    PurgeUnplacedRecords();
    const double now = Utility::TimeRelate::GetCurrentTimeInSeconds();
    const int level = PlayerLevel();
    if (level > 5 && now >= GetADGiftBoxTime("x4") + GameConfig::X4GetADGiftBoxTime) SpawnX4PlaceADGiftBox();
    if (level > 6 && now >= GetADGiftBoxTime("x10") + GameConfig::X10GetADGiftBoxTime)
        SpawnX10PlaceADGiftBox();
    if (level < 4) return;
    // Whole seconds since the last common box. A start later than now gives a negative number and
    // ends the tick here.
    const auto n = static_cast<long long>(now - GetADGiftBoxTime("normal"));
    if (n < kCommonInterval) return;
    // Catches up on missed intervals: 65 s gives 65 / 20 = 3 boxes. The start moves only after a
    // box has been placed, so a full harbour keeps the box due and the next tick tries again. With
    // one free berth, the first box moves the start to now and the other two are dropped.
    for (long long count = n / kCommonInterval; count > 0; --count) {
        if (!TimedPlacement(GameConfig::CommonGiftBoxId)) break;
        SetADGiftBoxTime("normal", now);
    }
}

// Keeps one x4 box at a time. Placing it does not touch the start time; the next tick finds the
// time still due and the box listed, and restarts the interval then. With no free berth the box
// stays due and is tried on each tick.
void PlaneBoxManager::SpawnX4PlaceADGiftBox() {
    if (!HasBoxOf(GameConfig::X4GiftBoxId))
        TimedPlacement(GameConfig::X4GiftBoxId);
    else
        SetADGiftBoxTime("x4", Utility::TimeRelate::GetCurrentTimeInSeconds());
}

// Works like the x4 case, but the level-up hook also calls it without any time check. If an x10
// box already stands, that call only restarts the interval.
void PlaneBoxManager::SpawnX10PlaceADGiftBox() {
    if (!HasBoxOf(GameConfig::X10GiftBoxId))
        TimedPlacement(GameConfig::X10GiftBoxId);
    else
        SetADGiftBoxTime("x10", Utility::TimeRelate::GetCurrentTimeInSeconds());
}

// Returns false both when no berth is free and when the box could not be spawned. Offer boxes
// carry no ship, hence the planeId of -1.
bool PlaneBoxManager::TimedPlacement(int goodsId) {
    const auto free = FreeBerths();
    if (free.empty()) return false;
    const int level = goodsId == GameConfig::CommonGiftBoxId ? RandomShipLevel("Common") : -1;
    return PlaceNewBox(goodsId, level, free.front(), 0) != nullptr;
}

// Lists the record at once, unlike PlaceNewBox. SpawnABoxGo looks for the record before adding it,
// so passing this one on does not list it twice.
ParkingBoxPtr PlaneBoxManager::CreateBoxObject(int goodsId, int planeId, int parkingIndex) {
    ParkingBoxPtr box = MakeRecord(goodsId, planeId, parkingIndex);
    if (GameSaveAndLoadManager* save = GameSaveAndLoadManager::Instance())
        save->userParkingSaveObj.listParkingBoxes.push_back(box);
    return box;
}

ParkingBoxPtr PlaneBoxManager::MakeRecord(int goodsId, int planeId, int parkingIndex) {
    auto box = std::make_shared<User_ParkingBox>();
    box->GoodsId = goodsId;
    box->planeId = planeId;
    box->parkingIndex = parkingIndex;
    return box;
}

// The berth must not be null: its index is read here, before SpawnABoxGo makes its own check. A
// null result means no box stands, and callers then leave their timer or stock as it was.
PlaneBox* PlaneBoxManager::PlaceNewBox(int goodsId, int planeId, ParkingPlaceGo* place, int index) {
    // The record stays out of the box list until its box stands (SpawnABoxGo lists it then): a
    // record without its box would hold a berth that looks free.
    return SpawnABoxGo(MakeRecord(goodsId, planeId, place->GetPlaceIndex()), place, index);
}

// Runs first in the tick, before the list is searched or grows. It removes null entries as well as
// the records that SpawnABoxGo gave up.
void PlaneBoxManager::PurgeUnplacedRecords() {
    if (GameSaveAndLoadManager* save = GameSaveAndLoadManager::Instance())
        std::erase_if(save->userParkingSaveObj.listParkingBoxes,
                      [](const ParkingBoxPtr& b) { return !b || b->parkingIndex == -1; });
}

PlaneBox* PlaneBoxManager::SpawnABoxGo(const ParkingBoxPtr& box, ParkingPlaceGo* place, int index) {
    if (!box) return nullptr;
    // Without a box object the record gives its berth up (the list may be walked by the caller, so
    // it leaves the list at the next tick or load).
    auto giveUp = [&box]() -> PlaneBox* {
        box->parkingIndex = -1;
        return nullptr;
    };
    if (!place || !place->childHold) return giveUp();
    // Clears the berth before the pool is asked, so the old holder is cleared even if no box
    // object can be had afterwards.
    place->SetIsEmpty();
    PoolManager* pools = PoolManager::Instance();
    eng::Object* go = pools ? pools->GetPools(PoolEnums::PoolId::Plane_gift_box, true) : nullptr;
    if (!go) return giveUp();
    auto* planeBox = go->GetComponent<PlaneBox>();
    if (!planeBox) {
        // An object without the box component goes back to the pool instead of staying out unused.
        pools->SetPools(PoolEnums::PoolId::Plane_gift_box, go);
        return giveUp();
    }
    eng::Transform* t = go->transform();
    // The parent comes first, because the scale and angles set next are relative to the holder.
    t->SetParent(place->childHold->transform(), false);
    t->SetLocalScale({1, 1, 1});
    t->SetLocalEulerAngles({0, 0, 0});
    planeBox->InitData(box, place);
    planeBox->SetSortingOrder(10);
    // Dropped in from one unit above the berth, the boxes of one batch a little apart.
    eng::Vec3 target = place->HoldPosition();
    target.z = 0;
    t->SetPosition({target.x, target.y + 1, 0});
    // The box may be gone by the time the drop ends, so the callback checks this reference instead
    // of using the raw pointer.
    eng::Ref<PlaneBox> shown(planeBox);
    // The box with index 3 starts 0.06 s late and lands after 0.16 s. Order 10 keeps it in front
    // while it falls, and landing brings it down to 2.
    eng::Tweens::Move(t, target, 0.1f)
        .SetEase(eng::Ease::OutBack)
        .SetDelay(static_cast<float>(index) * 0.02f)
        .OnComplete([shown] {
            if (SoundController* s = SoundController::Instance())
                s->Play(SoundController::E_Sound::FlyTo, 0.6f);
            if (PlaneBox* b = shown.get()) b->SetSortingOrder(2);
        });
    // The record is listed once its box stands (clearing the berth may have taken it out).
    box->parkingIndex = place->GetPlaceIndex();
    if (GameSaveAndLoadManager* save = GameSaveAndLoadManager::Instance()) {
        auto& list = save->userParkingSaveObj.listParkingBoxes;
        if (std::find(list.begin(), list.end(), box) == list.end()) list.push_back(box);
    }
    return planeBox;
}

void PlaneBoxManager::SpawnUserBox() {
    GameSaveAndLoadManager* save = GameSaveAndLoadManager::Instance();
    if (!save) return;
    const auto free = FreeBerths();
    for (size_t i = 0; i < free.size(); ++i) {
        // Asked again on each pass because the stock shrinks as boxes are placed; when it runs
        // out, the remaining berths stay free.
        GiftBoxPtr stock = save->GetCurrentBox();
        if (!stock || stock->count <= 0) return;
        // Copied before ReduceUserBox changes the stock. A box that fails to spawn is not taken
        // off the stock.
        const int goodsId = stock->GoodsId;
        if (PlaceNewBox(goodsId, RandomShipLevel("Gift"), free[i], static_cast<int>(i)))
            save->ReduceUserBox(goodsId);
    }
}

// Each part built here has to be stored in the matching PlaneBox reference, since the clones reach
// their parts only through those.
eng::Object* PlaneBoxManager::BuildBoxTemplate() {
    eng::Object* o = eng::Object::CreateTemplate("PlaneGiftBox");
    o->SetTag("Box");
    auto* box = o->AddComponent<PlaneBox>();
    // As large as the picture; OnWorldPointerUp tests the release point against this area.
    o->AddComponent<eng::BoxCollider2D>()->SetSize({0.7f, 0.7f});
    // The box draws as one unit: above the ships while it drops in, among them once it stands.
    auto* group = o->AddComponent<eng::SortingGroup>();
    group->SetSortingLayerName("Ground");
    group->SetSortingOrder(2);
    box->sortingGroup = eng::Ref<eng::SortingGroup>(group);
    // The orders passed in count within the box's group: picture 2, shine 3, timer label 4 on top.
    auto sprite = [](eng::Object* on, const std::string& path, int order, eng::Vec2 size) {
        auto* r = on->AddComponent<eng::SpriteRenderer>();
        r->SetSprite(Utility::AssetRelate::LoadSprite(path));
        r->SetSortingLayerName("Ground");
        r->SetSortingOrder(order);
        r->SetSize(size);
        return r;
    };
    // The picture's wobble and the shine are decoration.
    eng::Object* image = eng::Object::Create("BoxImage", o);
    image->AddComponent<eng::AmbientMotion>();
    box->spriteRenderer =
        eng::Ref<eng::SpriteRenderer>(sprite(image, "Sprites/Goods/gift_box_big", 2, {0.7f, 0.7f}));
    // The shine sweeps across the offer boxes, clipped to the box.
    eng::Object* mask = eng::Object::Create("LightMask", o);
    mask->AddComponent<eng::SpriteMask>()->SetSize({0.7f, 0.7f});
    box->lightMask = eng::Ref<eng::Object>(mask);
    // A child of the mask, so switching the mask off hides the shine with it.
    eng::Object* shine = eng::Object::Create("LightImage", mask);
    shine->AddComponent<eng::AmbientMotion>();
    sprite(shine, "Sprites/UI/box_shine", 3, {0.3f, 0.8f})
        ->SetMaskInteraction(eng::SpriteMaskInteraction::VisibleInsideMask);
    box->LightImage = eng::Ref<eng::Object>(shine);
    // Mask and label start hidden; InitData shows the mask for offer boxes and the label for x4
    // boxes.
    mask->SetActive(false);
    eng::Object* label = eng::Object::Create("TimeLabel", o);
    label->transform()->SetLocalPosition({0, -0.3f, 0});
    sprite(label, "Sprites/UI/box_timer_bg", 4, {0.5f, 0.2f});
    auto* text = eng::Object::Create("Time", label)->AddComponent<eng::Text>();
    text->SetFontSize(22);
    box->x4AdBoxTimeText = eng::Ref<eng::Text>(text);
    box->TimeLabel = eng::Ref<eng::Object>(label);
    label->SetActive(false);
    return o;
}

eng::Object* PlaneBoxManager::BuildTapFxTemplate() {
    eng::Object* o = eng::Object::CreateTemplate("FxTapBox");
    auto* burst = o->AddComponent<eng::ParticleEmitter>();
    burst->SetSortingLayerName("Ground");
    // Above the 10 of a box still dropping in, so the burst is not covered by it.
    burst->SetSortingOrder(20);
    burst->sprite = Utility::AssetRelate::LoadSprite("Sprites/FX/fx_tap_box");
    burst->burstCount = 8;
    burst->lifetime = 0.5f;
    burst->speed = 1.5f;
    burst->startSize = 0.25f;
    burst->endSizeScale = 0.4f;
    auto* back = o->AddComponent<PoolComponent>();
    back->poolID = PoolEnums::PoolId::Fx_TapBox;
    // The burst is held for 0.6 s, a little longer than its 0.5 s particles live, so the last of
    // them can fade before it returns to the pool.
    back->duration = burst->lifetime + 0.1f;
    return o;
}
