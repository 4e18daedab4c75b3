/*
 * Shows the wheel, the pointer and the spin buttons, and plays out spins whose result is already
 * fixed. A click, or the event after an ad, leads to PlayRoulette, which asks RouletteManager for
 * the winning position and starts the Spinning coroutine; that turns the wheel there and hands
 * over to GetRewards, which pays and refills. isRunning blocks a second spin from start to payout,
 * while payPending_ marks a paid spin whose prize is still owed, so closing the panel can settle
 * it. Cells follow the manager's list by position.
 */
#include "tasks/RoulettePanel.h"

#include <cmath>

#include "data/config/GameTables.h"
#include "data/state/CurrencyManager.h"
#include "data/state/PlayerManager.h"
#include "engine/core/Time.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/util/Concat.h"
#include "framework/core/Features.h"
#include "framework/core/TimeManager.h"
#include "framework/ui/SoundController.h"
#include "framework/ui/ToastManager.h"
#include "framework/ui/UIManager.h"
#include "framework/ui/UIOutlets.h"
#include "framework/ui/UIStyle.h"
#include "framework/util/Localization.h"
#include "framework/util/Utility.h"
#include "services/AdsManager.h"
#include "tasks/QuestManager.h"
#include "tasks/RouletteManager.h"

using ID = ActionEnums::ActionID;

namespace {
// fmod keeps the sign of its input, so a negative rest is lifted by one turn: -405 gives -45 and
// then 315.
float Normalised(float z) {
    float a = std::fmod(z, 360.0f);
    return a < 0 ? a + 360.0f : a;
}
float MoveTowards(float current, float target, float maxDelta) {
    // Within reach it returns the target itself, not a sum near it; the spin loop compares floats
    // for equality and would not be sure to end otherwise.
    if (std::fabs(target - current) <= maxDelta) return target;
    return current + (target > current ? maxDelta : -maxDelta);
}
void Play(SoundController::E_Sound s) {
    if (SoundController* sc = SoundController::Instance()) sc->Play(s, 1);
}
}  // namespace

// ---- the pointer ------------------------------------------------------------------------------

void ArrowAnim::playRotate() {
    ++ticks;
    Play(SoundController::E_Sound::RoulettePlay);
    eng::Transform* t = transform();
    eng::Sequence s = eng::Sequence::Create();
    s.Append(eng::Tweens::LocalRotate(t, {0, 0, -15}, 0.1f));
    s.Append(eng::Tweens::LocalRotate(t, {0, 0, 0}, 0.1f));
}

// ---- a cell -----------------------------------------------------------------------------------

void DropCell::InitData(const std::shared_ptr<C_Roulette>& drop) {
    // The row is kept because SetSpriteState and ShowName look up the goods again through it. A
    // null row leaves the old icon and count on show.
    rouletteItem = drop;
    if (!drop) return;
    auto goods = GameTables::Main().gameData().GetC_Goods(drop->goods_id());
    if (dropImage && goods) {
        dropImage->SetSprite(Utility::AssetRelate::LoadSprite(goods->icon()));
        dropImage->SetNativeSize();
    }
    if (countText)
        countText->SetText(eng::Concat(
            "x", Utility::ValueFormatRelate::ValueToString(static_cast<double>(drop->count()), false)));
}

void DropCell::PlayShow() {
    // The colours are set back first, since a reused cell may still be grey from an earlier win.
    // It then grows from 0.2 to 1.2 of its size and settles at 1.
    SetSpriteState(true);
    eng::Transform* t = transform();
    t->SetLocalScale({0.2f, 0.2f, 0.2f});
    eng::Sequence s = eng::Sequence::Create();
    s.Append(eng::Tweens::Scale(t, 1.2f, 0.2f));
    s.Append(eng::Tweens::Scale(t, 1.0f, 0.1f));
    s.SetEase(eng::Ease::InOutQuad);
}

void DropCell::PlayHide() { SetSpriteState(false); }

