/*
 * Runs rewarded, interstitial, app-open and banner ads from one object that is updated every
 * frame. Initialization fixes the configuration and collaborators, asks for consent and then
 * starts the service, whose completion triggers the first loads. The three full-screen formats
 * share one load path described by a Slot, and a close or failed show leads back into it for the
 * next ad. Waits are deadlines on _clock, which Update advances before running those that are due.
 * Callbacks that touch the kit first test a weak reference to _alive, because the service can
 * answer after the kit is destroyed.
 */
#include "services/ads/AdsKit.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <exception>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/store/Prefs.h"
#include "engine/util/Random.h"
#include "engine/util/WallClock.h"
#include "services/ads/ConsentKit.h"
#include "services/ads/MainThreadDispatcher.h"

using eng::ads::AdSize;
using eng::ads::BannerPosition;
using eng::ads::Format;
using eng::ads::MaybeError;

namespace {
eng::ads::AdService& Service() { return eng::ads::Platform::Ads(); }

std::string What(const std::exception& e) { return e.what(); }

// A uniform integer in [min, max); a reversed or empty range (a bad asset) gives min.
int Draw(int min, int max) { return max > min ? eng::Random::Range(min, max) : min; }
}  // namespace

AdsKit::AdsKit() = default;
AdsKit::~AdsKit() = default;

void AdsKit::ResetStatics() {
    KitLifecycle::ResetStatics();
    ConsentKit::ResetStatics();
    MainThreadDispatcher::ResetStatics();
    AdsKitConfigAsset::ResetStatics();
}

// ---- start-up -------------------------------------------------------------------------------------

void AdsKit::Initialize(std::shared_ptr<AdsKitConfig> config, IAdsGate* gate, IAdsStorage* storage,
                        IAdsFeedback* feedback) {
    // Without an instance the call does nothing, and the arguments are not kept for an instance
    // created later.
    if (AdsKit* kit = Instance()) kit->InitInternal(std::move(config), gate, storage, feedback);
}

void AdsKit::InitInternal(std::shared_ptr<AdsKitConfig> config, IAdsGate* gate, IAdsStorage* storage,
                          IAdsFeedback* feedback) {
    if (_isInitialized) {
        eng::log::Info("[AdsKit] 已经初始化过，忽略本次调用 ✓");
        return;
    }
    // Set before the enableAds switch is read, so a call that finds ads disabled also uses up the
    // one initialization.
    _isInitialized = true;
    MainThreadDispatcher::Capture();
    Service().RaiseEventsOnMainThread(
        [](std::function<void()> fn) { MainThreadDispatcher::Run(std::move(fn)); });
    _config = config ? std::move(config) : AdsKitConfigAsset::LoadOrDefault();
    // The collaborators are taken before the enableAds check, so IsAdsRemoved consults the storage
    // even when ads are disabled.
    _gate.Take(gate, std::make_unique<AlwaysAllowAdsGate>());
    _storage.Take(storage, std::make_unique<PlainStoreAdsStorage>(PlainStoreAdsStorage::DefaultKey));
    _feedback.Take(feedback, std::make_unique<SilentAdsFeedback>());
    // Returning here leaves _isSdkReady false, which keeps ShowBanner and ShowInterstitial shut,
    // while ShowRewarded still answers its caller.
    if (!_config->ads.enableAds) {
        eng::log::Info(
            "[AdsKit] 配置里广告总开关是关的 ⇒ 不初始化广告 SDK ✓（激励视频回调会直接返回成功，不会卡住业务 "
            "✓）");
        return;
    }
    // This pointer refers to the ads member but shares ownership of the whole AdsKitConfig, so the
    // consent code cannot be left with a dangling configuration.
    ConsentKit::_cfg = std::shared_ptr<const AdsConfig>(_config, &_config->ads);
    ConsentKit::RequestConsent(Guard([this] { InitializeSdk(); }));
}

void AdsKit::InitializeSdk() {
    if (!_config || !_config->ads.enableAds) return;
    // The reference is tested inside the dispatched function rather than in the service's
    // completion, so a kit destroyed before that function runs is not touched.
    std::weak_ptr<int> alive = _alive;
    Service().Start([this, alive] {
        // The completion may come on the service's own thread.
        MainThreadDispatcher::Run([this, alive] {
            if (!alive.expired()) OnSdkStarted();
        });
    });
}

void AdsKit::OnSdkStarted() {
    eng::log::Info("[AdsKit] 广告 SDK 初始化完成 ✓");
    // Must come before ShowBanner below, which returns at once while this is false.
    _isSdkReady = true;
    ReloadRewarded();
    ReloadInterstitial();
    if (_config->ads.enableAppOpen) {
        // Set before the load, because the answer consumes it in WireAppOpen. A failed load leaves
        // it set, so the start-up show follows the first load that succeeds.
        _pendingStartupAppOpen = true;
        ReloadAppOpen();
    }
    // Removal is checked here for the banner alone; the loads above go ahead, and ShowInterstitial
    // and ShowAppOpen make the check when called.
    if (!IsAdsRemoved()) ShowBanner();
}

