#pragma once
// Boot and scene loading: the boot scene's entry component, the loading screen that covers the
// switch to the main scene, and the additive loader that brings the harbour in behind a fade.
#include <functional>
#include <string>

#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/core/Scene.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Text.h"
#include "framework/core/Singleton.h"

struct SceneEnums {
    enum class SceneID { SceneEmpty = 0, SceneGameMain = 1, SceneGround = 2, SceneLoading = 3 };
    static const std::string& GetSceneString(SceneID id);
};

// The loading screen. Persistent: its fade-out runs after the switch to the main scene.
class LoadingManager : public Singleton<LoadingManager> {
  public:
    eng::Ref<eng::CanvasGroup> _CanvasGroup;
    eng::Ref<eng::Text> UILoadingInformation;
    std::function<void()> _OnBeginLoading;
    std::function<void()> _OnEndLoading;

    LoadingManager* Execute(const std::string& sceneLoad, bool isFade, bool isUseSplashScreen,
                            const std::string& message);
    LoadingManager* RegisterEvent(std::function<void()> onBegin, std::function<void()> onEnd);

    // The game time at which the current run's load started (for tests and diagnostics).
    float timeLoading() const { return timeLoading_; }
    bool isLoading() const { return running_; }

  private:
    eng::Routine LoadingRoutine(std::string sceneLoad, bool isFade, bool isUseSplashScreen);
    float timeLoading_ = 0;
    bool running_ = false;
};

struct LoadingManagerExtension {
    static LoadingManager* ExecuteLoading(const void* caller, SceneEnums::SceneID sceneID);
    static LoadingManager* ExecuteLoading(const void* caller, SceneEnums::SceneID sceneID,
                                          std::function<void()> onEnd);
    static LoadingManager* ExecuteLoading(const void* caller, const std::string& scene);
    static LoadingManager* ExecuteLoading(const void* caller, const std::string& scene,
                                          const std::string& message);
    static LoadingManager* ExecuteLoading(const void* caller, const std::string& scene,
                                          std::function<void()> onStart);
    static LoadingManager* ExecuteLoading(const void* caller, const std::string& scene,
                                          std::function<void()> onStart, std::function<void()> onEnd);

  private:
    static LoadingManager* Run(const std::string& scene, std::function<void()> onStart,
                               std::function<void()> onEnd, const std::string& message);
};

// The boot scene's entry: loads the scene it names when it starts.
class GameInstance : public eng::Component {
  public:
    SceneEnums::SceneID sceneID = SceneEnums::SceneID::SceneGameMain;
    void Start() override;
};

// The fade overlay of an additive load.
class SceneTransitionFade : public eng::Cloneable<SceneTransitionFade> {
  public:
    eng::Ref<eng::CanvasGroup> _CanvasGroup;
    eng::Ref<eng::Text> UILoadingInformation;

    void DoTransition(SceneEnums::SceneID sceneID, std::function<void()> onHalfComplete,
                      std::function<void()> onLoadComplete);

  private:
    eng::Routine Transition(SceneEnums::SceneID sceneID, std::function<void()> onHalfComplete,
                            std::function<void()> onLoadComplete);
    eng::Routine Fade(float to, float seconds);
    eng::Routine UnloadRoutine(eng::SceneHandle old, std::function<void()> onLoadComplete);
};

class SceneLoadingManager : public Singleton<SceneLoadingManager> {
  public:
    eng::Ref<eng::Object> SceneTtransitionFade;  // the overlay's template
    eng::SceneHandle activeScene;
    // The scene whose transition is running; a second request for it is ignored too, so the
    // harbour can never be loaded twice side by side.
    std::string pendingScene;

    void InitData();
    SceneLoadingManager* Execute(SceneEnums::SceneID sceneID, std::function<void()> onHalfComplete,
                                 std::function<void()> onComplete);
};

// Holds the shared grey look that disabled buttons wear.
class CommonResManager : public Singleton<CommonResManager> {
  public:
    std::string grayMater = "grey";
};

// The overlay's percentage: clamp(progress / 0.9, 0, 1) x 100 as a plain decimal, then "%".
std::string LoadPercentText(float progress);
