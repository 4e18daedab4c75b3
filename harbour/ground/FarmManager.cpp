#include "harbour/ground/FarmManager.h"

#include <algorithm>

#include "data/config/GameData.h"
#include "data/state/GameSaveAndLoadManager.h"
#include "data/state/GoodsManager.h"
#include "engine/input/Input.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Layers.h"
#include "engine/physics/Physics2D.h"
#include "engine/render/Camera.h"
#include "engine/util/Random.h"
#include "framework/ui/UIManager.h"
#include "harbour/ground/FxManager.h"

namespace {
bool DialogShown() {
    UIManager* ui = UIManager::Instance();
    return ui && ui->IsDialogShowed();
}
}  // namespace

// ---- DropItem ------------------------------------------------------------------------------------

void DropItem::InitData(const RewardStuffPtr& stuff) {
    stuffDataList.clear();
    if (stuff) stuffDataList.push_back(stuff);
}

void DropItem::OnDestroy() {
    if (counted_) --liveCount;
    counted_ = false;
}

void DropItem::GatherAllStuff() {
    GameSaveAndLoadManager* save = GameSaveAndLoadManager::Instance();
    FarmManager* farm = FarmManager::Instance();
    GoodsManager* goods = GoodsManager::Instance();
    FxManager* fx = FxManager::Instance();
    if (!save || !farm) return;
    SaveBatchScope batch;
    const eng::Vec3 at = transform()->position();
    while (!stuffDataList.empty() && !DialogShown()) {
        RewardStuffPtr stuff = stuffDataList.front();
        auto row = goods && stuff ? goods->GetCfgGoodsById(stuff->goodsId) : nullptr;
        if (stuff && row) {
            if (row->type() == GameData::E_GoodsType::Coin) {
                if (fx)
                    fx->FxGetCurrency(CfgGameData::E_Currency::Coin, eng::BigNumber(stuff->count.ToDouble()), at,
                                      FxManager::E_FXType::Fly);
            } else if (row->type() == GameData::E_GoodsType::Fish) {
                farm->AccumulateDepotFish(*stuff);
            } else if (fx) {
                fx->FxGetGoods(row, eng::BigNumber(stuff->count.ToDouble()), at, FxManager::E_FXType::Fly);
            }
        }
        stuffDataList.erase(stuffDataList.begin());
        save->RemoveFarmStuff(stuff);
    }
    if (stuffDataList.empty()) farm->RemoveAFramStuffGo(this);
}

// ---- FarmManager ---------------------------------------------------------------------------------

void FarmManager::InitData() {
    ClearFarm();
    spawning_.Stop();
    spawning_ = StartCoroutine(SpawnAllFarmStuffGo());
}

void FarmManager::ClearFarm() {
    for (auto& ref : farmFishGoList)
        if (DropItem* d = ref.get()) eng::Destroy(d->gameObject());
    farmFishGoList.clear();
}

eng::Routine FarmManager::SpawnAllFarmStuffGo() {
    GameSaveAndLoadManager* save = GameSaveAndLoadManager::Instance();
    if (!save) co_return;
    // A snapshot of the list: records added meanwhile (an offline catch) are shown by their own
    // producer, so walking the live list would show, and let the player collect, them twice.
    const RewardStuffList snapshot = save->saveFarmStuff.farmStuffList;
    for (size_t i = 0; i < snapshot.size(); ++i) {
        CheckAndSpawnFarmStuffGo(snapshot[i], false);
        if (i % 10 == 0 && i + 1 < snapshot.size()) co_await eng::NextFrame();
    }
    if (GameSaveAndLoadManager* s = GameSaveAndLoadManager::Instance()) s->SaveFarmStuff();
    SetFishCount();
}

eng::Vec3 FarmManager::RandomPoint() const {
    eng::Vec2 lo = areaMin, hi = areaMax;
    if (farmFishGoList.size() < 20) {
        lo.x += 0.8f;
        hi.x -= 0.8f;
        lo.y += 1.5f;
        hi.y -= 1.5f;
    }
    return {eng::Random::Range(lo.x, hi.x), eng::Random::Range(lo.y, hi.y), 0};
}