// The two kinds of missing storage get opposite answers. Before a storage is set, ads count as not
// removed; once set, a null from get() counts as removed, so ads are withheld when the flag cannot
// be read.
bool AdsKit::IsAdsRemoved() {
    if (!_storage.set) return false;
    IAdsStorage* s = _storage.get();
    return s ? s->AdsRemoved() : true;
}

// A misplaced event is dropped, not posted again, which keeps the kit's unlocked fields on one
// thread. Callers must do no further work on the kit when this returns false.
bool AdsKit::OnMainThread(const char* what) const {
    if (MainThreadDispatcher::IsMainThread()) return true;
    eng::log::Error(std::string("[AdsKit] ") + what +
                    " arrived off the main thread and was dropped: the service must raise its events "
                    "on the main thread ✗");
    return false;
}

// Makes fn a no-op once _alive is reset, which matters because the functions passed in capture
// this.
std::function<void()> AdsKit::Guard(std::function<void()> fn) {
    std::weak_ptr<int> alive = _alive;
    return [alive, fn = std::move(fn)] {
        if (!alive.expired()) fn();
    };
}

// ---- per frame, focus, destruction --------------------------------------------------------------

void AdsKit::Update() {
    // The first frame after a return carries the whole absence as its real time; the kit's timed
    // calls and waits count frames the player saw, so that frame counts nothing.
    const double frame = _resumed ? 0.0 : eng::Time::unscaledDeltaTime();
    // Cleared after one use, so a single frame is swallowed and the next one counts in full.
    _resumed = false;
    _clock += frame;
    ConsentKit::PollTimeout();
    // Drained before the late wait is judged, so a reward notice queued since the last frame can
    // still turn the result into an earned one.
    MainThreadDispatcher::Drain();
    PollRewardedReady();
    if (_lateWait) {
        // The limit is tested before this frame's time is added, so the wait ends on the frame
        // after the sum reaches it.
        if (_rewardedEarned || _lateWaitElapsed >= LateRewardWaitSeconds) {
            _lateWait = false;
            FinishRewardedShow();
            ReloadRewarded();
        } else {
            _lateWaitElapsed += frame;
        }
    }
    // Runs last, so a call scheduled with no delay by the steps above is carried out in the same
    // frame.
    RunTimers();
}

void AdsKit::OnApplicationPause(bool paused) {
    if (!paused) _resumed = true;
    // A second pause without a handled focus in between keeps the earlier time, so the absence is
    // measured from its start.
    if (paused && !_backgroundSet) {
        _backgroundSet = true;
        _backgroundAt = eng::WallClock::NowDouble();
    }
}

void AdsKit::OnApplicationFocus(bool focused) {
    if (!focused || !_isSdkReady) return;
    // A focus gain with no recorded pause skips the absence test and counts as long enough.
    bool longEnough = true;
    if (_backgroundSet) {
        const double away = eng::WallClock::NowDouble() - _backgroundAt;
        _backgroundSet = false;
        if (!_config) return;
        const int minAway = _config->ads.interstitialOnFocusMinAwaySeconds;
        // With a minimum of 45, an absence of 30 seconds fails and one of 45 passes; zero or less
        // turns the test off.
        longEnough = minAway <= 0 || away >= minAway;
    } else if (!_config) {
        return;
    }
    const AdsConfig& c = _config->ads;
    // With app-open ads enabled, this branch takes the whole return: the minimum absence is not
    // applied, and no interstitial is scheduled even if ShowAppOpen shows nothing.
    if (c.enableAppOpen && !IsAdsRemoved()) {
        ShowAppOpen();
        return;
    }
    if (longEnough && c.attemptInterstitialOnFocus) {
        Cancel(Op::ShowInterstitial);
        // Scheduling promises no ad, since the delayed call passes through all of
        // ShowInterstitial's own checks.
        Schedule(Op::ShowInterstitial, std::max(0.0f, c.interstitialOnFocusDelaySeconds));
    }
}

void AdsKit::OnKitDestroy() {
    // Reset first, so that any event raised while the ads below are being destroyed finds the kit
    // gone and is ignored.
    _alive.reset();
    _timers.clear();
    _lateWait = false;
    if (_bannerView) {
        _bannerView->Destroy();
        _bannerView.reset();
    }
    DestroyAd(_rewardedAd);
    DestroyAd(_interstitialAd);
    DestroyAd(_appOpenAd);
}

int AdsKit::HeldAdCount() const {
    return (_bannerView ? 1 : 0) + (_rewardedAd ? 1 : 0) + (_interstitialAd ? 1 : 0) + (_appOpenAd ? 1 : 0);
}

