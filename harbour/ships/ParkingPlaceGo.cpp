/*
 * Shows one berth according to its stored state, holds its ship or box, and takes the player
 * through opening it: locked, for sale, being built, usable. Taps and clock ticks change the state
 * through ParkingManager, after which the berth redraws itself and the grid may add the next one.
 * The build's start and end times live in AccessData and are shared by the whole harbour, which
 * works because only one berth is pending at a time. Events for speed-ups and flashing reach all
 * enabled berths, and each one decides whether it is meant.
 */
#include "harbour/ships/ParkingPlaceGo.h"

#include <algorithm>

#include "data/state/AccessData.h"
#include "data/state/CurrencyManager.h"
#include "data/state/GameSaveAndLoadManager.h"
#include "data/state/PlayerManager.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider2D.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Text.h"
#include "framework/core/PoolManager.h"
#include "framework/core/TimeManager.h"
#include "framework/ui/SoundController.h"
#include "framework/ui/ToastManager.h"
#include "framework/util/Deadline.h"
#include "framework/util/Localization.h"
#include "framework/util/TransformExtension.h"
#include "framework/util/Utility.h"
#include "harbour/ground/HarbourLinks.h"
#include "harbour/ships/ParkingManager.h"
#include "harbour/ships/PlaneGo.h"

using E_PlaceState = ParkingEnums::E_PlaceState;

namespace {
// These helpers accept missing references, so a berth template may lack some of its parts.
void SetShown(const eng::Ref<eng::Object>& o, bool shown) {
    if (o) o->SetActive(shown);
}
void SetText(const eng::Ref<eng::Text>& t, const std::string& s) {
    if (t) t->SetText(s);
}
// Fills the first {0} only: "Requires upgrade to Lv. {0}" with "7" gives "Requires upgrade to Lv.
// 7". Text without the mark comes back unchanged.
std::string Replace0(std::string text, const std::string& value) {
    const auto at = text.find("{0}");
    if (at != std::string::npos) text.replace(at, 3, value);
    return text;
}
}  // namespace

// Copies the template's part references and the guide timer but not the stored berth, so a clone
// shows nothing useful until InitData binds it to an entry.
ParkingPlaceGo::ParkingPlaceGo(const ParkingPlaceGo& o)
    : Cloneable(o),
      levelCondition(o.levelCondition),
      palceCollider(o.palceCollider),
      childHold(o.childHold),
      groundFlash(o.groundFlash),
      timeGo(o.timeGo),
      delayTime(o.delayTime),
      speedUpBtnGo(o.speedUpBtnGo),
      speedUpText(o.speedUpText),
      adImageGo(o.adImageGo),
      startBtnGo(o.startBtnGo),
      startPriceText(o.startPriceText),
      autoGoArrow(o.autoGoArrow),
      checkGuideTime(o.checkGuideTime) {}

// The row that gives this berth's price and build time; null without an entry or when no row
// admits exactly this many berths.
std::shared_ptr<C_Player> ParkingPlaceGo::PricingRow() const {
    return placeObject ? ParkingManager::GetC_PlayerByMaxPlace(placeObject->id) : nullptr;
}

// Seconds left in the shared build, zero or negative once it is over. Calling it can also rewrite
// the stored times, when the clock stands before the build's start.
double ParkingPlaceGo::Remaining() {
    const double now = Utility::TimeRelate::GetCurrentTimeInSeconds();
    const double end = AccessData::GetParkingPlaceADEndTime();
    const double start = AccessData::GetParkingPlaceADStartTime();
    if (start > now) {
        // The clock was moved back past the build's start: what was left then is left now, never
        // more than the build's own length, and the countdown runs on from here.
        double length = -1;
        // The search covers the whole grid because the timer belongs to whichever berth is being
        // built. The length stays -1 when no such berth has a usable row.
        if (ParkingManager* grid = ParkingManager::Instance())
            for (const auto& ref : grid->parkingPlaceGoList)
                if (ParkingPlaceGo* b = ref.get();
                    b && b->placeObject && b->placeObject->state == E_PlaceState::Progress)
                    if (auto row = b->PricingRow(); row && row->park_need_time() >= 0)
                        length = static_cast<double>(row->park_need_time());
        const double newEnd = deadline::Capped(now + std::max(0.0, end - start), length, now);
        // With start 1000, end 4600 and a clock now at 400, 3600 seconds were left. For a build of
        // that length the new end is 4000 and 3600 is returned. Since the start is now 400, the
        // next call takes the plain path.
        AccessData::SetParkingPlaceADStartTime(now);
        AccessData::SetParkingPlaceADEndTime(newEnd);
        return newEnd - now;
    }
    return end - now;
}