void FarmManager::CheckAndSpawnFarmStuffGo(const RewardStuffPtr& stuff, bool /*immediate*/) {
    if (!stuff) return;
    if (static_cast<int>(farmFishGoList.size()) >= FramDropItemMaxCount) {
        DropItem* best = nullptr;
        for (auto& ref : farmFishGoList) {
            DropItem* d = ref.get();
            if (!d || d->stuffDataList.empty() || d->stuffDataList.front()->fishId != stuff->fishId) continue;
            if (!best || d->stuffDataList.size() < best->stuffDataList.size()) best = d;
        }
        if (best) {
            best->AddGoCount(stuff);
            return;
        }
    }
    eng::Object* o = eng::Object::Create("DropItem", gameObject());
    o->SetTag("FishItem");
    o->SetLayer(eng::Layers::NameToLayer("DropItem"));
    o->transform()->SetPosition(RandomPoint());
    auto* c = o->AddComponent<eng::CircleCollider2D>();
    c->SetRadius(0.2f);
    c->SetIsTrigger(true);
    auto* item = o->AddComponent<DropItem>();
    item->collider2D = eng::Ref<eng::CircleCollider2D>(c);
    item->counted_ = true;
    ++DropItem::liveCount;
    item->InitData(stuff);
    farmFishGoList.push_back(eng::Ref<DropItem>(item));
}

void FarmManager::RemoveAFramStuffGo(DropItem* item) {
    if (!item) return;
    std::erase_if(farmFishGoList, [item](const eng::Ref<DropItem>& r) { return r.get() == item || !r.get(); });
    eng::Destroy(item->gameObject());
}

void FarmManager::AccumulateDepotFish(const User_RewardStuff& stuff) {
    auto it = pendingFishTotals_.find(stuff.fishId);
    if (it == pendingFishTotals_.end())
        pendingFishTotals_.emplace(stuff.fishId, stuff);
    else
        it->second.count = it->second.count + stuff.count;
}

void FarmManager::FlushDepotFishTotals() {
    GameSaveAndLoadManager* save = GameSaveAndLoadManager::Instance();
    if (save)
        for (const auto& [id, total] : pendingFishTotals_) save->CheckAndAddDepotFish(total);
    pendingFishTotals_.clear();
}

void FarmManager::EndSwipe() {
    if (!swipeActive_) return;
    swipeActive_ = false;
    touched_.clear();
    FlushDepotFishTotals();
    if (GameSaveAndLoadManager* save = GameSaveAndLoadManager::Instance()) save->EndBatchSave();
    SetFishCount();
}

void FarmManager::Update() {
    const bool held = eng::Input::GetMouseButton(0) || eng::Input::GetMouseButtonDown(0);
    if (!held || DialogShown()) {
        EndSwipe();
        return;
    }
    const eng::Vec3 w = eng::Camera::MainScreenToWorld(eng::Input::mousePosition());
    const eng::Vec2 p{w.x, w.y};
    std::vector<DropItem*> hits;
    // A finger is wider than a point: everything within half a unit of it is touched.
    static const int mask = eng::Layers::GetMask("DropItem");
    for (eng::Collider2D* c : eng::Physics2D::OverlapCircle(p, 0.5f, mask))
        if (c && c->gameObject()->tag() == "FishItem")
            if (auto* d = c->gameObject()->GetComponent<DropItem>()) hits.push_back(d);
    for (DropItem* d : hits) {
        if (std::find(touched_.begin(), touched_.end(), d) != touched_.end()) continue;
        if (!swipeActive_) {
            // The whole swipe is one save batch: the ground list is written once when it ends.
            swipeActive_ = true;
            if (GameSaveAndLoadManager* save = GameSaveAndLoadManager::Instance()) save->BeginBatchSave();
        }
        touched_.push_back(d);
        d->GatherAllStuff();
    }
}

void FarmManager::OnDisable() { EndSwipe(); }
