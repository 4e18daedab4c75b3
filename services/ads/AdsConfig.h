#pragma once
// The ads kit's collaborators and configuration: the gate, storage and feedback interfaces that
// the game implements, their defaults, the configuration record with its defaults in code, and the
// shipped configuration asset ("AdsKitConfig" among the app's resources).
//
// The unit ids are the simulated provider's; no real unit id is kept anywhere.
#include <memory>
#include <string>
#include <vector>

class IAdsGate {
  public:
    virtual ~IAdsGate() = default;
    virtual bool CanShowInterstitial() = 0;
    virtual bool CanShowBanner() = 0;
};

class IAdsStorage {
  public:
    virtual ~IAdsStorage() = default;
    virtual bool AdsRemoved() = 0;
    virtual void SetAdsRemoved(bool removed) = 0;
};

class IAdsFeedback {
  public:
    virtual ~IAdsFeedback() = default;
    virtual void Toast(const std::string& message) = 0;
    virtual void PlayRewardedSound() = 0;
    virtual void PlayFailSound() = 0;
};

class AlwaysAllowAdsGate : public IAdsGate {
  public:
    bool CanShowInterstitial() override { return true; }
    bool CanShowBanner() override { return true; }
};

// The flag as a plain-store int under a key: 1 is removed; a write saves the store at once.
class PlainStoreAdsStorage : public IAdsStorage {
  public:
    static constexpr const char* DefaultKey = "sdk_ads_removed";
    explicit PlainStoreAdsStorage(std::string key = DefaultKey) : _key(std::move(key)) {}
    bool AdsRemoved() override;
    void SetAdsRemoved(bool removed) override;

  private:
    std::string _key;
};

class SilentAdsFeedback : public IAdsFeedback {
  public:
    void Toast(const std::string&) override {}
    void PlayRewardedSound() override {}
    void PlayFailSound() override {}
};

struct AdsConfig {
    std::string androidRewardedAdUnitId = "sim-rewarded-android-0001";
    std::string iosRewardedAdUnitId = "sim-rewarded-ios-0001";
    std::string editorRewardedAdUnitId = "sim-rewarded-desktop-0001";
    std::string androidInterstitialAdUnitId = "sim-interstitial-android-0001";
    std::string iosInterstitialAdUnitId = "sim-interstitial-ios-0001";
    std::string editorInterstitialAdUnitId = "sim-interstitial-desktop-0001";
    std::string androidBannerAdUnitId = "sim-banner-android-0001";
    std::string iosBannerAdUnitId = "sim-banner-ios-0001";
    std::string editorBannerAdUnitId = "sim-banner-desktop-0001";
    bool enableAds = true;
    bool showAdsInEditor = false;
    int interstitialCooldownSeconds = 120;
    int interstitialStartDelayMinSeconds = 180;
    int interstitialStartDelayMaxSeconds = 300;
    int interstitialShowChancePercent = 100;
    int minLevelToShowInterstitial = 3;
    int interstitialSkipAfterRewardedSeconds = 60;
    int interstitialDailyCap = 25;
    int interstitialOnFocusMinAwaySeconds = 45;
    int rewardedRetrySeconds = 15;
    int interstitialRetrySeconds = 20;
    int bannerRetrySeconds = 10;
    int bannerFallbackHeightPx = 50;
    bool reserveBannerSpaceBeforeLoad = true;
    std::string bannerPosition = "Bottom";
    bool useAdaptiveBanner = true;
    std::string androidAppOpenAdUnitId;
    std::string iosAppOpenAdUnitId;
    std::string editorAppOpenAdUnitId;
    bool enableAppOpen = false;
    float appOpenCooldownHours = 4;
    float appOpenExpireHours = 4;
    float appOpenStartupDelaySeconds = 2;
    int appOpenRetrySeconds = 30;
    std::string noAdsAvailableMessage = "No ads available, try again later!";
    bool attemptInterstitialOnFocus = true;
    float interstitialOnFocusDelaySeconds = 0.5f;
    bool enableConsentFlow = false;
    std::vector<std::string> consentTestDeviceHashedIds;
    int consentTimeoutSeconds = 6;

    // The device's unit of each format (the Android fields).
    const std::string& GetRewardedAdUnitId() const { return androidRewardedAdUnitId; }
    const std::string& GetInterstitialAdUnitId() const { return androidInterstitialAdUnitId; }
    const std::string& GetBannerAdUnitId() const { return androidBannerAdUnitId; }
    const std::string& GetAppOpenAdUnitId() const { return androidAppOpenAdUnitId; }
};

struct AdsKitConfig {
    AdsConfig ads;
};

// The shipped configuration asset, read once into a cache.
class AdsKitConfigAsset {
  public:
    static constexpr const char* DefaultResourceName = "AdsKitConfig";
    // The asset's file among the app's resources.
    static std::string Path();
    // The cached asset, loaded when the cache is empty; null (with a warning) while it is missing,
    // so each call tries again.
    static std::shared_ptr<AdsKitConfig> Load();
    // The asset's configuration, else the code defaults.
    static std::shared_ptr<AdsKitConfig> LoadOrDefault();
    // Reads a configuration from JSON text: fields left out keep their defaults. False, with the
    // reason, on a text that is not a JSON object or a field of the wrong type.
    static bool Parse(const std::string& text, AdsKitConfig& out, std::string& error);
    static void ResetStatics();
};
