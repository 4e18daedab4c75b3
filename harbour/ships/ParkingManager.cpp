/*
 * Runs the berth grid on top of the save record: stored entries are filled up first, berth objects
 * are made from them, and saved ships and boxes are then set on those objects. The save record is
 * the shared state; berth objects hold the same entries by shared pointer, so a state change has
 * to be saved and then redrawn. Records marked with a parking index of -1 are waiting to be
 * purged. Automatic launching and merging are coroutines that exclude each other through
 * IsAllPlaneMoving and check ships and berths again after each wait.
 */
#include "harbour/ships/ParkingManager.h"

#include <algorithm>
#include <cmath>

#include "data/config/GameTables.h"
#include "data/state/GameConfig.h"
#include "data/state/GameSaveAndLoadManager.h"
#include "data/state/PlayerManager.h"
#include "data/state/StateOutlets.h"
#include "engine/core/Log.h"
#include "engine/tween/Tween.h"
#include "framework/ui/SoundController.h"
#include "framework/ui/ToastManager.h"
#include "harbour/ground/FxManager.h"
#include "harbour/ground/GroundManager.h"
#include "harbour/ships/ParkingPlaceGo.h"
#include "harbour/ships/PlaneBoxManager.h"
#include "harbour/ships/PlaneGo.h"
#include "harbour/ships/RunSlotManager.h"

using E_PlaceState = ParkingEnums::E_PlaceState;

// Points straight into the save manager's own object, so changes made through it are changes to
// the save data. Null means there is no save manager, and callers then treat the harbour as having
// no data.
SaveParkingObject* ParkingManager::Record() {
    GameSaveAndLoadManager* save = GameSaveAndLoadManager::Instance();
    return save ? &save->userParkingSaveObj : nullptr;
}

void ParkingManager::Save() {
    if (GameSaveAndLoadManager* save = GameSaveAndLoadManager::Instance()) save->SaveParkingPlace();
}

int ParkingManager::PlaceCount() {
    SaveParkingObject* rec = Record();
    return rec ? static_cast<int>(rec->ParkingPlaceList.size()) : 0;
}

// The id runs along a row first, then down. The 2.5 centres a row of six on x = 0: columns 0 to 5
// lie at -2.125 to 2.125. Berth 7 is column 1 of row 1, so x = (1 - 2.5) * 0.85 = -1.275 and y =
// -0.8 - 2.75 = -3.55.
eng::Vec3 ParkingManager::PlaceLocalPosition(int id) {
    const int cols = GameConfig::ParkingPlaceCols;
    const float x = (static_cast<float>(id % cols) - 2.5f) * 0.85f;
    const float y = -0.8f * static_cast<float>(id / cols) - 2.75f;
    return {x, y, 0};
}

void ParkingManager::InitData() {
    if (!Record()) {
        eng::log::Error("[ParkingManager] no save manager: the berths cannot be loaded");
        return;
    }
    // The order matters. Both checks complete the stored list before berth objects are made from
    // it, and ships and boxes look up their berth object by id, so they come last.
    CheckDefaultParkPlaceObject();
    CheckADPlaceObject();
    SpawnAllParkPlaceGo();
    SpawnAllParkingPlacePlane();
    SpawnAllParkingPlaceBox();
    // Level-ups from here on free the berth they unlock.
    StateOutlets::ReleaseLockedBerths = [] {
        // The manager is looked up when the callback runs instead of being captured, so a level-up
        // with no harbour manager around does nothing.
        if (ParkingManager* grid = ParkingManager::Instance()) grid->ReleasLockParkPlace();
    };
}

