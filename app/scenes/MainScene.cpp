#include "app/scenes/MainScene.h"

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/scenes/FeatureButtons.h"
#include "engine/audio/Audio.h"
#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/core/Scene.h"
#include "engine/render/Render.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "framework/core/Features.h"
#include "framework/core/PoolManager.h"
#include "framework/core/PoolRegister.h"
#include "framework/ui/AppController.h"
#include "framework/ui/CurrencyUpdateUI.h"
#include "framework/ui/MusicController.h"
#include "framework/ui/PopupDialog.h"
#include "framework/ui/SettingDialog.h"
#include "framework/ui/SoundController.h"
#include "framework/ui/ToastManager.h"
#include "framework/ui/UIManager.h"
#include "framework/ui/UIStyle.h"
#include "framework/ui/VibrateController.h"
#include "framework/util/Localization.h"
#include "harbour/ui/GroundUIManager.h"

using eng::Object;
using eng::Vec2;
using namespace uistyle;

namespace {

using Type = GameData::E_Activity;

// ---- small components of the main screen --------------------------------------------------------

// A phone delivers a resume report when the app comes to the front, a cold start included: one
// resume goes out once everything of the main scene has started, so a return after a restart is
// treated as a return.
class ColdStartResume : public eng::Component {
  public:
    void Start() override { StartCoroutine(Deliver()); }

