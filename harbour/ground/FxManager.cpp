/*
 * Plays the looks that go with a reward: flying or bursting icons and a rising amount, on objects
 * taken from the pool and given back when their tweens end. The FxGet methods book the reward
 * first and then show it, while the FxShow and FxPop methods are show alone. Deliveries meet in
 * ShowDelivery, which draws the text and passes the icons to MoreIconFlyTo or FxIconBurst, and
 * these run the callback through the delayed DoAction. Fish flights without a callback are
 * rationed: they share an airborne count and a waiting queue that Update drains each frame.
 */
#include "harbour/ground/FxManager.h"

#include <cmath>
#include <functional>

#include "data/config/GameTables.h"
#include "data/state/GameSaveAndLoadManager.h"
#include "data/state/GoodsManager.h"
#include "data/state/RewardRoad.h"
#include "data/state/StateOutlets.h"
#include "engine/core/Log.h"
#include "engine/core/Routine.h"
#include "engine/core/Time.h"
#include "engine/render/ParticleEmitter.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Text.h"
#include "engine/util/Random.h"
#include "framework/core/PoolManager.h"
#include "framework/ui/SoundController.h"
#include "framework/util/TransformExtension.h"
#include "framework/util/Utility.h"
#include "harbour/ground/HarbourLinks.h"

using eng::BigNumber;
using eng::Vec3;
using Currency = CfgGameData::E_Currency;
using GoodsType = GameData::E_GoodsType;

namespace {

void PlaySound(SoundController::E_Sound sound, float volume) {
    if (SoundController* s = SoundController::Instance()) s->Play(sound, volume);
}

void Punch(eng::Transform* t) {
    if (t) TransformExtension::PunchScale(t, false);
}

// Takes the target's position at the moment of the call, so icons already on their way do not
// follow a target that moves later.
Vec3 TargetPoint(eng::Transform* target, Vec3 fallback) { return target ? target->position() : fallback; }

// Both parameters are taken by value because the coroutine outlives its caller; a reference to the
// action would dangle after the first wait.
eng::Routine WaitThen(float seconds, FxAction action) {
    co_await eng::WaitForSeconds(seconds);
    if (action) action();
}

}  // namespace

// ---- effect objects --------------------------------------------------------------------------

void FxItemFly::InitData(const std::string& resPath) {
    if (_Icon) _Icon->SetSprite(Utility::AssetRelate::LoadSprite(resPath));
}

// Emits one burst of count particles. The fraction is cut off, and a zero or negative count gives
// a burst of 0.
void FxItemJump::InitData(const std::string& resPath, double count) {
    if (!particleSystem) return;
    particleSystem->sprite = Utility::AssetRelate::LoadSprite(resPath);
    particleSystem->burstCount = count > 0 ? static_cast<int>(count) : 0;
    particleSystem->Play();
}

// Sets up a pooled text and starts the one tween that ends its life. The jump form places it and
// lifts it by 1 over half a second; the other form ignores position and scales the object where it
// stands. Both give it back to the pool on completion.
void FxTextJump::InitData(const std::string& resPath, Vec3 position, const BigNumber& amount, eng::Vec2 scale,
                          bool randPos, bool isJump) {
    if (!gameObject()->activeSelf()) gameObject()->SetActive(true);
    if (_Icon) _Icon->SetSprite(Utility::AssetRelate::LoadSprite(resPath));
    if (_TextCoins) {
        // The plus sign is for positive amounts; zero and negative amounts show just what the
        // number formatter returns.
        std::string text = amount > BigNumber(0) ? std::string("+") : std::string();
        text += ToStringWithComma(amount, false);
        _TextCoins->SetText(std::move(text));
    }
    eng::Transform* t = transform();
    t->SetLocalScale({scale.x, scale.y, 0});
    // A pooled object may still carry a tween from its last use; left running, it would work
    // against the new one. It has to go before the new tween is attached to the same transform.
    eng::Tweens::Kill(t);
    eng::Object* self = gameObject();
    auto giveBack = [self] {
        TransformExtension::SetPools(self->transform(), PoolEnums::PoolId::Fx_Text_Jump);
    };
    if (isJump) {
        Vec3 p = position;
        // The offset comes before the lift is computed, so the climb is 1 wherever the text lands:
        // from y 2 it starts between 1.5 and 2.5 and ends between 2.5 and 3.5.
        if (randPos) {
            p.x += eng::Random::Range(-0.5f, 1.0f);
            p.y += eng::Random::Range(-0.5f, 0.5f);
        }
        p.z = 0;
        t->SetPosition(p);
        eng::Tweens::MoveY(t, p.y + 1, 0.5f).SetEase(eng::Ease::OutBack).OnComplete(giveBack);
    } else {
        eng::Tweens::Scale(t, 0.7f, 0.5f).SetEase(eng::Ease::OutBack).OnComplete(giveBack);
    }
}

