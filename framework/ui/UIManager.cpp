#include "framework/ui/UIManager.h"

#include <algorithm>

#include "data/state/AccessData.h"
#include "data/state/GameSaveAndLoadManager.h"
#include "data/state/PlayerManager.h"
#include "engine/core/Time.h"
#include "engine/ui/Button.h"
#include "engine/util/Random.h"
#include "framework/core/Features.h"
#include "framework/ui/PlaceholderDialog.h"
#include "framework/ui/PopupDialog.h"
#include "framework/ui/UIOutlets.h"

using E_Activity = GameData::E_Activity;

// The answer decides two things: whether ShowDialogByType leaves the other dialogs open, and
// whether opening or closing a dialog leaves the ad banner alone.
bool UIManager::IsPopupType(E_Activity type) {
    switch (type) {
        case E_Activity::PopBonus:
        case E_Activity::OfflineEarning:
        case E_Activity::PopConfirm:
        case E_Activity::PopTalk:
        case E_Activity::PopRewards:
            return true;
        default:
            return false;
    }
}

// ---- showing and closing -----------------------------------------------------------------------

void UIManager::ShowDialogByType(E_Activity dType, const DialogArgs& args) {
    // Any other type closes everything first, open pop-ups included. Default stops there, so it
    // serves as a plain "close all".
    if (!IsPopupType(dType)) {
        CloseAllDialog();
        if (dType == E_Activity::Default) return;
    }
    BaseUI* dialog = DialogOf(dType);
    if (!dialog) return;
    // The enable step runs (and shows the banner) before the arguments arrive.
    dialog->gameObject()->SetActive(true);
    dialog->ShowDialog(args);
}

BaseUI* UIManager::DialogOf(E_Activity dType) {
    for (const eng::Ref<BaseUI>& ref : dialogList)
        if (BaseUI* dialog = ref.get(); dialog && dialog->dialogType == dType) return dialog;
    eng::Object* canvas = dialogCanvas.get();
    if (!canvas || dType == E_Activity::Default) return nullptr;
    // Built at the first request for a type that no listed dialog has; the list keeps it, so later
    // requests find the same object.
    BaseUI* placeholder = BuildStandInDialog<StandInDialog<BaseUI>>(canvas, dType);
    // Below the dialogs that open over others and the confirm pop-up.
    int below = 1 << 30;
    for (const eng::Ref<BaseUI>& ref : dialogList) {
        BaseUI* d = ref.get();
        // Sibling indexes can be compared only under one parent, so dialogs placed elsewhere are
        // passed over.
        if (!d || d->transform()->parent() != canvas->transform()) continue;
        const features::DialogEntry* entry = features::DialogOf(d->dialogType);
        const bool over = (entry && entry->layer == features::Layer::OverOthers) || d == popupDialog.get();
        if (over) below = std::min(below, d->transform()->GetSiblingIndex());
    }
    placeholder->transform()->SetSiblingIndex(below);
    eng::Transform* t = placeholder->transform();
    t->SetPosition({0, 0, t->position().z});
    dialogList.emplace_back(placeholder);
    return placeholder;
}

eng::Button* UIManager::FeatureButton(E_Activity dType) const {
    // Uses find because operator[] would add an empty entry for an unknown type, and cannot be
    // called in a const method.
    auto it = featureButtons.find(dType);
    return it == featureButtons.end() ? nullptr : it->second.get();
}

void UIManager::CloseDialogByType(E_Activity dType) {
    for (const eng::Ref<BaseUI>& ref : dialogList) {
        if (BaseUI* dialog = ref.get(); dialog && dialog->dialogType == dType) {
            dialog->gameObject()->SetActive(false);
            return;
        }
    }
}

void UIManager::CloseAllDialog() {
    for (const eng::Ref<BaseUI>& ref : dialogList)
        if (BaseUI* dialog = ref.get()) dialog->gameObject()->SetActive(false);
}

bool UIManager::IsDialogShowed() const {
    // Tests the whole hierarchy, so a dialog under an inactive parent does not count as shown.
    for (const eng::Ref<BaseUI>& ref : dialogList)
        if (BaseUI* dialog = ref.get(); dialog && dialog->gameObject()->activeInHierarchy()) return true;
    return false;
}

