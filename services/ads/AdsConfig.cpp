/*
 * Reads the ads kit's settings from a JSON resource and provides an ads-removed flag kept in the
 * plain store. Load parses the file over a fresh default configuration and caches the result,
 * while LoadOrDefault hands out a separate copy that its caller can change without touching the
 * cache. Parse reports malformed text or a value of the wrong type as an error string, which Load
 * logs before it returns null.
 */
#include "services/ads/AdsConfig.h"

#include <fstream>
#include <sstream>

#include "engine/core/Log.h"
#include "engine/platform/Paths.h"
#include "engine/store/Prefs.h"
#include "engine/util/Json.h"

// Only a stored 1 means removed; a key that was never written reads as 0.
bool PlainStoreAdsStorage::AdsRemoved() { return eng::Stores::Plain().GetInt(_key, 0) == 1; }

void PlainStoreAdsStorage::SetAdsRemoved(bool removed) {
    eng::Prefs& prefs = eng::Stores::Plain();
    prefs.SetInt(_key, removed ? 1 : 0);
    // Written out at once, so the change does not wait for some later save.
    prefs.Save();
}

namespace {
std::shared_ptr<AdsKitConfig> g_cached;

template <class T>
void Field(const eng::json::Json& j, const char* name, T& out) {
    auto it = j.find(name);
    // A name missing from the file leaves the field as it was, which is how the defaults survive a
    // partial file.
    if (it == j.end()) return;
    // Throws when the JSON type does not fit the field; Parse catches it, so Field must be called
    // inside its try block.
    out = it->template get<T>();
}
}  // namespace

std::string AdsKitConfigAsset::Path() {
    return eng::paths::AssetsDir() + "/resources/" + DefaultResourceName + ".json";
}

