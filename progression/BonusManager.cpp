/*
 * Runs a claimable bonus as a cycle timed by the stored claim time. AppearBonus hides the object,
 * waits out what is left of the pause, shows it and draws a kind; a tap then leads to the pop-up,
 * and GetRewards pays, stores a new claim time and starts the cycle again. One routine handle is
 * shared by the start-up, claim and return-from-background paths, and each stops the old routine
 * before starting another. The mover's turn callback redraws the kind between claims, so
 * currentBonusData can change while the object is out.
 */
#include "progression/BonusManager.h"

#include <algorithm>

#include "data/state/AccessData.h"
#include "data/state/CurrencyManager.h"
#include "data/state/EarningManager.h"
#include "data/state/GameConfig.h"
#include "data/state/GoodsManager.h"
#include "data/state/RewardRoad.h"
#include "engine/physics/Collider2D.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/tween/Tween.h"
#include "framework/core/Features.h"
#include "framework/ui/UIManager.h"
#include "framework/util/Utility.h"
#include "harbour/HarbourScene.h"
#include "harbour/ground/FxManager.h"
#include "progression/BonusMovingItem.h"

using eng::BigNumber;
using Kind = BonusEnums::E_BonusType;

namespace {
double Now() { return Utility::TimeRelate::GetCurrentTimeInSeconds(); }
}  // namespace

void BonusManager::Awake() {
    Singleton<BonusManager>::Awake();
    // A second copy of the manager stops here, so it neither loads the table nor builds another
    // drifting object.
    if (Instance() != this) return;
    if (_bonus_Data._BonusProperties.empty())
        if (auto table = BonusData::Load()) _bonus_Data = *table;
    if (!_bonus_Item) BuildBonusItem();
}

void BonusManager::BuildBonusItem() {
    // The object waits hidden for its first appearance.
    RegisterHarbourLayers();
    // The object is switched off before its components are added. The mover's OnEnable starts a
    // pass from _PositionStart and _PositionEnd, so these are filled in before the object is first
    // shown.
    eng::Object* item = eng::Object::Create("BonusItem", gameObject());
    item->SetActive(false);
    auto* mover = item->AddComponent<BonusMovingItem>();
    mover->_PositionStart = kDriftStart;
    mover->_PositionEnd = kDriftEnd;
    mover->_OffsetRandomUp = {0, kDriftUp, 0};
    mover->_OffsetRandomDown = {0, kDriftDown, 0};
    auto* tap = item->AddComponent<eng::CircleCollider2D>();
    tap->SetRadius(0.42f);
    tap->SetIsTrigger(true);
    auto* glow = item->AddComponent<eng::SpriteRenderer>();
    glow->SetSprite(Utility::AssetRelate::LoadSprite("Sprites/FX/fx_glow"));
    glow->SetSortingLayerName("MainUI");
    glow->SetSortingOrder(18);
    glow->SetSize({0.95f, 0.95f});
    glow->SetColor({1, 0.95f, 0.6f, 0.85f});
    eng::Object* icon = eng::Object::Create("Icon", item);
    auto* sprite = icon->AddComponent<eng::SpriteRenderer>();
    sprite->SetSortingLayerName("MainUI");
    // One above the glow's 18, so the picture is drawn over the glow.
    sprite->SetSortingOrder(19);
    sprite->SetSize({0.62f, 0.62f});
    _bonus_Item = eng::Ref<eng::Object>(item);
    fx_moving_bonus = eng::Ref<BonusMovingItem>(mover);
    icon_currency = eng::Ref<eng::SpriteRenderer>(sprite);
}

void BonusManager::InitData() {
    RestartAppearance();
    IsReady = true;
}

void BonusManager::RestartAppearance() {
    handle_appear_bonus_currency.Stop();
    if (!isActiveAndEnabled()) return;
    handle_appear_bonus_currency = StartCoroutine(AppearBonus());
}

eng::Routine BonusManager::AppearBonus() {
    // Taken before the first co_await, so the 0.2 s shrink comes on top of it. With a claim stored
    // at 1000 and Now() at 1020, wait is 1000 + 50 - 1020 = 30 s; at 1050 or later it is clamped
    // to 0 and only the shrink is waited for.
    const double wait = std::max(AccessData::GetTimeAppearBonus() + kReappearSeconds - Now(), 0.0);
    is_enabled_bonus_currency = false;
    eng::Object* item = _bonus_Item.get();
    if (item && item->activeSelf()) {
        // Ends a running grow tween first, so that two tweens don't write the same scale.
        eng::Tweens::Kill(item->transform());
        eng::Tweens::Scale(item->transform(), 0.f, kAnimSeconds).SetEase(eng::Ease::InBack);
    }
    co_await eng::WaitForSeconds(kAnimSeconds);
    // The object is fetched from its ref again after each wait, because it may have been destroyed
    // while the routine slept; the raw pointer above must not be used past a co_await.
    if (eng::Object* o = _bonus_Item.get()) o->SetActive(false);
    co_await eng::WaitForSeconds(static_cast<float>(wait));
    if (eng::Object* o = _bonus_Item.get()) {
        o->SetActive(true);
        // Settles any tween still held by the transform before the scale is set to zero; otherwise
        // it could write over the start value of the grow tween.
        eng::Tweens::Complete(o->transform());
        o->transform()->SetLocalScale({0, 0, 0});
        eng::Tweens::Scale(o->transform(), kShowScale, kAnimSeconds);
    }
    is_enabled_bonus_currency = true;
    // Showing the object makes the mover start a pass, but StartPass doesn't call OnMovingEnd, so
    // the first kind of an appearance has to be drawn here.
    RandomBonusCurrency();
}