void DropCell::SetSpriteState(bool isOwn) {
    grey_ = !isOwn;
    // A won cell takes the grey look (its icon without colour), on a grey background.
    if (dropImage) dropImage->SetGrey(!isOwn);
    if (!isOwn) {
        if (dropImage) dropImage->SetColor({1, 1, 1, 0.8f});
        if (countText) countText->SetColor({0, 0, 0, 1});
        if (imageBg) imageBg->SetColor({0.5f, 0.5f, 0.5f, 1});
        return;
    }
    if (dropImage) dropImage->SetColor(eng::Color::White());
    if (countText) countText->SetColor(uistyle::kInk);
    // The background depends on the goods' rarity, so InitData has to run before this. Without a
    // row or known goods, or with a rarity not listed, the background keeps its last colour.
    auto goods = rouletteItem ? GameTables::Main().gameData().GetC_Goods(rouletteItem->goods_id()) : nullptr;
    if (!imageBg || !goods) return;
    using R = GameData::E_Rarity;
    switch (goods->rarity()) {
        case R::epic:
            imageBg->SetColor(blue);
            break;
        case R::common:
            imageBg->SetColor(eng::Color::White());
            break;
        case R::rare:
            imageBg->SetColor(green);
            break;
        case R::legendary:
            imageBg->SetColor(purple);
            break;
        case R::exotic:
            imageBg->SetColor(orange);
            break;
        case R::venom:
            imageBg->SetColor(red);
            break;
        default:
            break;
    }
}

void DropCell::ShowName() {
    auto goods = rouletteItem ? GameTables::Main().gameData().GetC_Goods(rouletteItem->goods_id()) : nullptr;
    if (ToastManager* toast = ToastManager::Instance(); toast && goods)
        toast->CreateToastInfoPanel(Localization::Get(goods->name()), false, ToastPanel::E_rewardType::none);
}

// ---- the panel --------------------------------------------------------------------------------

void RoulettePanel::OnEnable() {
    BaseUI::OnEnable();
    bound_.Listen(this, ID::AdsLuckySpinComplete, &RoulettePanel::AdsPlayRoulette);
    bound_.Listen(this, ID::UpdateRouletteGo, &RoulettePanel::UpdateRouletteGo);
    bound_.Tick(this, "Roulette", &RoulettePanel::RouletteTimeTick);
}

void RoulettePanel::OnDisable() {
    // A spin paid with rubies or an ad is paid at once when the panel closes under it; a cut-off
    // free spin pays nothing and keeps the free spin.
    PayPending();
    BaseUI::OnDisable();
    bound_.Clear();
}

void RoulettePanel::ShowDialog(const DialogArgs& args) {
    BaseUI::ShowDialog(args);
    UpdateRouletteGo({});
    // A spin cut off by closing the panel leaves isRunning set; without this reset PlayRoulette
    // would refuse each spin after reopening.
    isRunning = false;
    payPending_ = false;
    // Fills the countdown at once instead of leaving it as it was until the next tick.
    RouletteTimeTick(0);
}

void RoulettePanel::UpdateRouletteGo(const ActionArgs&) {
    if (RouletteManager* m = RouletteManager::Instance()) CreateRouletteGo(m->saveRouletteData.currentIndex);
    UpdateAdBtnState();
}

void RoulettePanel::CreateRouletteGo(int currentIndex) {
    RouletteManager* m = RouletteManager::Instance();
    if (!m) return;
    // A wheel with every cell won is refilled first (which draws it again at position 0), so the
    // angle is never turned back to the old wheel's last cell.
    if (!m->saveRouletteData.RouletteList.empty() && !m->IsNotEmptyRoulette()) {
        // CheckRoulette refills and calls this method again. The test for an empty list ends that:
        // if the refill can place nothing, the two would otherwise call each other without end.
        CheckRoulette();
        return;
    }
    const auto& list = m->saveRouletteData.RouletteList;
    for (size_t i = 0; i < rouletteCellList.size(); ++i) {
        DropCell* cell = rouletteCellList[i].get();
        if (!cell) continue;
        cell->gameObject()->SetActive(i < list.size());
        if (i >= list.size()) continue;
        cell->InitData(list[i]->dropData);
        if (list[i]->left <= 0)
            cell->SetSpriteState(false);
        else
            cell->PlayShow();
    }
    // The -1080 is three whole turns and changes nothing on screen. Position 2 gives 360 - 90 -
    // 1080 = -810, the same as 270 or -90, which brings that cell to the top.
    SetWheelAngle(360.0f - 45.0f * static_cast<float>(currentIndex) - 1080.0f);
}

