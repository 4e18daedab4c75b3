/*
 * Runs the ground where goods lie as drops until the player collects them. The records live in the
 * saved farm list; FarmManager shows each one as a pooled DropItem or, when the ground is full,
 * stacks it on an existing drop, so one object may stand for several records. Collecting starts at
 * the DropItem, which credits the reward, removes the record from the save and gives up its object
 * after the last record. Fish are first summed by kind in the manager and credited in one flush.
 * The frame update moves the paw and makes drops jump, except while a dialog is up.
 */
#include "harbour/ground/FarmManager.h"

#include <algorithm>

#include "data/config/GameTables.h"
#include "data/state/CurrencyManager.h"
#include "data/state/GameSaveAndLoadManager.h"
#include "data/state/GoodsManager.h"
#include "data/state/RewardRoad.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Layers.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Text.h"
#include "engine/util/Random.h"
#include "framework/core/PoolManager.h"
#include "framework/ui/SoundController.h"
#include "framework/util/TransformExtension.h"
#include "framework/util/Utility.h"
#include "harbour/ground/FxManager.h"
#include "harbour/ground/GroundSprite.h"
#include "harbour/ground/HarbourLinks.h"
#include "harbour/input/SpriteClickDetector.h"

using eng::BigNumber;
using eng::Vec3;
using GoodsType = GameData::E_GoodsType;

namespace {

void PlaySound(SoundController::E_Sound sound, float volume) {
    if (SoundController* s = SoundController::Instance()) s->Play(sound, volume);
}

// Null when there is no goods manager, so callers have to check the row before reading it.
std::shared_ptr<C_Goods> GoodsRow(int goodsId) {
    GoodsManager* goods = GoodsManager::Instance();
    return goods ? goods->GetCfgGoodsById(goodsId) : nullptr;
}

// An unknown fish gives an empty path, for which LoadSprite returns no sprite.
std::string FishIcon(int fishId) {
    auto fish = GameTables::Main().GetCfgFishByFishId(fishId);
    return fish ? fish->icon() : std::string();
}

// Counts saved records, not objects: a stack of three counts as 3.
size_t StoredDropCount() {
    GameSaveAndLoadManager* save = GameSaveAndLoadManager::Instance();
    return save ? save->saveFarmStuff.farmStuffList.size() : 0;
}

}  // namespace

// ---- DropItem ------------------------------------------------------------------------------------

void DropItem::InitData(const RewardStuffPtr& stuff) {
    // The object comes from a pool and may still hold records of its last use, since ClearFarm
    // returns drops without emptying them.
    stuffDataList.clear();
    if (stuff) stuffDataList.push_back(stuff);
    SetLook();
}

// The first record decides the picture and scale for the whole stack. Without a record or a goods
// row the look is left unchanged.
void DropItem::SetLook() {
    if (stuffDataList.empty() || !stuffDataList.front()) return;
    const User_RewardStuff& first = *stuffDataList.front();
    auto row = GoodsRow(first.goodsId);
    if (!row) return;
    float scale = 0;
    switch (row->type()) {
        case GoodsType::Fragment:
        case GoodsType::Rubybox:
        case GoodsType::Key:
        case GoodsType::Treasuremap:
        case GoodsType::DriftBottle:
        case GoodsType::PointsRewards:
        case GoodsType::TreasureMergeIcon:
        case GoodsType::OctopusArm:
            scale = 0.5f;
            IconPath = row->icon_small();
            break;
        case GoodsType::Coin:
        case GoodsType::OctopusCoin:
            scale = 0.8f;
            IconPath = row->icon_small();
            break;
        case GoodsType::Fish:
            scale = 0.45f;
            IconPath = FishIcon(first.fishId);
            break;
        default:
            // Not expected on the ground: the object keeps the look of its previous use.
            return;
    }
    if (eng::SpriteRenderer* icon = dropIcon.get()) {
        icon->SetSprite(Utility::AssetRelate::LoadSprite(IconPath));
        icon->transform()->SetLocalScale({scale, scale, 1});
    }
}

void DropItem::ReleaseCollider2d() {
    if (SpriteClickDetector* detector = SpriteClickDetector::Instance())
        detector->ReleaseCollectedSprites(collider2D.get());
}

