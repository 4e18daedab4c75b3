/*
 * Sells and displays booster time, with the end time in AccessData as the one shared state. The
 * ruby, item and ad paths all go through Extend, which checks the limit, takes payment and moves
 * the end time. The ad path has two halves: ADBuySpeedX2 asks for the video, and AdsSpeedUpx2 adds
 * the time when the event arrives. The dialog and the bottom bar's label each work out the time
 * left from the stored end on every tick, so neither has to tell the other about a purchase.
 */
#include "progression/BoosterDialog.h"

#include <algorithm>
#include <cmath>

#include "data/state/AccessData.h"
#include "data/state/CurrencyManager.h"
#include "data/state/GoodsManager.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/util/Concat.h"
#include "framework/core/Features.h"
#include "framework/core/TimeManager.h"
#include "framework/ui/SoundController.h"
#include "framework/ui/UIStyle.h"
#include "framework/util/Localization.h"
#include "framework/util/LocalizedText.h"
#include "framework/util/Utility.h"
#include "harbour/ui/GroundUIManager.h"
#include "services/AdsManager.h"
#include "tasks/QuestManager.h"

using Type = GameData::E_Activity;
using Action = ActionEnums::ActionID;

namespace {
// The dialog and the bar label both subscribe to the clock under this name.
constexpr const char* kTick = "Booster";
constexpr eng::Color kOn{0, 1, 0, 1};
constexpr eng::Color kOff{1, 1, 1, 1};

double Now() { return Utility::TimeRelate::GetCurrentTimeInSeconds(); }
}  // namespace

// A purchase at exactly 1800 s left gives the longest possible timer, 1800 + 150 = 1950 s.
// AccessData holds its own figure for this, and the build stops if the two drift apart.
static_assert(BoosterDialog::kMaxRemaining + BoosterDialog::MAX_BUY_TIME ==
              AccessData::BoosterLongestSeconds);

double BoosterDialog::Remaining() { return std::max(AccessData::GetActionTime(Type::Booster) - Now(), 0.0); }

// The limit is tested before `pay` runs, so a refused purchase costs nothing. The test is strict:
// 1800 s left still passes. An empty `pay` means there is nothing left to charge.
bool BoosterDialog::Extend(const std::function<bool()>& pay) {
    const double remaining = Remaining();
    if (remaining > kMaxRemaining) return false;
    if (pay && !pay()) return false;
    // Counted from now plus the clamped remainder, not from the stored end. With 100 s left the
    // new end is 250 s away; if the booster ended 400 s ago, the remainder is 0 and the player
    // still gets the full 150 s instead of an end that is already past.
    AccessData::SetActionTime(Type::Booster, Now() + remaining + MAX_BUY_TIME);
    if (QuestManager* quests = QuestManager::Instance()) quests->AddBoosterCount();
    return true;
}

void BoosterDialog::ShowDialog(const DialogArgs& args) {
    BaseUI::ShowDialog(args);
    if (eng::Image* bar = speedProgress.get()) eng::RectOf(bar->gameObject())->SetSizeDelta({0, 0});
    UpdateSpeedBar();
}

void BoosterDialog::BuySpeedX2() {
    if (SoundController* sound = SoundController::Instance()) sound->Play(SoundController::E_Sound::Goal, 1);
    Extend([] {
        return CurrencyManager::SpendCurrency(CfgGameData::E_Currency::Ruby, eng::BigNumber(COST), false);
    });
    UpdateSpeedBar();
}

void BoosterDialog::GoodsBuySpeedX2() {
    Extend([] {
        GoodsManager* goods = GoodsManager::Instance();
        // Without a GoodsManager the payment fails, and Extend adds no time.
        return goods && goods->ReduceUserGoodsCount(kBoosterGoodsId, eng::BigNumber(1));
    });
    UpdateSpeedBar();
}

void BoosterDialog::ADBuySpeedX2() {
    // The ad is asked for only while a purchase would be allowed.
    if (Remaining() > kMaxRemaining) return;
    if (AdsManager* ads = AdsManager::Instance()) ads->ShowSpeedx2Video();
}

void BoosterDialog::AdsSpeedUpx2(const ActionArgs&) {
    // No payment step: the ad event stands in for it. Extend still applies the time limit and
    // counts the booster for the quests.
    Extend(nullptr);
    UpdateSpeedBar();
}

// Chooses between the item button and the ruby button, which share one place in the dialog: the
// item button shows while at least one booster is in stock, the ruby button otherwise. It must run
// after each purchase, since using the last item swaps them.
void BoosterDialog::UpdateSpeedBar() {
    GoodsManager* goods = GoodsManager::Instance();
    auto stock = goods ? goods->GetUserGoodsById(kBoosterGoodsId) : nullptr;
    const bool item = stock && stock->count > eng::BigNumber(0);
    if (item)
        if (eng::Text* t = goodsSpeedText.get()) t->SetText(ToDisplayString(stock->count));
    if (eng::Button* b = goodsBuySpeedBtn.get()) b->gameObject()->SetActive(item);
    if (eng::Button* b = buySpeedBtn.get()) b->gameObject()->SetActive(!item);
    // Redraws the timer and bar now instead of at the next tick.
    TimeUpdate(0);
}

