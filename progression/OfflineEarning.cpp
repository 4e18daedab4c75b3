/*
 * Offers coins for the time away and pays them at most once per showing. ShowDialog measures the
 * absence and stores the amount in `value`; the claim button pays it directly, while the video
 * button only requests a video, whose completion action raises `value` and goes through the same
 * Pay. The flag paid_ ties these together: a showing lowers it, and a payment or the dialog's
 * disabling raises it.
 */
#include "progression/OfflineEarning.h"

#include <algorithm>
#include <cmath>

#include "data/state/AccessData.h"
#include "data/state/EarningManager.h"
#include "data/state/RewardRoad.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/util/Concat.h"
#include "framework/core/Features.h"
#include "framework/ui/UIStyle.h"
#include "framework/util/Localization.h"
#include "framework/util/Utility.h"
#include "harbour/ground/FxManager.h"
#include "services/AdsManager.h"

using Type = GameData::E_Activity;
using eng::BigNumber;

// Fractions of a second are dropped: from 1000 to 1090.7 gives 90, and an absence of 50000 gives
// the cap of 43200. The negated test also turns a NaN into 0.
double OfflineEarning::AwaySeconds(double leftAt, double now) {
    const double away = std::trunc(now - leftAt);
    // A clock moved back pays nothing rather than a debt.
    if (!(away > 0)) return 0;
    return std::min(away, kMaxAwaySeconds);
}

// The boost is in thousandths: a rate of 200 at 1500 per mille becomes 300, and 60 seconds of it
// make 18000.
BigNumber OfflineEarning::AmountFor(double away) {
    BigNumber amount = EarningManager::CurrentOfflineEarning();
    amount *= BigNumber(EarningManager::BoostPerMille());
    amount /= BigNumber(1000);
    amount *= BigNumber(away);
    return amount;
}

void OfflineEarning::ShowDialog(const DialogArgs& args) {
    BaseUI::ShowDialog(args);
    shownArgs = args;
    ++showCount;
    const double now = Utility::TimeRelate::GetCurrentTimeInSeconds();
    const double leftAt = AccessData::GetActionTime(Type::OfflineEarning);
    value = AmountFor(AwaySeconds(leftAt, now));
    paid_ = false;
    if (eng::Text* t = valueTxt.get()) t->SetText(ToStringWithComma(value, false));
}

// The flag is raised before the coins go out, so a second tap or a completion arriving meanwhile
// cannot pay again.
void OfflineEarning::Pay() {
    if (paid_) return;
    paid_ = true;
    const eng::Vec3 from = Icon ? Icon->position() : eng::Vec3{0, 0, 0};
    // Exactly one branch runs, so the coins do not depend on the effect manager being there.
    if (FxManager* fx = FxManager::Instance())
        fx->FxGetCurrency(CfgGameData::E_Currency::Coin, value, from, FxManager::E_FXType::Fly);
    else
        RewardRoad::CreditCurrency(CfgGameData::E_Currency::Coin, value);
    CloseDialog();
}

void OfflineEarning::ClaimClick() { Pay(); }

// Leaves paid_ alone, so the plain claim still works until the video completes. Whichever comes
// first pays.
void OfflineEarning::ADClaimClick() {
    if (AdsManager* ads = AdsManager::Instance()) ads->ShowOfflineEarningVideo();
}

// An offer of 18000 becomes 90000. The check stands here as well as in Pay so that a late
// completion leaves `value` unmultiplied.
void OfflineEarning::AdReward(const ActionArgs&) {
    if (paid_) return;
    value *= BigNumber(kAdMultiplier);
    Pay();
}

void OfflineEarning::OnEnable() {
    BaseUI::OnEnable();
    bound_.Click(claimBtn, [this] { ClaimClick(); });
    bound_.Click(adClaimBtn, [this] { ADClaimClick(); });
    bound_.Listen(this, ActionEnums::ActionID::AdsOfflineEarningReward, &OfflineEarning::AdReward);
}

void OfflineEarning::OnDisable() {
    BaseUI::OnDisable();
    bound_.Clear();
    // Closed any other way: nothing is paid, and a late completion finds nothing to pay.
    paid_ = true;
}

OfflineEarning* BuildOfflineEarning(eng::Object* layer) {
    using namespace uistyle;
    DialogFrame f = MakeDialogFrame(layer, "OfflineEarning", {900, 1000}, LocKey("Offline Earnings"));
    auto* dialog = AttachDialog<OfflineEarning>(f, Type::OfflineEarning);

    Label(f.body, "While away", LocKey("While you were away, your ships earned:"), {0.5f, 1}, {0, -60},
          {800, 110}, 44, kInk);
    eng::Object* icon = Place(f.body, "Icon", {0.5f, 1}, {0, -250}, {200, 200});
    AddImage(icon, kGold, "icon_coin", kIconAtlas)->SetPreserveAspect(true);
    dialog->Icon = eng::Ref<eng::Transform>(icon->transform());
    dialog->valueTxt = Label(f.body, "Value", "", {0.5f, 1}, {0, -420}, {800, 110}, 80, kNavy);

    dialog->claimBtn = MakeButton(f.body, "ClaimBtn", {0.5f, 0}, {-200, 110}, {360, 150}, kGreen, "btn_green",
                                  LocKey("Claim"), 56);
    // Has no text of its own; the icon and the multiplier are laid over it. The icon takes no
    // raycasts, so a tap on it reaches the button.
    eng::Button* ad =
        MakeButton(f.body, "AdClaimBtn", {0.5f, 0}, {200, 110}, {360, 150}, kOrange, "btn_orange", "");
    AddImage(Place(ad->gameObject(), "AdIcon", {0, 0.5f}, {90, 0}, {90, 90}), kWhite, "icon_ad", kIconAtlas)
        ->SetRaycastTarget(false);
    // Built from the constant AdReward multiplies by, so label and payment stay equal.
    Label(ad->gameObject(), "Times", "", {0, 0.5f}, {230, 0}, {180, 120}, 64, kWhite,
          eng::TextAnchor::MiddleCenter, true)
        ->SetText(eng::Concat("x", std::to_string(OfflineEarning::kAdMultiplier)));
    dialog->adClaimBtn = ad;
    return dialog;
}

HARBOUR_FEATURE(OfflineEarning) {
    features::RegisterDialog({Type::OfflineEarning, features::Layer::OverOthers, 40,
                              [](eng::Object* canvas) -> BaseUI* { return BuildOfflineEarning(canvas); }});
}