void RoulettePanel::SetWheelAngle(float z) {
    eng::Object* wheel = rouletteGo.get();
    if (!wheel) return;
    wheel->transform()->SetLocalEulerAngles({0, 0, z});
    // The cells ride round with the wheel and stay upright, so their texts can be read.
    for (const auto& ref : rouletteCellList)
        if (DropCell* cell = ref.get()) cell->transform()->SetLocalEulerAngles({0, 0, -z});
}

void RoulettePanel::UpdateAdBtnState() {
    RouletteManager* m = RouletteManager::Instance();
    if (adStartBtn) adStartBtn->gameObject()->SetActive(true);
    const bool free = m && m->saveRouletteData.TodayFreeLuckySpin;
    if (freeBtn) freeBtn->gameObject()->SetActive(free);
    // The free and ruby buttons share one place in the layout, so just one of them is shown.
    if (rubyBtn) rubyBtn->gameObject()->SetActive(!free);
    // The price rises as the wheel empties: 3 with eight full cells, 10 with one. ClickRubySpine
    // works out the charge by the same formula, and the two must stay equal.
    if (rubyPriceTxt && m) rubyPriceTxt->SetText(std::to_string(11 - m->GetRouletteLeftCount()));
}

void RoulettePanel::CheckRoulette() {
    RouletteManager* m = RouletteManager::Instance();
    // Cells that are full but have no Drop_rate count as left, so they hold back the refill.
    if (!m || m->IsNotEmptyRoulette()) return;
    m->RefreshRouletteData();
    CreateRouletteGo(m->saveRouletteData.currentIndex);
    PlayerManager* player = PlayerManager::Instance();
    if (player && player->GetPlayerLevel() > 4 && UIOutlets::ShowInterstitial) UIOutlets::ShowInterstitial();
}

bool RoulettePanel::CanWin() const {
    RouletteManager* m = RouletteManager::Instance();
    return m && m->WinnableWeight() > 0;
}

void RoulettePanel::PlayRoulette(bool paid) {
    if (isRunning) return;
    RouletteManager* m = RouletteManager::Instance();
    // The result is drawn before the wheel moves; the animation only travels to it.
    const int index = m ? m->GetRandomIndex() : -1;
    if (index < 0) {
        ToastManager::ToastKey("No more items.");
        return;
    }
    // A paid spin holds its prize in the same save as the charge: a kill from here to the stop
    // leaves both for the next start to settle.
    if (paid) m->HoldPrize(index);
    isRunning = true;
    paidSpin_ = paid;
    payPending_ = paid;
    spinIndex_ = index;
    StartCoroutine(Spinning(index));
}

void RoulettePanel::ClickFreeSpine() {
    RouletteManager* m = RouletteManager::Instance();
    // The flag is only tested here; the manager's GetRewards clears it at the payout. If it is
    // already gone, the buttons are brought up to date instead.
    if (m && m->saveRouletteData.TodayFreeLuckySpin)
        PlayRoulette(false);
    else
        UpdateAdBtnState();
}

void RoulettePanel::ClickRubySpine() {
    RouletteManager* m = RouletteManager::Instance();
    if (!m || isRunning) return;
    // Nothing is charged for a spin that could not start.
    if (!CanWin()) {
        // With nothing to win, PlayRoulette draws -1, shows its message and returns before it
        // holds a prize.
        PlayRoulette(true);
        return;
    }
    // Taken from the wheel as it is now, not from the label. The spin starts only if the spending
    // succeeds, and it starts in the same frame, so the charge and the held prize go together.
    const int price = 11 - m->GetRouletteLeftCount();
    if (CurrencyManager::SpendCurrency(CfgGameData::E_Currency::Ruby, eng::BigNumber(price), true))
        PlayRoulette(true);
}

