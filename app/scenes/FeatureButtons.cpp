#include "app/scenes/FeatureButtons.h"

#include "data/state/FuncOpenManager.h"
#include "data/state/FuncOpenUI.h"
#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "framework/ui/UIStyle.h"

using namespace uistyle;

FuncOpenUI* AddFeatureUnlock(const eng::Scene& scene, eng::Button* button, GameData::E_Activity type) {
    if (!button) return nullptr;
    eng::Object* o = button->gameObject();
    const float width = eng::RectOf(o)->sizeDelta().x;

    eng::Object* mark = Place(o, "NewMark", {0, 1}, {14, -10}, {72, 44});
    AddImage(mark, kRed, "badge_new")->SetRaycastTarget(false);
    mark->SetActive(false);
    eng::Object* dot = Place(o, "RedDot", {1, 1}, {-10, -10}, {36, 36});
    AddImage(dot, kRed, "badge_red_dot")->SetRaycastTarget(false);
    dot->SetActive(false);

    // The time left rides on the lower part of the picture, above the feature's name; the events
    // that show it only in their last day have a clock on the picture's edge, hidden with it.
    eng::Text* time = nullptr;
    eng::Object* clock = nullptr;
    if (FuncOpenUI::IsCountdownFeature(type)) {
        time = Label(o, "Time", "", {0.5f, 0}, {0, 40}, {width + 20, 32}, 22, kWhite,
                     eng::TextAnchor::MiddleCenter, true);
        if (FuncOpenUI::IsLastDayClockFeature(type)) {
            clock = Place(o, "Clock", {0, 0.5f}, {0, 10}, {36, 36});
            AddImage(clock, kGold, "icon_timer")->SetRaycastTarget(false);
            time->gameObject()->SetActive(false);
            clock->SetActive(false);
        }
    }

    // Set up while inactive, so that it wires its button when it first enables.
    const bool wasActive = o->activeSelf();
    o->SetActive(false);
    auto* ui = o->AddComponent<FuncOpenUI>();
    ui->dialogType = type;
    ui->isNewImg = mark;
    ui->MsgImg = dot;
    ui->titleText = time;
    ui->clockIcon = clock;
    ui->btn = button;
    o->SetActive(wasActive);
    // The scene is still being built: its manager has not registered itself yet.
    FuncOpenManager* buttons = nullptr;
    scene.Visit([&buttons](eng::Object* obj) {
        if (!buttons) buttons = obj->GetComponent<FuncOpenManager>();
    });
    if (buttons) buttons->FuncBtnGoList.emplace_back(ui);
    return ui;
}