void UIManager::SetActiveDialog(BaseUI* baseUI) {
    if (!baseUI || IsPopupType(baseUI->dialogType) || AccessData::IsAdsRemoved()) return;
    // The outlet may be unset, in which case the banner step is skipped.
    if (UIOutlets::ShowBanner) UIOutlets::ShowBanner();
}

void UIManager::UnSetActiveDialog(BaseUI* baseUI) {
    if (!baseUI || IsPopupType(baseUI->dialogType) || AccessData::IsAdsRemoved()) return;
    if (UIOutlets::HideBanner) UIOutlets::HideBanner();
}

// ---- openers ------------------------------------------------------------------------------------

void UIManager::ShowLevelBonus(int newLevel) { StartCoroutine(LevelBonusWaiter(newLevel)); }

// Polls until no dialog is open, since LevelUpBonus is not a pop-up type and showing it would
// close whatever the player has open. The test comes before the wait, so with nothing open the
// bonus appears without delay.
eng::Routine UIManager::LevelBonusWaiter(int newLevel) {
    while (IsDialogShowed()) co_await eng::WaitForSeconds(kLevelBonusWait);
    ShowDialogByType(E_Activity::LevelUpBonus, DialogArgs{newLevel});
}

// Closes nothing, even for types that ShowDialogByType would show alone. Accepts null, so callers
// can pass the result of DialogOf straight in. The object is activated before the arguments
// arrive, as there.
void UIManager::OpenDirect(BaseUI* dialog, const DialogArgs& args) {
    if (!dialog) return;
    dialog->gameObject()->SetActive(true);
    dialog->ShowDialog(args);
}

void UIManager::ShowConfirmPopupDialog(E_Activity dType, const std::string& message,
                                       std::function<void()> okAction) {
    PopupDialog* popup = popupDialog.get();
    if (!popup) return;
    // The last sibling is drawn over the others, so the message covers any dialog already open.
    popup->transform()->SetAsLastSibling();
    OpenDirect(popup, DialogArgs{dType, message, std::move(okAction)});
}

void UIManager::ShowNoticePopupDialog(E_Activity dType, const std::string& message) {
    PopupDialog* popup = popupDialog.get();
    if (!popup) return;
    popup->transform()->SetAsLastSibling();
    // Reuses the confirm pop-up with an empty action and a fourth argument, true, that the confirm
    // call does not pass.
    OpenDirect(popup, DialogArgs{dType, message, PopupDialog::Action(), true});
}

void UIManager::ShowTalkDialog(TalkGameData::E_TalkGroup groupType) {
    if (!UIOutlets::HasTalk || !UIOutlets::HasTalk(groupType)) return;
    OpenDirect(DialogOf(E_Activity::PopTalk), DialogArgs{groupType});
}

void UIManager::CloseTalkDialog() {
    if (BaseUI* talk = DialogOf(E_Activity::PopTalk)) talk->CloseDialog();
}

void UIManager::ShowFreeBoxDialog(const ParkingBoxPtr& upBox, GameData::E_GoodsType boxType) {
    OpenDirect(DialogOf(E_Activity::FreeBox), DialogArgs{upBox, boxType});
}

void UIManager::ShowPopRewardsDialog(int idx) {
    BaseUI* rewards = DialogOf(E_Activity::PopRewards);
    // A rewards dialog that is already open keeps its content; the new index is dropped.
    if (!rewards || rewards->gameObject()->activeSelf()) return;
    OpenDirect(rewards, DialogArgs{idx});
}

void UIManager::ShowPopLostRewardsDialog() { OpenDirect(DialogOf(E_Activity::LostReward), DialogArgs()); }

void UIManager::ShowUserBoxBannerDialog() {
    OpenDirect(DialogOf(E_Activity::UserBoxBanner), DialogArgs());
    PlayerManager* player = PlayerManager::Instance();
    // Without a player the level counts as 0, which rules the interstitial out.
    const int level = player ? player->GetPlayerLevel() : 0;
    // A 40 % chance of an interstitial from level 5 on.
    if (level > 4 && eng::Random::Range(0, 100) >= 60) {
        if (UIOutlets::ShowInterstitial) UIOutlets::ShowInterstitial();
    }
}