void RoulettePanel::ClickAdSpine() {
    if (isRunning) return;
    if (!CanWin()) {
        PlayRoulette(true);
        return;
    }
    // No spin starts here. AdsPlayRoulette begins it when the AdsLuckySpinComplete event arrives.
    if (AdsManager* ads = AdsManager::Instance()) ads->ShowLuckySpinRewardVideo();
}

void RoulettePanel::AdsPlayRoulette(const ActionArgs&) {
    PlayRoulette(true);
    if (QuestManager* q = QuestManager::Instance()) q->AddPlayRouletteCount();
}

float RoulettePanel::WheelAngle() const {
    eng::Object* wheel = rouletteGo.get();
    return wheel ? Normalised(wheel->transform()->localEulerAngles().z) : 0.0f;
}

eng::Routine RoulettePanel::Spinning(int index) {
    co_await eng::WaitForSeconds(0.3f);
    eng::Transform* wheel = rouletteGo ? rouletteGo->transform() : nullptr;
    float speed = 0;
    while (speed < MaxVelocity) {
        co_await eng::NextFrame();
        const float dt = eng::Time::unscaledDeltaTime();
        // The speed grows by MaxVelocity per second, so full speed is reached after about one
        // second at any frame rate.
        speed = MoveTowards(speed, MaxVelocity, MaxVelocity * dt);
        if (wheel) SetWheelAngle(WheelAngle() - speed * dt);
    }
    // Four turns below the resting angle, so the wheel keeps turning the same way. WheelAngle lies
    // between 0 and 360 and the target between -1080 (position 0) and -1395 (position 7), which
    // leaves at least three full turns for braking. Position 3 gives -1215, seen as 225.
    const float target = 360.0f - 45.0f * static_cast<float>(index) - 1440.0f;
    float current = WheelAngle();
    float turned = 0;
    while (current != target) {
        co_await eng::NextFrame();
        const float dt = eng::Time::unscaledDeltaTime();
        const float before = WheelAngle();
        // Near the end the cap follows the degrees left, so 20 to go pull the speed towards 21, if
        // MaxVelocity is not lower. The + 1 keeps it from sinking to 0, so the wheel arrives
        // instead of creeping ever closer.
        const float cap = std::min(MaxVelocity, std::fabs(current - target) + 1);
        speed = MoveTowards(speed, cap, speed * dt);
        current = MoveTowards(current, target, dt * speed * 1.35f);
        if (wheel) SetWheelAngle(current);
        // turned collects the movement since the last pointer tick; 45 degrees is the distance
        // from one cell to the next.
        turned += WheelAngle() - before;
        if (std::fabs(turned) >= 45) {
            if (ArrowAnim* arrow = RouletteArrow.get()) arrow->playRotate();
            turned = 0;
        }
    }
    Play(SoundController::E_Sound::RouletteStop);
    // The guard holds through the payout so no second spin starts before it.
    co_await GetRewards(index);
}

void RoulettePanel::PayPending() {
    if (!payPending_) return;
    // Cleared before paying, as in GetRewards, so a prize is paid either there or here and not by
    // both.
    payPending_ = false;
    RouletteManager* m = RouletteManager::Instance();
    if (!m || spinIndex_ < 0 || spinIndex_ >= static_cast<int>(rouletteCellList.size())) return;
    DropCell* cell = rouletteCellList[static_cast<size_t>(spinIndex_)].get();
    m->GetRewards(spinIndex_, cell ? cell->transform() : nullptr);
}