// ---- keys ---------------------------------------------------------------------------------------

FxManager::TextJumpKey::TextJumpKey(const std::string& resPath, Vec3 position)
    : _resPath(resPath),
      // Halves go to the even neighbour, so 1.05 and 0.95 both land on 10.
      _posX(static_cast<int>(std::nearbyint(position.x * 10.0f))),
      _posY(static_cast<int>(std::nearbyint(position.y * 10.0f))) {}

// Built from the same three fields that make up a key, so equal keys hash alike. Negative
// coordinates are cast to unsigned first and then wrap in a defined way.
size_t FxManager::TextJumpKeyHash::operator()(const TextJumpKey& k) const {
    const size_t h = k._resPath.empty() ? 0 : std::hash<std::string>{}(k._resPath);
    const size_t mix = ((static_cast<size_t>(static_cast<unsigned>(k._posX)) * 397u) ^
                        static_cast<size_t>(static_cast<unsigned>(k._posY))) *
                       397u;
    return h ^ mix;
}

// ---- helpers ------------------------------------------------------------------------------------

int FxManager::IconCount(const BigNumber& amount, int cap) {
    // Icons stand for the amount one to one up to the cap. With cap 3, an amount of 2.7 gives 2
    // icons, 5000 gives 3 and 0.5 gives none.
    const double v = amount.ToDouble();
    // The cap is tested before the cast to int because a huge amount would not fit an int. Written
    // as a negation, the test also sends a NaN to the cap.
    if (!(v < cap)) return cap;
    return v > 0 ? static_cast<int>(v) : 0;
}

// A currency without a table row yields an empty path, which callers pass on as it is.
std::string FxManager::CurrencyIcon(Currency currency) {
    auto row = GameTables::Main().GetCfgCurrency(currency);
    return row ? row->currency_icon_small() : std::string();
}

// Finds the counter or button a currency flies to, and may return null when it is not found. Three
// currencies have a second choice: octopus coins try their own button and then the store's, while
// quest cups and mystic score fall back to the gold icon.
eng::Transform* FxManager::CurrencyTarget(Currency currency) {
    switch (currency) {
        case Currency::Ruby:
            return HarbourLinks::FindTarget("MainRubyIcon");
        case Currency::Exp:
            return HarbourLinks::FindTarget("MainExpIcon");
        case Currency::FishingCan:
            return HarbourLinks::FindTarget("depotBtn");
        case Currency::OctopusCoin: {
            if (eng::Transform* t = HarbourLinks::FindTarget("octopusCoinBtn")) return t;
            return HarbourLinks::FindTarget("mysticStoreBtn");
        }
        case Currency::QuestCup:
            if (eng::Transform* t = HarbourLinks::FindTarget("TargetGo")) return t;
            return HarbourLinks::FindTarget("MainGoldIcon");
        case Currency::MysticScore:
            if (eng::Transform* t = HarbourLinks::FindTarget("targetGo")) return t;
            return HarbourLinks::FindTarget("MainGoldIcon");
        default:
            return HarbourLinks::FindTarget("MainGoldIcon");
    }
}

// Runs the action once after the delay, as a coroutine of this manager. While the manager is
// inactive or disabled the action is dropped, not run at once, so nothing that must happen should
// depend on it alone.
void FxManager::DoAction(float seconds, FxAction action) {
    if (!action) return;
    if (!isActiveAndEnabled()) return;
    StartCoroutine(WaitThen(seconds, std::move(action)));
}

