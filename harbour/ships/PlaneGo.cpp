/*
 * Runs a ship on its berth: dragging, dropping, merging, dismantling and sending it to sea. The
 * pointer handlers feed Drag and Drop, and Drop picks one outcome from where the ship was let go.
 * The ship object stays on its berth during a trip, half transparent, while a PlaneFlyGo sails for
 * it; planeObject->flying and the trip number link the two. A merge waits in a coroutine with both
 * ships locked, then CompleteMerge replaces them with one of the next level. Clearing a berth
 * pools the ship on it, which decides the order of many steps here.
 */
#include "harbour/ships/PlaneGo.h"

#include <cmath>

#include "data/config/GameTables.h"
#include "data/config/TalkGameData.h"
#include "data/state/AccessData.h"
#include "data/state/GameConfig.h"
#include "data/state/GameSaveAndLoadManager.h"
#include "data/state/PlayerManager.h"
#include "data/state/RewardRoad.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Text.h"
#include "framework/core/ActionEventDispatcher.h"
#include "framework/core/PoolManager.h"
#include "framework/ui/SoundController.h"
#include "framework/ui/ToastManager.h"
#include "framework/ui/VibrateController.h"
#include "framework/util/TransformExtension.h"
#include "framework/util/Utility.h"
#include "harbour/ground/FxManager.h"
#include "harbour/ground/GroundManager.h"
#include "harbour/ground/HarbourLinks.h"
#include "harbour/ships/ParkingManager.h"
#include "harbour/ships/ParkingPlaceGo.h"
#include "harbour/ships/PlaneFlyGo.h"
#include "harbour/ships/RunSlotManager.h"
#include "progression/GuideManager.h"
#include "tasks/QuestManager.h"

using eng::Vec3;
using E_PlaceState = ParkingEnums::E_PlaceState;

