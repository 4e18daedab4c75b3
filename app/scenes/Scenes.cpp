#include "app/scenes/Scenes.h"

#include "data/state/GameManager.h"
#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Text.h"
#include "framework/core/ActionEventDispatcher.h"
#include "framework/core/PoolManager.h"
#include "framework/core/TimeManager.h"
#include "framework/core/SceneLoading.h"

using eng::Object;

namespace {

void BuildLoading(eng::Scene&) {
    Object* screen = Object::Create("LoadingManager");
    auto* loading = screen->AddComponent<LoadingManager>();
    loading->_IsPersistent = true;
    loading->_CanvasGroup = eng::Ref<eng::CanvasGroup>(screen->AddComponent<eng::CanvasGroup>());
    Object* info = Object::Create("Information", screen);
    loading->UILoadingInformation = eng::Ref<eng::Text>(info->AddComponent<eng::Text>());

    Object* boot = Object::Create("GameInstance");
    boot->AddComponent<GameInstance>()->sceneID = SceneEnums::SceneID::SceneGameMain;
}

Object* BuildFadeTemplate() {
    Object* overlay = Object::CreateTemplate("SceneTransitionFade");
    auto* fade = overlay->AddComponent<SceneTransitionFade>();
    fade->_CanvasGroup = eng::Ref<eng::CanvasGroup>(overlay->AddComponent<eng::CanvasGroup>());
    fade->_CanvasGroup->SetAlpha(0);
    Object* percent = Object::Create("Percent", overlay);
    fade->UILoadingInformation = eng::Ref<eng::Text>(percent->AddComponent<eng::Text>());
    return overlay;
}

void BuildMain(eng::Scene&) {
    Object::Create("ActionEventDispatcher")->AddComponent<ActionEventDispatcher>();
    Object::Create("CommonResManager")->AddComponent<CommonResManager>();
    Object::Create("TimeManager")->AddComponent<TimeManager>();
    Object::Create("PoolManager")->AddComponent<PoolManager>();
    Object* loader = Object::Create("SceneLoadingManager");
    loader->AddComponent<SceneLoadingManager>()->SceneTtransitionFade = eng::Ref<Object>(BuildFadeTemplate());
    Object::Create("GameManager")->AddComponent<GameManager>();
}

void BuildGround(eng::Scene&) { Object::Create("Ground"); }

void BuildEmpty(eng::Scene&) {}

}  // namespace

void RegisterScenes() {
    eng::SceneManager::RegisterBuilder("SceneLoading", BuildLoading);
    eng::SceneManager::RegisterBuilder("SceneGameMain", BuildMain);
    eng::SceneManager::RegisterBuilder("SceneGround", BuildGround);
    eng::SceneManager::RegisterBuilder("SceneEmpty", BuildEmpty);
}