// Shared by currencies and goods. The action goes to exactly one of the two branches, and each
// schedules it after CreditDelay, so callers get the same timing for a flight and a burst.
void FxManager::ShowDelivery(const std::string& textIcon, const std::string& flyIcon, const BigNumber& amount,
                             Vec3 start, E_FXType type, eng::Transform* target, FxAction atCredit,
                             Vec3 textOffset) {
    // The rising amount, at three quarters of its size; a currency's is scattered a little
    // round the source so that several in a row do not stack.
    FxTextJump(textIcon, {start.x + textOffset.x, start.y + textOffset.y, 0}, amount, {0.75f, 0.75f}, true);
    const int icons = IconCount(amount, 3);
    if (type == E_FXType::Fly) {
        // The top of the view stands in for a counter that is not up.
        const Vec3 end = TargetPoint(target, Vec3{start.x, start.y + 6, 0});
        MoreIconFlyTo(flyIcon, start, end, icons, std::move(atCredit));
    } else {
        FxIconBurst(flyIcon, start, icons, std::move(atCredit));
    }
}

// ---- deliveries --------------------------------------------------------------------------------

void FxManager::FxGetCurrency(Currency currency, const BigNumber& amount, Vec3 start, E_FXType type,
                              FxAction callback) {
    // The reward is the player's now; the look follows.
    RewardRoad::CreditCurrency(currency, amount);
    // The amount is already booked here, so the callback is for display work; crediting in it
    // would count the reward twice.
    FxShowCurrency(currency, amount, start, type, std::move(callback));
}

// Shows a currency without booking it. The icon, the target and whether the target punches are
// settled now; the callback, punch and sound follow when the delay is over.
void FxManager::FxShowCurrency(Currency currency, const BigNumber& amount, Vec3 start, E_FXType type,
                               FxAction callback) {
    const std::string icon = CurrencyIcon(currency);
    eng::Transform* target = CurrencyTarget(currency);
    // The lambda below runs later, so it keeps a Ref and asks for the transform again then; Punch
    // accepts null.
    eng::Ref<eng::Transform> targetRef(target);
    bool punch = target != nullptr;
    bool coinSound = false;
    switch (currency) {
        case Currency::Coin:
        case Currency::Ruby:
        case Currency::FishingCan:
        case Currency::OctopusCoin:
            coinSound = currency == Currency::Coin;
            break;
        case Currency::Exp:
            break;
        case Currency::QuestCup:
            punch = HarbourLinks::FindTarget("TargetGo") != nullptr;
            break;
        case Currency::MysticScore:
            punch = HarbourLinks::FindTarget("targetGo") != nullptr;
            break;
        default:
            // Other currencies still fly to the gold icon but leave it still.
            punch = false;
            break;
    }
    // Random up to 1 sideways and from 0 to 1 upward. It also changes the position that the text
    // throttle compares, so repeated rewards from one source mostly land on different keys.
    const Vec3 scatter{eng::Random::Range(-1.f, 1.f), eng::Random::Range(0.f, 1.f), 0};
    ShowDelivery(
        icon, icon, amount, start, type, target,
        [callback = std::move(callback), targetRef, punch, coinSound] {
            if (callback) callback();
            if (punch) Punch(targetRef.get());
            if (coinSound) PlaySound(SoundController::E_Sound::GetCoins, 1);
        },
        scatter);
}

void FxManager::FxGetGoods(const std::shared_ptr<C_Goods>& goods, const BigNumber& amount, Vec3 start,
                           E_FXType type, FxAction callback) {
    RewardRoad::CreditGoods(goods, amount);
    FxShowGoods(goods, amount, start, type, std::move(callback));
}