// Without a holder object the berth's own position serves, so distance checks and homecoming ships
// still have a point to use.
eng::Vec3 ParkingPlaceGo::HoldPosition() const {
    return childHold ? childHold->transform()->position() : transform()->position();
}

void ParkingPlaceGo::InitData(const ParkingPlacePtr& pObj) {
    // The old contents go before the entry is replaced, because RemoveBox needs the state and
    // index the berth has had so far.
    RemovePlane();
    RemoveBox();
    SetFlash(false);
    placeObject = pObj;
    UpdatePlaceGoState();
}

// Only draws; the state itself is changed by ParkingManager::ModifyPlaceState. The cases set the
// same parts again, so a part left over from the former state does not stay visible.
void ParkingPlaceGo::UpdatePlaceGoState() {
    if (!placeObject) return;
    auto setTap = [&](bool on) {
        if (palceCollider) palceCollider->SetEnabled(on);
    };
    switch (placeObject->state) {
        case E_PlaceState::Normal:
            // A usable berth needs no tap of its own; the states before it use taps to explain,
            // buy or speed up.
            setTap(false);
            if (levelCondition) levelCondition->gameObject()->SetActive(false);
            SetShown(timeGo, false);
            SetShown(speedUpBtnGo, false);
            SetShown(startBtnGo, false);
            break;
        case E_PlaceState::Locked: {
            setTap(true);
            if (levelCondition) {
                levelCondition->gameObject()->SetActive(true);
                // Looked up by the stored count, which includes this locked berth, so the text
                // names the level that admits it. "--" stands in when there is no such row.
                auto row =
                    PlayerManager::Instance()
                        ? PlayerManager::Instance()->GetC_PlayerByParkPlaceCount(ParkingManager::PlaceCount())
                        : nullptr;
                levelCondition->SetText("Lv." + (row ? std::to_string(row->level()) : std::string("--")));
            }
            SetShown(timeGo, false);
            SetShown(speedUpBtnGo, false);
            SetShown(startBtnGo, false);
            break;
        }
        case E_PlaceState::Progress: {
            setTap(true);
            if (levelCondition) levelCondition->gameObject()->SetActive(false);
            SetShown(timeGo, true);
            SetShown(speedUpBtnGo, true);
            SetShown(startBtnGo, false);
            const double remaining = Remaining();
            SetText(delayTime, Utility::TimeRelate::RevertSecondToString(static_cast<int64_t>(remaining)));
            // 2400 seconds left shows "-30min" with the ad image, 900 shows "Speed Up" with the
            // image, and 20 shows "Free" without it. The limits themselves, 1800 and 30, fall to
            // the lower group.
            if (remaining > 0) {
                SetShown(adImageGo, remaining > 30);
                const char* key = remaining <= 30 ? "Free" : (remaining > 1800 ? "-30min" : "Speed Up");
                SetText(speedUpText, Localization::Get(key));
            } else {
                SetShown(adImageGo, false);
                SetText(speedUpText, "--");
            }
            break;
        }
        case E_PlaceState::AD: {
            auto row = PricingRow();
            // Without a price row the berth cannot be sold, so the display is left as it was.
            if (!row) break;
            setTap(true);
            if (levelCondition) levelCondition->gameObject()->SetActive(false);
            SetShown(timeGo, true);
            SetShown(speedUpBtnGo, false);
            SetShown(startBtnGo, true);
            // Nothing is running yet, so this is the full build time and not a countdown.
            SetText(delayTime, Utility::TimeRelate::RevertSecondToString(row->park_need_time()));
            SetText(startPriceText,
                    ToStringWithComma(eng::BigNumber(static_cast<double>(row->park_need_price())), false));
            break;
        }
        default:
            break;
    }
}

