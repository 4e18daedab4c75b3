/*
 * Runs one feature button: its click, new mark, red dot and countdown. InitBtnState is the entry
 * point after the button is shown; it wires the click, places the countdown listener in the
 * activity calendar and then refreshes the marks. The new mark follows the state held by
 * FuncOpenManager, while events carrying the feature refresh the dot and the title later on.
 * Disabling takes out the click, calendar and event listeners, so the button has to be set up
 * again before it counts down once more.
 */
#include "data/state/FuncOpenUI.h"

#include "data/state/ActivityManager.h"
#include "data/state/FuncOpenManager.h"
#include "data/state/StateKeys.h"
#include "engine/render/Animating.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "framework/util/Utility.h"

namespace {

using E = GameData::E_Activity;
using ID = ActionEnums::ActionID;

constexpr double kLastDaySeconds = 86400;

// Accepts null, so a button whose scene data lacks one of the optional objects still works.
void SetShown(eng::Object* o, bool shown) {
    if (o) o->SetActive(shown);
}

}  // namespace

// The listener id, bound button and countdown fields keep their defaults. Had boundBtn_ been
// copied, BindClick would find it equal to btn and never wire the copy's own click.
FuncOpenUI::FuncOpenUI(const FuncOpenUI& o)
    : eng::Cloneable<FuncOpenUI>(o),
      dialogType(o.dialogType),
      isNewImg(o.isNewImg),
      MsgImg(o.MsgImg),
      titleText(o.titleText),
      clockIcon(o.clockIcon),
      titleBack(o.titleBack),
      btn(o.btn) {}

bool FuncOpenUI::IsCountdownFeature(E type) {
    switch (type) {
        case E::Monster:
        case E::SeasonPass:
        case E::PointsRewards:
        case E::PreciousNormal:
        case E::PreciousAdvance:
        case E::Treasure:
            return true;
        default:
            return false;
    }
}

bool FuncOpenUI::IsLastDayClockFeature(E type) {
    return type == E::SeasonPass || type == E::PreciousNormal || type == E::PreciousAdvance;
}

// Returns when the wanted button is already bound, so each setup can call it without a press
// running the handler twice.
void FuncOpenUI::BindClick() {
    if (!isActiveAndEnabled() || boundBtn_.get() == btn.get()) return;
    if (eng::Button* old = boundBtn_.get()) old->onClick.RemoveListener(clickListener_);
    boundBtn_.reset();
    if (eng::Button* b = btn.get()) {
        clickListener_ = b->onClick.AddListener([this] { HideNewLabel(); });
        boundBtn_ = btn;
    }
}

void FuncOpenUI::InitBtnState() {
    BindClick();
    if (IsCountdownFeature(dialogType)) {
        // A button is set up again on every refresh (each level-up refreshes them all): take the
        // old listener out first so that it stands under its feature only once.
        UnRegisterCountdown();
        // Without a calendar the button is still set up, only with no countdown, and the flag
        // stays false.
        if (ActivityManager* calendar = ActivityManager::Instance()) {
            calendar->RegisterTimeUpdate(statekeys::ActivityKeyName(dialogType),
                                         ActivityTimeHandler::Of(this, &FuncOpenUI::UpdateTime));
            countdownRegistered_ = true;
            // Remembers the name used for registering, as dialogType may be different by the time
            // the listener is removed.
            countdownType_ = dialogType;
        }
    }
    SetNewImg();
    // The dot starts off. For the booster and the two precious packs setup leaves it off, and only
    // an UpdateButtonMsgImageState event can turn it on.
    SetMsgImg(false);
    RefreshTitle();
    if (dialogType != E::Booster && dialogType != E::PreciousNormal && dialogType != E::PreciousAdvance)
        RefreshMsgImg();
}

void FuncOpenUI::SetNewImg() {
    eng::Object* mark = isNewImg.get();
    if (!mark) return;
    eng::Transform* t = mark->transform();
    // Runs ahead of both branches because setup repeats on every refresh, and the new branch
    // starts another endless punch each time.
    eng::Tweens::Complete(t);
    if (FuncOpenManager::GetFuncStateByType(dialogType) == FuncOpenManager::kNew) {
        mark->SetActive(true);
        mark->GetOrAddComponent<eng::AmbientMotion>();  // its endless pulse is decoration
        eng::Tweens::PunchScale(t, {0.25f, 0.25f, 1.f}, 0.5f, 10, 1.f).SetDelay(1.f).SetLoops(-1);
    } else {
        mark->SetActive(false);
    }
}

