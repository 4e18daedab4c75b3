#pragma once
// The rating prompt's kit: its configuration (from the "RateKitConfig" resource when the app ships
// one, else the defaults in code), how often the prompt was shown, and the store page. It also
// offers counters of app runs and play time and a switch to never prompt again, which the game
// itself does not use. Everything it counts lives in the plain store.
//
// The store page is the fixed https prefix followed by the configured app id. An id that is not
// made only of letters, digits, '.' and '_' (an empty one included) is refused with a "[RateKit]"
// warning and nothing opens; addresses open only through eng::Device::OpenURL.
#include <memory>
#include <string>

#include "engine/util/Json.h"

struct RateKitConfig {
    // Star count from which Send opens the store page.
    int minStarsToSend = 4;
    // CanShow requires a minimum number of counted app runs.
    bool useSessionsCount = false;
    int minSessionsCount = 3;
    // CanShow requires a minimum play time, in minutes.
    bool usePlayTime = false;
    float minPlayTimeMinutes = 10;
    // The id whose store page OpenStore opens.
    std::string googlePlayBundleId;

    RateKitConfig();
    HARBOUR_RECORD(RateKitConfig, minStarsToSend, useSessionsCount, minSessionsCount, usePlayTime,
                   minPlayTimeMinutes, googlePlayBundleId)
};

class RateKitConfigAsset {
  public:
    static constexpr const char* DefaultResourceName = "RateKitConfig";
    RateKitConfig config;

    // The asset's file among the app's resources.
    static std::string Path();
    // The cached asset, loaded when the cache is empty; null with the warning while it is missing
    // (or does not read), so each call tries again.
    static std::shared_ptr<RateKitConfigAsset> Load();
    // The asset's configuration, else the defaults.
    static RateKitConfig LoadOrDefault();
    // Fields left out keep their defaults; false with the reason on text that is not a JSON
    // object or a field of the wrong type.
    static bool Parse(const std::string& text, RateKitConfig& out, std::string& error);
    static void ResetStatics();
};

class RateKit {
  public:
    static constexpr const char* KeyShownCount = "rate_kit_shown_count";
    static constexpr const char* KeyNever = "rate_kit_never";
    static constexpr const char* KeySessions = "rate_kit_sessions";
    static constexpr const char* KeyPlayMinutes = "rate_kit_play_minutes";
    // Settings: the store's app-details link and the game's own application id.
    static constexpr const char* StoreLinkPrefix = "https://play.google.com/store/apps/details?id=";
    static constexpr const char* AppId = "com.harbourgames.harbour";

    // The cached configuration, loaded on first use.
    static const RateKitConfig& Config();
    // minStarsToSend clamped to 1..5.
    static int MinStarsToSend();

    // One more showing, written to disk at once.
    static void MarkShown();
    static int GetShownCount();
    // Counts this app run once.
    static void BeginSession();
    static int GetSessions();
    static float GetPlayMinutes();
    // Ignored for 0 or less.
    static void AddPlayMinutes(float minutes);
    static bool CanShow();
    static void NeverShowAgain();

    // The store page of the configured id; false (logged) when the id is refused or nothing opened.
    static bool OpenStore();
    // The store page address of `appId`, or "" with the "[RateKit]" warning when the id is refused.
    static std::string StoreAddress(const std::string& appId);

    // Before the first scene: the configuration cache and the once-per-run flag cleared.
    static void ResetStatics();

  private:
    static inline std::unique_ptr<RateKitConfig> _config;
    static inline bool _sessionBegan = false;
};