// Filling starts at the current size, so stored entries stay as they are and a new entry's id
// equals its position in the list. A list of 2 with a default of 4 would gain ids 2 and 3.
void ParkingManager::CheckDefaultParkPlaceObject() {
    SaveParkingObject* rec = Record();
    if (!rec) return;
    if (static_cast<int>(rec->ParkingPlaceList.size()) < GameConfig::DefaultNumOfPlaces) {
        // A new player (or a cut list): the first berths are usable from the start.
        for (int i = static_cast<int>(rec->ParkingPlaceList.size()); i < GameConfig::DefaultNumOfPlaces;
             ++i) {
            rec->ParkingPlaceList.push_back(CreateNewParkPlaceObject(i, E_PlaceState::Normal));
            Save();
        }
    }
    // This depends on the ship list being empty, not on the player being new, so a returning
    // player without ships gets one too. It runs before SpawnAllParkingPlacePlane reads the same
    // list.
    if (rec->listParkingPlanes.empty())
        if (GroundManager* ground = GroundManager::Instance()) ground->CreatePlaneData(1, 0);
}

// Adds the next berth to be opened, if there is room and no earlier one is still pending. Returns
// the new entry, or null when nothing was added. It touches only the stored list; making the berth
// object is left to the caller.
ParkingPlacePtr ParkingManager::CheckADPlaceObject() {
    SaveParkingObject* rec = Record();
    if (!rec) return nullptr;
    auto& list = rec->ParkingPlaceList;
    // A list one short of the maximum still passes and gets its last entry; a full list is
    // refused.
    if (static_cast<int>(list.size()) > GameConfig::MaxParkingPlaceCount - 1) return nullptr;
    // A single berth that is locked, for sale or being built blocks growth, so berths open one
    // after the other.
    for (const auto& p : list)
        if (p && p->state != E_PlaceState::Normal) return nullptr;
    const int id = static_cast<int>(list.size());
    auto row = PlayerManager::CurrentPlayerRow();
    const int admitted = row ? row->park_place_max() : 0;
    // The id counts from 0 and the player row gives a number of berths. With six berths stored the
    // new id is 6: a row admitting 7 puts it up for sale (6 < 7), a row admitting 6 leaves it
    // locked. Without a row the limit is 0, so it is locked.
    auto entry = CreateNewParkPlaceObject(id, id < admitted ? E_PlaceState::AD : E_PlaceState::Locked);
    list.push_back(entry);
    Save();
    return entry;
}

// For growth while the harbour is running, when the new entry needs its object at once. InitData
// calls CheckADPlaceObject directly because SpawnAllParkPlaceGo follows there.
void ParkingManager::CheckAndSpawnNewParkPlace() {
    if (auto entry = CheckADPlaceObject()) SpawnNewParkPlaceGo(entry);
}

ParkingPlacePtr ParkingManager::CreateNewParkPlaceObject(int id, E_PlaceState eState) {
    auto p = std::make_shared<User_ParkingPlaceObject>();
    p->id = id;
    p->state = eState;
    return p;
}

void ParkingManager::SpawnAllParkPlaceGo() {
    SaveParkingObject* rec = Record();
    if (!rec) return;
    // A copy of the list, so the loop does not depend on the stored vector staying unchanged while
    // objects are made. The shared pointers still lead to the same entries.
    const auto entries = rec->ParkingPlaceList;
    for (const auto& p : entries)
        if (p) SpawnNewParkPlaceGo(p);
}

void ParkingManager::SpawnNewParkPlaceGo(const ParkingPlacePtr& placeObj) {
    // An id that already has a berth object is left alone, so spawning the whole list again makes
    // no duplicates.
    if (!placeObj || GetParkingPlaceGoById(placeObj->id)) return;
    if (!parkingPlaceTemplate) {
        eng::log::Error("[ParkingManager] no berth template");
        return;
    }
    eng::Object* o = eng::Object::Instantiate(parkingPlaceTemplate.get(), eng::Vec3{0, 0, 0}, transform());
    o->SetName("ParkingPlace" + std::to_string(placeObj->id));
    o->transform()->SetLocalScale({1, 1, 1});
    o->transform()->SetLocalPosition(PlaceLocalPosition(placeObj->id));
    auto* place = o->GetComponent<ParkingPlaceGo>();
    if (!place) {
        eng::log::Error("[ParkingManager] the berth template has no berth component");
        return;
    }
    // The berth is bound to its entry before it joins the list, because searches through the list
    // go by the place index.
    place->InitData(placeObj);
    parkingPlaceGoList.emplace_back(place);
}

