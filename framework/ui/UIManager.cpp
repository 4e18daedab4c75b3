#include "framework/ui/UIManager.h"

#include "data/state/AccessData.h"
#include "data/state/GameSaveAndLoadManager.h"
#include "data/state/Neighbours.h"
#include "data/state/PlayerManager.h"
#include "engine/core/Time.h"
#include "engine/ui/Button.h"
#include "engine/util/Random.h"
#include "framework/ui/DialogStandIns.h"
#include "framework/ui/PopupDialog.h"
#include "framework/ui/ProgressionStandIns.h"
#include "harbour/ui/UserBoxBanner.h"
#include "services/AdsManager.h"
#include "services/PopupRateDialog.h"
#include "services/RateKit.h"

using E_Activity = GameData::E_Activity;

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
    if (!IsPopupType(dType)) {
        CloseAllDialog();
        if (dType == E_Activity::Default) return;
    }
    for (const eng::Ref<BaseUI>& ref : dialogList) {
        BaseUI* dialog = ref.get();
        if (!dialog || dialog->dialogType != dType) continue;
        // The enable step runs (and shows the banner) before the arguments arrive.
        dialog->gameObject()->SetActive(true);
        dialog->ShowDialog(args);
        return;
    }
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
    for (const eng::Ref<BaseUI>& ref : dialogList)
        if (BaseUI* dialog = ref.get(); dialog && dialog->gameObject()->activeInHierarchy()) return true;
    return false;
}

void UIManager::SetActiveDialog(BaseUI* baseUI) {
    if (!baseUI || IsPopupType(baseUI->dialogType) || AccessData::IsAdsRemoved()) return;
    if (AdsManager* ads = AdsManager::Instance()) ads->ShowBannerUI();
}

void UIManager::UnSetActiveDialog(BaseUI* baseUI) {
    if (!baseUI || IsPopupType(baseUI->dialogType) || AccessData::IsAdsRemoved()) return;
    if (AdsManager* ads = AdsManager::Instance()) ads->HideBanner();
}

// ---- openers ------------------------------------------------------------------------------------

void UIManager::ShowLevelBonus(int newLevel) { StartCoroutine(LevelBonusWaiter(newLevel)); }

eng::Routine UIManager::LevelBonusWaiter(int newLevel) {
    while (IsDialogShowed()) co_await eng::WaitForSeconds(kLevelBonusWait);
    ShowDialogByType(E_Activity::LevelUpBonus, DialogArgs{newLevel});
}

void UIManager::OpenDirect(BaseUI* dialog, const DialogArgs& args) {
    if (!dialog) return;
    dialog->gameObject()->SetActive(true);
    dialog->ShowDialog(args);
}

void UIManager::ShowConfirmPopupDialog(E_Activity dType, const std::string& message,
                                       std::function<void()> okAction) {
    PopupDialog* popup = popupDialog.get();
    if (!popup) return;
    popup->transform()->SetAsLastSibling();
    OpenDirect(popup, DialogArgs{dType, message, std::move(okAction)});
}

void UIManager::ShowTalkDialog(TalkGameData::E_TalkGroup groupType) {
    TalkManager* talks = TalkManager::Instance();
    if (!talks) return;
    std::shared_ptr<C_TalkGroup> group = talks->GetCfgTalkGroupByType(groupType);
    if (!group) return;
    if (auto record = talks->GetUserTalkDataByGroupId(group->id()); record && record->talkState == -1) return;
    OpenDirect(talkDialog.get(), DialogArgs{groupType});
}

void UIManager::CloseTalkDialog() {
    if (TalkDialog* talk = talkDialog.get()) talk->CloseDialog();
}

void UIManager::ShowFreeBoxDialog(const ParkingBoxPtr& upBox, GameData::E_GoodsType boxType) {
    OpenDirect(placeFreeBoxDialog.get(), DialogArgs{upBox, boxType});
}

void UIManager::ShowPopRewardsDialog(int idx) {
    PopRewardDialog* rewards = popRewardsDialog.get();
    if (!rewards || rewards->gameObject()->activeSelf()) return;
    OpenDirect(rewards, DialogArgs{idx});
}

void UIManager::ShowPopLostRewardsDialog() { OpenDirect(popLostRewardsDialog.get(), DialogArgs()); }

void UIManager::ShowUserBoxBannerDialog() {
    OpenDirect(userBoxBanner.get(), DialogArgs());
    PlayerManager* player = PlayerManager::Instance();
    const int level = player ? player->GetPlayerLevel() : 0;
    // A 40 % chance of an interstitial from level 5 on.
    if (level > 4 && eng::Random::Range(0, 100) >= 60) {
        if (AdsManager* ads = AdsManager::Instance()) ads->ShowInterstitial();
    }
}

