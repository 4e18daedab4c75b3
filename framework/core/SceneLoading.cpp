/*
 * Switches scenes in two ways. LoadingManagerExtension passes a request to the loading screen,
 * whose coroutine covers the view, loads, and uncovers it again; with no such manager it loads
 * directly. SceneLoadingManager instead spawns an overlay for an additive load, and that overlay's
 * coroutine fades in, loads the new scene, unloads the previous additive one if there is one,
 * fades out and destroys itself. The two sides share state through pendingScene and activeScene,
 * which the manager checks before it accepts a request and the overlay updates as the load
 * finishes.
 */
#include "framework/core/SceneLoading.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>

#include "engine/core/Log.h"
#include "engine/core/Time.h"

using eng::Routine;

const std::string& SceneEnums::GetSceneString(SceneID id) {
    // The order must match the SceneID values 0 to 3, and the bound below must match the number of
    // names. Both strings are static, so the returned reference stays valid; an ID outside the
    // range gets the empty one.
    static const std::string names[] = {"SceneEmpty", "SceneGameMain", "SceneGround", "SceneLoading"};
    int i = static_cast<int>(id);
    static const std::string none;
    return (i >= 0 && i < 4) ? names[i] : none;
}

std::string LoadPercentText(float progress) {
    // A load held back from activation stops at 0.9, so that value counts as complete: 0.45 gives
    // "50%", while 0.9 and 1.0 both give "100%".
    float p = std::clamp(progress / 0.9f, 0.0f, 1.0f) * 100.0f;
    // A plain decimal with no fixed rounding: the shortest form that reads back as the value.
    char buf[64];
    auto r = std::to_chars(buf, buf + sizeof buf, p, std::chars_format::fixed);
    return std::string(buf, r.ptr) + "%";
}

// ---------------------------------------------------------------- loading screen
LoadingManager* LoadingManager::RegisterEvent(std::function<void()> onBegin, std::function<void()> onEnd) {
    // Both callbacks are replaced, so passing null also clears one left from an earlier run. Run
    // calls this before Execute, because the routine picks the callbacks up from these fields.
    _OnBeginLoading = std::move(onBegin);
    _OnEndLoading = std::move(onEnd);
    return this;
}

LoadingManager* LoadingManager::Execute(const std::string& sceneLoad, bool isFade, bool isUseSplashScreen,
                                        const std::string& message) {
    // The routine ends by deactivating this object, so it has to be active again before a new
    // routine starts on it.
    gameObject()->SetActive(true);
    if (UILoadingInformation) UILoadingInformation->SetText(message);
    if (_CanvasGroup) _CanvasGroup->SetAlpha(0);
    StartCoroutine(LoadingRoutine(sceneLoad, isFade, isUseSplashScreen));
    return this;
}

// The scene name is taken by value because the coroutine outlives the call: a reference could
// dangle after the first suspension.
Routine LoadingManager::LoadingRoutine(std::string sceneLoad, bool isFade, bool isUseSplashScreen) {
    running_ = true;
    auto alpha = [this] { return _CanvasGroup ? _CanvasGroup->alpha() : 1.0f; };
    auto setAlpha = [this](float a) {
        if (_CanvasGroup) _CanvasGroup->SetAlpha(eng::Clamp01(a));
    };
    if (isUseSplashScreen && isFade) {
        while (alpha() < 1.0f) {
            // At 5 per second the fade from 0 to 1 takes about 0.2 seconds. The clamp in setAlpha
            // makes it end on exactly 1, which ends the loop.
            setAlpha(alpha() + 5.0f * eng::Time::smoothDeltaTime());
            co_await eng::NextFrame();
        }
    } else if (isUseSplashScreen) {
        co_await eng::NextFrame();
    }
    if (_OnBeginLoading) {
        // Moved out and cleared before the call, so the callback runs once and may register a new
        // one without overwriting the function being executed.
        auto begin = std::move(_OnBeginLoading);
        _OnBeginLoading = nullptr;
        begin();
    }
    if (!isUseSplashScreen) {
        eng::SceneManager::LoadScene(sceneLoad);
    } else {
        auto op = eng::SceneManager::LoadSceneAsync(sceneLoad);
        // Activation is withheld so that the new scene cannot appear before the screen is fully
        // opaque; progress then waits at 0.9, which is what the loop below looks for.
        op->SetAllowSceneActivation(false);
        timeLoading_ = eng::Time::time();
        while (op->progress() < 0.9f) co_await eng::NextFrame();
        setAlpha(1);
        if (isFade) {
            // Keeps the screen up for at least one second from the start of the load. A load begun
            // at 10.0 and ready at 10.3 waits another 0.7 seconds; one ready at 11.5 gives a
            // negative value, clamped to 0.
            float wait = eng::Clamp(timeLoading_ + 1.0f - eng::Time::time(), 0.0f, 1.0f);
            co_await eng::WaitForSeconds(wait);
        }
        op->SetAllowSceneActivation(true);
        co_await eng::NextFrame();
        while (alpha() > 0.0f) {
            co_await eng::NextFrame();
            setAlpha(alpha() - 5.0f * eng::Time::deltaTime());
        }
    }
    if (_OnEndLoading) _OnEndLoading();
    // Cleared before the deactivation, which must stay last because it stops the routines of this
    // object.
    running_ = false;
    gameObject()->SetActive(false);
}