eng::Routine RoulettePanel::GetRewards(int index) {
    // If the panel closes during this pause, a paid prize is still pending and PayPending pays it
    // from OnDisable.
    co_await eng::WaitForSeconds(0.5f);
    RouletteManager* m = RouletteManager::Instance();
    if (!m) {
        isRunning = false;
        co_return;
    }
    payPending_ = false;
    DropCell* cell = index < static_cast<int>(rouletteCellList.size())
                         ? rouletteCellList[static_cast<size_t>(index)].get()
                         : nullptr;
    m->GetRewards(index, cell ? cell->transform() : nullptr);
    const auto& list = m->saveRouletteData.RouletteList;
    // A cell with more than one left in the record is still full after the payout, so it is
    // neither greyed nor does it lead to a refill.
    if (index < static_cast<int>(list.size()) && list[static_cast<size_t>(index)]->left > 0) {
        UpdateAdBtnState();
        isRunning = false;
        co_return;
    }
    if (cell) cell->SetSpriteState(false);
    co_await eng::WaitForSeconds(0.5f);
    CheckRoulette();
    // Comes after CheckRoulette, so the price is that of the refilled wheel: 3 and not 11.
    UpdateAdBtnState();
    isRunning = false;
}

void RoulettePanel::RouletteTimeTick(double) {
    if (!refreshText) return;
    const double r =
        RouletteManager::GetRouletteRefreshTime() - Utility::TimeRelate::GetCurrentTimeInSeconds();
    // The cast drops the fraction, so 59.9 counts as 59 seconds. A time already past shows dashes
    // until the manager sets the next one.
    if (r >= 0)
        refreshText->SetText(Localization::Get("'Refresh after:'") + " " +
                             Utility::TimeRelate::RevertSecondToString(static_cast<int64_t>(r)));
    else
        refreshText->SetText("--");
}

// ---- layout -----------------------------------------------------------------------------------

