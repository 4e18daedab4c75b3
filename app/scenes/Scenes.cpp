/*
 * Builds each scene in code and registers its builder under the scene's name; a name has no
 * builder until RegisterScenes has run. The loading scene puts up a full-screen picture with its
 * texts, then a GameInstance object that carries the main scene's id. The main scene creates its
 * managers one object at a time, builds the screen between them and ends with GameManager. The
 * ground scene is handed to the harbour's own builder, and the empty scene adds nothing.
 */
#include "app/scenes/Scenes.h"

#include "app/scenes/MainScene.h"
#include "data/state/ActivityManager.h"
#include "data/state/EarningManager.h"
#include "data/state/FuncOpenManager.h"
#include "data/state/GameManager.h"
#include "data/state/GameSaveAndLoadManager.h"
#include "data/state/GoodsManager.h"
#include "data/state/PlayerManager.h"
#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "framework/core/ActionEventDispatcher.h"
#include "framework/core/Features.h"
#include "framework/core/PoolManager.h"
#include "framework/core/SceneLoading.h"
#include "framework/core/TimeManager.h"
#include "framework/util/LocalizedText.h"
#include "framework/util/Utility.h"
#include "harbour/HarbourScene.h"

using eng::Object;

namespace {

// A full-screen layer: a canvas above everything, stretched over the view.
Object* FullScreenCanvas(const std::string& name, int sortingOrder, bool isTemplate) {
    // A template is given its RectTransform by hand, so both branches yield a root that can carry
    // a canvas.
    Object* root = isTemplate ? Object::CreateTemplate(name, std::make_unique<eng::RectTransform>())
                              : eng::CreateUIObject(name);
    auto* canvas = root->AddComponent<eng::Canvas>();
    canvas->SetRenderMode(eng::Canvas::RenderMode::ScreenSpace);
    // The higher order lies on top: the loading screen at 1000 covers the transition fade at 900
    // if both are up.
    canvas->SetSortingOrder(sortingOrder);
    root->AddComponent<eng::CanvasScaler>();
    return root;
}

// Anchors on the parent's opposite corners with zero offsets make the rect equal to the parent's,
// and keep it so when the parent changes size.
Object* Stretched(const std::string& name, Object* parent) {
    Object* o = eng::CreateUIObject(name, parent);
    eng::RectTransform* r = eng::RectOf(o);
    r->SetAnchors({0, 0}, {1, 1});
    r->SetOffsetMin({0, 0});
    r->SetOffsetMax({0, 0});
    return o;
}

// Both anchors sit on one point, so the size delta is the label's real size. The point is a
// fraction of the parent: {0.5, 0.7} is the middle across and 70% of the way up. The caller sets
// text and colour.
eng::Text* Label(Object* parent, const std::string& name, eng::Vec2 anchor, eng::Vec2 size, int fontSize) {
    Object* o = eng::CreateUIObject(name, parent);
    eng::RectTransform* r = eng::RectOf(o);
    r->SetAnchors(anchor, anchor);
    r->SetSizeDelta(size);
    auto* t = o->AddComponent<eng::Text>();
    t->SetFontSize(fontSize);
    t->SetAlignment(eng::TextAnchor::MiddleCenter);
    // A label must not catch touches meant for what lies under it.
    t->SetRaycastTarget(false);
    return t;
}

// No camera here: the UI maps through the default view until the harbour brings its camera.
void BuildLoading(eng::Scene&) {
    Object* screen = FullScreenCanvas("LoadingManager", 1000, false);
    auto* loading = screen->AddComponent<LoadingManager>();
    loading->_IsPersistent = true;
    loading->_CanvasGroup = eng::Ref<eng::CanvasGroup>(screen->AddComponent<eng::CanvasGroup>());
    auto* bg = Stretched("Background", screen)->AddComponent<eng::Image>();
    bg->SetColor({0.53f, 0.83f, 0.97f, 1});  // the sky
    // A bright harbour behind the title: the sea below the sky, clouds, a lighthouse and a ship.
    auto picture = [&](const std::string& name, const std::string& sprite, eng::Vec2 anchorMin,
                       eng::Vec2 anchorMax) {
        // The anchors alone give the box, as fractions of the screen: the ship spans 0.12 to 0.62
        // across and 0.3 to 0.47 up. The sprite keeps its proportions inside that box, so it may
        // not fill it.
        Object* o = eng::CreateUIObject(name, screen);
        eng::RectOf(o)->SetAnchors(anchorMin, anchorMax);
        eng::RectOf(o)->SetOffsetMin({0, 0});
        eng::RectOf(o)->SetOffsetMax({0, 0});
        auto* im = o->AddComponent<eng::Image>();
        im->SetSprite(Utility::AssetRelate::LoadSprite(sprite));
        im->SetPreserveAspect(true);
        im->SetRaycastTarget(false);
        return im;
    };
    // The sea is stretched instead, to cover the lower 46% from edge to edge. It comes before the
    // other pictures so that the lighthouse and ship, which overlap it, are drawn over it.
    picture("Sea", "Sprites/Bg/sea_background", {0, 0}, {1, 0.46f})->SetPreserveAspect(false);
    picture("Cloud", "Sprites/Bg/cloud_1", {0.06f, 0.84f}, {0.4f, 0.93f});
    picture("CloudSmall", "Sprites/Bg/cloud_2", {0.66f, 0.76f}, {0.92f, 0.83f});
    picture("Seagull", "Sprites/Bg/seagull", {0.62f, 0.88f}, {0.72f, 0.92f});
    picture("Lighthouse", "Sprites/Bg/lighthouse", {0.7f, 0.4f}, {0.96f, 0.66f});
    picture("Ship", "Sprites/Ships/ship_24", {0.12f, 0.3f}, {0.62f, 0.47f});
    // Made before the title, so it is drawn beneath it. Both share anchor, size, font size and
    // text; change them together, or the shadow no longer fits.
    auto* shadow = Label(screen, "TitleShadow", {0.5f, 0.7f}, {900, 220}, 160);
    shadow->SetText("Harbour");
    shadow->SetColor({0.06f, 0.22f, 0.45f, 0.9f});
    // 6 units right and 8 down from the title.
    eng::RectOf(shadow)->SetAnchoredPosition({6, -8});
    auto* title = Label(screen, "Title", {0.5f, 0.7f}, {900, 220}, 160);
    title->SetText("Harbour");
    title->SetColor({1, 0.84f, 0.3f, 1});
    auto* wait = Label(screen, "Wait", {0.5f, 0.5f}, {800, 90}, 56);
    wait->gameObject()->AddComponent<LocalizedText>()->SetKey("Loading...");
    wait->SetColor({0.08f, 0.3f, 0.55f, 1});
    auto* info = Label(screen, "Information", {0.5f, 0.2f}, {900, 80}, 44);
    loading->UILoadingInformation = eng::Ref<eng::Text>(info);

    Object* boot = Object::Create("GameInstance");
    // The id is assigned after AddComponent returns, so code that runs while the component is
    // being added does not see it yet.
    boot->AddComponent<GameInstance>()->sceneID = SceneEnums::SceneID::SceneGameMain;
}

Object* BuildFadeTemplate() {
    Object* overlay = FullScreenCanvas("SceneTransitionFade", 900, true);
    auto* fade = overlay->AddComponent<SceneTransitionFade>();
    fade->_CanvasGroup = eng::Ref<eng::CanvasGroup>(overlay->AddComponent<eng::CanvasGroup>());
    // The group's alpha applies to the background and the percent label together, so the overlay
    // starts invisible although both are opaque themselves.
    fade->_CanvasGroup->SetAlpha(0);
    auto* bg = Stretched("Background", overlay)->AddComponent<eng::Image>();
    bg->SetColor({0.05f, 0.28f, 0.5f, 1});
    fade->UILoadingInformation = eng::Ref<eng::Text>(Label(overlay, "Percent", {0.5f, 0.5f}, {600, 120}, 72));
    return overlay;
}

// Creation order matters here: a manager can find those made above it while it is being added, but
// not those below.
void BuildMain(eng::Scene& scene) {
    Object::Create("ActionEventDispatcher")->AddComponent<ActionEventDispatcher>();
    Object::Create("CommonResManager")->AddComponent<CommonResManager>();
    Object::Create("TimeManager")->AddComponent<TimeManager>();
    Object::Create("PoolManager")->AddComponent<PoolManager>();
    Object* loader = Object::Create("SceneLoadingManager");
    // The right side is evaluated first, so the template is complete before the loading manager is
    // added; the field itself is filled only after that.
    loader->AddComponent<SceneLoadingManager>()->SceneTtransitionFade = eng::Ref<Object>(BuildFadeTemplate());
    // Player state and the start-up steps of every feature, each manager on its own object.
    Object::Create("PlayerManager")->AddComponent<PlayerManager>();
    Object::Create("GoodsManager")->AddComponent<GoodsManager>();
    Object::Create("GameSaveAndLoadManager")->AddComponent<GameSaveAndLoadManager>();
    Object::Create("EarningManager")->AddComponent<EarningManager>();
    // The managers that features keep with the player state.
    features::CreateManagers(features::Where::State);
    Object::Create("FuncOpenManager")->AddComponent<FuncOpenManager>();
    Object::Create("ActivityManager")->AddComponent<ActivityManager>();
    // The screen: counters, buttons, dialogs, toasts, sound.
    BuildMainSceneUI(scene);
    // Last, so that the managers and the screen built above already exist when it is added.
    Object::Create("GameManager")->AddComponent<GameManager>();
}

void BuildGround(eng::Scene& scene) { BuildHarbourScene(scene); }

void BuildEmpty(eng::Scene&) {}

}  // namespace

// The strings are the lookup keys, so a scene must be loaded by exactly the same name.
void RegisterScenes() {
    eng::SceneManager::RegisterBuilder("SceneLoading", BuildLoading);
    eng::SceneManager::RegisterBuilder("SceneGameMain", BuildMain);
    eng::SceneManager::RegisterBuilder("SceneGround", BuildGround);
    eng::SceneManager::RegisterBuilder("SceneEmpty", BuildEmpty);
}