// Takes one record off the front and out of the save. The object leaves the ground only when no
// record is left, so a stack of three takes three calls.
void DropItem::ReducGoCount() {
    if (stuffDataList.empty()) return;
    // Holds the record itself, because the erase below drops the list's own pointer before the
    // save needs it.
    RewardStuffPtr first = stuffDataList.front();
    stuffDataList.erase(stuffDataList.begin());
    if (GameSaveAndLoadManager* save = GameSaveAndLoadManager::Instance()) save->RemoveFarmStuff(first);
    if (stuffDataList.empty())
        if (FarmManager* farm = FarmManager::Instance()) farm->RemoveAFramStuffGo(this);
}

// Collects the stack from the front. The loop ends because GatherStuff finishes by removing the
// front record; with a dialog up it returns without removing anything, so the loop has to test for
// the dialog too or it would never stop. What is left stays on the ground for a later try.
void DropItem::GatherAllStuff() {
    FarmManager* farm = FarmManager::Instance();
    if (!farm) return;
    {
        SaveBatchScope batch;
        while (!stuffDataList.empty() && !HarbourLinks::IsDialogShowed()) GatherStuff(stuffDataList.front());
        // Inside a swipe the fish wait for its end, so the depot gets one total per kind per swipe.
        SpriteClickDetector* detector = SpriteClickDetector::Instance();
        if (!detector || !detector->InSwipe()) farm->FlushDepotFishTotals();
    }
    // Once for the whole stack, after the records are gone from the saved list.
    farm->SetFishCount();
}

// `stuff` has to be the front record of this drop: the last step removes the front one, whichever
// record was passed in.
void DropItem::GatherStuff(const RewardStuffPtr& stuff) {
    if (HarbourLinks::IsDialogShowed()) return;
    auto row = stuff ? GoodsRow(stuff->goodsId) : nullptr;
    FxManager* fx = FxManager::Instance();
    const Vec3 at = transform()->position();
    if (stuff && row) {
        const BigNumber amount(stuff->count.ToDouble());
        if (row->type() == GoodsType::Coin) {
            const size_t stored = StoredDropCount();
            // The fuller the ground, the fewer icons for each coin drop: 100 records give 3, 150
            // give 2 and 201 give 1. This limits how many are in the air when a lot is swept up at
            // once.
            const int icons = stored < 101 ? 3 : (stored < 201 ? 2 : 1);
            const std::string coinIcon = FxManager::CurrencyIcon(CfgGameData::E_Currency::Coin);
            eng::Transform* counter = HarbourLinks::FindTarget("MainGoldIcon");
            // The lambda runs when icons land, and the counter may be gone by then; the Ref then
            // gives null, where a raw pointer would dangle.
            eng::Ref<eng::Transform> counterRef(counter);
            // The coins are the player's the moment the drop is gone from the stored list: crediting
            // them only when the icons land would lose them to a kill or a scene change in flight.
            RewardRoad::CreditCurrency(CfgGameData::E_Currency::Coin, amount);
            auto arrive = [counterRef] {
                if (eng::Transform* t = counterRef.get()) TransformExtension::PunchScale(t, false);
                PlaySound(SoundController::E_Sound::GetCoins, 1);
            };
            if (fx && fx->isActiveAndEnabled()) {
                fx->FxTextJump(coinIcon, at, amount, {0.65f, 0.65f}, true);
                const Vec3 burst{at.x + eng::Random::Range(-1.0f, 1.0f),
                                 at.y + eng::Random::Range(0.0f, 1.0f), 0};
                // The top of the view stands in for a counter that is not up.
                const Vec3 end = counter ? counter->position() : Vec3{burst.x, burst.y + 6, 0};
                fx->MoreIconFlyTo(coinIcon, burst, end, icons, arrive);
            } else {
                // Nothing will fly, so the counter's punch and the sound come at once.
                arrive();
            }
        } else if (row->type() == GoodsType::Fish) {
            // Not credited yet: the amount waits in the manager until FlushDepotFishTotals.
            // GatherAllStuff flushes by itself outside a swipe; during one, the flush is left to
            // the end of the swipe.
            if (FarmManager* farm = FarmManager::Instance()) farm->AccumulateDepotFish(*stuff);
            if (fx)
                if (eng::Transform* depot = HarbourLinks::FindTarget("depotBtn"))
                    fx->FxGatherFish(FishIcon(stuff->fishId), amount, at, depot->position(),
                                     FxManager::E_FXType::Fly);
        } else {
            // Credited with the drop gone, whether or not the effects are up to show it.
            RewardRoad::CreditGoods(row, amount);
            if (fx) fx->FxShowGoods(row, amount, at, FxManager::E_FXType::Fly);
        }
    }
    // Also reached for a null record or one without a goods row, so a stack cannot get stuck on
    // it.
    ReducGoCount();
    PlaySound(SoundController::E_Sound::CollectItem, 0.75f);
}