// Takes the pointer by reference and leaves it null, so repeated calls are harmless and a
// destroyed ad cannot be shown by mistake.
void AdsKit::DestroyAd(AdPtr& ad) {
    if (!ad) return;
    ad->Destroy();
    ad.reset();
}

// ---- timed calls ----------------------------------------------------------------------------------

void AdsKit::Schedule(Op op, double seconds) { _timers[op] = _clock + std::max(0.0, seconds); }

// The map holds one deadline per operation, so scheduling an operation again moves its deadline,
// and cancelling one that is not waiting does nothing.
void AdsKit::Cancel(Op op) { _timers.erase(op); }

bool AdsKit::HasTimer(const std::string& op) const {
    static const std::map<std::string, Op> names = {
        {"ReloadRewarded", Op::ReloadRewarded},     {"ReloadInterstitial", Op::ReloadInterstitial},
        {"ReloadAppOpen", Op::ReloadAppOpen},       {"ShowBanner", Op::ShowBanner},
        {"ShowInterstitial", Op::ShowInterstitial}, {"ShowAppOpen", Op::ShowAppOpen},
    };
    auto it = names.find(op);
    // An unknown name gives false, just like a known operation that is not waiting.
    return it != names.end() && _timers.count(it->second) > 0;
}

void AdsKit::RunTimers() {
    // Due operations are collected first because running them changes _timers, which would upset a
    // direct iteration.
    std::vector<Op> due;
    // The small tolerance absorbs rounding in the summed frame times: ten frames of 0.1 add up to
    // slightly under 1, yet must satisfy a deadline of 1.
    for (const auto& [op, at] : _timers)
        if (at <= _clock + 1e-9) due.push_back(op);
    for (Op op : due) {
        auto it = _timers.find(op);
        // Checked again because an earlier operation in this round may have cancelled or moved
        // this one; ShowAppOpen, for example, can call ReloadAppOpen, which cancels the waiting
        // reload.
        if (it == _timers.end() || it->second > _clock + 1e-9) continue;
        // Erased before the call, so that a deadline the operation sets for itself is not wiped
        // afterwards.
        _timers.erase(it);
        RunOp(op);
    }
}

void AdsKit::RunOp(Op op) {
    switch (op) {
        case Op::ReloadRewarded:
            ReloadRewarded();
            break;
        case Op::ReloadInterstitial:
            ReloadInterstitial();
            break;
        case Op::ReloadAppOpen:
            ReloadAppOpen();
            break;
        case Op::ShowBanner:
            ShowBanner();
            break;
        case Op::ShowInterstitial:
            ShowInterstitial();
            break;
        case Op::ShowAppOpen:
            ShowAppOpen();
            break;
    }
}

// ---- clocks ---------------------------------------------------------------------------------------

double AdsKit::NowUnix() { return static_cast<double>(eng::WallClock::UtcNow()); }

double AdsKit::Realtime() { return eng::Time::realtimeSinceStartup(); }

// Builds a zero-padded local date, so year 7, month 3, day 5 gives 00070305. The daily cap
// compares this text for equality, and its count therefore starts afresh when the local date
// changes.
std::string AdsKit::Today() {
    const eng::LocalTimeParts p = eng::WallClock::LocalParts(eng::WallClock::Now());
    char buf[16];
    std::snprintf(buf, sizeof buf, "%04lld%02d%02d", static_cast<long long>(p.year), p.month, p.day);
    return buf;
}

// ---- loading the full-screen formats -------------------------------------------------------------

// What differs between the three full-screen formats when they load.
struct AdsKit::Slot {
    Format format;
    Op reload;
    // Pointers to members name a field without an instance, so one static slot serves whichever
    // kit applies it through this.
    AdPtr AdsKit::*ad;
    // True while a retry set by ScheduleReload is waiting; Reload clears it together with the
    // timer.
    bool AdsKit::*queued;
    const std::string& (AdsConfig::*unit)() const;
    // Read from the configuration when a retry is scheduled, so the slot can be built before any
    // configuration exists.
    int AdsConfig::*retrySeconds;
    bool skipWithoutUnit;  // no unit id: nothing is ever loaded (the app-open format)
    const char* answer;    // how a load answer is named in the main-thread check
    const char* loadFailed;
    const char* loadEmpty;
    void (AdsKit::*wire)();  // subscribes the events of the ad just stored
};

const AdsKit::Slot& AdsKit::RewardedSlot() {
    // Static storage is required: a load callback keeps a pointer to the slot until the service
    // answers.
    static const Slot slot{Format::Rewarded,
                           Op::ReloadRewarded,
                           &AdsKit::_rewardedAd,
                           &AdsKit::_rewardedReloadQueued,
                           &AdsConfig::GetRewardedAdUnitId,
                           &AdsConfig::rewardedRetrySeconds,
                           false,
                           "a rewarded load answer",
                           "[AdsKit] 激励视频加载失败：",
                           "[AdsKit] 激励视频加载回调：ad 与 error 同时为 null ✗",
                           &AdsKit::WireRewarded};
    return slot;
}