void FuncOpenUI::SetMsgImg(bool show) { SetShown(MsgImg.get(), show); }

// Stores the seen state first, since SetNewImg reads it back to decide whether the mark goes away.
void FuncOpenUI::HideNewLabel() {
    FuncOpenManager::SetFuncStateByType(dialogType, FuncOpenManager::kSeen);
    SetNewImg();
}

void FuncOpenUI::CheckMsgImgState(const ActionArgs& args) {
    // The type test comes before Get, and an event meant for another feature is ignored.
    if (!args.Is<E>(0) || args.Get<E>(0) != dialogType) return;
    RefreshMsgImg();
}

void FuncOpenUI::CheckBtnTitleTextState(const ActionArgs& args) {
    if (!args.Is<E>(0) || args.Get<E>(0) != dialogType) return;
    RefreshTitle();
}

void FuncOpenUI::RefreshMsgImg() { SetMsgImg(!FuncOpenManager::IsAllActRewardClaimed(dialogType)); }

void FuncOpenUI::RefreshTitle() {
    if (!IsLastDayClockFeature(dialogType)) return;
    const double remaining =
        ActivityManager::GetActivityEndTime(dialogType) - Utility::TimeRelate::GetCurrentTimeInSeconds();
    // With 90000 seconds left the clock and title are hidden; at 86400 they show. A window already
    // over gives a negative number, which also counts as the last day.
    const bool lastDay = remaining <= kLastDaySeconds;
    SetShown(clockIcon.get(), lastDay);
    if (eng::Text* title = titleText.get()) title->gameObject()->SetActive(lastDay);
    SyncTitleBack();
}

// Writes the text even while the title is hidden, so it is current when RefreshTitle shows it.
// This method never changes the title's visibility, only that of the backing.
void FuncOpenUI::UpdateTime(double remaining) {
    if (eng::Text* title = titleText.get()) title->SetText(ActivityManager::CountdownText(remaining));
    SyncTitleBack();
}

// Needs a title that is switched on and has text, so it has to run after each change to either
// one.
void FuncOpenUI::SyncTitleBack() {
    const eng::Text* title = titleText.get();
    SetShown(titleBack.get(), title && title->gameObject()->activeSelf() && !title->text().empty());
}

// Clears both the type registered under and the present type, which differ if dialogType changed
// in between. Each name is emptied until the calendar counts no entry of this listener. Without a
// calendar only the flag is reset.
void FuncOpenUI::UnRegisterCountdown() {
    ActivityManager* calendar = ActivityManager::Instance();
    const ActivityTimeHandler self = ActivityTimeHandler::Of(this, &FuncOpenUI::UpdateTime);
    auto removeAll = [&](E type) {
        const std::string name = statekeys::ActivityKeyName(type);
        while (calendar->CountTimeUpdate(name, self) > 0) calendar->UnRegisterTimeUpdate(name, self);
    };
    if (calendar) {
        if (countdownRegistered_) removeAll(countdownType_);
        if (IsCountdownFeature(dialogType)) removeAll(dialogType);
    }
    countdownRegistered_ = false;
}

void FuncOpenUI::OnEnable() {
    BindClick();
    ActionManagerExtension::RegisterActionEvent(this, ID::UpdateButtonMsgImageState,
                                                ActionHandler::Of(this, &FuncOpenUI::CheckMsgImgState));
    ActionManagerExtension::RegisterActionEvent(this, ID::CheckBtnTitleTextState,
                                                ActionHandler::Of(this, &FuncOpenUI::CheckBtnTitleTextState));
}

void FuncOpenUI::OnDisable() {
    if (eng::Button* b = boundBtn_.get()) b->onClick.RemoveListener(clickListener_);
    // Lets BindClick wire the same button again on the next enable.
    boundBtn_.reset();
    // A hidden button counts nothing down: its listener leaves the calendar entirely.
    UnRegisterCountdown();
    if (ActionEventDispatcher::HasInstance()) {
        ActionManagerExtension::RemoveActionEvent(this, ID::UpdateButtonMsgImageState,
                                                  ActionHandler::Of(this, &FuncOpenUI::CheckMsgImgState));
        ActionManagerExtension::RemoveActionEvent(
            this, ID::CheckBtnTitleTextState, ActionHandler::Of(this, &FuncOpenUI::CheckBtnTitleTextState));
    }
}
