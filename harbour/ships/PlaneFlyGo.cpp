#include "harbour/ships/PlaneFlyGo.h"

#include <cmath>

#include "data/config/GameData.h"
#include "data/state/AccessData.h"
#include "data/state/FuncOpenManager.h"
#include "data/state/GameSaveAndLoadManager.h"
#include "data/state/GoodsManager.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider2D.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/tween/Tween.h"
#include "engine/util/PathFollower.h"
#include "engine/util/Random.h"
#include "framework/ui/SoundController.h"
#include "framework/ui/VibrateController.h"
#include "framework/util/ListExtensions.h"
#include "harbour/ground/FarmManager.h"
#include "harbour/ground/FxManager.h"
#include "harbour/ground/GroundManager.h"
#include "harbour/ships/PlaneGo.h"

PlaneFlyGo* PlaneFlyGo::Launch(PlaneGo* owner, long long trip, eng::Vec3 position) {
    eng::Object* o = eng::Object::Create("PlaneFly");
    o->transform()->SetPosition(position);
    auto* body = o->AddComponent<eng::Rigidbody2D>();
    body->SetBodyType(eng::RigidbodyType2D::Kinematic);
    auto* c = o->AddComponent<eng::CircleCollider2D>();
    c->SetRadius(0.2f);
    c->SetIsTrigger(true);
    o->AddComponent<eng::PathFollower>();
    // The ship as the player sees it sailing: its own art, over the sea and the catch.
    if (owner && owner->planeImage && owner->planeImage->sprite()) {
        auto* hull = eng::Object::Create("Hull", o)->AddComponent<eng::SpriteRenderer>();
        hull->SetSprite(owner->planeImage->sprite());
        hull->SetSortingLayerName("Ground");
        hull->SetSortingOrder(8);
        hull->SetSize({1.0f, 0.75f});
    }
    auto* fly = o->AddComponent<PlaneFlyGo>();
    fly->carGroup = eng::Ref<eng::Object>(o);
    fly->plane = eng::Ref<PlaneGo>(owner);
    fly->tripId = trip;
    fly->getStart = true;
    fly->counted_ = true;
    ++liveCount;
    fly->InitData(owner && owner->planeObject ? owner->planeObject->id : 0);
    if (auto* f = o->GetComponent<eng::PathFollower>()) f->ResetDistance();
    return fly;
}

void PlaneFlyGo::InitData(int idx) {
    flyPlaneIndex = idx;
    CheckSpeed();
}

void PlaneFlyGo::OnDestroy() {
    if (counted_) --liveCount;
    counted_ = false;
}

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
    if (auto route = ground->GetRoute(); route && follower->path() != route.get()) follower->SetPath(route);
    auto row = ground->GetCfgPlaneLevel(flyPlaneIndex);
    follower->SetSpeed(row ? base * row->speed() / 1000.f : 0.f);
}

void PlaneFlyGo::Update() {
    if (returning) return;
    if (eng::Time::unscaledTime() >= nextSpeedCheckTime) {
        nextSpeedCheckTime = eng::Time::unscaledTime() + SpeedCheckInterval;
        if (AccessData::IsSpeedX2() != hasSpeedX2) CheckSpeed();
    }
}

void PlaneFlyGo::OnTriggerEnter2D(eng::Collider2D* other) {
    if (returning || !other) return;
    const std::string& tag = other->gameObject()->tag();
    if (!getStart) {
        if (tag == "StartGoal") getStart = true;
        return;
    }
    if (tag == "FinishGoal") {
        getStart = false;
        FinishRound();
        if (VibrateController* v = VibrateController::Instance()) v->LightImpact();
    } else if (tag == "Fishing") {
        if (auto* place = other->gameObject()->GetComponent<FishingPlace>()) {
            GroundManager* ground = GroundManager::Instance();
            if (place->GetIndex() == 1 && ground && ground->IsMonsterAvailable()) {
                ground->UpdateSeaMonster();
                return;
            }
            CatchDrop();
            if (SoundController* s = SoundController::Instance())
                s->Play(SoundController::E_Sound::CatchFish, 0.4f);
        }
        if (VibrateController* v = VibrateController::Instance()) v->LightImpact();
    } else if (tag == "FlipTag") {
        if (eng::Object* g = carGroup.get()) {
            const eng::Vec3 s = g->transform()->localScale();
            g->transform()->SetLocalScale({-s.x, s.y, 1});
        }
    }
}

