#include "services/AdsManager.h"

#include "data/state/AccessData.h"
#include "data/state/PlayerManager.h"
#include "engine/core/Time.h"
#include "engine/store/Prefs.h"
#include "framework/core/ActionEventDispatcher.h"
#include "framework/core/Features.h"
#include "framework/ui/SoundController.h"
#include "framework/ui/ToastManager.h"
#include "framework/ui/UIManager.h"
#include "framework/ui/UIOutlets.h"
#include "services/ads/AdsKit.h"

void AdsManager::Start() {
    // A build before the encrypted flag kept it as a plain int; it is moved over once and dropped.
    eng::Prefs& plain = eng::Stores::Plain();
    if (plain.GetInt(LegacyRemoveAdsKey, 0) == 1 && !AccessData::IsAdsRemoved())
        AccessData::SetRemoveAds(true);
    plain.DeleteKey(LegacyRemoveAdsKey);
    AdsKit::Initialize(nullptr, this, this, this);
}

void AdsManager::Update() {
    CheckBannerAd -= eng::Time::deltaTime();
    if (CheckBannerAd > 0) return;
    UIManager* ui = UIManager::Instance();
    if (!ui || !ui->IsDialogShowed()) HideBanner();
    CheckBannerAd = CheckBannerAdDelay;
}

void AdsManager::ShowInterstitial() {
    if (AdsKit* kit = AdsKit::Instance()) kit->ShowInterstitial();
}

void AdsManager::ShowBannerUI() {
    if (AdsKit* kit = AdsKit::Instance()) kit->ShowBanner();
}

void AdsManager::HideBanner() {
    if (AdsKit* kit = AdsKit::Instance()) kit->HideBanner();
}

void AdsManager::ShowRewardedVideo(std::function<void(bool)> completeMethod) {
    AdsKit* kit = AdsKit::Instance();
    if (kit && kit->IsRewardedReady()) {
        kit->ShowRewarded([completeMethod](bool completed) {
            if (completeMethod) completeMethod(completed);
        });
        return;
    }
    if (ToastManager* toasts = ToastManager::Instance())
        toasts->CreateToastInfoPanel("Waiting for the ad to load...", true, ToastPanel::E_rewardType::none);
    if (completeMethod) completeMethod(false);
}

void AdsManager::ShowBuyPlaneVideo() {
    ShowRewardedVideo([](bool completed) {
        if (completed)
            ActionManagerExtension::PostActionEvent(nullptr, ActionEnums::ActionID::AdsBuyNewPlane,
                                                    ActionArgs{});
    });
}

void AdsManager::ShowAddPlaceSpeedUpVideo(int placeId) {
    ShowRewardedVideo([placeId](bool completed) {
        if (completed)
            ActionManagerExtension::PostActionEvent(nullptr, ActionEnums::ActionID::AdsAddPlaceSpeedUp,
                                                    ActionArgs{placeId});
    });
}

bool AdsManager::CanShowInterstitial() {
    if (AccessData::IsAdsRemoved()) return false;
    int threshold = DefaultMinLevelToShowInterstitial;
    if (AdsKit::Exists())
        if (const AdsKitConfig* cfg = AdsKit::Instance()->Config())
            threshold = cfg->ads.minLevelToShowInterstitial;
    PlayerManager* player = PlayerManager::Instance();
    return (player ? player->GetPlayerLevel() : 0) > threshold;
}

bool AdsManager::CanShowBanner() { return !AccessData::IsAdsRemoved(); }

bool AdsManager::AdsRemoved() { return AccessData::IsAdsRemoved(); }

void AdsManager::SetAdsRemoved(bool removed) { AccessData::SetRemoveAds(removed); }

void AdsManager::Toast(const std::string& message) {
    if (message.empty()) return;
    if (ToastManager* toasts = ToastManager::Instance())
        toasts->CreateToastInfoPanel(message, true, ToastPanel::E_rewardType::none);
}

void AdsManager::PlayRewardedSound() {
    if (SoundController* sound = SoundController::Instance())
        sound->Play(SoundController::E_Sound::PopReward, 1);
}

void AdsManager::ShowLuckySpinRewardVideo() {
    ShowRewardedVideo([](bool completed) {
        if (completed)
            ActionManagerExtension::PostActionEvent(nullptr, ActionEnums::ActionID::AdsLuckySpinComplete,
                                                    ActionArgs{});
    });
}

void AdsManager::ShowDailyTruckRefreshVideo() {
    ShowRewardedVideo([](bool completed) {
        if (completed)
            ActionManagerExtension::PostActionEvent(nullptr, ActionEnums::ActionID::AdsDailyTruckRefresh,
                                                    ActionArgs{});
    });
}

void AdsManager::ShowDailyTruckSpeedUpVideo() {
    ShowRewardedVideo([](bool completed) {
        if (completed)
            ActionManagerExtension::PostActionEvent(nullptr, ActionEnums::ActionID::AdsDailyTruckSpeedUp,
                                                    ActionArgs{});
    });
}

void AdsManager::ShowUnlockDailyTruckSlotVideo(int index) {
    ShowRewardedVideo([index](bool completed) {
        if (completed)
            ActionManagerExtension::PostActionEvent(nullptr, ActionEnums::ActionID::AdsUnlockDailyTruckSlot,
                                                    ActionArgs{index});
    });
}

HARBOUR_FEATURE(AdsManager) {
    // The kit lives for the whole run; the manager comes with each main scene and starts it.
    features::AddManager<AdsKit>("[AdsKit]", features::Where::Persistent);
    features::AddManager<AdsManager>("AdsManager", features::Where::Screen);
    features::AddBootReset("AdsKit", [] { AdsKit::ResetStatics(); });
    UIOutlets::ShowBanner = [] {
        if (AdsManager* ads = AdsManager::Instance()) ads->ShowBannerUI();
    };
    UIOutlets::HideBanner = [] {
        if (AdsManager* ads = AdsManager::Instance()) ads->HideBanner();
    };
    UIOutlets::ShowInterstitial = [] {
        if (AdsManager* ads = AdsManager::Instance()) ads->ShowInterstitial();
    };
}
