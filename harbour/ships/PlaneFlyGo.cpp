/*
 * Carries a sailing copy through its pooled life. Launch takes it out, wipes what the last trip
 * left and starts the route; contacts with tagged colliders then drive each lap, with getStart
 * saying whether contacts count. CatchDrop gathers into gatherStuffList, and only FinishRound
 * moves that list into the save, at the finish line and again on arrival after a recall.
 * BackToParkingPlace sets returning, which shuts out contacts and speed polling, and ends in
 * GiveBack. CheckSpeed sets the route speed at launch, on the tech event and when polling sees the
 * booster change.
 */
#include "harbour/ships/PlaneFlyGo.h"

#include <cmath>
#include <string>

#include "data/config/GameData.h"
#include "data/config/GameTables.h"
#include "data/state/AccessData.h"
#include "data/state/FuncOpenManager.h"
#include "data/state/GameSaveAndLoadManager.h"
#include "data/state/GoodsManager.h"
#include "data/state/PlayerManager.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider2D.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Text.h"
#include "engine/util/PathFollower.h"
#include "engine/util/Random.h"
#include "framework/core/PoolManager.h"
#include "framework/ui/SoundController.h"
#include "framework/ui/VibrateController.h"
#include "framework/util/ListExtensions.h"
#include "framework/util/TransformExtension.h"
#include "framework/util/Utility.h"
#include "harbour/ground/FarmManager.h"
#include "harbour/ground/FxManager.h"
#include "harbour/ground/GroundManager.h"
#include "harbour/ground/GroundSprite.h"
#include "harbour/ships/PlaneGo.h"

namespace {
using harbour::AddGroundSprite;

constexpr eng::Vec2 kHullSize{1.0f, 0.75f};

// Objects that are not active in the hierarchy are skipped, so a hidden bait marker is not
// animated.
void Punch(eng::Object* o) {
    if (o && o->activeInHierarchy()) TransformExtension::MicroPunchScale(o->transform(), false);
}
}  // namespace

// The copy is kinematic with a trigger collider: the path follower or a tween moves it, and
// contacts only report what it crosses. Hull, mask and bait sprites start empty; InitData and
// UpdateBaitState fill them for each trip. Sorting runs mask 7, hull 8, badge and marker 9, bait
// icon 10.
eng::Object* PlaneFlyGo::BuildTemplate() {
    eng::Object* o = eng::Object::CreateTemplate("PlaneFly");
    auto* body = o->AddComponent<eng::Rigidbody2D>();
    body->SetBodyType(eng::RigidbodyType2D::Kinematic);
    auto* c = o->AddComponent<eng::CircleCollider2D>();
    c->SetRadius(0.2f);
    c->SetIsTrigger(true);
    o->AddComponent<eng::PathFollower>();
    auto* fly = o->AddComponent<PlaneFlyGo>();
    // The group the flip marker mirrors: the hull and the soft mask under it.
    eng::Object* group = eng::Object::Create("CarGroup", o);
    fly->carGroup = eng::Ref<eng::Object>(group);
    eng::Object* mask = eng::Object::Create("SpriteMask", group);
    mask->transform()->SetLocalPosition({0.04f, -0.06f, 0});
    fly->spriteMask = eng::Ref<eng::SpriteRenderer>(AddGroundSprite(mask, "", 7, kHullSize));
    fly->spriteMask->SetColor({0.02f, 0.12f, 0.25f, 0.35f});
    fly->carSprite =
        eng::Ref<eng::SpriteRenderer>(AddGroundSprite(eng::Object::Create("Car", group), "", 8, kHullSize));
    // The level, on the badge the berths use, low on the hull's left.
    eng::Object* badge = eng::Object::Create("LevelBg", o);
    // The badge hangs on the copy itself and not on CarGroup, so a flip does not mirror the
    // number.
    badge->transform()->SetLocalPosition({-0.34f, -0.22f, 0});
    AddGroundSprite(badge, "Sprites/UI/ship_level_badge", 9, {0.26f, 0.26f});
    auto* level = eng::Object::Create("CarLvText", badge)->AddComponent<eng::Text>();
    level->SetFontSize(22);
    level->SetAlignment(eng::TextAnchor::MiddleCenter);
    // Two-digit levels are drawn smaller, so that the number stays on its badge.
    level->SetWorldBox({22, 22});
    level->SetWrap(false);
    level->SetBestFit(true);
    level->SetBestFitRange(11, 22);
    fly->CarLvText = eng::Ref<eng::Text>(level);
    // The bait mark over the hull: a bubble with the bait's small icon as its first child.
    eng::Object* marker = eng::Object::Create("MaxIcon", o);
    AddGroundSprite(marker, "Sprites/UI/ship_bait_marker", 9, {0.3f, 0.3f});
    eng::Object* bait = eng::Object::Create("BaitIcon", marker);
    fly->baitIcon = eng::Ref<eng::SpriteRenderer>(AddGroundSprite(bait, "", 10, {0.2f, 0.2f}));
    fly->maxIcon = eng::Ref<eng::Object>(marker);
    marker->SetActive(false);
    return o;
}