// Puts saved ships on their berths in list order. Records that cannot be placed are marked with -1
// during the loop and taken out together by CheckParkingPlaneData at the end.
void ParkingManager::SpawnAllParkingPlacePlane() {
    SaveParkingObject* rec = Record();
    GroundManager* ground = GroundManager::Instance();
    if (!rec) return;
    float delay = 0;
    const auto planes = rec->listParkingPlanes;  // spawning may not change the list, but be safe
    for (const auto& plane : planes) {
        if (!plane) continue;
        if (plane->parkingIndex == -1 || plane->id < 0 || plane->id > GameConfig::TopCarLevel) {
            plane->parkingIndex = -1;
            continue;
        }
        ParkingPlaceGo* place = GetParkingPlaceGoById(plane->parkingIndex);
        if (!place) continue;  // kept, unshown: its berth may come back with a later build
        // Two records may name the same berth. The earlier one in the list keeps it, and the later
        // one is marked for removal.
        if (!place->GetIsEmpty()) {
            plane->parkingIndex = -1;
            continue;
        }
        // From here on a failure to show the ship leaves its record untouched, so it can be tried
        // again at the next load.
        if (!ground) continue;
        PlaneGo* go = ground->SpawnAPlaneGo(plane, place, false);
        if (!go) continue;
        if (plane->flying) {
            // Ships that were at sea leave 0.15 seconds apart: the first at 0, the second at 0.15,
            // the third at 0.3. Parked ships do not add to the delay.
            go->StartFlyInSecond(delay);
            delay += 0.15f;
        } else {
            go->ResetColor();
        }
    }
    CheckParkingPlaneData();
}

void ParkingManager::CheckParkingPlaneData() {
    SaveParkingObject* rec = Record();
    if (!rec) return;
    bool removed = false;
    auto& list = rec->listParkingPlanes;
    // Walking from the end keeps the index right: erasing entry i shifts only entries that were
    // already checked.
    for (int i = static_cast<int>(list.size()) - 1; i >= 0; --i) {
        if (!list[static_cast<size_t>(i)] || list[static_cast<size_t>(i)]->parkingIndex == -1) {
            list.erase(list.begin() + i);
            removed = true;
        }
    }
    if (removed) Save();
}

// Works like the ship pass and must run after it, since a box whose berth already holds a ship is
// dropped.
void ParkingManager::SpawnAllParkingPlaceBox() {
    SaveParkingObject* rec = Record();
    if (!rec) return;
    for (const auto& box : rec->listParkingBoxes) {
        if (!box) continue;
        if (box->parkingIndex == -1 || box->GoodsId <= 0) {
            box->parkingIndex = -1;
            continue;
        }
        ParkingPlaceGo* place = GetParkingPlaceGoById(box->parkingIndex);
        // A box whose berth object does not exist keeps its record and is simply not shown.
        if (!place) continue;
        if (!place->GetIsEmpty()) {
            box->parkingIndex = -1;
            continue;
        }
        // A record whose box cannot be shown goes, so the berth does not look free under it.
        PlaneBoxManager* boxes = PlaneBoxManager::Instance();
        if (!boxes || !boxes->SpawnABoxGo(box, place, 0)) box->parkingIndex = -1;
    }
    CheckParkingBoxData();
}

void ParkingManager::CheckParkingBoxData() {
    SaveParkingObject* rec = Record();
    if (!rec) return;
    bool removed = false;
    auto& list = rec->listParkingBoxes;
    for (int i = static_cast<int>(list.size()) - 1; i >= 0; --i) {
        if (!list[static_cast<size_t>(i)] || list[static_cast<size_t>(i)]->parkingIndex == -1) {
            list.erase(list.begin() + i);
            removed = true;
        }
    }
    if (removed) Save();
}