bool UIManager::ShowPopupRateDialog() {
    // An unset outlet counts as a refusal. The result tells the caller whether the dialog was
    // opened, and RateShown runs only in that case.
    if (!UIOutlets::RateMayShow || !UIOutlets::RateMayShow()) return false;
    BaseUI* rate = DialogOf(E_Activity::PopupRate);
    if (!rate) return false;
    OpenDirect(rate, DialogArgs());
    if (UIOutlets::RateShown) UIOutlets::RateShown();
    return true;
}

void UIManager::ShowPopupSpeedUpDialog(int placeId) {
    OpenDirect(DialogOf(E_Activity::PopupSpeedUp), DialogArgs{placeId});
}

// ---- the main screen ----------------------------------------------------------------------------

void UIManager::InitData() {
    for (const eng::Ref<BaseUI>& ref : dialogList) {
        BaseUI* dialog = ref.get();
        if (!dialog) continue;
        eng::Transform* t = dialog->transform();
        // Brings the dialog to the centre in x and y but keeps its own depth.
        t->SetPosition({0, 0, t->position().z});
        dialog->gameObject()->SetActive(false);
    }
    // Runs after the loop, so a dialog opened from here on is not hidden by it.
    if (UIOutlets::ResumeGuide) UIOutlets::ResumeGuide();
    if (UIOutlets::InitLevelBar) UIOutlets::InitLevelBar();
    CheckPopLostRewardBtn();
    CheckUserBoxBtn();
}

void UIManager::CheckPopLostRewardBtn() {
    eng::Button* button = FeatureButton(E_Activity::LostReward);
    if (!button) return;
    GameSaveAndLoadManager* saves = GameSaveAndLoadManager::Instance();
    // Without a save manager the button is hidden, the same as for an empty list.
    const bool any = saves && !saves->saveLostRewardData.lostRewardStuffList.empty();
    button->gameObject()->SetActive(any);
}

void UIManager::CheckUserBoxBtn() {
    eng::Button* button = FeatureButton(E_Activity::UserBoxBanner);
    if (!button) return;
    bool any = false;
    if (GameSaveAndLoadManager* saves = GameSaveAndLoadManager::Instance()) {
        for (int goods : {300, 301}) {
            GiftBoxPtr box = saves->GetBoxByGoodsId(goods);
            // One box with something in it is enough: counts of 0 and 2 show the button, while
            // missing or empty boxes leave it hidden.
            if (box && box->count > 0) any = true;
        }
    }
    button->gameObject()->SetActive(any);
}

void UIManager::OnEnable() {
    // Pairs each fixed button with the member it runs; the ruby and coin buttons both open the
    // ruby shop.
    const std::pair<eng::Ref<eng::Button>*, void (UIManager::*)()> table[] = {
        {&careerBtn, &UIManager::ShowCareerDialog},
        {&rubyBtn, &UIManager::ShowRubyShop},
        {&coinBtn, &UIManager::ShowRubyShop},
        {&settingBtn, &UIManager::ShowSettingDialog},
    };
    for (const auto& [ref, action] : table) bindings_.Click(*ref, this, action);
    // A registered button runs its own action, or opens the dialog of its type.
    for (const auto& [type, ref] : featureButtons) {
        eng::Button* button = ref.get();
        if (!button) continue;
        // Stays empty when no column lists an action for this type, and the click then opens the
        // dialog. With several such entries the last one found wins, as the search does not stop
        // at a match.
        std::function<void(UIManager&)> click;
        for (features::Column c : {features::Column::Left, features::Column::Right, features::Column::TopBar})
            for (const features::ButtonEntry* e : features::Buttons(c))
                if (e->type == type && e->onClick) click = e->onClick;
        // A copy for the lambda to hold, as `type` refers into the map.
        const E_Activity t = type;
        bindings_.Click(ref, [this, t, click] {
            if (click)
                click(*this);
            else
                ShowDialogByType(t);
        });
    }
}

// Needed before the next OnEnable: Click does not look for duplicates, so a button would otherwise
// run its action twice after the screen is hidden and shown again.
void UIManager::OnDisable() { bindings_.Clear(); }

void UIManager::Update() {
    checkLostRewardVlaue += eng::Time::deltaTime();
    // Only the lost-reward button is rechecked on this timer; the box button changes when
    // CheckUserBoxBtn is called.
    if (checkLostRewardVlaue > kInboxCheckSeconds) {
        CheckPopLostRewardBtn();
        checkLostRewardVlaue = 0;
    }
}