const AdsKit::Slot& AdsKit::InterstitialSlot() {
    static const Slot slot{Format::Interstitial,
                           Op::ReloadInterstitial,
                           &AdsKit::_interstitialAd,
                           &AdsKit::_interstitialReloadQueued,
                           &AdsConfig::GetInterstitialAdUnitId,
                           &AdsConfig::interstitialRetrySeconds,
                           false,
                           "an interstitial load answer",
                           "[AdsKit] 插屏加载失败：",
                           "[AdsKit] 插屏加载回调：ad 与 error 同时为 null ✗",
                           &AdsKit::WireInterstitial};
    return slot;
}

const AdsKit::Slot& AdsKit::AppOpenSlot() {
    // The app-open unit ids are empty by default, so enabling this format without setting one
    // loads nothing.
    static const Slot slot{Format::AppOpen,
                           Op::ReloadAppOpen,
                           &AdsKit::_appOpenAd,
                           &AdsKit::_appOpenReloadQueued,
                           &AdsConfig::GetAppOpenAdUnitId,
                           &AdsConfig::appOpenRetrySeconds,
                           true,
                           "an app-open load answer",
                           "[AdsKit] App Open 加载失败：",
                           "[AdsKit] App Open 加载回调：ad 与 error 同时为 null ✗",
                           &AdsKit::WireAppOpen};
    return slot;
}

void AdsKit::Reload(const Slot& slot) {
    // The timer and the queued flag must be cleared together. If the flag stayed set without a
    // timer, ScheduleReload would refuse every later retry.
    Cancel(slot.reload);
    this->*slot.queued = false;
    // The held ad goes before the new one is requested, so the format has nothing to show until
    // the answer arrives.
    DestroyAd(this->*slot.ad);
    if (!_config) return;
    const std::string& unit = (_config->ads.*slot.unit)();
    if (slot.skipWithoutUnit && unit.empty()) return;
    std::weak_ptr<int> alive = _alive;
    const Slot* s = &slot;
    Service().Load(slot.format, unit, [this, alive, s](AdPtr ad, MaybeError error) {
        // The kit no longer wants this answer, but an ad that came with it still has to be
        // destroyed. The alive test comes first because OnMainThread is a call on the kit itself.
        if (alive.expired() || !OnMainThread(s->answer)) {
            if (ad) ad->Destroy();
            return;
        }
        OnLoaded(*s, std::move(ad), std::move(error));
    });
}

void AdsKit::ScheduleReload(const Slot& slot) {
    // At most one retry waits per format, and a second failure does not push its deadline back.
    if (this->*slot.queued) return;
    this->*slot.queued = true;
    // A configured 0 becomes 1 second, so a load that keeps failing cannot be retried on every
    // frame.
    Schedule(slot.reload, std::max(_config ? _config->ads.*slot.retrySeconds : 15, 1));
}

void AdsKit::OnLoaded(const Slot& slot, AdPtr ad, MaybeError error) {
    if (error) {
        eng::log::Error(slot.loadFailed + *error);
        ScheduleReload(slot);
        return;
    }
    if (!ad) {
        eng::log::Error(slot.loadEmpty);
        ScheduleReload(slot);
        return;
    }
    // Two loads can be in flight (a failed show, then a close): the later answer replaces the ad held.
    DestroyAd(this->*slot.ad);
    // Stored before wiring, because the wire methods subscribe through the member and WireAppOpen
    // may show the ad at once.
    this->*slot.ad = std::move(ad);
    (this->*slot.wire)();
}

void AdsKit::ReloadRewarded() { Reload(RewardedSlot()); }
void AdsKit::ReloadInterstitial() { Reload(InterstitialSlot()); }
void AdsKit::ReloadAppOpen() { Reload(AppOpenSlot()); }

void AdsKit::WireRewarded() {
    _rewardedAd->onClosed = Guard([this] {
        if (OnMainThread("a rewarded close")) OnRewardedClosed();
    });
    std::weak_ptr<int> alive = _alive;
    // Guard wraps functions without arguments, so handlers that receive a message write the alive
    // test out.
    _rewardedAd->onFailedToShow = [this, alive](const std::string& message) {
        if (!alive.expired() && OnMainThread("a rewarded show failure")) OnRewardedFailedToShow(message);
    };
}

void AdsKit::WireInterstitial() {
    _interstitialAd->onClosed = Guard([this] {
        if (OnMainThread("an interstitial close")) ReloadInterstitial();
    });
    std::weak_ptr<int> alive = _alive;
    _interstitialAd->onFailedToShow = [this, alive](const std::string& message) {
        if (alive.expired() || !OnMainThread("an interstitial show failure")) return;
        eng::log::Error("[AdsKit] 插屏展示失败：" + message);
        ReloadInterstitial();
    };
}