// Shows goods without booking them. Goods that stand for a currency take the currency route; the
// rest get their target and punch names from the switch.
void FxManager::FxShowGoods(const std::shared_ptr<C_Goods>& goods, const BigNumber& amount, Vec3 start,
                            E_FXType type, FxAction callback) {
    if (!goods) {
        // With no goods there is nothing to draw, yet the callback still comes after the usual
        // delay, so a caller waiting on it can go on.
        if (callback) DoAction(CreditDelay, std::move(callback));
        return;
    }
    if (auto currency = RewardRoad::CurrencyOf(goods->type()))
        return FxShowCurrency(*currency, amount, start, type, std::move(callback));
    // Where each kind's icons fly, and what punches when they land.
    std::string targetName = "MainGoldIcon";
    // Left empty, it means no punch: kinds without a case fly to the gold icon and do not move it.
    std::string punchName;
    switch (goods->type()) {
        case GoodsType::Fragment:
        case GoodsType::Rubybox:
        case GoodsType::Key:
        case GoodsType::Treasuremap:
        case GoodsType::Spool:
        case GoodsType::OctopusArm:
        case GoodsType::FishHook:
        case GoodsType::FishBait:
            targetName = punchName = "workShopBtn";
            break;
        case GoodsType::DriftBottle:
            // Flight and punch differ here: the icons go to one button and another one reacts.
            targetName = "questBtn";
            punchName = "exchangeBtn";
            break;
        case GoodsType::PointsRewards:
            targetName = punchName = "pointRewardsBtn";
            break;
        case GoodsType::Cannonball:
            // The bullet icon is preferred while it can be found. The same name serves flight and
            // punch, so the two agree.
            targetName = punchName = HarbourLinks::FindTarget("bulletIcon") ? "bulletIcon" : "octopusGo";
            break;
        case GoodsType::RunSpeed:
            targetName = punchName = "speedX2Btn";
            break;
        case GoodsType::PlaneBox:
            targetName = punchName = "buyBtn";
            break;
        case GoodsType::Heart:
            targetName = punchName = "HeartIcon";
            break;
        case GoodsType::TreasureMergeIcon:
            targetName = punchName = "treasureBtn";
            break;
        default:
            break;
    }
    eng::Ref<eng::Transform> punchRef(punchName.empty() ? nullptr : HarbourLinks::FindTarget(punchName));
    // The small icon goes beside the amount and the full icon is the one that flies or bursts.
    ShowDelivery(goods->icon_small(), goods->icon(), amount, start, type,
                 HarbourLinks::FindTarget(targetName), [callback = std::move(callback), punchRef] {
                     if (callback) callback();
                     Punch(punchRef.get());
                 });
}

// Books stock and flies it from one object to another. Both goods and startObj are required:
// without either, nothing is credited and the callback does not run. A missing endObj is allowed;
// the icons then return to where they started.
void FxManager::FxGetMakeStuff(const std::shared_ptr<C_Goods>& goods, const BigNumber& amount,
                               eng::Transform* startObj, eng::Transform* endObj, FxAction callback) {
    if (!goods || !startObj) return;
    RewardRoad::CreditStock(goods->id(), BigNumber(amount.ToDouble()));
    const Vec3 start = startObj->position();
    FxTextJump(goods->icon_small(), start, amount, {0.75f, 0.75f}, true);
    eng::Ref<eng::Transform> endRef(endObj);
    MoreIconFlyTo(goods->icon_small(), start, TargetPoint(endObj, start), IconCount(amount, 3),
                  [callback = std::move(callback), endRef] {
                      if (callback) callback();
                      Punch(endRef.get());
                  });
}

// ---- looks ----------------------------------------------------------------------------------------