void BoosterDialog::TimeUpdate(double) {
    const double remaining = AccessData::GetActionTime(Type::Booster) - Now();
    eng::Text* x2 = speedx2.get();
    eng::Text* x3 = speedx3.get();
    eng::Image* bar = speedProgress.get();
    if (remaining > 0) {
        if (eng::Text* t = speedTimer.get())
            t->SetText(Utility::TimeRelate::RevertSecondToString(static_cast<int64_t>(remaining)));
        // The bar is full at 1800 s, but a purchase can leave up to 1950 s, so the ratio is capped
        // at 1. With 900 s left the fill is 0.5 and the bar is 203 wide.
        const float fill = static_cast<float>(std::min(remaining / kMaxRemaining, 1.0));
        if (bar) eng::RectOf(bar->gameObject())->SetSizeDelta({fill * kBarWidth, kBarHeight});
        // Just one of the two marks is lit while the booster runs: x3 for a buff value above 1500,
        // x2 for 1500 or less.
        const bool triple = AccessData::GetBuffValue(Type::Booster) > 1500;
        if (x3) x3->SetColor(triple ? kOn : kOff);
        if (x2) x2->SetColor(triple ? kOff : kOn);
        return;
    }
    // Ended: no stale time is left on screen.
    if (x2) x2->SetColor(kOff);
    if (x3) x3->SetColor(kOff);
    if (eng::Text* t = speedTimer.get()) t->SetText(Utility::TimeRelate::RevertSecondToString(0));
    if (bar) eng::RectOf(bar->gameObject())->SetSizeDelta({0, kBarHeight});
}

void BoosterDialog::OnEnable() {
    BaseUI::OnEnable();
    bound_.Click(buySpeedBtn, this, &BoosterDialog::BuySpeedX2);
    bound_.Click(goodsBuySpeedBtn, this, &BoosterDialog::GoodsBuySpeedX2);
    bound_.Click(adBuySpeedBtn, this, &BoosterDialog::ADBuySpeedX2);
    bound_.Listen(this, Action::AdsShipSpeedUpx2, &BoosterDialog::AdsSpeedUpx2);
    bound_.Tick(this, kTick, &BoosterDialog::TimeUpdate);
}

void BoosterDialog::OnDisable() {
    BaseUI::OnDisable();
    // Drops the clicks, the event listener and the tick together, so enabling the dialog again
    // doesn't bind them twice.
    bound_.Clear();
}