void AdsKit::WireAppOpen() {
    // Taken from the same clock that ShowAppOpen reads when it works out the ad's age.
    _appOpenLoadTime = eng::WallClock::Source()->UtcSeconds();
    _appOpenAd->onClosed = Guard([this] {
        if (OnMainThread("an app-open close")) OnAppOpenEnded();
    });
    std::weak_ptr<int> alive = _alive;
    _appOpenAd->onFailedToShow = [this, alive](const std::string& message) {
        if (alive.expired() || !OnMainThread("an app-open show failure")) return;
        eng::log::Error("[AdsKit] App Open 展示失败：" + message);
        OnAppOpenEnded();
    };
    // Cleared before the show, so later reloads only keep an ad in stock. The default delay of 2
    // seconds goes through a timer, while zero or less shows the ad straight from the load answer.
    if (_pendingStartupAppOpen) {
        _pendingStartupAppOpen = false;
        const double delay = std::max(0.0f, _config->ads.appOpenStartupDelaySeconds);
        if (delay <= 0)
            ShowAppOpen();
        else
            Schedule(Op::ShowAppOpen, delay);
    }
}

// ---- rewarded videos ------------------------------------------------------------------------------

bool AdsKit::IsRewardedReady() const { return _rewardedAd && _rewardedAd->CanShow(); }

void AdsKit::PollRewardedReady() {
    const bool ready = IsRewardedReady();
    // Subscribers hear of changes only, as seen once per update; a change that reverts between two
    // updates goes unnoticed.
    if (ready == _lastRewardedReady) return;
    _lastRewardedReady = ready;
    // Iterates over a copy, so a subscriber may subscribe or unsubscribe from inside its call. One
    // removed during the round can still be called in that round.
    auto subscribers = _rewardedReadyChanged;
    for (auto& [token, fn] : subscribers)
        if (fn) fn(ready);
}

int AdsKit::SubscribeRewardedReadyChanged(std::function<void(bool)> fn) {
    // Both subscriber lists draw from one counter, so a token belongs to one list and must go to
    // the matching unsubscribe method.
    const int token = _nextToken++;
    _rewardedReadyChanged[token] = std::move(fn);
    return token;
}
void AdsKit::UnsubscribeRewardedReadyChanged(int token) { _rewardedReadyChanged.erase(token); }
int AdsKit::SubscribeRewardedFinished(std::function<void(bool)> fn) {
    const int token = _nextToken++;
    _rewardedFinished[token] = std::move(fn);
    return token;
}
void AdsKit::UnsubscribeRewardedFinished(int token) { _rewardedFinished.erase(token); }

// Raised for shows that were actually attempted; requests that ShowRewarded turns away answer
// their caller alone.
void AdsKit::RaiseFinished(bool earned) {
    auto subscribers = _rewardedFinished;
    for (auto& [token, fn] : subscribers)
        if (fn) fn(earned);
}

void AdsKit::ShowRewarded(std::function<void(bool)> onComplete) {
    // Captures onComplete by reference, so it may be used only until the callback is moved into
    // _pendingRewardedCallback.
    auto complete = [&onComplete](bool value) {
        if (onComplete) onComplete(value);
    };
    if (!_config) {
        eng::log::Error(
            "[AdsKit] 还没调用 Initialize 就调用了 ShowRewarded ⇒ 回调 false。请先在启动时 Initialize ✓");
        complete(false);
        return;
    }
    const AdsConfig& c = _config->ads;
    if (!c.enableAds) {
        // Disabled ads count as a success, so the game's reward flow carries on.
        complete(true);
        return;
    }
    IAdsFeedback* feedback = _feedback.get();
    if (!IsRewardedReady()) {
        if (feedback) feedback->Toast(c.noAdsAvailableMessage);
        // Fetched again because Toast runs the game's code, after which the feedback object may be
        // gone.
        if ((feedback = _feedback.get())) feedback->PlayFailSound();
        eng::log::Warning("[AdsKit] 激励视频还没准备好 ⇒ 回调 false ✓");
        complete(false);
        return;
    }
    if (_pendingRewardedCallback) {
        eng::log::Warning("[AdsKit] 上一条激励视频尚未结束 ⇒ 拒绝重入 ✓");
        if (feedback) feedback->Toast(c.noAdsAvailableMessage);
        complete(false);
        return;
    }
    // A pending callback is also the mark of a running show. The empty function stands in for a
    // missing one; otherwise re-entry would not be refused, a close would not wait for a late
    // reward, and no finished event would follow.
    _pendingRewardedCallback = onComplete ? std::move(onComplete) : [](bool) {};
    _rewardedEarned = false;
    std::weak_ptr<int> alive = _alive;
    try {
        _rewardedAd->Show([this, alive] {
            if (alive.expired() || !OnMainThread("a reward notice")) return;
            // Only recorded here; the caller gets its answer after the ad has closed.
            _rewardedEarned = true;
            if (IAdsFeedback* f = _feedback.get()) f->PlayRewardedSound();
        });
    } catch (const std::exception& e) {
        eng::log::Error("[AdsKit] 激励视频展示抛异常：" + What(e));
        // Taken out of the field before it is called, so nothing reached from the callback can
        // answer the same show twice. The explicit null is needed because a moved-from
        // std::function has no specified content.
        auto callback = std::move(_pendingRewardedCallback);
        _pendingRewardedCallback = nullptr;
        _rewardedEarned = false;
        if (callback) callback(false);
        RaiseFinished(false);
        // The ad that could not be shown is spent: load the next one.
        ReloadRewarded();
    }
}