// ---- FarmManager ---------------------------------------------------------------------------------

void FarmManager::InitData() {
    ClearFarm();
    // A spawn still spread over frames from an earlier call would go on beside the new one and
    // show records twice.
    spawning_.Stop();
    spawning_ = StartCoroutine(SpawnAllFarmStuffGo());
}

// Removes the objects and leaves the saved records alone, which is what lets InitData show them
// again.
void FarmManager::ClearFarm() {
    // A copy: each removal edits the list.
    const std::vector<eng::Ref<DropItem>> all = farmFishGoList;
    for (const auto& ref : all)
        if (DropItem* d = ref.get()) RemoveAFramStuffGo(d);
    farmFishGoList.clear();
}

eng::Routine FarmManager::SpawnAllFarmStuffGo() {
    GameSaveAndLoadManager* save = GameSaveAndLoadManager::Instance();
    if (!save) co_return;
    // A snapshot of the list: records added meanwhile (an offline catch) are shown by their own
    // producer, so walking the live list would show, and let the player collect, them twice.
    const RewardStuffList snapshot = save->saveFarmStuff.farmStuffList;
    for (size_t i = 0; i < snapshot.size(); ++i) {
        CheckAndSpawnFarmStuffGo(snapshot[i], nullptr, false);
        // Spreads the work over frames by pausing after entries 0, 10, 20 and so on: 25 records
        // appear in groups of 1, 10, 10 and 4.
        if (i % 10 == 0 && i + 1 < snapshot.size()) co_await eng::NextFrame();
    }
    // The instance is fetched again because frames may have passed since the start. The records
    // were shown with `immediate` false, so saving and counting are left to this one place.
    if (GameSaveAndLoadManager* s = GameSaveAndLoadManager::Instance()) s->SaveFarmStuff();
    SetFishCount();
}

// The collider's bounds win; `areaMin` and `areaMax` serve when no collider is set.
void FarmManager::GroundBounds(eng::Vec2& lo, eng::Vec2& hi) const {
    if (const eng::BoxCollider2D* area = farmPlace.get()) {
        const eng::Bounds2D b = area->bounds();
        lo = b.min;
        hi = b.max;
        return;
    }
    lo = areaMin;
    hi = areaMax;
}

eng::Vec3 FarmManager::GetRandomPositionWithinCollider() const {
    eng::Vec2 lo, hi;
    GroundBounds(lo, hi);
    // The first drops keep away from the edges. On the 4.4 by 4.1 ground around (0, 0.15), x
    // narrows from -2.2..2.2 to -1.4..1.4 and y from -1.9..2.2 to -0.4..0.7. An area less than 3
    // units tall or 1.6 wide would turn the range inside out.
    if (farmFishGoList.size() < 20) {
        lo.x += 0.8f;
        hi.x -= 0.8f;
        lo.y += 1.5f;
        hi.y -= 1.5f;
    }
    return {eng::Random::Range(lo.x, hi.x), eng::Random::Range(lo.y, hi.y), 0};
}