// Returns null when the pool has no copy or when the object lacks the component; in that second
// case the object goes back to the pool first. An owner without a record launches as level 0.
PlaneFlyGo* PlaneFlyGo::Launch(PlaneGo* owner, long long trip, eng::Vec3 position) {
    eng::Object* o = PoolExtension::GetPool(PoolEnums::PoolId::Plane_Fly, false);
    if (!o) {
        eng::log::Error("[PlaneFlyGo] no sailing copy in the pool");
        return nullptr;
    }
    auto* fly = o->GetComponent<PlaneFlyGo>();
    if (!fly) {
        PoolExtension::SetPool(PoolEnums::PoolId::Plane_Fly, o);
        return nullptr;
    }
    o->transform()->SetPosition(position);
    o->transform()->SetLocalScale({1, 1, 1});
    // The last trip may have ended mirrored, since each flip marker negates the group's x scale,
    // so the group is turned the right way round here.
    if (eng::Object* g = fly->carGroup.get()) g->transform()->SetLocalScale({1, 1, 1});
    fly->plane = eng::Ref<PlaneGo>(owner);
    fly->tripId = trip;
    // Armed from the outset, so the first lap catches without having to touch the start marker.
    fly->getStart = true;
    fly->returning = false;
    fly->gatherStuffList.clear();
    // Zero makes the first Update compare the booster state at once instead of after an interval.
    fly->nextSpeedCheckTime = 0;
    // counted_ ties each copy to liveCount at most once. GiveBack and OnDestroy both lower the
    // count only while it is set, so a copy that goes through both is subtracted once.
    if (!fly->counted_) ++liveCount;
    fly->counted_ = true;
    // The follower was paused when the copy was last called back, so it needs both a fresh
    // distance and an unpause before it can sail again.
    if (auto* f = o->GetComponent<eng::PathFollower>()) {
        f->ResetDistance();
        f->SetPaused(false);
    }
    o->SetActive(true);
    fly->InitData(owner && owner->planeObject ? owner->planeObject->id : 0);
    return fly;
}

// idx is the ship's level and serves three lookups: the shop row for the art, the number on the
// badge and the speed row. It must be stored before CheckSpeed, which reads flyPlaneIndex.
void PlaneFlyGo::InitData(int idx) {
    flyPlaneIndex = idx;
    PlayerManager* player = PlayerManager::Instance();
    if (auto row = player ? player->GetShopPlaneById(idx) : nullptr) {
        auto sprite = Utility::AssetRelate::LoadSprite(row->icon());
        for (eng::SpriteRenderer* r : {carSprite.get(), spriteMask.get()})
            if (r) r->SetSprite(sprite);
    }
    if (eng::Text* t = CarLvText.get()) t->SetText(std::to_string(idx));
    CheckSpeed();
    UpdateBaitState();
}