void FxManager::MoreIconFlyTo(const std::string& resPath, Vec3 start, Vec3 end, int count, FxAction action) {
    // Each icon pops out to a random nearby point, waits its turn and flies to the end. The action
    // belongs to the batch, not to an icon: it is scheduled once, even when count is 0 or the pool
    // hands out nothing.
    for (int i = 0; i < count; ++i) {
        eng::Object* o = PoolExtension::GetPool(PoolEnums::PoolId::Fx_Item_Fly, true);
        if (!o) continue;
        if (auto* fly = o->GetComponent<FxItemFly>()) fly->InitData(resPath);
        eng::Transform* t = o->transform();
        t->SetPosition(start);
        const Vec3 burst{start.x + eng::Random::Range(-1.0f, 1.0f), start.y + eng::Random::Range(0.0f, 1.0f),
                         0};
        // Join runs beside the step appended last, so moving and scaling share each leg. For icon
        // i the times are 0.1875 s out, 0.025 s times i of waiting and 0.75 s of flight: icon 0
        // lands after 0.9375 s and icon 2 after 0.9875 s.
        auto seq = eng::Tweens::CreateSequence();
        seq.Append(eng::Tweens::Move(t, burst, 0.1875f).SetEase(eng::Ease::OutBack));
        seq.Join(eng::Tweens::Scale(t, 0.6f, 0.1875f).SetEase(eng::Ease::OutBack));
        seq.AppendInterval(0.025f * static_cast<float>(i));
        seq.Append(eng::Tweens::Move(t, end, 0.75f).SetEase(eng::Ease::InOutBack));
        seq.Join(eng::Tweens::Scale(t, 0.8f, 0.75f).SetEase(eng::Ease::InOutBack));
        seq.SetTarget(t);
        seq.OnComplete([o] { TransformExtension::SetPools(o->transform(), PoolEnums::PoolId::Fx_Item_Fly); });
    }
    PlaySound(SoundController::E_Sound::FlyTo, 0.4f);
    DoAction(CreditDelay, std::move(action));
}

// A single icon straight to its end, shrinking from 0.8 to 0.5. The action waits for the flight's
// own seconds instead of CreditDelay, and is scheduled only if the pool gave an object.
void FxManager::FxOneIconFlyTo(const std::string& resPath, Vec3 start, Vec3 end, float seconds,
                               FxAction action) {
    eng::Object* o = PoolExtension::GetPool(PoolEnums::PoolId::Fx_Item_Fly, true);
    if (!o) return;
    if (auto* fly = o->GetComponent<FxItemFly>()) fly->InitData(resPath);
    eng::Transform* t = o->transform();
    t->SetPosition(start);
    t->SetLocalScale({0.8f, 0.8f, 1});
    eng::Tweens::Move(t, end, seconds).SetEase(eng::Ease::OutSine).OnComplete([o] {
        TransformExtension::SetPools(o->transform(), PoolEnums::PoolId::Fx_Item_Fly);
    });
    eng::Tweens::Scale(t, 0.5f, seconds).SetEase(eng::Ease::OutSine);
    DoAction(seconds, std::move(action));
    PlaySound(SoundController::E_Sound::FlyTo, 0.5f);
}

// One particle object draws the whole burst, so count sets its particles and not the number of
// pooled objects. The action is scheduled whether or not an object was had.
void FxManager::FxIconBurst(const std::string& resPath, Vec3 start, double count, FxAction action) {
    if (eng::Object* o = PoolExtension::GetPool(PoolEnums::PoolId::Fx_Item_Jump, true)) {
        if (auto* jump = o->GetComponent<FxItemJump>()) jump->InitData(resPath, count);
        o->transform()->SetPosition(start);
        o->transform()->SetLocalScale({1, 1, 1});
    }
    DoAction(CreditDelay, std::move(action));
}

// Just the burst, with up to 6 icons: no booking, no text and no callback.
void FxManager::FxPopGoods(const std::shared_ptr<C_Goods>& goods, const BigNumber& amount, Vec3 start) {
    if (!goods) return;
    FxIconBurst(goods->icon_small(), start, IconCount(amount, 6), nullptr);
}

void FxManager::FxPopCurrency(Currency currency, const BigNumber& amount, Vec3 start) {
    FxIconBurst(CurrencyIcon(currency), start, IconCount(amount, 6), nullptr);
}

// ---- fish flights ------------------------------------------------------------------------------------

bool FxManager::TryReserveGatherFxSlot() {
    // The per-frame tally resets itself at the first request of a new frame, so no other method
    // has to clear it.
    const long long frame = eng::Time::frameCount();
    if (frame != gatherFxFrame) {
        gatherFxFrame = frame;
        gatherFxUsedThisFrame = 0;
    }
    if (gatherFxUsedThisFrame >= MaxNewGatherFxPerFrame) return false;
    // The airborne count is in icons but is tested once per flight, which makes the limit a soft
    // one: with one place left, a flight of three icons still starts and ends two above it.
    if (flyingGatherFxCount >= MaxFlyingGatherFx) return false;
    ++gatherFxUsedThisFrame;
    return true;
}