// Shows a record but does not add it to the saved list, so the caller has to do that for the save
// and the counter to include it. `start` is where the drop flies from, or null to let it appear in
// place.
void FarmManager::CheckAndSpawnFarmStuffGo(const RewardStuffPtr& stuff, eng::Transform* start,
                                           bool immediate) {
    if (!stuff) return;
    if (static_cast<int>(farmFishGoList.size()) < FramDropItemMaxCount) {
        SpawnFarmStuffGo(stuff, start, immediate);
        return;
    }
    AddDropItem(stuff, start);
    // A record stacked on a drop counts as much as one shown on its own.
    if (immediate) {
        if (GameSaveAndLoadManager* save = GameSaveAndLoadManager::Instance()) save->SaveFarmStuff();
        SetFishCount();
    }
}

void FarmManager::AddDropItem(const RewardStuffPtr& stuff, eng::Transform* start) {
    DropItem* best = nullptr;
    for (auto& ref : farmFishGoList) {
        DropItem* d = ref.get();
        if (!d || d->stuffDataList.empty() || d->stuffDataList.front()->fishId != stuff->fishId) continue;
        // The shortest matching stack wins, so stacks grow evenly: with sizes 3, 1 and 2 the
        // record goes to the second. On a tie the earlier drop is kept.
        if (!best || d->stuffDataList.size() < best->stuffDataList.size()) best = d;
    }
    if (!best) {
        // No drop has this fishId, so the record gets its own object even though the ground is at
        // its limit.
        SpawnFarmStuffGo(stuff, start, true);
        return;
    }
    if (start)
        if (FxManager* fx = FxManager::Instance()) {
            std::string icon;
            if (stuff->goodsId == 99)
                icon = FishIcon(stuff->fishId);
            else if (auto row = GoodsRow(stuff->goodsId))
                icon = row->icon();
            fx->FxOneIconFlyTo(icon, start->position(), best->transform()->position(), 0.5f, nullptr);
        }
    // Joins the stack at once, not when the icon lands, so it can be collected while the icon is
    // still flying.
    best->AddGoCount(stuff);
}

void FarmManager::SpawnFarmStuffGo(const RewardStuffPtr& stuff, eng::Transform* start, bool immediate) {
    eng::Object* o = PoolExtension::GetPool(PoolEnums::PoolId::Drop_Stuff, true);
    if (!o) return;
    DropItem* item = o->GetComponent<DropItem>();
    if (!item) {
        // An object without the component cannot be a drop, so it goes back instead of being left
        // out of the pool.
        PoolExtension::SetPool(PoolEnums::PoolId::Drop_Stuff, o);
        return;
    }
    item->InitData(stuff);
    eng::Transform* t = o->transform();
    // Chosen before this drop joins the list, so the twentieth drop sees 19 others and still lands
    // in the inner area.
    const Vec3 point = GetRandomPositionWithinCollider();
    if (!start) {
        t->SetPosition(point);
        TransformExtension::PunchScale(t, false);
    } else {
        t->SetPosition(start->position());
        eng::Tweens::Complete(t);
        // The random delay keeps drops that leave the same spot together from moving as one.
        eng::Tweens::Move(t, point, 0.5f).SetEase(dropCurve).SetDelay(eng::Random::Range(0.0f, 0.25f));
        PlaySound(SoundController::E_Sound::FlyTo, 0.5f);
    }
    if (immediate)
        if (GameSaveAndLoadManager* save = GameSaveAndLoadManager::Instance()) save->SaveFarmStuff();
    farmFishGoList.emplace_back(item);
    if (immediate) SetFishCount();
}

// Takes the object off the ground and leaves the saved record alone; ReducGoCount removes that
// itself.
void FarmManager::RemoveAFramStuffGo(DropItem* item) {
    if (!item) return;
    if (eng::SpriteRenderer* icon = item->dropIcon.get()) {
        // A drop may have been raised above the others; order 1 is what its template starts with.
        icon->SetSortingLayerName("Ground");
        icon->SetSortingOrder(1);
    }
    // Comes before the return to the pool, or a move still running would drag the object during
    // its next use.
    eng::Tweens::Kill(item->transform());
    TransformExtension::SetPools(item->transform(), PoolEnums::PoolId::Drop_Stuff);
    // Refs whose object is gone are swept out in the same pass.
    std::erase_if(farmFishGoList,
                  [item](const eng::Ref<DropItem>& r) { return r.get() == item || !r.get(); });
    item->ReleaseCollider2d();
}