void PlaneFlyGo::UpdateBaitState() {
    GoodsManager* goods = GoodsManager::Instance();
    eng::Object* marker = maxIcon.get();
    if (!goods || !marker) return;
    // Icon names count from 0 while bait ids are one higher, so bait id 1 loads
    // ui_icon_fish_bait0_tiny.
    if (eng::SpriteRenderer* icon = baitIcon.get())
        icon->SetSprite(Utility::AssetRelate::LoadSprite(
            "UI/ui_icon_fish_bait" + std::to_string(goods->GetCurrentBaitId() - 1) + "_tiny"));
    const float halfHeight = carSprite ? carSprite->size().y * 0.5f : kHullSize.y * 0.5f;
    // For a hull 0.75 high, halfHeight is 0.375 and the marker sits at 2 x 0.375 - 0.45 = 0.3
    // above the copy's centre. A taller sprite pushes it up by the full extra height.
    marker->transform()->SetLocalPosition({0, 2 * halfHeight - 0.45f, 0});
    const bool shown = goods->IsBaitEnable();
    if (marker->activeSelf() != shown) marker->SetActive(shown);
}

// Each handler is removed before it is registered, so enabling the copy again cannot leave it
// listening twice.
void PlaneFlyGo::OnEnable() {
    const ActionHandler speed = ActionHandler::Of(this, &PlaneFlyGo::OnTechSpeed);
    const ActionHandler bait = ActionHandler::Of(this, &PlaneFlyGo::OnBaitChanged);
    ActionManagerExtension::RemoveActionEvent(this, ActionEnums::ActionID::UpdateTechSpeed, speed);
    ActionManagerExtension::RegisterActionEvent(this, ActionEnums::ActionID::UpdateTechSpeed, speed);
    ActionManagerExtension::RemoveActionEvent(this, ActionEnums::ActionID::ActiveFishBait, bait);
    ActionManagerExtension::RegisterActionEvent(this, ActionEnums::ActionID::ActiveFishBait, bait);
}

void PlaneFlyGo::OnDisable() {
    // At shutdown the dispatcher may be gone before the copy; then there is nothing to unregister
    // from.
    if (!ActionEventDispatcher::HasInstance()) return;
    ActionManagerExtension::RemoveActionEvent(this, ActionEnums::ActionID::UpdateTechSpeed,
                                              ActionHandler::Of(this, &PlaneFlyGo::OnTechSpeed));
    ActionManagerExtension::RemoveActionEvent(this, ActionEnums::ActionID::ActiveFishBait,
                                              ActionHandler::Of(this, &PlaneFlyGo::OnBaitChanged));
}

// Covers a copy destroyed while still out of the pool, which never reaches GiveBack.
void PlaneFlyGo::OnDestroy() {
    if (counted_) --liveCount;
    counted_ = false;
}

// Clears the owner and the catch, so anything that must still be stored has to go through
// FinishRound first.
void PlaneFlyGo::GiveBack() {
    if (counted_) --liveCount;
    counted_ = false;
    plane.reset();
    gatherStuffList.clear();
    if (auto* f = gameObject()->GetComponent<eng::PathFollower>()) f->SetPaused(true);
    PoolExtension::SetPool(PoolEnums::PoolId::Plane_Fly, gameObject());
}

// Works in thousandths, where 1000 is the plain speed, and adds booster and tech instead of
// multiplying them. With a booster value of 1000, a tech increase of 200 and a row speed of 2, the
// base is 2200 and the result 2200 x 2 / 1000 = 4.4. A level without a row gets speed 0.
// hasSpeedX2 keeps the booster state used, for Update to compare with.
void PlaneFlyGo::CheckSpeed() {
    hasSpeedX2 = AccessData::IsSpeedX2();
    float base = 1000.f;
    if (hasSpeedX2) base = AccessData::GetBuffValue(GameData::E_Activity::Booster) + 1000.f;
    if (auto tech = AccessData::GetUnlockedTechLevel(CfgGameData::E_TechType::SpeedUp))
        base += static_cast<float>(tech->increase());
    auto* follower = gameObject()->GetComponent<eng::PathFollower>();
    if (!follower) follower = gameObject()->AddComponent<eng::PathFollower>();
    GroundManager* ground = GroundManager::Instance();
    if (!ground) return;
    // The path is set only when it differs, so a speed change in mid-lap does not hand the
    // follower the route it is already on.
    if (auto route = ground->GetRoute(); route && follower->path() != route.get()) follower->SetPath(route);
    auto row = ground->GetCfgPlaneLevel(flyPlaneIndex);
    follower->SetSpeed(row ? base * row->speed() / 1000.f : 0.f);
}

