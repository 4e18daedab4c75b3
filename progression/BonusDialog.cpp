/*
 * Shows one floating bonus and pays it through BonusManager, either at once or after a video.
 * InitData fixes shownType when the dialog opens, and the label, the picture and both claims work
 * from that value. ClaimClick pays directly, while AdClaimClick only starts the video and the
 * payment follows when the AdsGetX5Bonus event reaches AdsGetBonus. While the dialog is enabled, a
 * coroutine rewrites the coin amount.
 */
#include "progression/BonusDialog.h"

#include "data/state/PlayerManager.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/util/Random.h"
#include "framework/core/Features.h"
#include "framework/ui/UIOutlets.h"
#include "framework/ui/UIStyle.h"
#include "framework/util/Localization.h"
#include "framework/util/Utility.h"
#include "progression/BonusManager.h"
#include "services/AdsManager.h"

using Kind = BonusEnums::E_BonusType;
using Action = ActionEnums::ActionID;

void BonusDialog::ShowDialog(const DialogArgs& args) {
    BaseUI::ShowDialog(args);
    InitData();
}

// Without a BonusManager the kind becomes None and the picture is cleared, so nothing of an
// earlier showing remains.
void BonusDialog::InitData() {
    BonusManager* bonus = BonusManager::Instance();
    shownType = bonus ? bonus->GetE_BonusType() : Kind::None;
    if (eng::Image* icon = icon_reward.get())
        icon->SetSprite(bonus ? bonus->_bonus_Data.GetBigIcon(shownType) : nullptr);
    RefreshCount();
}

void BonusDialog::RefreshCount() {
    eng::Text* label = label_count.get();
    BonusManager* bonus = BonusManager::Instance();
    if (!label || !bonus) return;
    // Coins are asked of the manager because their amount changes with the game's state; the other
    // kinds show the table's quantity. The false asks for the plain claim, not the one after a
    // video.
    if (shownType == Kind::Coins)
        label->SetText(ToStringWithComma(bonus->AmountOf(shownType, false), true));
    else
        label->SetText(std::to_string(bonus->_bonus_Data.GetQuantity(shownType)));
}

eng::Vec3 BonusDialog::IconPosition() const {
    // The icon may be inactive by now (the pop-up is closing): its place is still its own.
    eng::Image* icon = icon_reward.get();
    // Gives the payout its starting point; without an icon that is the origin.
    return icon ? icon->transform()->position() : eng::Vec3{0, 0, 0};
}

void BonusDialog::ClaimClick() {
    BonusManager* bonus = BonusManager::Instance();
    if (!bonus) return;
    // Pays before any interstitial is considered, so the reward does not depend on an ad being
    // shown.
    bonus->GetRewards(IconPosition(), false, shownType);
    PlayerManager* player = PlayerManager::Instance();
    // The level test is strict: level 4 never gets an interstitial here, level 5 may. Rolls run
    // from 0 to 99 and 50 or more passes, so 50 in 100 do: a roll of 73 shows one, 49 does not.
    // The roll is drawn only above that level, and an unset ShowInterstitial hook skips the ad.
    if (player && player->GetPlayerLevel() > kInterstitialAboveLevel &&
        eng::Random::Range(0, 100) >= kInterstitialFromRoll && UIOutlets::ShowInterstitial)
        UIOutlets::ShowInterstitial();
}

void BonusDialog::AdClaimClick() {
    // Pays nothing itself; without an AdsManager the press has no effect.
    if (AdsManager* ads = AdsManager::Instance()) ads->ShowX5BonusVideo();
}

void BonusDialog::AdsGetBonus(const ActionArgs&) {
    // Uses shownType rather than the manager's current kind, which may have changed while the
    // video ran. The true selects the amount after a video.
    if (BonusManager* bonus = BonusManager::Instance()) bonus->GetRewards(IconPosition(), true, shownType);
}

// Waits before its first refresh, since InitData has already written the label.
eng::Routine BonusDialog::RefreshEachSecond() {
    for (;;) {
        co_await eng::WaitForSeconds(1);
        // Only coins move with time (the booster may end); a count drawn for a kind without its
        // property is not drawn again.
        if (shownType == Kind::Coins) RefreshCount();
    }
}

void BonusDialog::OnEnable() {
    BaseUI::OnEnable();
    bound_.Click(claimBtn, this, &BonusDialog::ClaimClick);
    bound_.Click(adClaimBtn, this, &BonusDialog::AdClaimClick);
    // Heard only while the dialog is enabled, because OnDisable clears the bindings.
    bound_.Listen(this, Action::AdsGetX5Bonus, &BonusDialog::AdsGetBonus);
    StartCoroutine(RefreshEachSecond());
}

void BonusDialog::OnDisable() {
    BaseUI::OnDisable();
    bound_.Clear();
}

// ---- layout --------------------------------------------------------------------------------------

BonusDialog* BuildBonusDialog(eng::Object* layer) {
    using namespace uistyle;
    DialogFrame f = MakeDialogFrame(layer, "BonusDialog", {760, 860}, LocKey("Bonus"));
    auto* dialog = AttachDialog<BonusDialog>(f, GameData::E_Activity::PopBonus);

    eng::Object* shine = Place(f.body, "Shine", {0.5f, 1}, {0, -200}, {380, 380});
    // The glow is 380 wide around a picture of 250, so it shows 65 on each side. Like the picture,
    // it takes no raycasts, so it cannot catch presses.
    AddImage(shine, {1, 0.9f, 0.5f, 0.5f}, "fx_glow", "Sprites/AtlasBgFx")->SetRaycastTarget(false);
    eng::Object* icon = Place(f.body, "Icon", {0.5f, 1}, {0, -200}, {250, 250});
    eng::Image* image = AddImage(icon, kWhite);
    // Fits pictures of any shape into the 250 square without stretching them.
    image->SetPreserveAspect(true);
    image->SetRaycastTarget(false);
    dialog->icon_reward = image;
    dialog->label_count = Label(f.body, "Count", "", {0.5f, 1}, {0, -380}, {640, 100}, 72, kNavy);

    // The two buttons sit 170 left and right of the middle, 340 apart; at 310 wide each, they
    // leave a gap of 30.
    dialog->claimBtn = MakeButton(f.body, "ClaimBtn", {0.5f, 0}, {-170, 110}, {310, 140}, kGreen, "btn_green",
                                  LocKey("Claim"), 54);
    // Built without a caption, since the ad icon and a label moved 40 to the right take its place.
    eng::Button* ad =
        MakeButton(f.body, "AdClaimBtn", {0.5f, 0}, {170, 110}, {310, 140}, kOrange, "btn_orange", "");
    eng::Object* adIcon = Place(ad->gameObject(), "AdIcon", {0, 0.5f}, {62, 0}, {80, 80});
    AddImage(adIcon, kWhite, "icon_ad", kIconAtlas)->SetRaycastTarget(false);
    Label(ad->gameObject(), "Label", "", {0.5f, 0.5f}, {40, 0}, {200, 110}, 60, kWhite,
          eng::TextAnchor::MiddleCenter, true)
        ->SetText("x5");
    dialog->adClaimBtn = ad;
    return dialog;
}

HARBOUR_FEATURE(BonusDialog) {
    features::RegisterDialog({GameData::E_Activity::PopBonus, features::Layer::OverOthers, 50,
                              [](eng::Object* canvas) -> BaseUI* { return BuildBonusDialog(canvas); }});
}