// Looks among the holder's direct children, and does not ask whether the ship is active, so one
// hidden by HidePlaneGo still counts as standing here.
PlaneGo* ParkingPlaceGo::GetPlaneGo() const {
    if (!childHold) return nullptr;
    for (eng::Transform* c : childHold->transform()->children())
        if (c->gameObject()->CompareTag("Plane"))
            if (auto* p = c->gameObject()->GetComponent<PlaneGo>()) return p;
    return nullptr;
}

eng::Object* ParkingPlaceGo::GetBox() const {
    if (!childHold) return nullptr;
    for (eng::Transform* c : childHold->transform()->children())
        if (c->gameObject()->CompareTag("Box")) return c->gameObject();
    return nullptr;
}

// Removes the ship together with its saved record and returns the object to the pool. The record
// is erased first, because the pointer used to find it is cleared afterwards.
void ParkingPlaceGo::RemovePlane() {
    PlaneGo* plane = GetPlaneGo();
    if (!plane) return;
    if (GameSaveAndLoadManager* save = GameSaveAndLoadManager::Instance()) {
        auto& list = save->userParkingSaveObj.listParkingPlanes;
        list.erase(std::remove(list.begin(), list.end(), plane->planeObject), list.end());
    }
    // Layers and record are reset before pooling, so the next user of the object does not inherit
    // them.
    plane->SetGroundLayers();
    plane->planeObject.reset();
    TransformExtension::SetPools(plane->transform(), PoolEnums::PoolId::Plane_go);
}

void ParkingPlaceGo::RemoveBox() {
    eng::Object* box = GetBox();
    // Boxes are cleared from usable berths only; in another state both the box and its record
    // stay.
    if (!box || GetState() != E_PlaceState::Normal) return;
    if (GameSaveAndLoadManager* save = GameSaveAndLoadManager::Instance()) {
        auto& list = save->userParkingSaveObj.listParkingBoxes;
        const int id = GetPlaceIndex();
        // A box object gives no access to its record here, so the record is found by the berth's
        // index.
        list.erase(std::remove_if(list.begin(), list.end(),
                                  [id](const ParkingBoxPtr& b) { return b && b->parkingIndex == id; }),
                   list.end());
    }
    // A box may have been turned while on show; it goes back to the pool upright.
    box->transform()->SetLocalEulerAngles({0, 0, 0});
    TransformExtension::SetPools(box->transform(), PoolEnums::PoolId::Plane_gift_box);
}

void ParkingPlaceGo::SetIsEmpty(bool /*flag*/) {
    RemovePlane();
    RemoveBox();
}

// Hides the ship but keeps it, and its record, on the berth. While hidden it is passed over by the
// automatic routines, which take active ships only.
void ParkingPlaceGo::HidePlaneGo() {
    if (PlaneGo* p = GetPlaneGo()) p->gameObject()->SetActive(false);
}

void ParkingPlaceGo::ShowPlaneGo() {
    if (!childHold) return;
    for (eng::Transform* c : childHold->transform()->children())
        if (c->gameObject()->CompareTag("Plane") && c->gameObject()->GetComponent<PlaneGo>()) {
            c->gameObject()->SetActive(true);
            return;
        }
}

void ParkingPlaceGo::SetFlash(bool on) {
    // Switches only on a real change, so repeated flash events do not activate an object that is
    // already on.
    if (groundFlash && groundFlash->activeSelf() != on) groundFlash->SetActive(on);
}

bool ParkingPlaceGo::isFlashing() const { return groundFlash && groundFlash->activeSelf(); }

// The first argument is the level whose ships should flash, with -1 turning all flashing off. The
// second is the berth to leave out, so a ship is not offered as its own partner.
void ParkingPlaceGo::FlashPlaces(const ActionArgs& args) {
    const int level = args.Get<int>(0, -1);
    if (level == -1) {
        SetFlash(false);
        return;
    }
    PlaneGo* plane = GetPlaneGo();
    // A ship locked in a merge is nobody's partner.
    const bool on = plane && plane->planeObject && !plane->IsMergeLocked() &&
                    plane->planeObject->id == level && GetPlaceIndex() != args.Get<int>(1, -1);
    SetFlash(on);
}