void PlaneFlyGo::Update() {
    if (returning) return;
    // Tech upgrades arrive by event, but the booster's start and end are noticed here, twice a
    // second in unscaled time, so a changed time scale does not alter the interval.
    if (eng::Time::unscaledTime() >= nextSpeedCheckTime) {
        nextSpeedCheckTime = eng::Time::unscaledTime() + SpeedCheckInterval;
        if (AccessData::IsSpeedX2() != hasSpeedX2) CheckSpeed();
    }
}

void PlaneFlyGo::OnTriggerEnter2D(eng::Collider2D* other) {
    if (returning || !other) return;
    const std::string& tag = other->gameObject()->tag();
    // Between the finish line and the next start line only StartGoal has an effect; fishing places
    // and flip markers crossed there are ignored.
    if (!getStart) {
        if (tag == "StartGoal") getStart = true;
        return;
    }
    if (tag == "FinishGoal") {
        // Disarmed at once, so touching the finish again before a new start does not end a second
        // lap.
        getStart = false;
        FinishRound();
        if (eng::Object* marker = maxIcon.get(); marker && !marker->transform()->children().empty())
            Punch(marker->transform()->children().front()->gameObject());
        if (VibrateController* v = VibrateController::Instance()) v->LightImpact();
    } else if (tag == "Fishing") {
        if (auto* place = other->gameObject()->GetComponent<FishingPlace>()) {
            GroundManager* ground = GroundManager::Instance();
            // At the fishing place with index 1 an available monster takes the contact: there is
            // no catch, sound or vibration for it.
            if (place->GetIndex() == 1 && ground && ground->IsMonsterAvailable()) {
                ground->UpdateSeaMonster();
                return;
            }
            CatchDrop();
            if (SoundController* s = SoundController::Instance())
                s->Play(SoundController::E_Sound::CatchFish, 0.4f);
        }
        UpdateBaitState();
        Punch(gameObject());
        Punch(maxIcon.get());
        if (VibrateController* v = VibrateController::Instance()) v->LightImpact();
    } else if (tag == "FlipTag") {
        if (eng::Object* g = carGroup.get()) {
            // Each marker reverses the current direction, so x goes 1, -1, 1 over two of them.
            const eng::Vec3 s = g->transform()->localScale();
            g->transform()->SetLocalScale({-s.x, s.y, 1});
        }
    }
}

// Makes two separate draws: the fish or gold for this level, then a rare extra item. A full ground
// stops both before anything is drawn, and a failed first draw does not prevent the second.
void PlaneFlyGo::CatchDrop() {
    if (GroundManager::IsGroundFull()) return;
    GroundManager* ground = GroundManager::Instance();
    if (!ground) return;
    const eng::Vec3 at = transform()->position();
    if (RewardStuffPtr stuff = ground->GetRndFishAndGold(flyPlaneIndex)) {
        // Listed before any effect is shown, so a missing effects manager or config row costs only
        // the picture and not the catch.
        gatherStuffList.push_back(stuff);
        FxManager* fx = FxManager::Instance();
        GoodsManager* goods = GoodsManager::Instance();
        if (fx && stuff->goodsId == 99) {
            // The catch shows as fish leaping from the copy; nothing is credited here.
            if (auto fish = GameTables::Main().GetCfgFishByFishId(stuff->fishId))
                fx->FxGatherFish(fish->icon(), stuff->count, at, {0, 0, 0}, FxManager::E_FXType::Burst);
        } else if (fx && goods) {
            fx->FxPopGoods(goods->GetCfgGoodsById(1), stuff->count, at);
        }
    }
    // Values above 900 out of 1000 pass, so about one crossing in ten goes on to the extra draw.
    if (eng::Random::Range(0, 1000) > 900) {
        GoodsManager* goods = GoodsManager::Instance();
        if (!goods) return;
        auto rows = goods->GetCfgDropListByType(GameData::E_Drop::Collect);
        auto chosen = ListExtensions::GetRandomElementsByRate(
            rows, [](const auto& r) { return r->drop_rate(); }, 1);
        if (!chosen || chosen->empty()) return;
        const auto& row = chosen->front();
        // The daily limit is checked after the weighted choice. A chosen item that is over its
        // limit yields nothing, and no other row is drawn in its place.
        if (goods->IsGoodsDropOverDailyCount(row->goods_id())) return;
        gatherStuffList.push_back(std::make_shared<User_RewardStuff>(row->id(), row->goods_id(), 1));
        if (FxManager* fx = FxManager::Instance())
            if (auto g = goods->GetCfgGoodsById(row->goods_id())) fx->FxIconBurst(g->icon(), at, 1, nullptr);
    }
}