// Changes and saves the entry but does not redraw the berth. Callers follow it with
// UpdatePlaceGoState, or the berth goes on showing its former state.
void ParkingManager::ModifyPlaceState(const ParkingPlacePtr& tempPlaceObj, E_PlaceState state) {
    if (!tempPlaceObj) return;
    tempPlaceObj->state = state;
    Save();
}

// Called on a level-up. A locked berth goes up for sale once the player's row admits it; with no
// locked berth, the grid tries to grow by one instead.
void ParkingManager::ReleasLockParkPlace() {
    SaveParkingObject* rec = Record();
    if (!rec) return;
    ParkingPlacePtr locked;
    for (const auto& p : rec->ParkingPlaceList)
        if (p && p->state == E_PlaceState::Locked) {
            locked = p;
            break;
        }
    if (!locked) {
        CheckAndSpawnNewParkPlace();
        return;
    }
    auto row = PlayerManager::CurrentPlayerRow();
    // The stored count includes the locked berth itself. With seven entries, the last one locked,
    // the row must admit at least 7, the same test that CheckADPlaceObject makes as 6 < 7.
    if (!row || row->park_place_max() < static_cast<int>(rec->ParkingPlaceList.size())) return;
    ModifyPlaceState(locked, E_PlaceState::AD);
    if (ParkingPlaceGo* go = GetParkingPlaceGoById(locked->id)) go->UpdatePlaceGoState();
}

// Searches the live berth objects, not the stored list, so a stored berth without an object gives
// null.
ParkingPlaceGo* ParkingManager::GetParkingPlaceGoById(int index) const {
    for (const auto& p : parkingPlaceGoList)
        if (p && p->GetPlaceIndex() == index) return p.get();
    return nullptr;
}

void ParkingManager::ClearParkingPlaceGoById(int index) {
    if (ParkingPlaceGo* p = GetParkingPlaceGoById(index)) {
        p->RemovePlane();
        p->RemoveBox();
    }
}

// Berths still locked, for sale or being built are left out even though nothing stands on them.
// The order is that in which the berth objects were made.
std::vector<ParkingPlaceGo*> ParkingManager::GetEmptyPlaceList() const {
    std::vector<ParkingPlaceGo*> out;
    for (const auto& p : parkingPlaceGoList)
        if (p && p->GetState() == E_PlaceState::Normal && p->GetIsEmpty()) out.push_back(p.get());
    return out;
}

// A full harbour shows the player a message as well as returning null. Code that only wants to
// know whether there is room should use GetEmptyPlaceList, as the guide arrow does.
ParkingPlaceGo* ParkingManager::GetEmptyPlace() const {
    auto list = GetEmptyPlaceList();
    if (!list.empty()) return list.front();
    if (ToastManager* toast = ToastManager::Instance())
        toast->CreateToastInfoPanel("No more dock space to berth ships.", true,
                                    ToastPanel::E_rewardType::none);
    return nullptr;
}

// Being listed does not promise a ship: callers must still test GetPlaneGo for null, as
// FindAutoMergePairs does.
std::vector<ParkingPlaceGo*> ParkingManager::GetNotEmptyPlaceList() const {
    std::vector<ParkingPlaceGo*> out;
    for (const auto& p : parkingPlaceGoList)
        if (p && p->GetState() == E_PlaceState::Normal && !p->GetIsEmpty()) out.push_back(p.get());
    return out;
}

ParkingPlaceGo* ParkingManager::GetNotEmptyPlace() const {
    auto list = GetNotEmptyPlaceList();
    if (!list.empty()) return list.front();
    if (ToastManager* toast = ToastManager::Instance())
        toast->CreateToastInfoPanel("No more dock space to berth ships.", true,
                                    ToastPanel::E_rewardType::none);
    return nullptr;
}