void AdsKit::OnRewardedClosed() {
    // The close can arrive before the reward notice, so an unearned result is held open and Update
    // settles it. With no callback pending there is nobody to answer, and the next ad is loaded
    // directly.
    if (!_rewardedEarned && _pendingRewardedCallback) {
        _lateWait = true;
        _lateWaitElapsed = 0;
        return;
    }
    FinishRewardedShow();
    ReloadRewarded();
}

void AdsKit::FinishRewardedShow() {
    auto callback = std::move(_pendingRewardedCallback);
    _pendingRewardedCallback = nullptr;
    // Starts the quiet time for interstitials even when no callback is pending. After a late wait
    // it counts from the end of that wait, not from the close.
    _lastRewardedHideTime = Realtime();
    const bool earned = _rewardedEarned;
    _rewardedEarned = false;
    if (!callback) return;
    eng::log::Info(std::string("[AdsKit] 激励视频收口：earned=") + (earned ? "True" : "False"));
    // Only the failure sound belongs here, since the reward sound was played when the notice came.
    if (!earned)
        if (IAdsFeedback* f = _feedback.get()) f->PlayFailSound();
    callback(earned);
    RaiseFinished(earned);
}

void AdsKit::OnRewardedFailedToShow(const std::string& message) {
    eng::log::Error("[AdsKit] 激励视频展示失败：" + message);
    auto callback = std::move(_pendingRewardedCallback);
    _pendingRewardedCallback = nullptr;
    _rewardedEarned = false;
    // Stops Update from settling a show that is answered here. The quiet time for interstitials is
    // not started, as this path leaves _lastRewardedHideTime alone.
    _lateWait = false;
    if (callback) callback(false);
    RaiseFinished(false);
    ReloadRewarded();
}

// ---- interstitials --------------------------------------------------------------------------------

void AdsKit::ShowInterstitial() {
    // 1. Switches and state.
    if (!_config || !_config->ads.enableAds || !_isSdkReady || IsAdsRemoved() || _appOpenShowing) return;
    const AdsConfig& c = _config->ads;
    // 2. The game's gate.
    IAdsGate* gate = _gate.get();
    if (!gate || !gate->CanShowInterstitial()) return;
    // 3. The daily cap.
    if (InterstitialDailyCapReached()) return;
    // 4. The quiet time after a rewarded video.
    if (c.interstitialSkipAfterRewardedSeconds > 0 &&
        Realtime() - _lastRewardedHideTime < c.interstitialSkipAfterRewardedSeconds)
        return;
    // 5. The first request of the run that gets this far seeds the start-up quiet time.
    const double now = NowUnix();
    // With 180 and 300, the first request to get here sets a time 180 to 299 seconds ahead and is
    // itself refused by the next check.
    if (_nextInterstitialTime <= 0)
        _nextInterstitialTime =
            now + Draw(c.interstitialStartDelayMinSeconds, c.interstitialStartDelayMaxSeconds);
    // 6.
    if (now < _nextInterstitialTime) return;
    // 7.
    if (!_interstitialAd || !_interstitialAd->CanShow()) {
        eng::log::Warning("[AdsKit] 插屏还没准备好 ⇒ 本次跳过 ✓");
        return;
    }
    // 8. The chance.
    const int chance = c.interstitialShowChancePercent;
    if (chance <= 0) return;
    // The draw gives 0 to 99, so a chance of 30 passes on 0 to 29. A lost draw returns before the
    // cooldown is set, and the next request may draw again.
    if (chance < 100 && Draw(0, 100) >= chance) return;
    // 9. The cooldown runs from here, shown or not.
    const int base = std::max(c.interstitialCooldownSeconds, 1);
    // A base of 120 gives an upper bound of 360 and a wait of 120 to 359 seconds; a base of 10 is
    // lifted to an upper bound of 120, so the wait is 10 to 119.
    const int upper = std::max(3 * base, 120);
    _nextInterstitialTime = now + Draw(base, upper);
    // 10.
    try {
        _interstitialAd->Show(nullptr);
    } catch (const std::exception& e) {
        eng::log::Error("[AdsKit] 插屏展示抛异常：" + What(e));
        ReloadInterstitial();
        return;
    }
    // Counted once Show has returned without throwing, not when the ad closes.
    RecordInterstitialShown();
}