LoadingManager* LoadingManagerExtension::Run(const std::string& scene, std::function<void()> onStart,
                                             std::function<void()> onEnd, const std::string& message) {
    // Looks in the loaded scenes if no manager has registered yet. Without one, the fallback below
    // calls onStart, requests the load and calls onEnd within this same call, ignores the message
    // and returns null.
    LoadingManager* m = LoadingManager::InstanceAwake();
    if (m) {
        m->RegisterEvent(std::move(onStart), std::move(onEnd));
        return m->Execute(scene, true, true, message);
    }
    if (onStart) onStart();
    eng::SceneManager::LoadScene(scene);
    if (onEnd) onEnd();
    eng::log::Info("[Loading Manager] Loading with default scene load system!");
    return nullptr;
}

LoadingManager* LoadingManagerExtension::ExecuteLoading(const void*, SceneEnums::SceneID sceneID) {
    return Run(SceneEnums::GetSceneString(sceneID), nullptr, nullptr, "");
}
// With a scene ID, a single callback is the end one; the overload taking a scene name and a single
// callback uses it as the start one.
LoadingManager* LoadingManagerExtension::ExecuteLoading(const void*, SceneEnums::SceneID sceneID,
                                                        std::function<void()> onEnd) {
    return Run(SceneEnums::GetSceneString(sceneID), nullptr, std::move(onEnd), "");
}
LoadingManager* LoadingManagerExtension::ExecuteLoading(const void*, const std::string& scene) {
    return Run(scene, nullptr, nullptr, "");
}
LoadingManager* LoadingManagerExtension::ExecuteLoading(const void*, const std::string& scene,
                                                        const std::string& message) {
    return Run(scene, nullptr, nullptr, message);
}
LoadingManager* LoadingManagerExtension::ExecuteLoading(const void*, const std::string& scene,
                                                        std::function<void()> onStart) {
    return Run(scene, std::move(onStart), nullptr, "");
}
LoadingManager* LoadingManagerExtension::ExecuteLoading(const void*, const std::string& scene,
                                                        std::function<void()> onStart,
                                                        std::function<void()> onEnd) {
    return Run(scene, std::move(onStart), std::move(onEnd), "");
}

void GameInstance::Start() { LoadingManagerExtension::ExecuteLoading(this, sceneID); }

// ---------------------------------------------------------------- additive loader
void SceneLoadingManager::InitData() { Execute(SceneEnums::SceneID::SceneGround, nullptr, nullptr); }

SceneLoadingManager* SceneLoadingManager::Execute(SceneEnums::SceneID sceneID,
                                                  std::function<void()> onHalfComplete,
                                                  std::function<void()> onComplete) {
    const std::string& name = SceneEnums::GetSceneString(sceneID);
    // A null return means that nothing was started: the scene is already active, its transition is
    // still running, or there is no overlay template.
    if (activeScene.IsValid() && activeScene.name() == name) return nullptr;
    if (pendingScene == name) return nullptr;
    if (!SceneTtransitionFade) {
        eng::log::Error("[Scene Loading] no transition overlay template");
        return nullptr;
    }
    eng::Object* overlay = eng::Object::Instantiate(SceneTtransitionFade.get(), eng::Vec3{}, transform());
    overlay->transform()->SetLocalEulerAngles({});
    overlay->SetActive(true);
    // Set before the transition starts, since the transition clears it after loading. The template
    // check comes earlier, so a failed request leaves no pending name behind to block the next
    // one.
    pendingScene = name;
    if (auto* fade = overlay->GetComponent<SceneTransitionFade>())
        fade->DoTransition(sceneID, std::move(onHalfComplete), std::move(onComplete));
    return this;
}