// Flights without an action are pure decoration and may be queued or dropped. One with an action
// plays at once, past the limits, because a dropped request would lose its callback; its icons
// still count as airborne.
void FxManager::FxGatherFish(const std::string& resPath, const BigNumber& amount, Vec3 start, Vec3 end,
                             E_FXType type, FxAction action) {
    if (type == E_FXType::Fly && !action) {
        if (TryReserveGatherFxSlot())
            PlayGatherFishFx(resPath, amount, start, end, type, nullptr);
        else
            QueueOrDropGatherFx(resPath, amount, start, end);
        return;
    }
    PlayGatherFishFx(resPath, amount, start, end, type, std::move(action));
}

void FxManager::QueueOrDropGatherFx(const std::string& resPath, const BigNumber& amount, Vec3 start,
                                    Vec3 end) {
    const float now = static_cast<float>(eng::Time::realtimeSinceStartup());
    // A full queue refuses the newest request and keeps the older ones in order. The request holds
    // no callback, so what is lost is a look.
    if (static_cast<int>(gatherFxQueue.size()) >= MaxQueuedGatherFx) {
        ++droppedGatherFxCount;
        // At most one warning per 3 seconds, carrying the running total, so a long rush does not
        // flood the log.
        if (now - lastGatherFxDropLogTime >= 3.0f) {
            lastGatherFxDropLogTime = now;
            eng::log::Warning("[FxManager] fish flights dropped: " + std::to_string(droppedGatherFxCount) +
                              " (limits: " + std::to_string(MaxFlyingGatherFx) + " airborne, " +
                              std::to_string(MaxNewGatherFxPerFrame) + " new per frame)");
        }
        return;
    }
    gatherFxQueue.push_back(GatherFxRequest{resPath, amount, start, end, now});
}

// Adds one expiry time per icon. All get the same lifetime on a clock that runs forward, so the
// queue stays sorted with the oldest in front, and flyingGatherFxCount equals its length.
void FxManager::MarkGatherFxStarted(int icons) {
    const float until = static_cast<float>(eng::Time::realtimeSinceStartup()) + GatherFxLifeTime;
    for (int i = 0; i < icons; ++i) {
        gatherFxAliveUntil.push_back(until);
        ++flyingGatherFxCount;
    }
}

void FxManager::PlayGatherFishFx(const std::string& resPath, const BigNumber& amount, Vec3 start, Vec3 end,
                                 E_FXType type, FxAction action) {
    const int c = IconCount(amount, 3);
    size_t drops = 0;
    if (GameSaveAndLoadManager* save = GameSaveAndLoadManager::Instance())
        drops = save->saveFarmStuff.farmStuffList.size();
    // The fuller the ground, the fewer icons per flight. For an amount of 5, 8 stored drops give 3
    // icons, 20 give 2 and 31 give 1. From 11 to 30 drops it is 2 even for an amount of 1. Without
    // a save manager the list counts as empty.
    const int icons = drops > 30 ? 1 : (drops <= 10 ? c : 2);
    if (type == E_FXType::Fly) {
        MarkGatherFxStarted(icons);
        eng::Ref<FxManager> self(this);
        // Runs once for the whole flight, so one text shows the full amount however many icons
        // flew. Path, amount and end are copied because the caller's references are gone by then.
        MoreIconFlyTo(resPath, start, end, icons, [self, action = std::move(action), resPath, amount, end] {
            if (action) action();
            Punch(HarbourLinks::FindTarget("depotBtn"));
            if (self) self->FxTextJump(resPath, end, amount, {0.65f, 0.65f}, true);
            if (SoundController* s = SoundController::Instance()) s->PlayCollectFish(0.3f);
        });
    } else {
        FxIconBurst(resPath, start, icons, std::move(action));
    }
}

// Places are freed by elapsed time and not by the tweens' completion. Checking the front is enough
// because the expiry times are in order.
void FxManager::ReleaseGatherFx() {
    const float now = static_cast<float>(eng::Time::realtimeSinceStartup());
    while (!gatherFxAliveUntil.empty() && gatherFxAliveUntil.front() <= now) {
        gatherFxAliveUntil.pop_front();
        if (flyingGatherFxCount > 0) --flyingGatherFxCount;
    }
}

