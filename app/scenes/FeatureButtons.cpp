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
using eng::Vec2;

FuncOpenUI* AddFeatureUnlock(const eng::Scene& scene, eng::Button* button, GameData::E_Activity type) {
    if (!button) return nullptr;
    eng::Object* o = button->gameObject();

    // The new mark sits inside the picture's top-left corner, clear of the name of the button
    // above it.
    eng::Object* mark = Place(o, "NewMark", {0, 1}, {26, -30}, {64, 40});
    AddImage(mark, kRed, "badge_new")->SetRaycastTarget(false);
    mark->SetActive(false);
    eng::Object* dot = Place(o, "RedDot", {1, 1}, {-10, -10}, {36, 36});
    AddImage(dot, kRed, "badge_red_dot")->SetRaycastTarget(false);
    dot->SetActive(false);

    // The time left rides on the lower part of the picture, above the feature's name; the events
    // that show it only in their last day have a clock on the picture's edge, hidden with it.
    eng::Text* time = nullptr;
    eng::Object* clock = nullptr;
    eng::Object* pillBack = nullptr;
    if (FuncOpenUI::IsCountdownFeature(type)) {
        // The time left on a dark pill beside the picture, on the screen's inner side, so that
        // it covers neither the picture nor the name. The events that show it only in their last
        // day hold the pill and a clock in one group that shows and hides with it.
        const bool rightColumn = eng::RectOf(o)->anchorMin().x > 0.5f;
        const float pillWidth = 196, side = rightColumn ? -1.f : 1.f;
        const Vec2 anchor{rightColumn ? 0.f : 1.f, 0.5f};
        const Vec2 at{side * (pillWidth * 0.5f - 6), 0};
        eng::Object* holder = o;
        Vec2 pillAt = at;
        if (FuncOpenUI::IsLastDayClockFeature(type)) {
            clock = Place(o, "Clock", anchor, at, {pillWidth, 46});
            holder = clock;
            pillAt = {0, 0};
        }
        eng::Object* pill =
            Place(holder, "TimePill", holder == o ? anchor : Vec2{0.5f, 0.5f}, pillAt, {pillWidth, 46});
        AddImage(pill, {0.05f, 0.16f, 0.3f, 0.85f}, "hud_counter_bg")->SetRaycastTarget(false);
        // With a clock at one end the time moves over to clear it.
        const bool withClock = FuncOpenUI::IsLastDayClockFeature(type);
        time =
            Label(pill, "Time", "", {0.5f, 0.5f}, {withClock ? -side * 16 : 0.f, 0},
                  {pillWidth - (withClock ? 44 : 12), 40}, 28, kWhite, eng::TextAnchor::MiddleCenter, true);
        if (holder == o) {
            pillBack = pill;
            pill->SetActive(false);
        }
        if (clock) {
            eng::Object* icon =
                Place(clock, "ClockIcon", {rightColumn ? 0.f : 1.f, 0.5f}, {side * -4, 0}, {36, 36});
            AddImage(icon, kGold, "icon_timer")->SetRaycastTarget(false);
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
    ui->titleBack = pillBack;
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