void BonusManager::ClickBonusItem() {
    if (!IsReady || !is_enabled_bonus_currency) return;
    if (UIManager* ui = UIManager::Instance()) ui->ShowBonusDialog();
}

void BonusManager::RandomBonusCurrency() {
    currentBonusData = _bonus_Data.GetRandomBonus();
    eng::SpriteRenderer* icon = icon_currency.get();
    if (!icon) return;
    const Kind k = currentBonusData.BonusType;
    const bool shown = k == Kind::GiftBox || k == Kind::FreeRuby || k == Kind::Coins;
    icon->SetSprite(shown ? _bonus_Data.GetIcon(k) : nullptr);
    icon->SetEnabled(shown);
}

BigNumber BonusManager::AmountOf(Kind kind, bool isFromAd) const {
    const int q = isFromAd ? _bonus_Data.GetAdQuantity(kind) : _bonus_Data.GetQuantity(kind);
    switch (kind) {
        case Kind::GiftBox:
        case Kind::FreeRuby:
            return BigNumber(q);
        case Kind::Coins:
            // Dividing by 1000.0 keeps the fraction of the boost. With an offline rate of 200, a
            // boost of 1500 and a quantity of 60, the claim pays 200 * 1.5 * 60 = 18000 coins.
            return EarningManager::CurrentOfflineEarning() * (EarningManager::BoostPerMille() / 1000.0) *
                   static_cast<double>(q);
        default:
            return BigNumber(0);
    }
}

BigNumber BonusManager::GetRewards(eng::Vec3 startPos, bool isFromAd) {
    return GetRewards(startPos, isFromAd, currentBonusData.BonusType);
}

// The amount is worked out first and returned at the end, so the caller can show exactly what was
// paid. Without an FxManager the credit goes straight through RewardRoad. A kind outside the three
// pays nothing, yet still counts as a claim: the time is stored and the object goes away.
BigNumber BonusManager::GetRewards(eng::Vec3 startPos, bool isFromAd, Kind kind) {
    const BigNumber amount = AmountOf(kind, isFromAd);
    FxManager* fx = FxManager::Instance();
    if (kind == Kind::GiftBox) {
        GoodsManager* goods = GoodsManager::Instance();
        auto box = goods ? goods->GetCfgGoodsById(GameConfig::RareGiftBoxId) : nullptr;
        if (fx)
            fx->FxGetGoods(box, amount, startPos, FxManager::E_FXType::Fly);
        else
            RewardRoad::CreditGoods(box, amount);
    } else if (kind == Kind::FreeRuby || kind == Kind::Coins) {
        const auto currency =
            kind == Kind::FreeRuby ? CfgGameData::E_Currency::Ruby : CfgGameData::E_Currency::Coin;
        if (fx)
            fx->FxGetCurrency(currency, amount, startPos, FxManager::E_FXType::Fly);
        else
            RewardRoad::CreditCurrency(currency, amount);
    }
    // Must come before the restart, since AppearBonus works out its wait from this stored time.
    // The other way round it would measure from the previous claim and could bring the object back
    // almost at once.
    AccessData::SetTimeAppearBonus(Now());
    RestartAppearance();
    if (UIManager* ui = UIManager::Instance()) ui->CloseDialogByType(GameData::E_Activity::PopBonus);
    return amount;
}

std::shared_ptr<eng::Sprite> BonusManager::GetIconSprite() const {
    return _bonus_Data.GetBigIcon(currentBonusData.BonusType);
}

// The quantity without an ad. For coins this is the multiplier in AmountOf, not the number of
// coins paid.
int BonusManager::GetCount() const { return _bonus_Data.GetQuantity(currentBonusData.BonusType); }

// Gates taps only; the appearance routine keeps running while IsReady is false. An event without
// an argument leaves the flag as it was.
void BonusManager::SetStateInteractUI(const ActionArgs& args) { IsReady = args.Get<bool>(0, IsReady); }

void BonusManager::OnEnable() {
    // The callback holds a plain `this`, so OnDisable takes it off again and a turn can't reach a
    // disabled manager.
    if (BonusMovingItem* mover = fx_moving_bonus.get())
        mover->OnMovingEnd = [this] { RandomBonusCurrency(); };
    // Kept in a member because OnDisable has to pass the same handler to remove it.
    HandleStateInteractUI = ActionHandler::Of(this, &BonusManager::SetStateInteractUI);
    ActionManagerExtension::RegisterActionEvent(this, ActionEnums::ActionID::SetStateInteractUI,
                                                HandleStateInteractUI);
}

void BonusManager::OnDisable() {
    if (BonusMovingItem* mover = fx_moving_bonus.get()) mover->OnMovingEnd = nullptr;
    if (ActionEventDispatcher::Instance())
        ActionManagerExtension::RemoveActionEvent(this, ActionEnums::ActionID::SetStateInteractUI,
                                                  HandleStateInteractUI);
    handle_appear_bonus_currency.Stop();
}

void BonusManager::OnApplicationPause(bool paused) {
    if (paused) return;
    // Back from the background: the wait is measured again from the stored claim. The first
    // frame back carries the absence, so the routine starts after it and its 0.2 s are not lost.
    handle_appear_bonus_currency.Stop();
    // Cleared here already, because AppearBonus clears it only a frame later and a tap in between
    // would still open the pop-up.
    is_enabled_bonus_currency = false;
    if (isActiveAndEnabled()) handle_appear_bonus_currency = StartCoroutine(AppearAfterReturn());
}

eng::Routine BonusManager::AppearAfterReturn() {
    co_await eng::NextFrame();
    co_await AppearBonus();
}

HARBOUR_FEATURE(BonusManager) {
    features::AddManager<BonusManager>("BonusManager", features::Where::State, features::startup::Bonus,
                                       &BonusManager::InitData);
}