void PlaneFlyGo::CatchDrop() {
    if (GroundManager::IsGroundFull()) return;
    GroundManager* ground = GroundManager::Instance();
    if (!ground) return;
    const eng::Vec3 at = transform()->position();
    if (RewardStuffPtr stuff = ground->GetRndFishAndGold(flyPlaneIndex)) {
        gatherStuffList.push_back(stuff);
        FxManager* fx = FxManager::Instance();
        GoodsManager* goods = GoodsManager::Instance();
        if (fx && goods && stuff->goodsId != 99) fx->FxPopGoods(goods->GetCfgGoodsById(1), stuff->count, at);
    }
    if (eng::Random::Range(0, 1000) > 900) {
        GoodsManager* goods = GoodsManager::Instance();
        if (!goods) return;
        auto rows = goods->GetCfgDropListByType(GameData::E_Drop::Collect);
        auto chosen = ListExtensions::GetRandomElementsByRate(
            rows, [](const auto& r) { return r->drop_rate(); }, 1);
        if (!chosen || chosen->empty()) return;
        const auto& row = chosen->front();
        if (goods->IsGoodsDropOverDailyCount(row->goods_id())) return;
        gatherStuffList.push_back(std::make_shared<User_RewardStuff>(row->id(), row->goods_id(), 1));
    }
}

namespace {
// Stores a record and shows it on the ground; a record the full ground refuses is not shown, so
// nothing can be collected that a restart would not find again.
void Store(GameSaveAndLoadManager* save, const RewardStuffPtr& stuff) {
    const size_t before = save->saveFarmStuff.farmStuffList.size();
    save->AddFarmStuff(stuff);
    if (save->saveFarmStuff.farmStuffList.size() == before) return;
    if (FarmManager* farm = FarmManager::Instance()) farm->CheckAndSpawnFarmStuffGo(stuff, false);
}
}  // namespace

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
            if (stuff->goodsId == 99) stuff->count = stuff->count * static_cast<double>(rate);
            Store(save, stuff);
        }
        // Until the simple exchange shows, each lap end leaves its special drop once on the ground.
        if (FuncOpenManager::GetFuncStateByType(GameData::E_Activity::SimpleExchange) == -1 &&
            !save->IsInFarmStuff(8))
            Store(save, std::make_shared<User_RewardStuff>(0, 8, 1));
    }
    gatherStuffList.clear();
    if (FarmManager* farm = FarmManager::Instance()) farm->SetFishCount();
}

void PlaneFlyGo::BackToParkingPlace(eng::Vec3 target) {
    returning = true;
    getStart = false;  // the straight way back may cross armed markers
    if (auto* f = gameObject()->GetComponent<eng::PathFollower>()) f->SetPaused(true);
    if (SoundController* s = SoundController::Instance()) s->Play(SoundController::E_Sound::Return, 1);
    const eng::Vec3 from = transform()->position();
    const eng::Vec3 d{target.x - from.x, target.y - from.y, target.z - from.z};
    const float dist = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
    eng::Ref<PlaneFlyGo> self(this);
    auto arrive = [self] {
        PlaneFlyGo* me = self.get();
        if (!me) return;
        PlaneGo* owner = me->plane.get();
        if (owner && owner->CurrentTrip() == me->tripId && !owner->IsAtSea()) owner->ResetColor();
        me->FinishRound();
        eng::Destroy(me->gameObject());
    };
    if (dist <= 0.f) {
        arrive();
        return;
    }
    eng::Tweens::Kill(transform());
    eng::Tweens::Move(transform(), target, dist / ReturnSpeed).SetEase(eng::Ease::Linear).OnComplete(arrive);
}