// Takes the first berth in list order whose hold point is less than NearestPlaceRadius away; a
// point exactly at that distance is outside. Null means the position belongs to no berth.
ParkingPlaceGo* ParkingManager::GetNearestPlace(eng::Vec2 position) const {
    for (const auto& p : parkingPlaceGoList) {
        if (!p) continue;
        const eng::Vec3 h = p->HoldPosition();
        const float dx = h.x - position.x, dy = h.y - position.y;
        if (std::sqrt(dx * dx + dy * dy) < NearestPlaceRadius) return p.get();
    }
    return nullptr;
}

// The id is the ship's level, not a unique key, so several ships may match and the first berth in
// the list wins.
ParkingPlaceGo* ParkingManager::GetPlaceByPlaneId(int id) const {
    for (const auto& p : parkingPlaceGoList) {
        if (!p) continue;
        PlaneGo* plane = p->GetPlaneGo();
        if (plane && plane->planeObject && plane->planeObject->id == id) return p.get();
    }
    return nullptr;
}

// Gives the player row that prices the berth being built, not the berth itself. Null when nothing
// is being built or no row fits.
std::shared_ptr<C_Player> ParkingManager::GetProgressPlace() const {
    SaveParkingObject* rec = Record();
    if (!rec) return nullptr;
    for (const auto& p : rec->ParkingPlaceList)
        if (p && p->state == E_PlaceState::Progress) return GetC_PlayerByMaxPlace(p->id);
    return nullptr;
}

std::shared_ptr<C_Player> ParkingManager::GetC_PlayerByMaxPlace(int id) {
    // The berth with id 6 is the seventh, so its row is the first one that admits exactly 7. The
    // match is exact: a table going from 6 straight to 8 has no row for id 6, and such a berth can
    // be neither priced nor started.
    for (const auto& row : GameTables::Main().GetCfgPlayerList())
        if (row && row->park_place_max() == id + 1) return row;
    return nullptr;
}

void ParkingManager::OnDisable() {
    // A routine cut short by the teardown must not leave the harbour locked.
    autoRoutine_.Stop();
    IsAllPlaneMoving = false;
    // HasInstance is asked first because the save manager may already be gone when the scene is
    // torn down.
    if (GameSaveAndLoadManager::HasInstance()) Save();
}

// ---- automatic routines ----------------------------------------------------------------------------

namespace {

// A ship an automatic routine may take: shown, with its record, and not waiting out a hand merge.
bool Available(const PlaneGo* ship) {
    return ship && ship->planeObject && ship->gameObject()->activeSelf() && !ship->IsMergeLocked();
}

void PlaySound(SoundController::E_Sound s) {
    if (SoundController* c = SoundController::Instance()) c->Play(s, 1);
}

}  // namespace

bool ParkingManager::GetAllPlaneState() {
    if (!autoStarted_) IsAllPlaneMoving = false;
    return IsAllPlaneMoving;
}

void ParkingManager::AutoMoving() {
    // The routine itself refuses while another runs; keep the handle of the one that works.
    eng::RoutineHandle h = StartCoroutine(AutoLaunchRoutine());
    // A refused routine has already ended here, so the stored handle still belongs to the working
    // one and OnDisable can stop it.
    if (h.IsRunning()) autoRoutine_ = h;
    autoStarted_ = true;
}

void ParkingManager::AutoMerge() {
    PlaySound(SoundController::E_Sound::Goal);
    // Every press merges again once the last routine has ended.
    if (IsAllPlaneMoving) return;
    eng::RoutineHandle h = StartCoroutine(AutoMergeRoutine());
    if (h.IsRunning()) autoRoutine_ = h;
    autoStarted_ = true;
}

