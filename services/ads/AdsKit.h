#pragma once
// The ads kit: one long-lived object between the game and the advertising service. It keeps one
// rewarded video, one interstitial, one banner view and one app-open ad, loads them, retries
// failed loads once per format, paces interstitials (daily cap, quiet times, chance, cooldown) and
// app-open ads, and reports rewarded results exactly once per request.
//
// Everything runs on the main thread. The service's start completion and the consent answers go
// through the main-thread queue, which the kit drains each frame; the service is told to raise its
// ad events through the same queue. The game plugs in through a gate, a storage for the
// ads-removed flag and feedback; components are held weakly, so a destroyed collaborator is never
// called: a missing gate refuses interstitials and banners, a missing storage reads as ads
// removed, missing feedback does nothing.
//
// Clocks: UTC seconds for the interstitial and app-open pacing and the app-open load time, local
// time for the daily count's date and the background stamp, real seconds since start for the
// quiet time after a rewarded video. Its own timed calls run on unscaled frame time, one per
// operation.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/platform/Ads.h"
#include "services/ads/AdsConfig.h"

class KitLifecycle {
  public:
    // Set once the app has begun to quit.
    static inline bool Quitting = false;
    static void ResetStatics() { Quitting = false; }
};

// The kit object's base: one instance, found or created on first use and kept across scenes.
template <class T>
class AdsKitSingleton : public eng::Component {
  public:
    // The kit; created (an object named "[T]", kept across scene loads) when there is none.
    // Empty while the app quits.
    static T* Instance() {
        if (KitLifecycle::Quitting) return nullptr;
        if (!_instance) {
            if (T* found = eng::Object::FindObjectOfType<T>()) {
                _instance = found;
            } else {
                eng::Object* o = eng::Object::Create(std::string("[") + T::kTypeName + "]");
                eng::DontDestroyOnLoad(o);
                _instance = o->template AddComponent<T>();
            }
        }
        return _instance.get();
    }
    // Never creates one.
    static bool Exists() { return !KitLifecycle::Quitting && _instance.get() != nullptr; }

    void Start() override {
        if (!_instance) {
            _instance = static_cast<T*>(this);
            eng::DontDestroyOnLoad(gameObject());
        } else if (_instance.get() != static_cast<T*>(this)) {
            eng::Destroy(gameObject());
            return;
        }
        OnKitStart();
    }
    void OnDestroy() override {
        if (_instance.get() == static_cast<T*>(this)) _instance.reset();
        OnKitDestroy();
    }
    void OnApplicationQuit() override {
        KitLifecycle::Quitting = true;
        OnKitQuit();
    }

  protected:
    virtual void OnKitStart() {}
    virtual void OnKitDestroy() {}
    virtual void OnKitQuit() {}
    static inline eng::Ref<T> _instance;
};

class AdsKit : public AdsKitSingleton<AdsKit> {
  public:
    static constexpr const char* kTypeName = "AdsKit";
    static constexpr const char* InterstitialDayKey = "sdk_ads_interstitial_day";
    static constexpr const char* InterstitialCountKey = "sdk_ads_interstitial_count";
    static constexpr float LateRewardWaitSeconds = 1.5f;

    AdsKit();
    ~AdsKit() override;

    // Starts the kit once; later calls are ignored (logged). Any argument may be empty: the asset's
    // configuration (else the code defaults), AlwaysAllowAdsGate, PlainStoreAdsStorage over
    // "sdk_ads_removed" and SilentAdsFeedback stand in.
    static void Initialize(std::shared_ptr<AdsKitConfig> config, IAdsGate* gate, IAdsStorage* storage,
                           IAdsFeedback* feedback);
    // Every static of the kit, the consent step and the main-thread queue, at each start of the game.
    static void ResetStatics();

    bool IsInitialized() const { return _isInitialized; }
    bool IsSdkReady() const { return _isSdkReady; }
    int BannerHeightPx() const { return _bannerHeightPx; }
    const AdsKitConfig* Config() const { return _config.get(); }
    bool IsAdsRemoved();

    // ---- rewarded videos and interstitials ----
    bool IsRewardedReady() const;
    // `onComplete` is called exactly once: true only when the reward was earned.
    void ShowRewarded(std::function<void(bool)> onComplete);
    void ShowInterstitial();
    // Token subscriptions; the events are raised over a copy of the subscribers.
    int SubscribeRewardedReadyChanged(std::function<void(bool)> fn);
    void UnsubscribeRewardedReadyChanged(int token);
    int SubscribeRewardedFinished(std::function<void(bool)> fn);
    void UnsubscribeRewardedFinished(int token);

    // ---- banner and app-open ----
    void ShowBanner();
    void HideBanner();
    void DestroyBanner();
    void ShowAppOpen();
    void PublishDefaultBannerHeight();
    void PublishLoadedBannerHeight();