BoosterDialog* BuildBoosterDialog(eng::Object* layer) {
    using namespace uistyle;
    DialogFrame f = MakeDialogFrame(layer, "BoosterDialog", {960, 1150}, LocKey("Booster"));
    auto* dialog = AttachDialog<BoosterDialog>(f, Type::Booster);

    eng::Object* icon = Place(f.body, "BoosterIcon", {0.5f, 1}, {0, -150}, {240, 240});
    AddImage(icon, kOrange, "booster_big")->SetPreserveAspect(true);
    Label(f.body, "Hint", LocKey("Ships sail faster while the booster runs."), {0.5f, 1}, {0, -320},
          {860, 70}, 42, kInk);

    dialog->speedTimer = Label(f.body, "SpeedTimer", "", {0.5f, 1}, {0, -410}, {600, 80}, 60, kNavy);
    // 16 wider than the full fill, which leaves a margin of 8 on either side; the fill's x offset
    // of 8 below matches it.
    eng::Object* barBack =
        Place(f.body, "SpeedBar", {0.5f, 1}, {0, -505}, {BoosterDialog::kBarWidth + 16, 92});
    AddImage(barBack, {0.03f, 0.10f, 0.20f, 0.85f}, "progress_bg");
    eng::Object* fillObj = eng::CreateUIObject("SpeedProgress", barBack);
    eng::RectTransform* rt = eng::RectOf(fillObj);
    // Anchor and pivot sit at the left middle, so when TimeUpdate changes the width the bar grows
    // to the right and its left edge stays put.
    rt->SetAnchors({0, 0.5f}, {0, 0.5f});
    rt->SetPivot({0, 0.5f});
    rt->SetAnchoredPosition({8, 0});
    rt->SetSizeDelta({0, BoosterDialog::kBarHeight});
    dialog->speedProgress = AddImage(fillObj, kGreen, "progress_fill_green");
    for (float x : {-330.f, 330.f})
        AddImage(Place(f.body, "MultiplierBg", {0.5f, 1}, {x, -505}, {130, 90}), kNavy, "hud_counter_bg");
    dialog->speedx2 = Label(f.body, "SpeedX2", "", {0.5f, 1}, {-330, -505}, {110, 80}, 56, kWhite,
                            eng::TextAnchor::MiddleCenter, true);
    dialog->speedx2->SetText("x2");
    dialog->speedx3 = Label(f.body, "SpeedX3", "", {0.5f, 1}, {330, -505}, {110, 80}, 56, kWhite,
                            eng::TextAnchor::MiddleCenter, true);
    dialog->speedx3->SetText("x3");
    eng::Text* add = Label(f.body, "AddTime", "", {0.5f, 1}, {0, -610}, {400, 70}, 46, kInk);
    // Built from MAX_BUY_TIME, so the text follows the amount that Extend adds.
    add->SetText(eng::Concat(
        "+", Utility::TimeRelate::RevertSecondToString(static_cast<int64_t>(BoosterDialog::MAX_BUY_TIME))));

    auto priceButton = [&](const char* name, float x, eng::Color color, const char* sprite,
                           const char* iconName, const char* atlas) {
        eng::Button* b = MakeButton(f.body, name, {0.5f, 0}, {x, 130}, {360, 150}, color, sprite, "");
        eng::Object* i = Place(b->gameObject(), "Icon", {0, 0.5f}, {70, 0}, {90, 90});
        // The icon lies over the button and must not catch the tap meant for it.
        AddImage(i, kWhite, iconName, atlas)->SetRaycastTarget(false);
        return b;
    };
    dialog->buySpeedBtn = priceButton("BuySpeedBtn", -200, kRed, "btn_buy_ruby", "icon_ruby", kIconAtlas);
    Label(dialog->buySpeedBtn->gameObject(), "Price", "", {0, 0.5f}, {230, 0}, {200, 100}, 60, kWhite,
          eng::TextAnchor::MiddleCenter, true)
        ->SetText(std::to_string(BoosterDialog::COST));
    // Same x as the ruby button on purpose: UpdateSpeedBar shows only one of the two.
    dialog->goodsBuySpeedBtn =
        priceButton("GoodsBuySpeedBtn", -200, kGreen, "btn_green", "booster", kUIAtlas);
    dialog->goodsSpeedText = Label(dialog->goodsBuySpeedBtn->gameObject(), "Count", "", {0, 0.5f}, {230, 0},
                                   {200, 100}, 60, kWhite, eng::TextAnchor::MiddleCenter, true);
    dialog->adBuySpeedBtn = priceButton("AdBuySpeedBtn", 200, kOrange, "btn_orange", "icon_ad", kIconAtlas);
    Label(dialog->adBuySpeedBtn->gameObject(), "Label", LocKey("Free"), {0, 0.5f}, {230, 0}, {200, 100}, 56,
          kWhite, eng::TextAnchor::MiddleCenter, true);
    return dialog;
}

// Tried on every tick until the label is found, because the bottom bar may not exist yet when this
// object starts. Once buffTxt is set it returns at once.
void BoosterButton::Bind() {
    if (buffTxt) return;
    GroundUIManager* bar = GroundUIManager::Instance();
    eng::Button* button = bar ? bar->speedX2Btn.get() : nullptr;
    if (!button) return;
    auto take = [&](const char* name) -> eng::Text* {
        eng::Transform* t = button->transform()->Find(name);
        eng::Object* o = t ? t->gameObject() : nullptr;
        if (!o) return nullptr;
        // The label is written here from now on, not by its localisation key.
        if (auto* key = o->GetComponent<LocalizedText>()) key->SetEnabled(false);
        return o->GetComponent<eng::Text>();
    };
    buffTxt = take("Name");
    buffShadow = take("NameShadow");
}

void BoosterButton::TimeUpdate(double) {
    Bind();
    const double remaining = AccessData::GetActionTime(Type::Booster) - Now();
    const std::string text = remaining > 0
                                 ? Utility::TimeRelate::RevertSecondToString(static_cast<int64_t>(remaining))
                                 : Localization::Get("Boost");
    // The text is set only when it differs, so the unchanging "Boost" isn't written again on each
    // tick.
    for (eng::Text* t : {buffTxt.get(), buffShadow.get()})
        if (t && t->text() != text) t->SetText(text);
}

void BoosterButton::Start() {
    // The clock may have come up after this label woke.
    OnEnable();
    TimeUpdate(0);
}

void BoosterButton::OnEnable() {
    // Start calls this as well, so the check keeps the tick from being bound twice.
    if (bound_.empty()) bound_.Tick(this, kTick, &BoosterButton::TimeUpdate);
}

void BoosterButton::OnDisable() { bound_.Clear(); }

HARBOUR_FEATURE(BoosterDialog) {
    // The label lives with the main screen's managers, so it starts with every main scene.
    features::AddManager<BoosterButton>("BoosterButton", features::Where::Screen);
    features::RegisterDialog({Type::Booster, features::Layer::Full, 120,
                              [](eng::Object* canvas) -> BaseUI* { return BuildBoosterDialog(canvas); }});
}