  private:
    eng::Routine Deliver() {
        co_await eng::NextFrame();
        eng::Engine::SetPaused(false);
    }
};

// ---- builders -----------------------------------------------------------------------------------

Object* MakeCanvas(const std::string& name, int order) {
    Object* o = eng::CreateUIObject(name);
    o->AddComponent<eng::CanvasScaler>();
    o->AddComponent<eng::Canvas>()->SetSortingOrder(order);
    return o;
}

template <class T>
T* Manager(const std::string& name) {
    // One object per manager: a duplicate singleton removes its whole object.
    return Object::Create(name)->AddComponent<T>();
}

bool HasClipFile(const std::string& name) {
    const std::string base = eng::Audio::root() + "/" + name;
    return std::filesystem::exists(base + ".wav") || std::filesystem::exists(base + ".ogg");
}

std::shared_ptr<eng::AudioClip> ClipIfPresent(const std::string& name) {
    return HasClipFile(name) ? eng::Audio::GetClip(name) : nullptr;
}

void BuildSound() {
    auto* sound = Manager<SoundController>("SoundController");
    constexpr int kEffectSources = 6;
    for (int i = 0; i < kEffectSources; ++i) {
        Object* s = Object::Create("EffectSource" + std::to_string(i), sound->gameObject());
        sound->audioSource.emplace_back(s->AddComponent<eng::AudioSource>());
    }
    for (int k = 0; k < SoundController::SoundCount; ++k) {
        const auto kind = static_cast<SoundController::E_Sound>(k);
        if (auto clip = ClipIfPresent(SoundController::Name(kind))) sound->clipList.push_back({kind, clip});
    }
    for (const char* name : {"CollectFish1", "CollectFish2", "CollectFish3"})
        if (auto clip = ClipIfPresent(name)) sound->collectFishClips.push_back(clip);

    auto* music = Manager<MusicController>("MusicController");
    auto* source = music->gameObject()->AddComponent<eng::AudioSource>();
    source->SetLoop(true);
    source->SetVolume(MusicController::MainVolume);
    music->audioSource = source;
    music->musicClips = {ClipIfPresent("MainMusic"), ClipIfPresent("SpeedX2")};

    Manager<VibrateController>("VibrateController");
}

// A main-screen feature button: its picture with its name on the picture's lower part. The name
// (and its shadow) stays within the picture's height, so that it never reaches the next button
// of a closely packed column; it may be wider than the picture by `nameWidth`.
eng::Button* FeatureButton(Object* parent, const std::string& name, Vec2 anchor, Vec2 pos, Vec2 size,
                           const std::string& icon, const std::string& labelKey, float nameWidth) {
    eng::Button* b = MakeButton(parent, name, anchor, pos, size, kSea, icon, "");
    Label(b->gameObject(), "Name", labelKey, {0.5f, 0}, {0, 24}, {nameWidth, 42}, 30, kWhite,
          eng::TextAnchor::MiddleCenter, true);
    return b;
}

// A wallet counter: a pill with the currency's icon, its grouped amount, and optionally a plus.
struct Counter {
    Object* icon = nullptr;
    eng::Button* plus = nullptr;
};
// The icon object's name is the fly target's name: the harbour's reward effects find it by it.
Counter CounterPill(Object* parent, const std::string& name, Vec2 pos, float width, const std::string& icon,
                    const std::string& iconObjectName, eng::Color iconColor, CfgGameData::E_Currency currency,
                    bool withPlus) {
    Counter c;
    Object* pill = Place(parent, name, {0, 1}, pos, {width, 96});
    AddImage(pill, {0.05f, 0.16f, 0.30f, 0.78f}, "hud_counter_bg");
    c.icon = Place(pill, iconObjectName, {0, 0.5f}, {44, 0}, {104, 104});
    AddImage(c.icon, iconColor, icon, kIconAtlas)->SetRaycastTarget(false);
    Object* amount = eng::CreateUIObject("Amount", pill);
    eng::RectTransform* rt = eng::RectOf(amount);
    rt->SetAnchors({0, 0}, {1, 1});
    rt->SetOffsetMin({100, 6});
    rt->SetOffsetMax({withPlus ? -86.f : -20.f, -6});
    AddLabel(amount, "", 50, kWhite)->SetText("0");
    // Its currency is set before it first enables (and subscribes).
    amount->SetActive(false);
    amount->AddComponent<CurrencyUpdateUI>()->currencyType = currency;
    amount->SetActive(true);
    if (withPlus) {
        c.plus = MakeButton(pill, "Plus", {1, 0.5f}, {-44, 0}, {84, 84}, kGreen, "hud_plus", "");
        if (!UISprite("hud_plus")) {
            Object* mark = Fill(c.plus->gameObject(), "Mark");
            AddLabel(mark, "", 64, kWhite)->SetText("+");
        }
    }
    return c;
}

// A toast view template: a canvas group, an optional icon and the text.
Object* ToastView(const std::string& name, Vec2 size, eng::Color bg, const std::string& bgSprite,
                  bool withIcon, eng::Color textColor) {
    Object* t = Object::CreateTemplate(name, std::make_unique<eng::RectTransform>());
    eng::RectOf(t)->SetSizeDelta(size);
    auto* theme = t->AddComponent<ToastTheme>();
    theme->canvasGroup = t->AddComponent<eng::CanvasGroup>();
    theme->canvasGroup->SetBlocksRaycasts(false);
    AddImage(t, bg, bgSprite)->SetRaycastTarget(false);
    if (withIcon) {
        Object* icon = Place(t, "Icon", {0, 0.5f}, {size.y * 0.55f, 0}, {size.y * 0.8f, size.y * 0.8f});
        theme->iconType = AddImage(icon, kWhite);
        theme->iconType->SetRaycastTarget(false);
    }
    Object* label = eng::CreateUIObject("Text", t);
    eng::RectTransform* rt = eng::RectOf(label);
    rt->SetAnchors({0, 0}, {1, 1});
    rt->SetOffsetMin({withIcon ? size.y * 1.0f : 30.f, 10});
    rt->SetOffsetMax({-30, -10});
    eng::Text* text = AddLabel(label, "", 48, textColor);
    text->SetWrap(true);
    theme->infoText = text;
    theme->WarningIcon = UISprite("icon_info");
    theme->MessageIcon = UISprite("icon_info");
    theme->GemIcon = UISprite("icon_ruby", kIconAtlas);
    theme->goldIcon = UISprite("icon_coin", kIconAtlas);
    return t;
}

void BuildToasts(Object* canvas) {
    Manager<PoolManager>("PoolManager");
    Object* views = eng::CreateUIObject("ToastViews", canvas);
    eng::RectOf(views)->Stretch();
    views->SetActive(false);
    auto* reg = views->AddComponent<PoolRegister>();
    reg->poolData = {
        {PoolEnums::PoolId::Toast_line,
         ToastView("ToastLine", {920, 130}, {0.06f, 0.16f, 0.28f, 0.92f}, "toast_bg", false, kWhite), 3,
         true},
        {PoolEnums::PoolId::Toast_bubble,
         ToastView("ToastBubble", {640, 150}, kCream, "talk_bubble", false, kInk), 2, true},
        {PoolEnums::PoolId::Toast_new_fish,
         ToastView("ToastNewFish", {820, 220}, kCream, "panel_inner", true, kInk), 2, true},
    };
    views->SetActive(true);

    auto* panel = eng::CreateUIObject("ToastPanel", canvas)->AddComponent<ToastPanel>();
    auto* toasts = Manager<ToastManager>("ToastManager");
    toasts->currentToastPanel = panel;
}

}  // namespace