namespace {

float Distance3(Vec3 a, Vec3 b) {
    const float dx = a.x - b.x, dy = a.y - b.y, dz = a.z - b.z;
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

void Play(SoundController::E_Sound s, float volume) {
    if (SoundController* c = SoundController::Instance()) c->Play(s, volume);
}

void SetLayer(const eng::Ref<eng::SpriteRenderer>& r, const char* layer, int order) {
    if (!r) return;
    r->SetSortingLayerName(layer);
    r->SetSortingOrder(order);
}

// Sends a lone -1, where Drag sends the ship's level and its berth index.
void FlashOff(const void* poster) {
    ActionManagerExtension::PostActionEvent(poster, ActionEnums::ActionID::FlashPlaces, {-1});
}

}  // namespace

// Copies only the links to the child parts. Record, berth, trip, locks and routines are left at
// their defaults, so a clone does not share the state of the ship it came from.
PlaneGo::PlaneGo(const PlaneGo& o)
    : Cloneable(o),
      planeImage(o.planeImage),
      itemLeft(o.itemLeft),
      itemRight(o.itemRight),
      levelBg(o.levelBg),
      levelText(o.levelText),
      backBtn(o.backBtn) {}

// A record with id -1 stands for an empty berth: the berth is cleared and this ship is left as it
// was. A null record is ignored.
void PlaneGo::InitData(const ParkingPlanePtr& pObject, ParkingPlaceGo* parkPlace, bool MergeDone) {
    if (!pObject) return;
    if (pObject->id == -1) {
        if (parkPlace) parkPlace->SetIsEmpty();
        return;
    }
    // The pointer is kept, not a copy of the record, so later changes to parkingIndex and flying
    // are made in the caller's record.
    planeObject = pObject;
    gatherStuffList.clear();
    // A ship object reused from its pool starts without a trip: an old copy still flying back
    // for the previous owner leaves this one alone.
    tripId_ = 0;
    planeFly.reset();
    if (auto row =
            PlayerManager::Instance() ? PlayerManager::Instance()->GetShopPlaneById(pObject->id) : nullptr) {
        if (auto sprite = Utility::AssetRelate::LoadSprite(row->icon())) {
            for (auto* r : {planeImage.get(), itemLeft.get(), itemRight.get()})
                if (r) r->SetSprite(sprite);
        }
    }
    parkingPlace = eng::Ref<ParkingPlaceGo>(parkPlace);
    ResetColor();
    PlayAnim(MergeDone ? "MergeDone" : "MergePlaneIdle");
    if (levelText) levelText->SetText(std::to_string(pObject->id));
}

// Has to be called again after flying changes, since nothing else here updates the fade and the
// recall button.
void PlaneGo::ResetColor() {
    const bool atSea = IsAtSea();
    if (planeImage) planeImage->SetColor(eng::Color{1, 1, 1, atSea ? 0.5f : 1.0f});
    if (backBtn) backBtn->SetActive(atSea);
}

void PlaneGo::SetGroundLayers() {
    SetLayer(planeImage, "Ground", 4);
    SetLayer(levelBg, "Ground", 5);
    SetLayer(itemLeft, "Ground", 5);
    SetLayer(itemRight, "Ground", 5);
}

// Lifts the ship above the ground while it is dragged. Badge and side images stay one step over
// the hull, as they do in SetGroundLayers.
void PlaneGo::SetDragLayers() {
    SetLayer(planeImage, "MainUI", 11);
    SetLayer(levelBg, "MainUI", 12);
    SetLayer(itemLeft, "MainUI", 12);
    SetLayer(itemRight, "MainUI", 12);
}

void PlaneGo::SetImageScale(float s) {
    if (planeImage) planeImage->transform()->SetLocalScale({s, s, 1});
}

// Jumps straight to the berth without a tween. A drag changes only the position, so parent and
// record still match this berth.
void PlaneGo::BackToOwnPlace(bool withSound) {
    if (parkingPlace) transform()->SetPosition(parkingPlace->HoldPosition());
    if (withSound) Play(SoundController::E_Sound::Unswap, 1);
}

// ---- pointer ------------------------------------------------------------------------------------

void PlaneGo::OnWorldPointerDown(Vec3 /*world*/) { dragging_ = !mergeLocked_ && planeObject != nullptr; }

void PlaneGo::OnWorldPointerDrag(Vec3 world) {
    if (dragging_) Drag(world);
}

void PlaneGo::OnWorldPointerUp(Vec3 /*world*/) {
    // A press on a locked ship or one without a record starts no drag, so its release must not
    // reach Drop.
    if (!dragging_) return;
    dragging_ = false;
    Drop();
}

void PlaneGo::Drag(Vec3 world) {
    ParkingManager* grid = ParkingManager::Instance();
    if (grid && grid->GetAllPlaneState()) return;
    // A dialog that opens in mid-drag sends the ship home, but dragging_ stays set: if the dialog
    // closes while the pointer is still down, the drag goes on.
    if (HarbourLinks::IsDialogShowed()) {
        FlashOff(this);
        SetImageScale(1);
        // The ship is back on its berth, so its sprites are too.
        SetGroundLayers();
        BackToOwnPlace(false);
        return;
    }
    transform()->SetPosition({world.x, world.y, 0});
    // Only the hull image grows; the badge keeps its size.
    if (planeImage) planeImage->transform()->SetLocalScale({1.5f, 1.5f, 1});
    SetDragLayers();
    ActionManagerExtension::PostActionEvent(
        this, ActionEnums::ActionID::FlashPlaces,
        {planeObject ? planeObject->id : -1, parkingPlace ? parkingPlace->GetPlaceIndex() : -1});
}

// Tries the outcomes in a fixed order: a usable berth under the ship (move, merge or swap), then
// for a ship at sea a recall or a refusal at the bin, then for a parked ship a launch or
// dismantling. Whatever fits none of these goes back to its own berth.
void PlaneGo::Drop() {
    ParkingManager* grid = ParkingManager::Instance();
    if (grid && grid->GetAllPlaneState()) return;
    FlashOff(this);
    if (HarbourLinks::IsDialogShowed()) {
        SetImageScale(1);
        SetGroundLayers();
        BackToOwnPlace(false);
        return;
    }
    // Size and layers are restored before the outcome is chosen, so no branch below can leave the
    // ship looking dragged.
    SetImageScale(1);
    SetGroundLayers();
    if (!grid || !planeObject || !parkingPlace) {
        BackToOwnPlace(true);
        return;
    }
    const Vec3 here = transform()->position();
    ParkingPlaceGo* own = parkingPlace.get();
    ParkingPlaceGo* target = grid->GetNearestPlace({here.x, here.y});
    if (target && target != own && target->GetState() == E_PlaceState::Normal) {
        PlaneGo* other = target->GetPlaneGo();
        if (target->GetIsEmpty()) {
            MoveToPlace(target);
            return;
        }
        if (!other) {
            // A gift box stands there.
            BackToOwnPlace(true);
            return;
        }
        // The other ship may already be half of a running merge; swapping or merging it now would
        // pull it out from under that coroutine.
        if (other->IsMergeLocked() || !other->planeObject) {
            BackToOwnPlace(true);
            return;
        }
        // Both outcomes below start from the target berth: the merge plays there and a swapped
        // ship stays there.
        transform()->SetPosition(target->HoldPosition());
        const int level = planeObject->id;
        // Equal levels alone are not enough. Two ships of the top level cannot merge, so they
        // change berths like any unequal pair.
        const bool canMerge = other->planeObject->id == level && CanMergeLevel(level);
        if (canMerge) {
            // Ships at sea are recalled first, so their copies fly back with the catch instead of
            // sailing on for ships that are about to disappear.
            if (IsAtSea()) BackToParkingPlace();
            if (other->IsAtSea()) other->BackToParkingPlace();
            if (!AccessData::IsGuideDone()) {
                AccessData::SetGuideStep(TalkGameData::E_TalkGroup::GuideMerge, 1);
                GuideStepDone(0.5f);
            }
            PlayAnim("Merge");
            // Locked before the coroutine starts, which keeps both ships from being dragged or
            // launched during the delay.
            LockForMerge(other);
            target->HidePlaneGo();
            // The berth is passed as a Ref because it may be gone when the delay is over.
            mergeRoutine_ =
                StartCoroutine(MergeNewPlane(level, MergeDelay, eng::Ref<ParkingPlaceGo>(target)));
        } else {
            // Swap: this ship takes the target first, so clearing the old berth pools nobody.
            parkingPlace = eng::Ref<ParkingPlaceGo>(target);
            planeObject->parkingIndex = target->GetPlaceIndex();
            transform()->SetParent(target->childHold->transform(), true);
            // The other ship glides to the old berth, and MoveToPlace updates its record; this
            // ship's own record was changed above.
            other->MoveToPlace(own);
        }
        return;
    }
    // No usable berth under the ship: its own berth, the sea, the bin, or nothing.
    const Vec3 binPos = grid->deleteBin ? grid->deleteBin->transform()->position() : Vec3{1e9f, 1e9f, 0};
    if (IsAtSea()) {
        // A press and release without movement leaves the ship at distance 0 from its berth, so
        // tapping a ship at sea recalls it.
        if (Distance3(here, own->HoldPosition()) < RecallRadius) {
            BackToParkingPlace();
        } else if (Distance3(here, binPos) < BinRadius) {
            if (ToastManager* toast = ToastManager::Instance())
                toast->CreateToastInfoPanel(
                    "Cannot delete ships that are currently sailing. Please recall them before deleting!",
                    true, ToastPanel::E_rewardType::none);
        }
        BackToOwnPlace(true);
        return;
    }
    GroundManager* ground = GroundManager::Instance();
    RunSlotManager* slots = RunSlotManager::Instance();
    // With all run slots taken the launch is skipped, and the drop is then tested against the bin.
    if (ground && slots && !slots->IsFull() &&
        Distance3(here, ground->transform()->position()) < LaunchRadius) {
        // Put back first, so the launch does not leave the ship out where it was dropped.
        BackToOwnPlace(false);
        StartFlyInSecond(0);
        Play(SoundController::E_Sound::FlyTo, 1);
        return;
    }
    // A missing bin was given a position 1e9 away, which no drop comes near, so deleteBin is set
    // whenever this branch uses it.
    if (Distance3(here, binPos) < BinRadius) {
        DismantlePlane();
        TransformExtension::PunchScale(grid->deleteBin->transform(), false);
        return;
    }
    BackToOwnPlace(true);
}

// ---- moves, merges, dismantling ------------------------------------------------------------------

void PlaneGo::MoveToPlace(ParkingPlaceGo* newPlace) {
    if (!newPlace || !newPlace->childHold) return;
    // Cleared while this ship is not yet attached there; clearing it afterwards would pool the
    // ship that has just moved in.
    newPlace->SetIsEmpty();
    parkingPlace = eng::Ref<ParkingPlaceGo>(newPlace);
    transform()->SetParent(newPlace->childHold->transform(), true);
    if (planeObject) planeObject->parkingIndex = newPlace->GetPlaceIndex();
    const Vec3 to = newPlace->HoldPosition();
    // Time follows from distance, so ships move at the same pace over short and long ways.
    const float duration = Distance3(transform()->position(), to) / MoveSpeed;
    // An earlier move still running would pull the ship towards its old goal.
    eng::Tweens::Kill(transform());
    eng::Tweens::Move(transform(), to, duration).SetEase(eng::Ease::Linear);
}

// Only the ship that starts the merge remembers its partner, so the lock has to be released
// through that ship.
void PlaneGo::LockForMerge(PlaneGo* partner) {
    mergeLocked_ = true;
    mergePartner_ = eng::Ref<PlaneGo>(partner);
    if (partner) partner->mergeLocked_ = true;
}

void PlaneGo::ReleaseMergeLock() {
    mergeLocked_ = false;
    if (PlaneGo* p = mergePartner_.get()) p->mergeLocked_ = false;
    mergePartner_.reset();
}

// Waits out the merge animation, then looks everything up again, since berths and managers may
// have gone meanwhile. If one is missing, the hidden partner is shown again and both ships are
// freed, with no record changed.
eng::Routine PlaneGo::MergeNewPlane(int id, float delay, eng::Ref<ParkingPlaceGo> targetPlace) {
    co_await eng::WaitForSeconds(delay);
    ParkingPlaceGo* target = targetPlace.get();
    ParkingPlaceGo* own = parkingPlace.get();
    GroundManager* ground = GroundManager::Instance();
    if (!target || !own || !ground) {
        if (PlaneGo* p = mergePartner_.get()) p->gameObject()->SetActive(true);
        ReleaseMergeLock();
        co_return;
    }
    // The lock ends with both ships.
    PlaneGo* partner = mergePartner_.get();
    if (partner) partner->mergeLocked_ = false;
    // Forgotten before CompleteMerge pools this ship: OnDisable may still find this routine
    // running, and a partner remembered there would be switched on again. Clearing the locks here
    // also keeps them off ships reused from the pool.
    mergePartner_.reset();
    mergeLocked_ = false;
    CompleteMerge(id, target, own);  // this ship goes back to its pool; the rest still runs
}

// The next level needs a config row: with 10 rows, level 9 may merge into 10 and level 10 may not.
bool PlaneGo::CanMergeLevel(int level) {
    const int rows = static_cast<int>(GameTables::Main().GetCfgPlaneList().size());
    // A next level that no ship record could hold is refused as a merge.
    return level < rows && GroundManager::IsStorableLevel(level + 1);
}

// Returns the new ship, or null when a berth or the ground is missing or no ship could be made. It
// pools the ship it is called from, so the caller must not rely on that ship's state afterwards.
PlaneGo* PlaneGo::CompleteMerge(int id, ParkingPlaceGo* target, ParkingPlaceGo* own) {
    GroundManager* ground = GroundManager::Instance();
    if (!target || !own || !ground) return nullptr;
    // Both berths are emptied before the new ship is spawned, so the target is free to take it.
    target->SetIsEmpty();
    own->SetIsEmpty();
    ParkingPlanePtr record = ground->CreatePlaneData(id + 1, target->GetPlaceIndex());
    PlaneGo* made = record ? ground->SpawnAPlaneGo(record, target, true) : nullptr;
    if (made) made->InstanceFxExplodeTrap(target->HoldPosition());
    if (PlayerManager* player = PlayerManager::Instance()) {
        // Only the first ship of a level is announced. With level 5 unlocked, merging two of level
        // 5 raises the unlock to 6, and the dialog is given the old level, 5.
        if (player->GetUnlockedPlaneId() < id + 1) {
            player->SetUnlockedPlaneId(id + 1);
            HarbourLinks::ShowMergeNewPlane(id);
        }
    }
    Play(SoundController::E_Sound::Merge, 0.6f);
    if (VibrateController* v = VibrateController::Instance()) v->MediumImpact();
    // Experience grows with the level made, not the level used up: two ships of level 4 give 5 x
    // MergePlaneExpParam.
    const eng::BigNumber exp((id + 1) * GameConfig::MergePlaneExpParam);
    RewardRoad::CreditCurrency(CfgGameData::E_Currency::Exp, exp);
    if (FxManager* fx = FxManager::Instance())
        fx->FxShowCurrency(CfgGameData::E_Currency::Exp, exp, target->HoldPosition(),
                           FxManager::E_FXType::Fly);
    if (QuestManager* quests = QuestManager::Instance()) quests->AddMergeShipCount();
    if (PlayerManager* player = PlayerManager::Instance())
        player->SetUserAchievement(CfgGameData::E_Achieve::Merge, eng::BigNumber(1));
    HarbourLinks::CheckSimpleExchangeRequests();
    // The merged ship goes to storage in the same write window as its experience.
    if (GameSaveAndLoadManager* save = GameSaveAndLoadManager::Instance()) save->SaveParkingPlace();
    return made;
}

// A ship at sea or without a record is left alone. The refund is half the level's current coin
// price, so a price of 1000 pays 500.
void PlaneGo::DismantlePlane() {
    if (!planeObject || IsAtSea()) return;
    Play(SoundController::E_Sound::GetCoins, 1);
    GameSaveAndLoadManager* save = GameSaveAndLoadManager::Instance();
    if (save) {
        const eng::BigNumber refund = save->GetCoinPrice(planeObject->id) * 0.5;
        RewardRoad::CreditCurrency(CfgGameData::E_Currency::Coin, refund);
        if (FxManager* fx = FxManager::Instance())
            fx->FxShowCurrency(CfgGameData::E_Currency::Coin, refund, transform()->position(),
                               FxManager::E_FXType::Burst);
    }
    ParkingPlaceGo* own = parkingPlace.get();
    // Clearing the berth pools this ship, so the refund, which needs its level and position, is
    // settled before.
    if (own) own->SetIsEmpty();
    if (RunSlotManager* slots = RunSlotManager::Instance()) slots->UpdateRunSlot();
    // The refund and the ship's removal reach storage together.
    if (save) save->SaveParkingPlace();
}

// ---- sailing -------------------------------------------------------------------------------------

eng::Routine PlaneGo::LaunchAfter(float seconds) {
    // A delay of zero or less skips the wait altogether.
    if (seconds > 0) co_await eng::WaitForSeconds(seconds);
    StartFly();
}

// A new request replaces one still waiting, so a ship has at most one launch pending. On a locked
// ship the old request is dropped and no new one starts.
void PlaneGo::StartFlyInSecond(float time) {
    pendingLaunch_.Stop();
    if (mergeLocked_) return;
    pendingLaunch_ = StartCoroutine(LaunchAfter(time));
}

void PlaneGo::StartFly() {
    // Checked again here because the record or the lock may have changed during the delay.
    if (!planeObject || mergeLocked_) return;
    if (!AccessData::IsGuideDone()) {
        AccessData::SetGuideStep(TalkGameData::E_TalkGroup::GuideRunned, 1);
        GuideStepDone(3.0f);
    }
    // A copy still on the route from an earlier trip is sent home with its catch. A new trip
    // number follows, so on arrival that copy no longer matches and leaves the ship's look alone.
    if (PlaneFlyGo* old = planeFly.get(); old && !old->returning)
        old->BackToParkingPlace(transform()->position());
    if (ParkingPlaceGo* own = parkingPlace.get()) transform()->SetPosition(own->HoldPosition());
    // Raised before Launch because the copy stores the number it is given and compares it on
    // arrival.
    tripId_ = ++nextTripId_;
    planeFly = eng::Ref<PlaneFlyGo>(PlaneFlyGo::Launch(this, tripId_, transform()->position()));
    planeObject->flying = true;
    ResetColor();
    if (RunSlotManager* slots = RunSlotManager::Instance()) slots->UpdateRunSlot();
}

// The ship counts as home at once: its record, run slot and look change now, while the copy is
// still flying back with its catch.
void PlaneGo::BackToParkingPlace() {
    // Otherwise a launch still waiting would send the ship out again right after the recall.
    pendingLaunch_.Stop();
    if (!planeObject) return;
    planeObject->flying = false;
    if (RunSlotManager* slots = RunSlotManager::Instance()) slots->UpdateRunSlot();
    OnCompleteReturn();
    if (PlaneFlyGo* fly = planeFly.get(); fly && !fly->returning)
        fly->BackToParkingPlace(transform()->position());
    // The copy finishes without this link. It keeps its own reference to the ship and its trip
    // number, and pools itself after landing.
    planeFly.reset();
}

// Runs at the moment of recall and does not wait for the copy to land.
void PlaneGo::OnCompleteReturn() {
    ResetColor();
    PlayAnim("MergeDone");
    if (!AccessData::IsGuideDone()) {
        // A ship brought back home is the tutorial's last step.
        AccessData::SetGuideStep(TalkGameData::E_TalkGroup::GuideReturned, 1);
        AccessData::SetGuideStep(TalkGameData::E_TalkGroup::GuideDown, 1);
        GuideStepDone(0.5f);
    }
}

// Hides the current hint at once and asks for the next one after the delay, which leaves time for
// the animation or launch just started.
void PlaneGo::GuideStepDone(float refreshAfter) {
    if (GuideManager* guide = GuideManager::Instance()) {
        guide->HideGuides();
        guide->UpdateAfter(refreshAfter);
    }
}

void PlaneGo::InstanceFxExplodeTrap(Vec3 position) {
    eng::Object* o = PoolExtension::GetPool(PoolEnums::PoolId::Fx_Explode, false);
    if (!o) return;
    o->transform()->SetPosition(position);
    o->SetActive(true);
}

// Also runs when the ship goes to its pool, so everything a drag, a pending launch or a merge left
// behind is undone before the object is used for another ship.
void PlaneGo::OnDisable() {
    dragging_ = false;
    SetImageScale(1);
    SetGroundLayers();
    pendingLaunch_.Stop();
    // A merge that ended normally has already forgotten its partner, so this restores the partner
    // only when the ship is disabled during the delay.
    if (mergeRoutine_.IsRunning()) {
        // A merge cut short: the partner comes back and is free again.
        if (PlaneGo* p = mergePartner_.get()) {
            p->mergeLocked_ = false;
            p->gameObject()->SetActive(true);
        }
        mergePartner_.reset();
        mergeLocked_ = false;
    }
}