bool AdsKit::InterstitialDailyCapReached() const {
    const int cap = _config ? _config->ads.interstitialDailyCap : 0;
    if (cap <= 0) return false;
    eng::Prefs& prefs = eng::Stores::Plain();
    // A count stored under another day is ignored here and reset by RecordInterstitialShown. With
    // a cap of 25, a count of 24 passes and 25 blocks; a cap of zero or less means no limit.
    if (prefs.GetString(InterstitialDayKey, "") != Today()) return false;
    return prefs.GetInt(InterstitialCountKey, 0) >= cap;
}

void AdsKit::RecordInterstitialShown() {
    const int cap = _config ? _config->ads.interstitialDailyCap : 0;
    if (cap < 1) return;
    eng::Prefs& prefs = eng::Stores::Plain();
    const std::string today = Today();
    if (prefs.GetString(InterstitialDayKey, "") != today) {
        prefs.SetString(InterstitialDayKey, today);
        prefs.SetInt(InterstitialCountKey, 0);
    }
    prefs.SetInt(InterstitialCountKey, prefs.GetInt(InterstitialCountKey, 0) + 1);
    // Saved at once, so the count does not depend on a later save if the app ends while the ad is
    // up.
    prefs.Save();
}

// ---- banner ---------------------------------------------------------------------------------------

int AdsKit::AdaptiveWidthDp(int widthPx, float dpi) {
    const double density = static_cast<double>(dpi) / 160.0;
    // Zero tells callers that the density is unknown, while a usable density gives at least 1. For
    // example, 1080 pixels at 420 dpi is a density of 2.625 and a width of 411.
    if (density <= 0) return 0;
    const double dp = std::nearbyint(static_cast<double>(widthPx) / density);
    return std::max(1, static_cast<int>(dp));
}

BannerPosition AdsKit::ParseBannerPosition(const std::string& text) {
    if (text.empty()) return BannerPosition::Bottom;
    auto lower = [](std::string s) {
        // The cast matters because tolower is undefined for negative char values, which non-ASCII
        // bytes can be.
        for (char& ch : s) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
        return s;
    };
    const std::string wanted = lower(text);
    for (const auto& [name, position] : eng::ads::BannerPositionNames())
        if (lower(name) == wanted) return position;
    eng::log::Warning("[AdsKit] 配置里的 bannerPosition 无法识别（" + text + "）⇒ 用 Bottom ✓");
    return BannerPosition::Bottom;
}

AdSize AdsKit::BannerSize() {
    // The standard size is the answer when adaptive banners are off, the density is unknown, or
    // the service gives no adaptive size or throws.
    if (_config && !_config->ads.useAdaptiveBanner) return Service().StandardBannerSize();
    const eng::ads::ScreenMetrics screen = eng::ads::Platform::Screen();
    const int width = AdaptiveWidthDp(screen.widthPx, screen.dpi);
    if (width <= 0) return Service().StandardBannerSize();
    try {
        if (auto size = Service().AdaptiveBannerSize(width)) return *size;
        eng::log::Warning("[AdsKit] 自适应 banner 尺寸不可用 ⇒ 回退固定尺寸：none");
    } catch (const std::exception& e) {
        eng::log::Warning("[AdsKit] 自适应 banner 尺寸不可用 ⇒ 回退固定尺寸：" + What(e));
    }
    return Service().StandardBannerSize();
}

int AdsKit::BannerHeightNow() {
    if (_bannerView) {
        try {
            if (auto h = _bannerView->HeightInPixels(); h && *h >= 1) return *h;
        } catch (...) {
            // The view's own answer is only a better estimate; the rule below stands in.
        }
    }
    const eng::ads::ScreenMetrics screen = eng::ads::Platform::Screen();
    // An unknown dpi also makes the width 0, which skips the adaptive size: the default fallback
    // of 50 then gives 2.75 * 50 = 137.5, rounded to 138 pixels.
    const double density = screen.dpi > 0 ? static_cast<double>(screen.dpi) / 160.0 : 2.75;
    const int width = AdaptiveWidthDp(screen.widthPx, screen.dpi);
    int heightDp = 0;
    if (width > 0) {
        try {
            if (auto size = Service().AdaptiveBannerSize(width); size && size->heightDp >= 1)
                heightDp = size->heightDp;
        } catch (...) {
            heightDp = 0;
        }
    }
    // The fallback is scaled by the density like an adaptive height, so 50 at 320 dpi becomes 100
    // pixels.
    if (heightDp < 1) heightDp = _config ? _config->ads.bannerFallbackHeightPx : 50;
    return static_cast<int>(std::nearbyint(density * heightDp));
}

void AdsKit::PublishDefaultBannerHeight() {
    // Fills in an estimate only while no height is published; PublishLoadedBannerHeight replaces
    // the value regardless.
    if (_bannerHeightPx <= 0) _bannerHeightPx = BannerHeightNow();
}