void BuildMainSceneUI(eng::Scene& scene) {
    eng::Render::SetClearColor({0.16f, 0.50f, 0.72f, 1});

    // ---- managers ----
    BuildSound();
    // The managers that features keep with the screen, and those kept for the whole run.
    features::CreateManagers(features::Where::Screen);
    features::CreateManagers(features::Where::Persistent);
    Manager<AppController>("AppController");
    Object::Create("ColdStartResume")->AddComponent<ColdStartResume>();

    Object* hud = MakeCanvas("MainCanvas", 10);
    Object* dialogs = MakeCanvas("DialogCanvas", 100);
    Object* toastCanvas = MakeCanvas("ToastCanvas", 200);

    // The registry is wired while its object is inactive: it binds the buttons when enabled.
    Object* uiObject = Object::Create("UIManager");
    uiObject->SetActive(false);
    auto* ui = uiObject->AddComponent<UIManager>();

    // ---- top bar ----
    Object* top = eng::CreateUIObject("TopBar", hud);
    eng::RectTransform* topRect = eng::RectOf(top);
    topRect->SetAnchors({0, 1}, {1, 1});
    topRect->SetPivot({0.5f, 1});
    topRect->SetSizeDelta({0, 300});
    topRect->SetAnchoredPosition({0, 0});
    Object* shade = Fill(top, "Shade");
    AddImage(shade, {0.03f, 0.12f, 0.24f, 0.35f});
    shade->GetComponent<eng::Image>()->SetRaycastTarget(false);

    // The level badge (the level in the star's disc) opens the career; below it the experience
    // bar, whose star is where experience flies to.
    eng::Button* badge =
        MakeButton(top, "LevelBadge", {0, 1}, {100, -100}, {164, 164}, kGold, "hud_level_bg", "");
    ui->careerBtn = badge;
    Label(badge->gameObject(), "Level", "", {0.5f, 0.5f}, {0, -5}, {74, 60}, 50, kWhite,
          eng::TextAnchor::MiddleCenter, true);
    Object* barBack = Place(top, "ExpBar", {0, 1}, {112, -216}, {170, 30});
    AddImage(barBack, {0.03f, 0.10f, 0.20f, 0.85f}, "progress_bg");
    Object* barFill = Fill(barBack, "Fill", 4);
    eng::Image* fill = AddImage(barFill, kGreen, "progress_fill_green");
    fill->SetType(eng::Image::Type::Filled);
    fill->SetFillMethod(eng::Image::FillMethod::Horizontal);
    fill->SetFillOrigin(eng::Image::Left);
    fill->SetFillAmount(0);
    Object* star = Place(barBack, "MainExpIcon", {0, 0.5f}, {-4, 0}, {72, 72});
    AddImage(star, kGold, "icon_exp", kIconAtlas)->SetRaycastTarget(false);
    ui->MainExpIcon = star->transform();

    Counter coins = CounterPill(top, "Coins", {390, -80}, 330, "icon_coin", "MainGoldIcon", kGold,
                                CfgGameData::E_Currency::Coin, true);
    Counter rubies = CounterPill(top, "Rubies", {745, -80}, 300, "icon_ruby", "MainRubyIcon", kRed,
                                 CfgGameData::E_Currency::Ruby, true);
    CounterPill(top, "FishCans", {390, -196}, 330, "icon_fishcan", "FishCanIcon", kSky,
                CfgGameData::E_Currency::FishingCan, false);
    ui->MainGoldIcon = coins.icon->transform();
    ui->MainRubyIcon = rubies.icon->transform();
    ui->coinBtn = coins.plus;
    ui->rubyBtn = rubies.plus;
    ui->settingBtn =
        MakeButton(top, "SettingBtn", {1, 1}, {-85, -80}, {130, 130}, kSea, "btn_main_setting", "");

    // ---- pieces of the top bar that features build ----
    for (const features::BannerEntry* banner : features::Banners()) banner->build(top, *ui);

    // ---- feature buttons down both sides, in the order their features gave ----
    auto objectName = [](const features::ButtonEntry& e) {
        return e.objectName.empty() ? "Btn" + std::to_string(static_cast<int>(e.type)) : e.objectName;
    };
    // The columns end above the dock, clear of the berths of a full harbour: a column with more
    // buttons than fit at the usual spacing draws them closer and a little smaller.
    constexpr float kFirstY = -350, kStep = 136, kLowestY = -1200;
    for (features::Column column : {features::Column::Left, features::Column::Right}) {
        const bool left = column == features::Column::Left;
        const auto entries = features::Buttons(column);
        const float gaps = entries.size() > 1 ? static_cast<float>(entries.size() - 1) : 1.f;
        const float step = std::min(kStep, (kFirstY - kLowestY) / gaps);
        const float scale = step / kStep;
        int i = 0;
        for (const features::ButtonEntry* e : entries) {
            const Vec2 anchor{left ? 0.f : 1.f, 1};
            const Vec2 pos{left ? 88.f : -88.f, kFirstY - step * static_cast<float>(i++)};
            // A name reaches from the screen's edge to a little past the picture.
            eng::Button* b =
                FeatureButton(hud, objectName(*e), anchor, pos, {120, 120}, e->icon, e->labelKey, 170);
            if (scale < 1) b->transform()->SetLocalScale({scale, scale, 1});
            ui->featureButtons[e->type] = b;
            if (e->unlocks) AddFeatureUnlock(scene, b, e->type);
        }
    }
    // Beside the counters, the top bar's feature buttons (the reward inbox and the stocked gift
    // boxes, each shown only while it holds something).
    int atTop = 0;
    for (const features::ButtonEntry* e : features::Buttons(features::Column::TopBar)) {
        constexpr float kTopStep = 120;
        const Vec2 pos{800.f + kTopStep * static_cast<float>(atTop++), -190};
        eng::Button* b =
            FeatureButton(top, objectName(*e), {0, 1}, pos, {100, 100}, e->icon, e->labelKey, kTopStep - 6);
        ui->featureButtons[e->type] = b;
        if (e->unlocks) AddFeatureUnlock(scene, b, e->type);
    }

    // ---- the harbour's bottom bar, under the berths; its manager comes with the harbour ----
    BottomBarView::Build(hud);

    // ---- dialogs: settings, the registered ones (full dialogs first, then those that open over
    // others), the confirm last ----
    std::vector<BaseUI*> list;
    list.push_back(BuildSettingDialog(dialogs));
    for (const features::DialogEntry* e : features::Dialogs())
        if (BaseUI* d = e->build(dialogs)) list.push_back(d);
    PopupDialog* popup = BuildPopupDialog(dialogs);
    list.push_back(popup);
    for (BaseUI* d : list) ui->dialogList.emplace_back(d);
    ui->popupDialog = popup;
    ui->dialogCanvas = dialogs;

    BuildToasts(toastCanvas);
    uiObject->SetActive(true);
}