bool AdsKitConfigAsset::Parse(const std::string& text, AdsKitConfig& out, std::string& error) {
    // Covers both the parsing and the field conversions. Fields read before a failing one stay
    // changed in `out`, so a caller must discard it on false, as Load does.
    try {
        const eng::json::Json root = eng::json::Json::parse(text);
        // Valid JSON can also be an array or a bare number, which has no named settings to read.
        if (!root.is_object()) {
            error = "not an object";
            return false;
        }
        // The settings may sit under "ads" or directly at the top. When "ads" is present its
        // siblings are ignored: {"enableAds": false, "ads": {}} leaves enableAds at its default.
        const eng::json::Json& j = root.contains("ads") ? root.at("ads") : root;
        AdsConfig& c = out.ads;
        // Names not listed here are ignored without a warning, so a new setting in AdsConfig needs
        // its own line before the file can set it.
        Field(j, "androidRewardedAdUnitId", c.androidRewardedAdUnitId);
        Field(j, "iosRewardedAdUnitId", c.iosRewardedAdUnitId);
        Field(j, "editorRewardedAdUnitId", c.editorRewardedAdUnitId);
        Field(j, "androidInterstitialAdUnitId", c.androidInterstitialAdUnitId);
        Field(j, "iosInterstitialAdUnitId", c.iosInterstitialAdUnitId);
        Field(j, "editorInterstitialAdUnitId", c.editorInterstitialAdUnitId);
        Field(j, "androidBannerAdUnitId", c.androidBannerAdUnitId);
        Field(j, "iosBannerAdUnitId", c.iosBannerAdUnitId);
        Field(j, "editorBannerAdUnitId", c.editorBannerAdUnitId);
        Field(j, "enableAds", c.enableAds);
        Field(j, "showAdsInEditor", c.showAdsInEditor);
        Field(j, "interstitialCooldownSeconds", c.interstitialCooldownSeconds);
        Field(j, "interstitialStartDelayMinSeconds", c.interstitialStartDelayMinSeconds);
        Field(j, "interstitialStartDelayMaxSeconds", c.interstitialStartDelayMaxSeconds);
        Field(j, "interstitialShowChancePercent", c.interstitialShowChancePercent);
        // AdsManager::CanShowInterstitial compares against this field of the kit's configuration:
        // a value of 10 allows interstitials from level 11 on.
        Field(j, "minLevelToShowInterstitial", c.minLevelToShowInterstitial);
        Field(j, "interstitialSkipAfterRewardedSeconds", c.interstitialSkipAfterRewardedSeconds);
        Field(j, "interstitialDailyCap", c.interstitialDailyCap);
        Field(j, "interstitialOnFocusMinAwaySeconds", c.interstitialOnFocusMinAwaySeconds);
        Field(j, "rewardedRetrySeconds", c.rewardedRetrySeconds);
        Field(j, "interstitialRetrySeconds", c.interstitialRetrySeconds);
        Field(j, "bannerRetrySeconds", c.bannerRetrySeconds);
        Field(j, "bannerFallbackHeightPx", c.bannerFallbackHeightPx);
        Field(j, "reserveBannerSpaceBeforeLoad", c.reserveBannerSpaceBeforeLoad);
        Field(j, "bannerPosition", c.bannerPosition);
        Field(j, "useAdaptiveBanner", c.useAdaptiveBanner);
        Field(j, "androidAppOpenAdUnitId", c.androidAppOpenAdUnitId);
        Field(j, "iosAppOpenAdUnitId", c.iosAppOpenAdUnitId);
        Field(j, "editorAppOpenAdUnitId", c.editorAppOpenAdUnitId);
        Field(j, "enableAppOpen", c.enableAppOpen);
        Field(j, "appOpenCooldownHours", c.appOpenCooldownHours);
        Field(j, "appOpenExpireHours", c.appOpenExpireHours);
        Field(j, "appOpenStartupDelaySeconds", c.appOpenStartupDelaySeconds);
        Field(j, "appOpenRetrySeconds", c.appOpenRetrySeconds);
        Field(j, "noAdsAvailableMessage", c.noAdsAvailableMessage);
        Field(j, "attemptInterstitialOnFocus", c.attemptInterstitialOnFocus);
        Field(j, "interstitialOnFocusDelaySeconds", c.interstitialOnFocusDelaySeconds);
        Field(j, "enableConsentFlow", c.enableConsentFlow);
        Field(j, "consentTestDeviceHashedIds", c.consentTestDeviceHashedIds);
        Field(j, "consentTimeoutSeconds", c.consentTimeoutSeconds);
        return true;
    } catch (const std::exception& e) {
        error = e.what();
        return false;
    }
}

std::shared_ptr<AdsKitConfig> AdsKitConfigAsset::Load() {
    // All callers share this one object, so a change made through the pointer is seen by the
    // others.
    if (g_cached) return g_cached;
    std::ifstream in(Path());
    if (!in) {
        eng::log::Warning(
            "[AdsKit] 没找到 Resources/AdsKitConfig.asset —— 如果你是从代码注入配置，忽略这条即可 ✓");
        return nullptr;
    }
    std::stringstream text;
    text << in.rdbuf();
    auto cfg = std::make_shared<AdsKitConfig>();
    std::string error;
    if (!Parse(text.str(), *cfg, error)) {
        eng::log::Warning("[AdsKit] " + Path() + ": " + error);
        return nullptr;
    }
    // Reached only after a successful parse; a missing or unreadable file leaves the cache empty,
    // and the next call tries the file again.
    g_cached = cfg;
    return g_cached;
}

// Never returns null, unlike Load: without a usable file the caller gets a new configuration
// holding the defaults.
std::shared_ptr<AdsKitConfig> AdsKitConfigAsset::LoadOrDefault() {
    if (auto asset = Load()) return std::make_shared<AdsKitConfig>(*asset);
    return std::make_shared<AdsKitConfig>();
}

// Gives up only the cache's own share; a configuration already handed out stays alive with its
// holders.
void AdsKitConfigAsset::ResetStatics() { g_cached.reset(); }
