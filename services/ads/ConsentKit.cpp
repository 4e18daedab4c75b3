/*
 * Asks the consent service for an update, shows its form where needed, and passes the caller's
 * continuation on if ads may start. RequestConsent stores the continuation and a start time; the
 * service's answer, a thrown error or PollTimeout then all end in Finish, which acts once. After
 * that, late answers have no effect until ResetStatics.
 */
#include "services/ads/ConsentKit.h"

#include <exception>

#include "engine/core/Log.h"
#include "engine/platform/Ads.h"
#include "engine/util/WallClock.h"
#include "services/ads/MainThreadDispatcher.h"

namespace {
double UtcNow() {
    auto source = eng::WallClock::Source();
    return source ? source->UtcSeconds() : 0;
}
eng::ads::ConsentService& Service() { return eng::ads::Platform::Consent(); }
}  // namespace

void ConsentKit::RequestConsent(Action onFinished) {
    if (!Enabled()) {
        eng::log::Info(
            "[AdsKit.Consent] 同意流程已关闭（配置 enableConsentFlow = false）⇒ 跳过，直接初始化广告 ✓");
        // With the flow off no state is changed, so a further call runs its continuation as well.
        MainThreadDispatcher::Run(std::move(onFinished));
        return;
    }
    if (_started) return;
    // The continuation, time and flags are set before the service is asked, since its answer may
    // come on another thread at once and Finish must find them ready.
    _pendingCallback = std::move(onFinished);
    _requestedAt = UtcNow();
    _started = true;
    _pending.store(true);
    try {
        Service().RequestUpdate(false, [](std::optional<std::string> error) { OnUpdate(std::move(error)); });
    } catch (const std::exception& e) {
        eng::log::Error(std::string("[AdsKit.Consent] 刷新同意信息抛异常，按当前状态继续：") + e.what());
        Finish(false);
    }
}

void ConsentKit::OnUpdate(std::optional<std::string> error) {
    // The time-out may have decided already; an answer after it must not open the form.
    if (_finished.load()) return;
    if (error) {
        eng::log::Warning("[AdsKit.Consent] 刷新同意信息失败：" + *error + " ⇒ 放行，保证广告可用");
        Finish(true);
        return;
    }
    if (Service().IsFormAvailable()) {
        try {
            Service().LoadAndShowFormIfRequired([](std::optional<std::string> formError) {
                if (formError) eng::log::Warning("[AdsKit.Consent] 同意表单加载/展示出错：" + *formError);
                Finish(false);
            });
            return;
        } catch (const std::exception& e) {
            eng::log::Error(std::string("[AdsKit.Consent] 弹同意表单抛异常：") + e.what());
        }
    }
    // Reached when no form is available or when showing it threw; what the service allows now
    // decides.
    Finish(false);
}

// The argument matters only while the service refuses ads: true (failed update, time-out) starts
// them anyway, false drops the continuation.
void ConsentKit::Finish(bool allowWhenUnknown) {
    bool expected = false;
    if (!_finished.compare_exchange_strong(expected, true)) return;
    // Only the winner reaches this point, so only it touches the continuation.
    _pending.store(false);
    Action continuation = std::move(_pendingCallback);
    _pendingCallback = nullptr;
    if (!Service().CanRequestAds()) {
        if (!allowWhenUnknown) {
            eng::log::Info("[AdsKit.Consent] 当前不允许请求广告 ⇒ 本次会话不初始化广告 ✓");
            return;
        }
        eng::log::Warning(
            "[AdsKit.Consent] 同意状态未知（查询失败/超时）⇒ 本次放行，避免广告系统瘫痪；下次启动会重新查询 "
            "✓");
    }
    MainThreadDispatcher::Run(std::move(continuation));
}

void ConsentKit::PollTimeout() {
    if (!_pending.load() || !Enabled()) return;
    const double elapsed = UtcNow() - _requestedAt;
    // With a limit of 6 and a request at second 100, second 105 still waits and second 106
    // finishes.
    if (elapsed < TimeoutSeconds()) return;
    eng::log::Warning("[AdsKit.Consent] 同意查询超过 " + std::to_string(TimeoutSeconds()) +
                      " 秒仍无结论 ⇒ 超时放行（下次启动会重新查询）");
    Finish(true);
}

bool ConsentKit::CanRequestAds() { return !Enabled() || Service().CanRequestAds(); }

bool ConsentKit::NeedPrivacyOptionsEntry() { return Enabled() && Service().PrivacyOptionsRequired(); }

void ConsentKit::ShowPrivacyOptions(Done onDone) {
    // Both the form's answer and the early exits go through this wrapper, so onDone is called by
    // way of the main-thread queue, and an empty onDone is ignored.
    auto answer = [onDone](std::optional<std::string> error) {
        if (onDone) MainThreadDispatcher::Run([onDone, error] { onDone(error); });
    };
    if (!Enabled()) {
        eng::log::Info("[AdsKit.Consent] 同意流程已关闭 ⇒ 隐私选项不可用 ✓");
        answer(std::nullopt);
        return;
    }
    try {
        Service().ShowPrivacyOptionsForm([answer](std::optional<std::string> error) {
            if (error) eng::log::Warning("[AdsKit.Consent] 隐私选项表单出错：" + *error);
            answer(error);
        });
    } catch (const std::exception& e) {
        eng::log::Error(std::string("[AdsKit.Consent] 弹隐私选项表单抛异常：") + e.what());
        answer(std::nullopt);
    }
}

void ConsentKit::ResetStatics() {
    // Clearing the configuration too leaves the step disabled until Init is called again.
    _pendingCallback = nullptr;
    _pending.store(false);
    _started = false;
    _finished.store(false);
    _cfg.reset();
}