void AdsKit::PublishLoadedBannerHeight() { _bannerHeightPx = BannerHeightNow(); }

void AdsKit::ShowBanner() {
    if (!_config || !_config->ads.enableAds || !_isSdkReady || IsAdsRemoved()) return;
    IAdsGate* gate = _gate.get();
    if (!gate || !gate->CanShowBanner()) return;
    // Remembers the request across the asynchronous load: OnBannerLoaded shows the view, and
    // OnBannerLoadFailed schedules a retry, only while this is set.
    _bannerWanted = true;
    Cancel(Op::ShowBanner);
    if (_config->ads.reserveBannerSpaceBeforeLoad && _bannerHeightPx <= 0)
        _bannerHeightPx = BannerHeightNow();
    if (!_bannerView) {
        _bannerView = Service().CreateBanner(_config->ads.GetBannerAdUnitId(), BannerSize(),
                                             ParseBannerPosition(_config->ads.bannerPosition));
        if (!_bannerView) return;
        // The handlers are attached before Load, so an answer given during that call is not lost.
        _bannerView->onLoaded = Guard([this] {
            if (OnMainThread("a banner load")) OnBannerLoaded();
        });
        std::weak_ptr<int> alive = _alive;
        _bannerView->onLoadFailed = [this, alive](const std::string& message) {
            if (!alive.expired() && OnMainThread("a banner load failure")) OnBannerLoadFailed(message);
        };
        _bannerView->Load();
        return;
    }
    _bannerView->Show();
    _bannerHeightPx = BannerHeightNow();
}

void AdsKit::OnBannerLoaded() {
    eng::log::Info("[AdsKit] banner 加载完成 ✓");
    // The banner may have been hidden while loading; the view is then kept, unshown, for the next
    // ShowBanner.
    if (!_bannerWanted || !_bannerView) return;
    _bannerView->Show();
    _bannerHeightPx = BannerHeightNow();
}

void AdsKit::OnBannerLoadFailed(const std::string& message) {
    eng::log::Error("[AdsKit] banner 加载失败：" + message);
    // The failed view must go, or the retry would find it and merely call Show instead of creating
    // and loading a new one. The published height stays, so reserved space does not collapse
    // between tries.
    if (_bannerView) {
        _bannerView->Destroy();
        _bannerView.reset();
    }
    if (_bannerWanted) Schedule(Op::ShowBanner, std::max(_config ? _config->ads.bannerRetrySeconds : 10, 1));
}

void AdsKit::HideBanner() {
    _bannerWanted = false;
    Cancel(Op::ShowBanner);  // a retry waiting after a failed load is no longer wanted either
    // The view is kept, so a later ShowBanner can show it without creating another.
    if (_bannerView) _bannerView->Hide();
    _bannerHeightPx = 0;
}

void AdsKit::DestroyBanner() {
    _bannerWanted = false;
    Cancel(Op::ShowBanner);
    // Unlike HideBanner, this drops the view, so the next ShowBanner has to create and load one.
    if (_bannerView) {
        _bannerView->Destroy();
        _bannerView.reset();
    }
    _bannerHeightPx = 0;
}

// ---- app-open ads ---------------------------------------------------------------------------------

void AdsKit::ShowAppOpen() {
    if (!_config || !_config->ads.enableAds || !_config->ads.enableAppOpen || IsAdsRemoved() ||
        _appOpenShowing)
        return;
    const AdsConfig& c = _config->ads;
    const double now = NowUnix();
    if (now < _nextAppOpenTime) return;
    // With 4 hours, an ad loaded 14400 seconds ago is destroyed and the call falls through to the
    // reload at the end. Zero or less turns expiry off.
    if (_appOpenAd && c.appOpenExpireHours > 0 &&
        (eng::WallClock::Source()->UtcSeconds() - _appOpenLoadTime) / 3600.0 >= c.appOpenExpireHours)
        DestroyAd(_appOpenAd);
    if (_appOpenAd && _appOpenAd->CanShow()) {
        // Set before Show, so a close reported during that call is not overwritten. Until cleared
        // it holds back both app-open ads and interstitials.
        _appOpenShowing = true;
        _nextAppOpenTime = now + c.appOpenCooldownHours * 3600.0;
        try {
            _appOpenAd->Show(nullptr);
        } catch (const std::exception& e) {
            eng::log::Error("[AdsKit] App Open 展示抛异常：" + What(e));
            // A show that throws may bring no closing event, and a flag left set would block both
            // formats. The cooldown set above still stands.
            _appOpenShowing = false;
            ReloadAppOpen();
        }
        return;
    }
    // Nothing could be shown, so this attempt only prepares an ad for a later one.
    ReloadAppOpen();
}

void AdsKit::OnAppOpenEnded() {
    _appOpenShowing = false;
    ReloadAppOpen();
}
