#pragma once
// The game's door to advertising. At start it moves a legacy ads-removed flag over and starts the
// ads kit with itself as the kit's gate (the player-level rule, the ads-removed flag), storage (the
// stored "remove_ads") and feedback (toasts, the reward sound). Game code asks it for interstitials,
// the banner while a full dialog is open, and rewarded videos, whose reward events it posts only
// when the video was watched to the end. Each frame a periodic check hides a banner that no open
// dialog wants.
#include <functional>

#include "framework/core/Singleton.h"
#include "services/ads/AdsConfig.h"

class AdsManager : public Singleton<AdsManager>, public IAdsGate, public IAdsStorage, public IAdsFeedback {
  public:
    static constexpr float CheckBannerAdDelay = 3.0f;
    static constexpr int DefaultMinLevelToShowInterstitial = 6;
    static constexpr const char* LegacyRemoveAdsKey = "RemoveAds";

    float CheckBannerAd = 0;

    void Start() override;
    void Update() override;

    // An interstitial; the kit applies the gate, the ads-removed flag and all pacing.
    void ShowInterstitial();
    // The banner while a full dialog is open.
    void ShowBannerUI();
    void HideBanner();
    // The common rewarded call: `completeMethod` hears true only when the reward was earned. With
    // no video ready the player is told to wait and it hears false at once.
    void ShowRewardedVideo(std::function<void(bool)> completeMethod);
    // Watched to the end they post AdsBuyNewPlane (no argument) or AdsAddPlaceSpeedUp ([berth id]).
    void ShowBuyPlaneVideo();
    void ShowAddPlaceSpeedUpVideo(int placeId);
    // The lucky spin's ad spin and the truck's re-draw, speed-up and slot unlock: they post
    // AdsLuckySpinComplete, AdsDailyTruckRefresh, AdsDailyTruckSpeedUp and AdsUnlockDailyTruckSlot
    // ([slot index]).
    void ShowLuckySpinRewardVideo();
    void ShowDailyTruckRefreshVideo();
    void ShowDailyTruckSpeedUpVideo();
    void ShowUnlockDailyTruckSlotVideo(int index);

    // IAdsGate.
    bool CanShowInterstitial() override;
    bool CanShowBanner() override;
    // IAdsStorage.
    bool AdsRemoved() override;
    void SetAdsRemoved(bool removed) override;
    // IAdsFeedback.
    void Toast(const std::string& message) override;
    void PlayRewardedSound() override;
    void PlayFailSound() override {}
};