// Takes half an hour off the build: 2400 seconds left become 600, while 1500 become -300. The tick
// called right after then updates the countdown or, in the second case, opens the berth at once.
void ParkingPlaceGo::AdsAddPlaceSpeedUp(const ActionArgs& args) {
    if (args.empty() || args.Get<int>(0, -1) != GetPlaceIndex()) return;
    // The timer is shared by the whole harbour: only the berth being built may move it.
    if (GetState() != E_PlaceState::Progress) return;
    AccessData::SetParkingPlaceADEndTime(AccessData::GetParkingPlaceADEndTime() - 1800);
    OnParkingTimeTick(0);
}

// The time comes from the stored end and the clock, not from adding up ticks, so the tick rate
// does not matter and time spent away counts.
void ParkingPlaceGo::OnParkingTimeTick(double /*deltaTime*/) {
    if (!placeObject || placeObject->state != E_PlaceState::Progress || !PricingRow()) return;
    const double remaining = Remaining();
    if (remaining > 0) {
        // The ad image doubles as a marker: once it is hidden the label is not set again on later
        // ticks.
        if (remaining <= 30 && adImageGo && adImageGo->activeSelf()) {
            adImageGo->SetActive(false);
            SetText(speedUpText, Localization::Get("Free"));
        }
        SetText(delayTime, Utility::TimeRelate::RevertSecondToString(static_cast<int64_t>(remaining)));
        return;
    }
    ParkingManager* grid = ParkingManager::Instance();
    // Without the manager the state stays in progress, so the next tick tries again.
    if (!grid) return;
    // The state must be usable before the grid is asked to grow, because CheckADPlaceObject
    // refuses while any berth is still pending.
    grid->ModifyPlaceState(placeObject, E_PlaceState::Normal);
    UpdatePlaceGoState();
    grid->CheckAndSpawnNewParkPlace();
}

void ParkingPlaceGo::OnTap() {
    // An open dialog swallows the tap completely, even the little bounce.
    if (HarbourLinks::IsDialogShowed()) return;
    TransformExtension::MicroPunchScale(transform(), false);
    if (!placeObject || placeObject->state == E_PlaceState::Normal) return;
    if (SoundController* s = SoundController::Instance()) s->Play(SoundController::E_Sound::ButtonClick, 1);
    ParkingManager* grid = ParkingManager::Instance();
    switch (placeObject->state) {
        case E_PlaceState::Locked: {
            auto row =
                PlayerManager::Instance()
                    ? PlayerManager::Instance()->GetC_PlayerByParkPlaceCount(ParkingManager::PlaceCount())
                    : nullptr;
            if (ToastManager* toast = ToastManager::Instance())
                toast->CreateToastInfoPanel(Replace0(Localization::Get("Requires upgrade to Lv. {0}"),
                                                     row ? std::to_string(row->level()) : "--"),
                                            false, ToastPanel::E_rewardType::none);
            break;
        }
        case E_PlaceState::Progress: {
            // In the last 30 seconds finishing is free. Taking 60 off puts the shared end time in
            // the past: 30 left becomes -30. The rest follows the same order as a build that ran
            // out.
            if (Remaining() <= 30) {
                AccessData::SetParkingPlaceADEndTime(AccessData::GetParkingPlaceADEndTime() - 60);
                if (grid) grid->ModifyPlaceState(placeObject, E_PlaceState::Normal);
                UpdatePlaceGoState();
                if (grid) grid->CheckAndSpawnNewParkPlace();
            } else {
                // The speed-up is handed over with this berth's index; the matching event comes
                // back to AdsAddPlaceSpeedUp, which compares that index.
                HarbourLinks::SpeedUpBerth(GetPlaceIndex());
            }
            break;
        }
        case E_PlaceState::AD: {
            auto row = PricingRow();
            if (!row) return;
            // The build starts only if the payment succeeds; otherwise the berth stays for sale
            // and no time is written.
            if (CurrencyManager::SpendCurrency(CfgGameData::E_Currency::Coin,
                                               eng::BigNumber(static_cast<double>(row->park_need_price())),
                                               true)) {
                // The times are written before the state changes, because drawing a berth in
                // progress reads them. Starting at 1000 with a build time of 600 sets the end to
                // 1600.
                const double now = Utility::TimeRelate::GetCurrentTimeInSeconds();
                AccessData::SetParkingPlaceADStartTime(now);
                AccessData::SetParkingPlaceADEndTime(now + row->park_need_time());
                if (grid) grid->ModifyPlaceState(placeObject, E_PlaceState::Progress);
                UpdatePlaceGoState();
            }
            break;
        }
        default:
            break;
    }
    // A tap shows the player has found the berth, so the arrow goes and stays away for 30 seconds
    // instead of the usual 5.
    SetShown(autoGoArrow, false);
    checkGuideTime = 30;
}