namespace {
// Stores a record and shows it flying out of the copy to its spot on the ground; a record the
// full ground refuses is not shown, so nothing can be collected that a restart would not find.
void Store(GameSaveAndLoadManager* save, const RewardStuffPtr& stuff, eng::Transform* from) {
    // Whether the record was accepted is read from the list having grown, so the length has to be
    // taken before the call.
    const size_t before = save->saveFarmStuff.farmStuffList.size();
    save->AddFarmStuff(stuff);
    if (save->saveFarmStuff.farmStuffList.size() == before) return;
    if (FarmManager* farm = FarmManager::Instance()) farm->CheckAndSpawnFarmStuffGo(stuff, from, false);
}
}  // namespace

// Also runs on arrival after a recall, so a lap cut short still delivers what it had gathered.
// Without a save manager the catch is discarded.
void PlaneFlyGo::FinishRound() {
    GoodsManager* goods = GoodsManager::Instance();
    const float rate = goods ? goods->GetFishingRateByBait() : 1.f;
    GameSaveAndLoadManager* save = GameSaveAndLoadManager::Instance();
    if (!save) {
        gatherStuffList.clear();
        return;
    }
    {
        SaveBatchScope batch;
        for (const RewardStuffPtr& stuff : gatherStuffList) {
            if (!stuff) continue;
            // Only goods 99 is multiplied by the bait rate: 3 fish at rate 2 are stored as 6,
            // while gold and extra items keep their count.
            if (stuff->goodsId == 99) stuff->count = stuff->count * static_cast<double>(rate);
            Store(save, stuff, transform());
        }
        // Until the simple exchange shows, each lap end leaves its special drop once on the ground.
        if (FuncOpenManager::GetFuncStateByType(GameData::E_Activity::SimpleExchange) == -1 &&
            !save->IsInFarmStuff(8))
            Store(save, std::make_shared<User_RewardStuff>(0, 8, 1), transform());
    }
    // Emptied so that the next lap, or the arrival, does not store the same records again.
    gatherStuffList.clear();
    if (FarmManager* farm = FarmManager::Instance()) farm->SetFishCount();
    // A lap end uses a bait: the mark goes when the last one is gone.
    UpdateBaitState();
}

// The flight takes distance / ReturnSpeed seconds, so 10 units at 20 per second last half a
// second. The catch stays with the copy until it lands.
void PlaneFlyGo::BackToParkingPlace(eng::Vec3 target) {
    returning = true;
    getStart = false;  // the straight way back may cross armed markers
    if (auto* f = gameObject()->GetComponent<eng::PathFollower>()) f->SetPaused(true);
    if (SoundController* s = SoundController::Instance()) s->Play(SoundController::E_Sound::Return, 1);
    const eng::Vec3 from = transform()->position();
    const eng::Vec3 d{target.x - from.x, target.y - from.y, target.z - from.z};
    const float dist = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
    // The tween may outlive the copy, so the callback goes through a Ref and does nothing once
    // that is empty.
    eng::Ref<PlaneFlyGo> self(this);
    auto arrive = [self] {
        PlaneFlyGo* me = self.get();
        if (!me) return;
        PlaneGo* owner = me->plane.get();
        if (owner && owner->CurrentTrip() == me->tripId && !owner->IsAtSea()) owner->ResetColor();
        // Must come before GiveBack, which clears the catch.
        me->FinishRound();
        me->GiveBack();
    };
    // A copy already at the target lands at once, without a tween of zero length.
    if (dist <= 0.f) {
        arrive();
        return;
    }
    eng::Tweens::Kill(transform());
    eng::Tweens::Move(transform(), target, dist / ReturnSpeed).SetEase(eng::Ease::Linear).OnComplete(arrive);
}
