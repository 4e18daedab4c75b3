#pragma once
// The game's door to advertising. At start it moves a legacy ads-removed flag over and starts the
// ads kit with itself as the kit's gate (the player-level rule, the ads-removed flag), storage (the
// stored "remove_ads") and feedback (toasts, the reward sound). Game code asks it for interstitials,
// the banner while a full dialog is open, and rewarded videos, whose reward events it posts only
// when the video was watched to the end. Each frame a periodic check hides a banner that no open
// dialog wants.
#include <functional>
#include <vector>

#include "data/config/CfgGameData.h"
#include "framework/core/ActionEventDispatcher.h"
#include "framework/core/Singleton.h"
#include "services/ads/AdsConfig.h"

// Every rewarded placement: the method a feature calls, the id it posts when the video was watched
// to the end, its parameter list, and the argument it posts (none: an empty array; otherwise the
// one value, boxed as its own type, so the tech placement posts a CfgGameData::E_TechType and its
// listener reads that type). AdsBuyNewPlane has two posters: the bottom bar posts it without
// argument, the ship shop with the ship id; each listener tells them apart by the argument alone.
// AdsFishCountx2 is built though nothing requests it; AdsBuyNewShopPlane is never posted.
#define HARBOUR_ADS_PLACEMENTS(X)                                                     \
    X(ShowLuckySpinRewardVideo, AdsLuckySpinComplete, (), )                           \
    X(ShowSignInDayVideo, AdsSignInDay, (int day), day)                               \
    X(ShowFreeRubyRewardVideo, AdsFreeRubyComplete, (), )                             \
    X(ShowFreeCoinRewardVideo, AdsFreeCoinComplete, (), )                             \
    X(ShowGetPreciousVideo, GetPreciousReward, (int preciousId), preciousId)          \
    X(ShowQuestVideo, AdsQuestComplete, (int index), index)                           \
    X(ShowRefreshQuestVideo, AdsRefreshQuestComplete, (), )                           \
    X(ShowX5BonusVideo, AdsGetX5Bonus, (), )                                          \
    X(ShowOfflineEarningVideo, AdsOfflineEarningReward, (), )                         \
    X(ShowRefreshConsumerVideo, AdsRefreshConsumer, (), )                             \
    X(ShowUnlockWorkshopSlotVideo, AdsUnlockWorkshopSlot, (int index), index)         \
    X(ShowWorkShopSpeedUpVideo, AdsWorkShopSpeedUp, (int index), index)               \
    X(ShowMysticStoreRefreshVideo, AdsShowMysticStoreRefresh, (), )                   \
    X(ShowMysticStorePurchaseVideo, AdsMysticStorePurchas, (int index), index)        \
    X(ShowAddMonsterBulletVideo, AdsAddMonsterBullet, (), )                           \
    X(ShowTechUpgradeVideo, AdsTechUpgrade, (CfgGameData::E_TechType techId), techId) \
    X(ShowX10GiftBoxVideo, AdsX10GiftBox, (), )                                       \
    X(ShowX4GiftBoxVideo, AdsX4GiftBox, (), )                                         \
    X(ShowBonusGiftBoxVideo, AdsBonuxGiftBox, (), )                                   \
    X(ShowBuyPlaneVideo, AdsBuyNewPlane, (), )                                        \
    X(ShowBuyShipInShopVideo, AdsBuyNewPlane, (int planeId), planeId)                 \
    X(ShowAddPlaceSpeedUpVideo, AdsAddPlaceSpeedUp, (int placeId), placeId)           \
    X(ShowDailyTruckRefreshVideo, AdsDailyTruckRefresh, (), )                         \
    X(ShowDailyTruckSpeedUpVideo, AdsDailyTruckSpeedUp, (), )                         \
    X(ShowUnlockDailyTruckSlotVideo, AdsUnlockDailyTruckSlot, (int index), index)     \
    X(ShowSpeedx2Video, AdsShipSpeedUpx2, (), )                                       \
    X(ShowFishx2Video, AdsFishCountx2, (), )                                          \
    X(ShowLostRewardsVideo, AdsLostRewards, (int index), index)

// One row of the table above, as data.
struct AdsPlacement {
    const char* method;
    ActionEnums::ActionID posts;
    const char* parameters;  // "()" or "(int day)", ...
};

class AdsManager : public Singleton<AdsManager>, public IAdsGate, public IAdsStorage, public IAdsFeedback {
  public:
    static constexpr float CheckBannerAdDelay = 3.0f;
    static constexpr int DefaultMinLevelToShowInterstitial = 6;
    static constexpr const char* LegacyRemoveAdsKey = "RemoveAds";

    float CheckBannerAd = 0;

    void Start() override;
    // Moves the plain-store "RemoveAds" = 1 of older builds onto the stored flag and deletes it;
    // false, keeping it, when the flag could not be committed.
    bool MigrateLegacyRemoveAds();
    void Update() override;

    // An interstitial; the kit applies the gate, the ads-removed flag and all pacing.
    void ShowInterstitial();
    // The banner while a full dialog is open.
    void ShowBannerUI();
    void HideBanner();
    // The common rewarded call: `completeMethod` hears true only when the reward was earned. With
    // no video ready the player is told to wait and it hears false at once.
    void ShowRewardedVideo(std::function<void(bool)> completeMethod);
    // The placements: each asks for a rewarded video and, only when it was watched to the end,
    // posts its id with its argument. The quest refresh first rebuilds the quests, so they are
    // rebuilt even when no quest panel is listening.
#define HARBOUR_ADS_DECLARE(method, id, params, arg) void method params;
    HARBOUR_ADS_PLACEMENTS(HARBOUR_ADS_DECLARE)
#undef HARBOUR_ADS_DECLARE
    static const std::vector<AdsPlacement>& Placements();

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

  private:
    void ShowPlacement(ActionEnums::ActionID id, ActionArgs args);
};

// The banner for a component that wants it while it is shown (the component is not used); nothing
// while the ads are removed. Nothing in the game calls them.
struct AdManagerExtension {
    static void ExecuteBanner(const void* caller);
    static void UnexecuteBanner(const void* caller);
};