void ParkingPlaceGo::OnEnable() {
    // Handlers are removed before being added, so enabling the berth again cannot register them
    // twice and run one event two times.
    SetShown(autoGoArrow, false);
    ActionManagerExtension::RemoveActionEvent(this, ActionEnums::ActionID::AdsAddPlaceSpeedUp,
                                              ActionHandler::Of(this, &ParkingPlaceGo::AdsAddPlaceSpeedUp));
    ActionManagerExtension::RegisterActionEvent(this, ActionEnums::ActionID::AdsAddPlaceSpeedUp,
                                                ActionHandler::Of(this, &ParkingPlaceGo::AdsAddPlaceSpeedUp));
    ActionManagerExtension::RemoveActionEvent(this, ActionEnums::ActionID::FlashPlaces,
                                              ActionHandler::Of(this, &ParkingPlaceGo::FlashPlaces));
    ActionManagerExtension::RegisterActionEvent(this, ActionEnums::ActionID::FlashPlaces,
                                                ActionHandler::Of(this, &ParkingPlaceGo::FlashPlaces));
    if (TimeManager* clock = TimeManager::Instance()) {
        clock->UnRegisterTimeUpdate("ParkingPlace",
                                    TimeHandler::Of(this, &ParkingPlaceGo::OnParkingTimeTick));
        clock->RegisterTimeUpdate("ParkingPlace", TimeHandler::Of(this, &ParkingPlaceGo::OnParkingTimeTick));
    }
}

void ParkingPlaceGo::OnDisable() {
    // HasInstance guards the removal, since the dispatcher may already be gone when the scene
    // closes.
    if (ActionEventDispatcher::HasInstance()) {
        ActionManagerExtension::RemoveActionEvent(
            this, ActionEnums::ActionID::AdsAddPlaceSpeedUp,
            ActionHandler::Of(this, &ParkingPlaceGo::AdsAddPlaceSpeedUp));
        ActionManagerExtension::RemoveActionEvent(this, ActionEnums::ActionID::FlashPlaces,
                                                  ActionHandler::Of(this, &ParkingPlaceGo::FlashPlaces));
    }
    if (TimeManager* clock = TimeManager::Instance())
        clock->UnRegisterTimeUpdate("ParkingPlace",
                                    TimeHandler::Of(this, &ParkingPlaceGo::OnParkingTimeTick));
}

// Drives the guide arrow for players up to level 10; above that the timer no longer runs.
void ParkingPlaceGo::Update() {
    PlayerManager* player = PlayerManager::Instance();
    if (!player || player->GetPlayerLevel() > 10) return;
    checkGuideTime -= eng::Time::deltaTime();
    if (checkGuideTime > 0) return;
    ParkingManager* grid = ParkingManager::Instance();
    const bool waiting = placeObject && (placeObject->state == E_PlaceState::AD ||
                                         placeObject->state == E_PlaceState::Progress);
    // The arrow points at a berth for sale or being built when no usable berth is free. It asks
    // for the list because GetEmptyPlace would show a message at each check.
    SetShown(autoGoArrow, waiting && grid && grid->GetEmptyPlaceList().empty());
    checkGuideTime = 5;
}

void ParkingPlaceGo::OnWorldPointerDown(eng::Vec3 /*world*/) { pressed_ = true; }

void ParkingPlaceGo::OnWorldPointerUp(eng::Vec3 world) {
    // A release counts only if the press began on this berth, so dragging in from elsewhere is no
    // tap.
    if (!pressed_) return;
    // Cleared before the position test, so a release outside cancels the press for good.
    pressed_ = false;
    // The position is tested only against an enabled collider; without one the release goes
    // straight to OnTap, which does nothing further than the bounce for a usable berth.
    if (palceCollider && palceCollider->isActiveAndEnabled() &&
        !palceCollider->OverlapPoint({world.x, world.y}))
        return;
    OnTap();
}