// Shows records against capacity, so the number can be higher than the count of visible drops.
void FarmManager::SetFishCount() {
    eng::Text* text = FishCountText.get();
    GameSaveAndLoadManager* save = GameSaveAndLoadManager::Instance();
    if (!text || !save) return;
    text->SetText(
        ToStringWithComma(BigNumber(static_cast<double>(save->saveFarmStuff.farmStuffList.size())), false) +
        "/" + std::to_string(save->GetFarmCapacity()));
}

// The first record of a kind is kept whole as the running total, and later ones add just their
// count: 2 and then 3 of one fish leave a single entry of 5.
void FarmManager::AccumulateDepotFish(const User_RewardStuff& stuff) {
    auto it = pendingFishTotals_.find(stuff.fishId);
    if (it == pendingFishTotals_.end())
        pendingFishTotals_.emplace(stuff.fishId, stuff);
    else
        it->second.count = it->second.count + stuff.count;
}

void FarmManager::FlushDepotFishTotals() {
    for (const auto& [id, total] : pendingFishTotals_) RewardRoad::CreditFish(total);
    // Emptied after crediting, so a second flush with nothing new credits nothing.
    pendingFishTotals_.clear();
}

eng::Camera* FarmManager::Camera() {
    // Looked up again whenever the held reference is empty, so a camera that has gone away is
    // replaced by the current main one.
    if (!mainCamera) mainCamera = eng::Ref<eng::Camera>(eng::Camera::main());
    return mainCamera.get();
}

// Has no effect when no paw is out, so UpdateMouse can call it on each frame with the button up.
void FarmManager::HideMouse() {
    if (eng::Object* paw = mouse.get()) PoolExtension::SetPool(PoolEnums::PoolId::Farm_cat_foot, paw);
    mouse.reset();
}

// The paw is out while the button is held over the ground; releasing it or leaving the ground
// gives the paw back.
void FarmManager::UpdateMouse() {
    if (!eng::Input::GetMouseButton(0)) {
        HideMouse();
        return;
    }
    eng::Camera* camera = Camera();
    if (!camera) return;
    const eng::Vec2 screen = eng::Input::mousePosition();
    const Vec3 world = camera->ScreenToWorldPoint({screen.x, screen.y, 0});
    eng::Vec2 lo, hi;
    GroundBounds(lo, hi);
    const eng::Bounds2D ground{lo, hi};
    if (!ground.Contains({world.x, world.y})) {
        HideMouse();
        return;
    }
    if (!mouse) mouse = eng::Ref<eng::Object>(PoolExtension::GetPool(PoolEnums::PoolId::Farm_cat_foot, true));
    if (eng::Object* paw = mouse.get()) {
        eng::Transform* t = paw->transform();
        // The paw's centre sits half a unit above the pointer, and its depth is kept.
        t->SetPosition({world.x, world.y + 0.5f, t->position().z});
    }
}

// When the interval runs out, at most five drops jump, each picked by a random draw of 8 or more.
// The delay falls with `k`, from 1.25 s for the first pick to 0.25 s for the fifth, so they go one
// after another with the first pick last.
void FarmManager::FarmStuffJump() {
    timeJumping -= eng::Time::deltaTime();
    if (timeJumping > 0) return;
    int k = 5;
    for (auto& ref : farmFishGoList) {
        if (k == 0) break;
        DropItem* d = ref.get();
        if (!d || eng::Random::Range(0, 10) < 8) continue;
        eng::Transform* t = d->transform();
        // Finishes a tween that is still running, so the turn starts from rest and not from
        // halfway through another motion.
        eng::Tweens::Complete(t);
        eng::Tweens::PunchRotation(t, {0, 0, 90}, 0.5f, 20, 0.5f).SetDelay(0.25f * static_cast<float>(k));
        --k;
    }
    timeJumping = kJumpInterval;
}

void FarmManager::Update() {
    // Returning here also holds the jump timer, which goes on from the same value once the dialog
    // closes.
    if (HarbourLinks::IsDialogShowed()) {
        HideMouse();
        return;
    }
    UpdateMouse();
    FarmStuffJump();
}