bool ParkingManager::IsAllPlaneFlying() const {
    SaveParkingObject* rec = Record();
    if (!rec) return true;
    for (const auto& plane : rec->listParkingPlanes) {
        if (!plane) continue;
        ParkingPlaceGo* place = GetParkingPlaceGoById(plane->parkingIndex);
        PlaneGo* ship = place ? place->GetPlaneGo() : nullptr;
        // The ship on the berth must belong to this very record; another record's ship says
        // nothing about this one.
        if (ship && ship->planeObject == plane && !plane->flying) return false;
    }
    return true;
}

eng::Routine ParkingManager::AutoLaunchRoutine() {
    RunSlotManager* slots = RunSlotManager::Instance();
    if (IsAllPlaneMoving || !slots || slots->IsFull()) co_return;
    // Set after the refusals, so a refused call cannot touch the flag of the routine that is
    // running. Past this point the loop is left with break, not co_return, so that the flag is
    // cleared at the end.
    IsAllPlaneMoving = true;
    std::vector<ParkingPlanePtr> order;
    if (SaveParkingObject* rec = Record()) {
        for (const auto& plane : rec->listParkingPlanes) {
            if (!plane) continue;
            if (plane->parkingIndex == -1 || plane->id < 1 || plane->id > GameConfig::TopCarLevel) {
                plane->parkingIndex = -1;  // purged with the next load
                continue;
            }
            order.push_back(plane);
        }
    }
    // Highest level first; the stable sort keeps list order among equals. Levels 3, 5, 3 become 5,
    // then the first 3, then the second.
    std::stable_sort(order.begin(), order.end(),
                     [](const ParkingPlanePtr& a, const ParkingPlanePtr& b) { return a->id > b->id; });
    for (const ParkingPlanePtr& plane : order) {
        slots = RunSlotManager::Instance();
        if (!slots || slots->IsFull()) break;
        ParkingPlaceGo* place = GetParkingPlaceGoById(plane->parkingIndex);
        PlaneGo* ship = place ? place->GetPlaneGo() : nullptr;
        if (!ship) break;
        if (plane->flying || ship->planeObject != plane || !Available(ship)) continue;
        auto row =
            PlayerManager::Instance() ? PlayerManager::Instance()->GetShopPlaneById(plane->id) : nullptr;
        // The icon is decoration: without the effects manager or a shop row it is skipped and the
        // ship still sails.
        if (FxManager* fx = FxManager::Instance(); fx && row)
            fx->FxOneIconFlyTo(row->icon(), ship->transform()->position(), slots->StartPoint(),
                               AutoLaunchIconSeconds, nullptr);
        // The ship may be destroyed during the wait. The reference then yields null, where a raw
        // pointer would dangle.
        eng::Ref<PlaneGo> shipRef(ship);
        co_await eng::WaitForSeconds(AutoLaunchIconSeconds);
        // The wait may have changed the harbour: launch only what still stands idle, within the slots.
        ship = shipRef.get();
        slots = RunSlotManager::Instance();
        if (!slots || slots->IsFull()) break;
        if (!ship || ship->planeObject != plane || plane->flying || !Available(ship)) continue;
        ship->StartFly();
        PlaySound(SoundController::E_Sound::FlyTo);
    }
    IsAllPlaneMoving = false;
}