namespace {
// Fast at first, then slowing: half the time gives 0.75 of the way.
float OutQuad(float t) { return 1.0f - (1.0f - t) * (1.0f - t); }
}  // namespace

void SceneTransitionFade::DoTransition(SceneEnums::SceneID sceneID, std::function<void()> onHalfComplete,
                                       std::function<void()> onLoadComplete) {
    StartCoroutine(Transition(sceneID, std::move(onHalfComplete), std::move(onLoadComplete)));
}

Routine SceneTransitionFade::Fade(float to, float seconds) {
    // Starts from the current alpha, so a fade continues from whatever is on screen. The last step
    // has t at or past the duration, which clamps to 1 and lands exactly on the target.
    float from = _CanvasGroup ? _CanvasGroup->alpha() : 0.0f;
    float t = 0;
    while (t < seconds) {
        co_await eng::NextFrame();
        t += eng::Time::deltaTime();
        if (_CanvasGroup) _CanvasGroup->SetAlpha(eng::Lerp(from, to, OutQuad(eng::Clamp01(t / seconds))));
    }
}

Routine SceneTransitionFade::Transition(SceneEnums::SceneID sceneID, std::function<void()> onHalfComplete,
                                        std::function<void()> onLoadComplete) {
    // The overlay is opaque before onHalfComplete runs and the load begins, so neither is visible
    // to the player.
    co_await Fade(1.0f, 0.5f);
    if (onHalfComplete) onHalfComplete();
    auto op =
        eng::SceneManager::LoadSceneAsync(SceneEnums::GetSceneString(sceneID), eng::LoadSceneMode::Additive);
    op->SetAllowSceneActivation(false);
    while (!op->isDone()) {
        co_await eng::WaitForEndOfFrame();
        if (UILoadingInformation) UILoadingInformation->SetText(LoadPercentText(op->progress()));
        // Activation is allowed only once progress reads 0.9, compared with a tolerance because it
        // is a float. The text is set first, so 100% is shown before the scene switches on.
        if (std::fabs(op->progress() - 0.9f) < 1e-6f) op->SetAllowSceneActivation(true);
        co_await eng::NextFrame();
    }
    SceneLoadingManager* mgr = SceneLoadingManager::Instance();
    if (mgr) mgr->pendingScene.clear();
    // Copied because activeScene is overwritten with the new scene before the old one is unloaded.
    eng::SceneHandle old = mgr ? mgr->activeScene : eng::SceneHandle();
    if (old.IsValid() && old.isLoaded()) {
        if (mgr) mgr->activeScene = op->scene();
        // UnloadRoutine takes over the fade-out, the callback and the destruction of the overlay,
        // so this routine must return here or they would happen twice.
        co_await UnloadRoutine(old, std::move(onLoadComplete));
        co_return;
    }
    co_await eng::WaitForSeconds(0.5f);
    if (mgr) mgr->activeScene = op->scene();
    co_await Fade(0.0f, 0.5f);
    if (onLoadComplete) onLoadComplete();
    // Destroyed last, because this routine runs on the overlay's own object.
    eng::Destroy(gameObject());
}

Routine SceneTransitionFade::UnloadRoutine(eng::SceneHandle old, std::function<void()> onLoadComplete) {
    // Taken before the unload starts, as the handle may no longer give a name once the scene is
    // gone.
    std::string name = old.name();
    auto op = eng::SceneManager::UnloadSceneAsync(old);
    while (!op->isDone()) {
        std::string percent = LoadPercentText(op->progress());
        // Drops the "%" that LoadPercentText appends, because the message adds its own.
        percent.pop_back();
        eng::log::Info("Unloading " + name + " progress: " + percent + "%");
        co_await eng::NextFrame();
    }
    co_await eng::WaitForSeconds(0.5f);
    co_await Fade(0.0f, 0.5f);
    if (onLoadComplete) onLoadComplete();
    eng::Destroy(gameObject());
    eng::log::Info("onComplete");
}
