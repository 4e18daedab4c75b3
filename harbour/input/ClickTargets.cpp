/*
 * Turns presses on harbour objects into actions. The shared base takes a press, remembers it and
 * calls the subclass's OnRelease only if the release passes its checks. The auto button and the
 * depot also run countdowns in Update that decide when their guide marks show, and their releases
 * hide the arrow. The depot's arrow is raised from elsewhere, through an action event it listens
 * to while enabled.
 */
#include "harbour/input/ClickTargets.h"

#include <cmath>

#include "data/state/AccessData.h"
#include "data/state/FuncOpenManager.h"
#include "data/state/GameSaveAndLoadManager.h"
#include "data/state/PlayerManager.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider2D.h"
#include "framework/core/ActionEventDispatcher.h"
#include "framework/ui/SoundController.h"
#include "framework/ui/ToastManager.h"
#include "framework/ui/UIManager.h"
#include "framework/util/TransformExtension.h"
#include "harbour/ground/HarbourLinks.h"
#include "harbour/ships/ParkingManager.h"
#include "harbour/ships/RunSlotManager.h"
#include "progression/ConsumerManager.h"

using E_Activity = GameData::E_Activity;

namespace {

// Without a player manager the level reads 0, which keeps features with a positive opening level
// closed.
int PlayerLevelNow() {
    PlayerManager* player = PlayerManager::Instance();
    return player ? player->GetPlayerLevel() : 0;
}

// The level at which a feature opens; a feature without its row is open from the start.
int OpenLevel(E_Activity feature) {
    FuncOpenManager* funcs = FuncOpenManager::Instance();
    auto row = funcs ? funcs->GetCfgFuncBtnByType(feature) : nullptr;
    return row ? row->open_level() : 0;
}

// Called from the periodic checks, so it touches the object only when its own active flag differs;
// an empty or dead reference is ignored.
void SetShown(const eng::Ref<eng::Object>& o, bool shown) {
    if (eng::Object* obj = o.get(); obj && obj->activeSelf() != shown) obj->SetActive(shown);
}

}  // namespace

// ---- the shared press and release ----------------------------------------------------------------

bool HarbourTapTarget::OverTapArea(eng::Vec3 world) const {
    // One enabled collider containing the point is enough, so a target may be made of several
    // shapes. The depth of the point is ignored.
    for (eng::Collider2D* c : gameObject()->GetComponents<eng::Collider2D>())
        if (c->isActiveAndEnabled() && c->OverlapPoint({world.x, world.y})) return true;
    return false;
}

void HarbourTapTarget::OnWorldPointerDown(eng::Vec3 /*world*/) {
    // Cleared before the dialog check, so a press refused under a dialog cannot leave an earlier
    // press armed.
    pressed_ = false;
    if (HarbourLinks::IsDialogShowed()) return;
    pressed_ = true;
    TransformExtension::MicroPunchScale(transform(), false);
    if (SoundController* sound = SoundController::Instance())
        sound->Play(SoundController::E_Sound::ButtonClick, 1);
}

void HarbourTapTarget::OnWorldPointerUp(eng::Vec3 world) {
    // The flag is copied and cleared first, so a release is used up even when it is rejected, and
    // one press leads to at most one OnRelease. Dialogs are checked again because one may have
    // opened while the finger was down.
    const bool pressed = pressed_;
    pressed_ = false;
    if (!pressed || HarbourLinks::IsDialogShowed() || !OverTapArea(world)) return;
    OnRelease();
}

// ---- auto button -----------------------------------------------------------------------------------

void ClickAutoBtn::Update() {
    if (PlayerLevelNow() > kGuideTopLevel) return;
    // The countdown starts at 0, so the first update checks at once; later checks come every 10
    // seconds.
    checkGuideTime -= eng::Time::deltaTime();
    if (checkGuideTime > 0) return;
    RunSlotManager* slots = RunSlotManager::Instance();
    ParkingManager* grid = ParkingManager::Instance();
    // The arrow needs a free run slot, a ship that is not yet flying and a finished guide.
    const bool show =
        slots && !slots->IsFull() && grid && !grid->IsAllPlaneFlying() && AccessData::IsGuideDone();
    SetShown(autoGoArrow, show);
    checkGuideTime = kGuideCheckSeconds;
}

void ClickAutoBtn::OnRelease() {
    if (ParkingManager* grid = ParkingManager::Instance()) grid->AutoMoving();
    SetShown(autoGoArrow, false);
    // Waits 30 seconds instead of 10, so the arrow does not return right after the player has used
    // the button.
    checkGuideTime = kGuideRestSeconds;
}

// ---- dismantle bin ---------------------------------------------------------------------------------

void ClickDeleteBin::OnRelease() { ToastManager::ToastKey("Drag to remove ship!"); }

// ---- depot -----------------------------------------------------------------------------------------

void ClickDepot::Start() { SetShown(autoGoArrow, false); }

void ClickDepot::Update() {
    if (eng::Object* hand = catHand.get()) {
        // With the default values the hand swings 30 degrees to either side of its initial
        // rotation, one full swing taking 2π / 5, about 1.26 seconds.
        const float angle = initialRotation + swayAngle * std::sin(eng::Time::time() * swaySpeed);
        hand->transform()->SetLocalEulerAngles({0, 0, angle});
    }
    nextCheckTime -= eng::Time::deltaTime();
    if (nextCheckTime > 0) return;
    const ConsumerManager* customers = ConsumerManager::Instance();
    // Both marks need a customer who can be served and the fish depot's opening level, while a tap
    // tests the customers' own level.
    const bool servable =
        customers && customers->CheckConsumerMet() && PlayerLevelNow() >= OpenLevel(E_Activity::FishDepot);
    SetShown(catHand, servable);
    SetShown(needIcon, servable);
    nextCheckTime = checkInterval;
}

void ClickDepot::OnRelease() {
    if (UIManager* ui = UIManager::Instance()) {
        if (PlayerLevelNow() < OpenLevel(E_Activity::Consumer))
            ui->ShowTalkDialog(TalkGameData::E_TalkGroup::ConsumerClose);
        else
            ui->ShowConsumerDialog();
    }
    SetShown(autoGoArrow, false);
}

void ClickDepot::ShowConsumerArrow(const ActionArgs& /*args*/) { SetShown(autoGoArrow, true); }

void ClickDepot::OnEnable() {
    const ActionHandler handler = ActionHandler::Of(this, &ClickDepot::ShowConsumerArrow);
    // Removing first keeps a repeated enable from registering the handler twice.
    ActionManagerExtension::RemoveActionEvent(this, ActionEnums::ActionID::ShowConsumerArrow, handler);
    ActionManagerExtension::RegisterActionEvent(this, ActionEnums::ActionID::ShowConsumerArrow, handler);
}

void ClickDepot::OnDisable() {
    // The dispatcher is probed first, since it may already be gone when the scene is torn down.
    if (ActionEventDispatcher::HasInstance())
        ActionManagerExtension::RemoveActionEvent(this, ActionEnums::ActionID::ShowConsumerArrow,
                                                  ActionHandler::Of(this, &ClickDepot::ShowConsumerArrow));
}

// ---- simple exchange -------------------------------------------------------------------------------

void ClickSimpleExchange::OnRelease() {
    if (UIManager* ui = UIManager::Instance()) ui->ShowSimpleExchangeDialog();
}