// Pairs from the back of the list. With levels 2, 3, 2, 2 on positions 0 to 3, position 3 pairs
// with 2; the 3 has no equal, and position 0 finds its equals taken. The ship at i is the one that
// moves, the one at j its target.
std::vector<ParkingManager::AutoPair> ParkingManager::FindAutoMergePairs() {
    merged = false;
    itemsToRemove.clear();
    // The indexes in itemsToRemove are positions in this snapshot, not berth ids, so they mean
    // nothing once the pass is over.
    const std::vector<ParkingPlaceGo*> places = GetNotEmptyPlaceList();
    std::vector<AutoPair> pairs;
    auto taken = [this](int k) {
        return std::find(itemsToRemove.begin(), itemsToRemove.end(), k) != itemsToRemove.end();
    };
    // Only shown ships with their records pair; boxes, hidden partners of a hand merge and top
    // levels stay out.
    auto shipOn = [&places](int k) -> PlaneGo* {
        PlaneGo* ship = places[static_cast<size_t>(k)]->GetPlaneGo();
        return Available(ship) && PlaneGo::CanMergeLevel(ship->planeObject->id) ? ship : nullptr;
    };
    const int n = static_cast<int>(places.size());
    for (int i = n - 1; i >= 0; --i) {
        if (taken(i)) continue;
        PlaneGo* held = shipOn(i);
        if (!held) continue;
        for (int j = n - 1; j >= 0; --j) {
            if (j == i || taken(j)) continue;
            PlaneGo* target = shipOn(j);
            if (!target || target->planeObject->id != held->planeObject->id) continue;
            pairs.push_back({eng::Ref<ParkingPlaceGo>(places[static_cast<size_t>(i)]),
                             eng::Ref<ParkingPlaceGo>(places[static_cast<size_t>(j)]),
                             eng::Ref<PlaneGo>(held), eng::Ref<PlaneGo>(target), held->planeObject->id});
            // Both positions are marked, so neither ship can enter a second pair in this pass.
            itemsToRemove.push_back(i);
            itemsToRemove.push_back(j);
            merged = true;
            break;
        }
    }
    return pairs;
}

// Repeats passes because a finished merge can create a new equal pair; a pass that finds none
// leaves merged false and ends the loop.
eng::Routine ParkingManager::AutoMergeRoutine() {
    if (IsAllPlaneMoving) co_return;
    IsAllPlaneMoving = true;
    do {
        const std::vector<AutoPair> pairs = FindAutoMergePairs();
        for (const AutoPair& pair : pairs) {
            PlaneGo* held = pair.holdShip.get();
            PlaneGo* target = pair.targetShip.get();
            // The pairs were chosen before the earlier merges and their waits, so a ship or berth
            // may have gone since.
            if (!held || !target || !pair.hold || !pair.target) continue;
            eng::Tween move =
                eng::Tweens::Move(held->transform(), target->transform()->position(), AutoMergeMoveSeconds);
            // Polled rather than awaited through a capturing condition: the move may also end by
            // being killed or losing its ship, and either way the pair goes on.
            while (move.IsActive()) co_await eng::NextFrame();
            ParkingPlaceGo* holdPlace = pair.hold.get();
            ParkingPlaceGo* targetPlace = pair.target.get();
            // MergeItem reads the ships from the berths again and checks their levels, so a pair
            // that changed during the glide is not merged.
            if (holdPlace && targetPlace) MergeItem(targetPlace, holdPlace);
            co_await eng::WaitForSeconds(AutoMergeRestSeconds);
            co_await eng::NextFrame();
        }
    } while (merged);
    IsAllPlaneMoving = false;
}

void ParkingManager::MergeItem(ParkingPlaceGo* targetPlace, ParkingPlaceGo* holdPlace) {
    if (!targetPlace || !holdPlace || targetPlace == holdPlace) return;
    PlaneGo* target = targetPlace->GetPlaneGo();
    PlaneGo* held = holdPlace->GetPlaneGo();
    if (!Available(target)) return;
    const int level = target->planeObject->id;
    if (!Available(held) || held->planeObject->id != level || !PlaneGo::CanMergeLevel(level)) {
        // Nothing to merge: the held ship goes home (it may have glided onto its partner).
        if (held && held->gameObject()->activeSelf())
            held->transform()->SetPosition(holdPlace->HoldPosition());
        return;
    }
    // Hiding comes after the last refusal, so a merge that is turned down never leaves a ship
    // hidden. The level was read beforehand and is handed on to CompleteMerge.
    targetPlace->HidePlaneGo();
    // Ships at sea come home first, as for a merge by hand: their copies drop what they carry.
    if (held->IsAtSea()) held->BackToParkingPlace();
    if (target->IsAtSea()) target->BackToParkingPlace();
    PlaneGo::CompleteMerge(level, targetPlace, holdPlace);
}