    // The banner rules, for layout and tests.
    static int AdaptiveWidthDp(int widthPx, float dpi);
    static eng::ads::BannerPosition ParseBannerPosition(const std::string& text);
    int BannerHeightNow();
    eng::ads::AdSize BannerSize();

    // The service objects the kit holds (for the leak check).
    int HeldAdCount() const;
    double NextInterstitialTime() const { return _nextInterstitialTime; }
    double NextAppOpenTime() const { return _nextAppOpenTime; }
    bool AppOpenShowing() const { return _appOpenShowing; }
    bool BannerWanted() const { return _bannerWanted; }
    bool HasTimer(const std::string& op) const;

    void Update() override;
    void OnApplicationPause(bool paused) override;
    void OnApplicationFocus(bool focused) override;

  protected:
    void OnKitDestroy() override;

  private:
    // A collaborator: a component is held weakly, anything else (the defaults) as given.
    template <class I>
    struct Collaborator {
        bool set = false;
        I* ptr = nullptr;
        std::shared_ptr<eng::Lifeline> life;
        std::unique_ptr<I> owned;
        void Take(I* given, std::unique_ptr<I> fallback) {
            set = true;
            if (given) {
                ptr = given;
                if (auto* t = dynamic_cast<eng::Tracked*>(given)) life = t->lifeline();
            } else {
                owned = std::move(fallback);
                ptr = owned.get();
            }
        }
        I* get() const { return (!ptr || (life && !life->alive)) ? nullptr : ptr; }
    };
    enum class Op {
        ReloadRewarded,
        ReloadInterstitial,
        ReloadAppOpen,
        ShowBanner,
        ShowInterstitial,
        ShowAppOpen
    };
    using AdPtr = std::shared_ptr<eng::ads::FullScreenAd>;

    void InitInternal(std::shared_ptr<AdsKitConfig> config, IAdsGate* gate, IAdsStorage* storage,
                      IAdsFeedback* feedback);
    void InitializeSdk();
    void OnSdkStarted();
    // Wraps a service callback: it runs only while this kit lives and on the main thread.
    std::function<void()> Guard(std::function<void()> fn);
    bool OnMainThread(const char* what) const;

    void Schedule(Op op, double seconds);
    void Cancel(Op op);
    void RunTimers();
    void RunOp(Op op);

    struct Slot;
    static const Slot& RewardedSlot();
    static const Slot& InterstitialSlot();
    static const Slot& AppOpenSlot();
    void Reload(const Slot& slot);
    void ScheduleReload(const Slot& slot);
    void OnLoaded(const Slot& slot, AdPtr ad, eng::ads::MaybeError error);
    void WireRewarded();
    void WireInterstitial();
    void WireAppOpen();
    void ReloadRewarded();
    void OnRewardedClosed();
    void OnRewardedFailedToShow(const std::string& message);
    void FinishRewardedShow();
    void PollRewardedReady();
    void RaiseFinished(bool earned);
    void ReloadInterstitial();
    bool InterstitialDailyCapReached() const;
    void RecordInterstitialShown();
    void OnBannerLoaded();
    void OnBannerLoadFailed(const std::string& message);
    void ReloadAppOpen();
    void OnAppOpenEnded();
    static void DestroyAd(AdPtr& ad);
    static std::string Today();
    static double NowUnix();
    static double Realtime();

    bool _isInitialized = false;
    bool _isSdkReady = false;
    int _bannerHeightPx = 0;
    std::map<int, std::function<void(bool)>> _rewardedReadyChanged;
    std::map<int, std::function<void(bool)>> _rewardedFinished;
    int _nextToken = 1;
    std::shared_ptr<AdsKitConfig> _config;
    Collaborator<IAdsGate> _gate;
    Collaborator<IAdsStorage> _storage;
    Collaborator<IAdsFeedback> _feedback;
    bool _lastRewardedReady = false;
    std::shared_ptr<eng::ads::BannerView> _bannerView;
    AdPtr _rewardedAd;
    AdPtr _interstitialAd;
    std::function<void(bool)> _pendingRewardedCallback;
    bool _rewardedEarned = false;
    bool _bannerWanted = false;
    bool _rewardedReloadQueued = false;
    bool _interstitialReloadQueued = false;
    double _nextInterstitialTime = 0;
    double _lastRewardedHideTime = -999;
    AdPtr _appOpenAd;
    double _appOpenLoadTime = 0;
    bool _appOpenReloadQueued = false;
    bool _appOpenShowing = false;
    double _nextAppOpenTime = 0;
    bool _pendingStartupAppOpen = false;
    bool _backgroundSet = false;
    double _backgroundAt = 0;  // local seconds; meaningful while _backgroundSet

    // The late-reward wait after a close without reward.
    bool _lateWait = false;
    double _lateWaitElapsed = 0;
    // Timed calls: due time on the kit's unscaled clock, one per operation.
    double _clock = 0;
    bool _resumed = false;
    std::map<Op, double> _timers;
    std::shared_ptr<int> _alive = std::make_shared<int>(0);
};