// Update no longer runs once the component is disabled, so the paw would otherwise stay on screen.
void FarmManager::OnDisable() { HideMouse(); }

// ---- scene data ----------------------------------------------------------------------------------

namespace {
constexpr float kDropIconSize = 0.8f;  // the look's scale makes it 0.36 (fish) to 0.64 (coins)
const eng::Vec2 kGroundCentre{0, 0.15f};
const eng::Vec2 kGroundSize{4.4f, 4.1f};

using harbour::AddGroundSprite;
}  // namespace

// The root carries the tag, layer and trigger circle, while shadow and icon are children. SetLook
// scales just the icon, so a fish at 0.45 and a coin at 0.8 are equally easy to hit.
eng::Object* FarmManager::BuildDropTemplate() {
    eng::Object* o = eng::Object::CreateTemplate("DropItem");
    o->SetTag("FishItem");
    o->SetLayer(eng::Layers::NameToLayer("DropItem"));
    auto* c = o->AddComponent<eng::CircleCollider2D>();
    c->SetRadius(0.2f);
    c->SetIsTrigger(true);
    auto* item = o->AddComponent<DropItem>();
    item->collider2D = eng::Ref<eng::Collider2D>(c);
    eng::Object* shadow = eng::Object::Create("Shadow", o);
    shadow->transform()->SetLocalPosition({0, -0.14f, 0});
    AddGroundSprite(shadow, "Sprites/UI/drop_shadow", 0, {0.45f, 0.16f});
    eng::Object* icon = eng::Object::Create("DropIcon", o);
    item->dropIcon =
        eng::Ref<eng::SpriteRenderer>(AddGroundSprite(icon, "", 1, {kDropIconSize, kDropIconSize}));
    return o;
}

eng::Object* FarmManager::BuildPawTemplate() {
    eng::Object* o = eng::Object::CreateTemplate("FarmMouse");
    o->AddComponent<FarmMouse>();
    // Order 40 lies above the drops at 1 and below the counter at 44 and 45.
    AddGroundSprite(o, "Sprites/UI/farm_paw", 40, {0.55f, 0.55f});
    return o;
}

FarmManager* FarmManager::BuildGround() {
    eng::Object* o = eng::Object::Create("FarmManager");
    auto* farm = o->AddComponent<FarmManager>();
    eng::Object* place = eng::Object::Create("FarmPlace", o);
    place->transform()->SetPosition({kGroundCentre.x, kGroundCentre.y, 0});
    auto* area = place->AddComponent<eng::BoxCollider2D>();
    area->SetSize(kGroundSize);
    area->SetIsTrigger(true);
    // Only its bounds are read: it takes part in no query or contact.
    area->SetEnabled(false);
    farm->farmPlace = eng::Ref<eng::BoxCollider2D>(area);
    // The ground's count of drops against its room: a fish beside the numbers on a dark pill,
    // drawn above the drops and the paw so that a full ground never hides it.
    eng::Object* counter = eng::Object::Create("FishCounter", o);
    // The ground's upper edge is at 0.15 + 2.05 = 2.2, so the counter's centre comes to 2.4, and
    // the pill, 0.42 tall, barely touches the ground.
    counter->transform()->SetPosition({kGroundCentre.x, kGroundCentre.y + kGroundSize.y * 0.5f + 0.2f, 0});
    AddGroundSprite(counter, "Sprites/UI/hud_counter_bg", 44, {1.95f, 0.42f})
        ->SetColor({0.05f, 0.16f, 0.3f, 0.8f});
    eng::Object* fish = eng::Object::Create("FishIcon", counter);
    fish->transform()->SetLocalPosition({-0.7f, 0, 0});
    AddGroundSprite(fish, "Sprites/UI/fish_small", 45, {0.36f, 0.3f});
    eng::Object* label = eng::Object::Create("FishCountText", counter);
    label->transform()->SetLocalPosition({0.2f, 0, 0});
    auto* text = label->AddComponent<eng::Text>();
    text->SetFontSize(30);
    text->SetAlignment(eng::TextAnchor::MiddleCenter);
    farm->FishCountText = eng::Ref<eng::Text>(text);
    return farm;
}