RoulettePanel* BuildRoulettePanel(eng::Object* layer) {
    using namespace uistyle;
    DialogFrame f = MakeDialogFrame(layer, "RoulettePanel", {980, 1560}, LocKey("Lucky Spin"));
    auto* panel = AttachDialog<RoulettePanel>(f, GameData::E_Activity::Roulette);

    panel->refreshText =
        eng::Ref<eng::Text>(Label(f.body, "RefreshText", "", {0.5f, 1}, {0, -60}, {880, 70}, 40, kInk));

    // The wheel: cell i sits where a wheel angle of -45 x i brings it under the pointer at the top.
    // Only the wheel turns: its square backing stands still under it, inside the dialog and below
    // the countdown.
    constexpr float kRadius = 270;
    eng::Object* back = Place(f.body, "WheelBack", {0.5f, 1}, {0, -560}, {780, 780});
    AddImage(back, kSky, "panel_inner")->SetRaycastTarget(false);
    eng::Object* wheel = Place(f.body, "Wheel", {0.5f, 1}, {0, -560}, {780, 780});
    panel->rouletteGo = eng::Ref<eng::Object>(wheel);
    for (int i = 0; i < RouletteManager::RouletteItemCount; ++i) {
        // Slots run anticlockwise from the top. Position 0 is at 90 degrees, or (0, 270); position
        // 2 is at 180 degrees, or (-270, 0), and a wheel angle of -90 brings it to the top.
        const float deg = 90.0f + 45.0f * static_cast<float>(i);
        const float rad = deg * 3.14159265f / 180.0f;
        eng::Object* slot = Place(wheel, "Slot" + std::to_string(i), {0.5f, 0.5f},
                                  {kRadius * std::cos(rad), kRadius * std::sin(rad)}, {180, 180});
        eng::Object* o = Place(slot, "DropCell", {0.5f, 0.5f}, {0, 0}, {180, 180});
        auto* cell = o->AddComponent<DropCell>();
        cell->imageBg = eng::Ref<eng::Image>(AddImage(o, kCream, "card_bg_grey"));
        cell->iconBtn = eng::Ref<eng::Button>(o->AddComponent<eng::Button>());
        eng::Object* holder = Place(o, "IconHolder", {0.5f, 0.5f}, {0, 18}, {100, 100});
        eng::Object* icon = Place(holder, "Icon", {0.5f, 0.5f}, {0, 0}, {100, 100});
        cell->dropImage = eng::Ref<eng::Image>(AddImage(icon, eng::Color::White(), ""));
        cell->countText = eng::Ref<eng::Text>(Label(o, "Count", "", {0.5f, 0}, {0, 30}, {170, 50}, 34, kInk));
        eng::Ref<DropCell> ref(cell);
        cell->iconBtn->onClick.AddPersistentListener([ref] {
            if (DropCell* c = ref.get()) c->ShowName();
        });
        // The push order is the link between widget and prize: entry i shows position i of
        // RouletteList.
        panel->rouletteCellList.emplace_back(cell);
    }
    eng::Object* hub = Place(wheel, "Hub", {0.5f, 0.5f}, {0, 0}, {150, 150});
    AddImage(hub, kGold, "btn_main_roulette");

    // The pointer above the wheel, pointing down at the top cell.
    eng::Object* arrow = Place(f.body, "Arrow", {0.5f, 1}, {0, -175}, {90, 110});
    AddImage(arrow, kRed, "buy_arrow");
    arrow->transform()->SetLocalEulerAngles({0, 0, 0});
    panel->RouletteArrow = eng::Ref<ArrowAnim>(arrow->AddComponent<ArrowAnim>());

    // The buttons: free or ruby on the left, ad on the right.
    eng::Button* freeBtn = MakeButton(f.body, "FreeBtn", {0.5f, 0}, {-220, 130}, {380, 150}, kGreen,
                                      "btn_green", LocKey("Free Spin"));
    panel->freeBtn = eng::Ref<eng::Button>(freeBtn);
    eng::Button* rubyBtn =
        MakeButton(f.body, "RubyBtn", {0.5f, 0}, {-220, 130}, {380, 150}, kOrange, "btn_orange", "");
    panel->rubyBtn = eng::Ref<eng::Button>(rubyBtn);
    eng::Object* ruby = Place(rubyBtn->gameObject(), "Ruby", {0.5f, 0.5f}, {-60, 0}, {80, 80});
    AddImage(ruby, kRed, "icon_ruby", kIconAtlas);
    panel->rubyPriceTxt = eng::Ref<eng::Text>(
        Label(rubyBtn->gameObject(), "Price", "", {0.5f, 0.5f}, {50, 0}, {140, 90}, 56, kWhite));
    eng::Button* adBtn =
        MakeButton(f.body, "AdStartBtn", {0.5f, 0}, {220, 130}, {380, 150}, kSea, "btn_blue", "");
    panel->adStartBtn = eng::Ref<eng::Button>(adBtn);
    eng::Object* ad = Place(adBtn->gameObject(), "Ad", {0.5f, 0.5f}, {-100, 0}, {90, 90});
    AddImage(ad, kWhite, "icon_ad", kIconAtlas);
    Label(adBtn->gameObject(), "Label", LocKey("Spin"), {0.5f, 0.5f}, {40, 0}, {220, 90}, 52, kWhite);

    eng::Ref<RoulettePanel> ref(panel);
    freeBtn->onClick.AddPersistentListener([ref] {
        if (RoulettePanel* p = ref.get()) p->ClickFreeSpine();
    });
    rubyBtn->onClick.AddPersistentListener([ref] {
        if (RoulettePanel* p = ref.get()) p->ClickRubySpine();
    });
    adBtn->onClick.AddPersistentListener([ref] {
        if (RoulettePanel* p = ref.get()) p->ClickAdSpine();
    });
    return panel;
}

HARBOUR_FEATURE(RoulettePanel) {
    // The same activity value keys the dialog, its button and the manager's allRewardClaimed
    // callback, so they have to change together.
    features::RegisterDialog({GameData::E_Activity::Roulette, features::Layer::Full, 40,
                              [](eng::Object* canvas) -> BaseUI* { return BuildRoulettePanel(canvas); }});
    features::AddButton(GameData::E_Activity::Roulette, features::Column::Left, 30, "btn_main_roulette",
                        LocKey("Spin"), nullptr, true);
}