bool UIManager::ShowPopupRateDialog() {
    if (PopupRateDialog::GetShowRateLater()) return false;
    PopupRateDialog* rate = popupRateDialog.get();
    if (!rate) return false;
    OpenDirect(rate, DialogArgs());
    RateKit::MarkShown();
    return true;
}

void UIManager::ShowPopupSpeedUpDialog(int placeId) {
    OpenDirect(popupSpeedUpDialog.get(), DialogArgs{placeId});
}

// ---- the main screen ----------------------------------------------------------------------------

void UIManager::InitData() {
    for (const eng::Ref<BaseUI>& ref : dialogList) {
        BaseUI* dialog = ref.get();
        if (!dialog) continue;
        eng::Transform* t = dialog->transform();
        t->SetPosition({0, 0, t->position().z});
        dialog->gameObject()->SetActive(false);
    }
    if (AccessData::GetGuideStep(TalkGameData::E_TalkGroup::GuideDown) != 1) {
        if (GuideManager* guide = GuideManager::Instance()) guide->UpdateAfter(0.5f);
    }
    if (PlayerLevel* level = playerLevel.get()) level->InitData();
    CheckPopLostRewardBtn();
    CheckUserBoxBtn();
}

void UIManager::CheckPopLostRewardBtn() {
    eng::Button* button = popLostRewardBtn.get();
    if (!button) return;
    GameSaveAndLoadManager* saves = GameSaveAndLoadManager::Instance();
    const bool any = saves && !saves->saveLostRewardData.lostRewardStuffList.empty();
    button->gameObject()->SetActive(any);
}

void UIManager::CheckUserBoxBtn() {
    eng::Button* button = userBoxBannerBtn.get();
    if (!button) return;
    bool any = false;
    if (GameSaveAndLoadManager* saves = GameSaveAndLoadManager::Instance()) {
        for (int goods : {300, 301}) {
            GiftBoxPtr box = saves->GetBoxByGoodsId(goods);
            if (box && box->count > 0) any = true;
        }
    }
    button->gameObject()->SetActive(any);
}

void UIManager::OnEnable() {
    const std::pair<eng::Ref<eng::Button>*, void (UIManager::*)()> table[] = {
        {&careerBtn, &UIManager::ShowCareerDialog},
        {&rubyBtn, &UIManager::ShowRubyShop},
        {&coinBtn, &UIManager::ShowRubyShop},
        {&rouletteBtn, &UIManager::ShowRouletteDialog},
        {&timePotionsBtn, &UIManager::ShowTimePotionsDialog},
        {&exchangeBtn, &UIManager::ShowSimpleExchangeDialog},
        {&pointRewardsBtn, &UIManager::ShowPointsRewardsDialog},
        {&craftBtn, &UIManager::ShowCraftDialog},
        {&techBtn, &UIManager::ShowTechDialog},
        {&questBtn, &UIManager::ShowQuestDialog},
        {&signInBtn, &UIManager::ShowSignInDialog},
        {&dailyTruckBtn, &UIManager::ShowDailyTruckDialog},
        {&settingBtn, &UIManager::ShowSettingDialog},
        {&preciousNormalBtn, &UIManager::ShowPreciousNormalDialog},
        {&preciousAdvanceBtn, &UIManager::ShowPreciousAdvanceDialog},
        {&treasureBtn, &UIManager::ShowTreasureDialog},
        {&workShopBtn, &UIManager::ShowWorkShopDialog},
        {&mysticStoreBtn, &UIManager::ShowMysticStoreDialog},
        {&popLostRewardBtn, &UIManager::ShowPopLostRewardsDialog},
        {&userBoxBannerBtn, &UIManager::ShowUserBoxBannerDialog},
    };
    for (const auto& [ref, action] : table) {
        eng::Button* button = ref->get();
        if (!button) continue;
        const int id = button->onClick.AddListener([this, action] { (this->*action)(); });
        bindings_.push_back({*ref, id});
    }
}

void UIManager::OnDisable() {
    for (const Binding& b : bindings_)
        if (eng::Button* button = b.button.get()) button->onClick.RemoveListener(b.listener);
    bindings_.clear();
}

void UIManager::Update() {
    checkLostRewardVlaue += eng::Time::deltaTime();
    if (checkLostRewardVlaue > kInboxCheckSeconds) {
        CheckPopLostRewardBtn();
        checkLostRewardVlaue = 0;
    }
}