// Starts waiting flights oldest first, within the airborne limit. It counts its own starts, apart
// from the tally TryReserveGatherFxSlot keeps.
void FxManager::StartQueuedGatherFx() {
    const float now = static_cast<float>(eng::Time::realtimeSinceStartup());
    int started = 0;
    while (!gatherFxQueue.empty() && started < MaxNewGatherFxPerFrame &&
           flyingGatherFxCount < MaxFlyingGatherFx) {
        // Moved out before the pop, since pop_front destroys the element it would otherwise refer
        // to.
        GatherFxRequest r = std::move(gatherFxQueue.front());
        gatherFxQueue.pop_front();
        // Stale requests do not use up a start, so one call can clear a whole run of them and
        // still launch fresh ones behind it.
        if (now - r.queuedAt > MaxGatherFxQueueAge) continue;  // too old to matter; not counted
        ++started;
        PlayGatherFishFx(r.resPath, r.count, r.start, r.end, E_FXType::Fly, nullptr);
    }
}

void FxManager::Start() {
    // What the state managers spend shows here (the depot's fish-can upgrade).
    StateOutlets::FxPopCurrency = [](Currency currency, const BigNumber& amount, Vec3 from) {
        // The manager is looked up on each call instead of being captured, so the hook holds no
        // pointer that could outlive it.
        if (FxManager* fx = Instance()) fx->FxPopCurrency(currency, amount, from);
    };
}

void FxManager::OnDestroy() {
    // A duplicate that is being destroyed must not unhook the live instance. The comparison comes
    // before the base call because it needs the instance as it still stands.
    if (Instance() == this) StateOutlets::FxPopCurrency = nullptr;
    Singleton::OnDestroy();
}

void FxManager::Update() {
    // Expired icons are released first so that the places they free can be used in this same
    // frame.
    ReleaseGatherFx();
    StartQueuedGatherFx();
}

void FxManager::OnDisable() {
    // The expiry list and the count are reset together; clearing one alone would leave places
    // taken for good or let too many flights start.
    gatherFxQueue.clear();
    gatherFxAliveUntil.clear();
    flyingGatherFxCount = 0;
}

// ---- rising text ----------------------------------------------------------------------------------

bool FxManager::IsTextJumpThrottled(const std::string& resPath, Vec3 position) {
    const float now = static_cast<float>(eng::Time::realtimeSinceStartup());
    TextJumpKey key(resPath, position);
    auto it = textJumpLastTime.find(key);
    if (it != textJumpLastTime.end()) {
        // A refused call leaves the stored time alone. Under a steady stream the text therefore
        // reappears once per interval instead of being held back until the stream stops.
        if (now - it->second < SameTextJumpMinInterval) return true;
    } else if (textJumpLastTime.size() >= TextJumpPruneThreshold) {
        textJumpPruneBuffer.clear();
        // Keys are gathered first and erased afterwards, because erasing inside the loop would
        // invalidate its iterator.
        for (const auto& [k, t] : textJumpLastTime)
            if (now - t >= SameTextJumpMinInterval) textJumpPruneBuffer.push_back(k);
        for (const auto& k : textJumpPruneBuffer) textJumpLastTime.erase(k);
        textJumpPruneBuffer.clear();
    }
    textJumpLastTime[key] = now;
    return false;
}

void FxManager::FxTextJump(const std::string& resPath, Vec3 position, const BigNumber& amount,
                           eng::Vec2 scale, bool isJump) {
    // Checked before the pool is asked, so a refused text costs no object.
    if (IsTextJumpThrottled(resPath, position)) return;
    eng::Object* o = PoolExtension::GetPool(PoolEnums::PoolId::Fx_Text_Jump, true);
    if (!o) return;
    // The leading colons are needed: inside this class the plain name means the method, not the
    // component type.
    if (auto* text = o->GetComponent<::FxTextJump>()) {
        o->transform()->SetPosition(position);
        // The flag given to this method arrives as the random-offset choice; texts shown from here
        // take the rising form.
        text->InitData(resPath, position, amount, scale, isJump, true);
    }
}
