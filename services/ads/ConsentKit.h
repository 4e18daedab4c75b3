#pragma once
// The privacy-consent step before the advertising service starts. Off by default, in which case
// the continuation runs at once. When on, it refreshes the consent information, shows the form
// when the service requires it, and then lets ads start or gives them up for this run. It never
// blocks the game: an error answer or no answer within the time-out lets ads start (the step
// fails open, and the next start asks again).
//
// The service may answer on a thread of its own while the main thread polls the time-out: Finish
// decides by one compare-and-exchange, and only the winner takes the continuation, which then goes
// through the main-thread queue.
#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "services/ads/AdsConfig.h"

class ConsentKit {
  public:
    using Action = std::function<void()>;
    using Done = std::function<void(std::optional<std::string> error)>;

    static constexpr int DefaultTimeoutSeconds = 6;

    static void Init(std::shared_ptr<const AdsConfig> cfg) { _cfg = std::move(cfg); }
    static bool Enabled() { return _cfg && _cfg->enableConsentFlow; }
    static int TimeoutSeconds() { return _cfg ? _cfg->consentTimeoutSeconds : DefaultTimeoutSeconds; }
    static std::vector<std::string> TestDeviceHashedIds() {
        return _cfg ? _cfg->consentTestDeviceHashedIds : std::vector<std::string>{};
    }

    // Runs the step; `onFinished` runs at most once, on the main thread, when ads may start.
    static void RequestConsent(Action onFinished);
    // The time-out, once a frame (the kit's update).
    static void PollTimeout();
    static bool CanRequestAds();
    static bool NeedPrivacyOptionsEntry();
    static void ShowPrivacyOptions(Done onDone);

    static bool started() { return _started; }
    static bool finished() { return _finished.load(); }
    static bool pending() { return _pending.load(); }

    // At every start of the game: a fresh step (the consent service is asked again).
    static void ResetStatics();

    static inline std::shared_ptr<const AdsConfig> _cfg;

  private:
    static void OnUpdate(std::optional<std::string> error);
    static void Finish(bool allowWhenUnknown);

    static inline bool _started = false;
    static inline std::atomic<bool> _finished{false};
    static inline std::atomic<bool> _pending{false};
    static inline Action _pendingCallback;
    static inline double _requestedAt = 0;  // UTC seconds
};
