/*
 * Brings the harbour up, sells, creates and shows ships, raises their levels and keeps the sea
 * monster's marker current. InitData loads the saved state first, then the drops, run slots and
 * berths, and only then reports the ground as loaded and installs the hooks other parts call. A
 * new ship goes from a free berth to a record in the save data and on to a pooled object, both
 * sharing that one record. The record helpers change memory only, so the calling method has to
 * write the save.
 */
#include "harbour/ground/GroundManager.h"

#include <algorithm>

#include "data/config/GameTables.h"
#include "data/state/CurrencyManager.h"
#include "data/state/FuncOpenManager.h"
#include "data/state/GameConfig.h"
#include "data/state/GameSaveAndLoadManager.h"
#include "data/state/PlayerManager.h"
#include "data/state/RewardRoad.h"
#include "data/state/StateOutlets.h"
#include "engine/core/Log.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/store/Prefs.h"
#include "engine/tween/Tween.h"
#include "events/SeaMonsterManager.h"
#include "framework/core/ActionEventDispatcher.h"
#include "framework/core/PoolManager.h"
#include "framework/ui/AppController.h"
#include "framework/ui/ToastManager.h"
#include "framework/ui/UIManager.h"
#include "harbour/ground/FarmManager.h"
#include "harbour/ground/FxManager.h"
#include "harbour/ground/HarbourLinks.h"
#include "harbour/ships/ParkingManager.h"
#include "harbour/ships/ParkingPlaceGo.h"
#include "harbour/ships/PlaneGo.h"
#include "harbour/ships/RunSlotManager.h"

using eng::BigNumber;

// Both ends are included: 0 and TopCarLevel itself can be stored.
bool GroundManager::IsStorableLevel(int id) { return id >= 0 && id <= GameConfig::TopCarLevel; }

void GroundManager::Start() { InitData(); }

namespace {
// The main scene's start-up order brings the state managers up before the harbour loads; a
// manager that is here but not loaded yet (the harbour stood in for it) is loaded now.
void EnsureStateLoaded() {
    // The loaded flags make a repeated harbour start harmless: a state that is already up is not
    // read again over the values in play. A manager with no instance is skipped.
    if (!CurrencyManager::loaded) CurrencyManager::Load();
    if (PlayerManager* player = PlayerManager::Instance(); player && !player->loaded) player->InitData();
    if (GameSaveAndLoadManager* save = GameSaveAndLoadManager::Instance(); save && !save->loaded)
        save->InitData();
}
}  // namespace

void GroundManager::InitData() {
    EnsureStateLoaded();
    // The ground drops: the stored list is shown again, a few a frame.
    FarmManager* farm = FarmManager::Instance();
    // The drop manager is created when missing, whereas the slots and the berth grid below are
    // only set up if they exist.
    if (!farm) farm = eng::Object::Create("FarmManager")->AddComponent<FarmManager>();
    farm->InitData();
    if (RunSlotManager* slots = RunSlotManager::Instance()) slots->InitData();
    if (ParkingManager* grid = ParkingManager::Instance()) grid->InitData();
    // Raised after the drops, slots and berths are ready, because the hook below lets the offline
    // catch start as soon as this is true.
    IsGroundLoaded = true;
    // The return to the app drops the offline catch once the ground is up.
    AppController::isGroundLoaded = [] {
        // The hooks look the manager up on each call and capture nothing. They stay installed
        // after the harbour is destroyed, and then answer false or do nothing.
        GroundManager* g = GroundManager::Instance();
        return g && g->IsGroundLoaded;
    };
    AppController::checkOfflineDropStuff = [](double away) {
        // Clamped while still a double, as casting a value beyond the range of int is undefined;
        // 1e9 fits.
        if (GroundManager* g = GroundManager::Instance())
            g->CheckOfflineDropStuff(static_cast<int>(std::clamp(away, 0.0, 1e9)));
    };
    // The calendar refreshes the marker when the monster's event opens or closes.
    FuncOpenOutlets::updateSeaMonster = [] {
        if (GroundManager* g = GroundManager::Instance()) g->UpdateSeaMonster();
    };
    // Sets the marker for the present state, since the hook above runs only when something calls
    // it.
    UpdateSeaMonster();
    // Level-ups during start-up came before any berth was here: free what they unlocked now.
    StateOutlets::ReleasePendingBerths();
}

// Everything that can refuse the purchase is checked before the payment, and the price is raised
// only after the ship exists. Keep that order, or a player could pay without getting a ship.
void GroundManager::ButtonBuyNewPlane(int id, bool useRuby) {
    // Nothing is paid for a ship that cannot be stored or has no berth.
    if (!IsStorableLevel(id)) return;
    ParkingManager* grid = ParkingManager::Instance();
    GameSaveAndLoadManager* save = GameSaveAndLoadManager::Instance();
    if (!grid || !save) return;
    ParkingPlaceGo* place = grid->GetEmptyPlace();
    if (!place) return;
    const BigNumber price = useRuby ? save->GetRubyPrice(id) : save->GetCoinPrice(id);
    if (!CurrencyManager::SpendCurrency(
            useRuby ? CfgGameData::E_Currency::Ruby : CfgGameData::E_Currency::Coin, price, true)) {
        eng::log::Debug(std::string("Not enough ") + (useRuby ? "rubies" : "coins") + "!");
        return;
    }
    // CreatePlaneData refuses only an id that cannot be stored or a missing save, and both were
    // ruled out above, so the payment is not lost here.
    ParkingPlanePtr record = CreatePlaneData(id, place->GetPlaceIndex());
    if (!record) return;
    SpawnAPlaneGo(record, place, false);
    // Without a shop row the purchase still stands, but the price stays as it was and neither
    // experience nor the purchase count is added.
    auto row = PlayerManager::Instance() ? PlayerManager::Instance()->GetShopPlaneById(id) : nullptr;
    if (row) {
        if (useRuby) {
            // The ruby price grows by a fixed step: 100 with a step of 20 becomes 120.
            save->SetRubyPrice(id, save->GetRubyPrice(id) + BigNumber(row->price_ruby_add()));
            // Experience grows with the ship's id: id 5 gives 100, id 0 gives none.
            const BigNumber exp(20 * id);
            RewardRoad::CreditCurrency(CfgGameData::E_Currency::Exp, exp);
            if (FxManager* fx = FxManager::Instance()) {
                eng::Transform* from = HarbourLinks::FindTarget("rubyBuyBtn");
                // The amount was credited just above, so the Show call is used; the Get call would
                // credit it a second time. Without the button the icons start at the berth.
                fx->FxShowCurrency(CfgGameData::E_Currency::Exp, exp,
                                   from ? from->position() : place->HoldPosition(), FxManager::E_FXType::Fly);
            }
        } else {
            // The coin price grows by a factor instead: 1000 with a factor of 1.5 becomes 1500.
            // Only coin purchases count towards the total below.
            save->SetCoinPrice(id, save->GetCoinPrice(id) * static_cast<double>(row->price_gold_add()));
            SetTotalBuyPlane(GetTotalBuyPlane() + 1);
        }
    }
    // The paid ship reaches storage in the same write window as the payment.
    save->SaveParkingPlace();
    // Posted last, so that listeners reading prices or berths see the finished purchase.
    ActionManagerExtension::PostActionEvent(this, ActionEnums::ActionID::UpdateBottomButtonInfo,
                                            ActionArgs::None());
}

// The same path as a purchase but without payment: no price rises, no experience is given and the
// purchase count stays.
void GroundManager::ButtonBuyNewAdPlane(int id) {
    if (!IsStorableLevel(id)) return;
    ParkingManager* grid = ParkingManager::Instance();
    if (!grid) return;
    ParkingPlaceGo* place = grid->GetEmptyPlace();
    if (!place) return;
    if (ParkingPlanePtr record = CreatePlaneData(id, place->GetPlaceIndex())) {
        SpawnAPlaneGo(record, place, false);
        if (GameSaveAndLoadManager* save = GameSaveAndLoadManager::Instance()) save->SaveParkingPlace();
    }
}

// Adds a berthed record to the saved list and returns that same object. It does not check that the
// berth is free; callers take the index from GetEmptyPlace.
ParkingPlanePtr GroundManager::CreatePlaneData(int id, int parkingIndex) {
    if (!IsStorableLevel(id)) return nullptr;
    GameSaveAndLoadManager* save = GameSaveAndLoadManager::Instance();
    if (!save) return nullptr;
    auto record = std::make_shared<User_ParkingPlane>();
    record->id = id;
    record->flying = false;
    record->parkingIndex = parkingIndex;
    save->userParkingSaveObj.listParkingPlanes.push_back(record);
    return record;
}

// Shows an existing record at a berth. On null the record remains in the saved list; only its
// object is missing.
PlaneGo* GroundManager::SpawnAPlaneGo(const ParkingPlanePtr& planeObj, ParkingPlaceGo* parkingPlace,
                                      bool MergeDone) {
    if (!planeObj || !parkingPlace || !parkingPlace->childHold) return nullptr;
    eng::Object* o = PoolExtension::GetPool(PoolEnums::PoolId::Plane_go, true);
    if (!o) {
        eng::log::Error("[GroundManager] the ship pool gave no ship");
        return nullptr;
    }
    auto* plane = o->GetComponent<PlaneGo>();
    if (!plane) return nullptr;
    eng::Transform* t = o->transform();
    t->SetParent(parkingPlace->childHold->transform(), false);
    // A pooled object may carry the scale of its last use, so it is reset each time.
    t->SetLocalScale({1, 1, 1});
    const eng::Vec3 target = parkingPlace->HoldPosition();
    // The ship starts one unit above the berth and drops into place in 0.1 s.
    t->SetPosition({target.x, target.y + 1, 0});
    eng::Tweens::Move(t, target, 0.1f).SetEase(eng::Ease::OutBack);
    plane->InitData(planeObj, parkingPlace, MergeDone);
    if (RunSlotManager* slots = RunSlotManager::Instance()) slots->UpdateRunSlot();
    return plane;
}

// Finds the player's level entry for a ship, or adds one at level 1. A mere lookup can therefore
// grow the saved list. The result is the live entry, so raising its level changes the save data.
// Null is returned only when there is no save.
std::shared_ptr<User_ShopPlaneLevel> GroundManager::GetUserShopPlaneLevel(int id) {
    GameSaveAndLoadManager* save = GameSaveAndLoadManager::Instance();
    if (!save) return nullptr;
    auto& list = save->userShopPlaneObject.PlaneLevelList;
    for (const auto& l : list)
        if (l && l->id == id) return l;
    auto l = std::make_shared<User_ShopPlaneLevel>();
    l->id = id;
    l->level = 1;
    list.push_back(l);
    return l;
}

// An exact match on ship and level, with no fallback to a lower level. CheckUpgradePlane relies on
// this: null for the next level means the top is reached.
std::shared_ptr<C_PlaneLevel> GroundManager::GetCfgPlaneLevel(int id, int level) const {
    for (const auto& row : GameTables::Main().GetCfgPlaneLevelList())
        if (row && row->plane_id() == id && row->level() == level) return row;
    return nullptr;
}

// Uses the level the player has reached, so a ship not met before is read at level 1.
std::shared_ptr<C_PlaneLevel> GroundManager::GetCfgPlaneLevel(int id) {
    auto l = GetUserShopPlaneLevel(id);
    return l ? GetCfgPlaneLevel(id, l->level) : nullptr;
}

// Each row holds the price for leaving its level: going from 3 to 4 costs the upgrade_price of row
// 3 and needs row 4 to exist. True is returned only when the level was paid for and raised.
bool GroundManager::CheckUpgradePlane(int id, eng::Vec3 pos) {
    auto user = GetUserShopPlaneLevel(id);
    if (!user) return false;
    auto row = GetCfgPlaneLevel(id, user->level);
    if (!row) return false;
    // Tested before any coins are taken, so a ship at its top level costs nothing.
    if (!GetCfgPlaneLevel(id, user->level + 1)) {
        ToastManager::ToastKey("Max level reached.");
        return false;
    }
    const BigNumber price = BigNumber::Parse(row->upgrade_price());
    if (!CurrencyManager::SpendCurrency(CfgGameData::E_Currency::Coin, price, false)) return false;
    if (FxManager* fx = FxManager::Instance()) fx->FxPopCurrency(CfgGameData::E_Currency::Coin, price, pos);
    // This is the entry in the save data, so SaveShop below writes the new level.
    user->level += 1;
    if (GameSaveAndLoadManager* save = GameSaveAndLoadManager::Instance()) save->SaveShop();
    return true;
}

// The count lives in the secure store under its own key, apart from the save object, and reads as
// 0 until the first coin purchase.
float GroundManager::GetTotalBuyPlane() { return eng::Stores::Secure().GetFloat(TotalBuyPlaneKey, 0.f); }

void GroundManager::SetTotalBuyPlane(float value) { eng::Stores::Secure().SetFloat(TotalBuyPlaneKey, value); }

// Brings the fishing place's picture, the marker and the dialog in line with the event. Until the
// monster's state exists, all three are left as they are.
void GroundManager::UpdateSeaMonster() {
    SeaMonsterManager* monster = SeaMonsterManager::Instance();
    if (!monster || !monster->saveUser_Monster.monsterState) return;
    // Asked once, so that the picture, marker and dialog cannot disagree if the event ends in
    // between.
    const bool available = IsMonsterAvailable();
    if (FishingPlace* place = fishingPlace1.get())
        if (auto* look = place->gameObject()->GetComponent<eng::SpriteRenderer>())
            look->SetSprite(available ? octopusSprite : normalSprite);
    if (eng::Object* marker = octopusGo.get()) marker->SetActive(available);
    if (!available)
        if (UIManager* ui = UIManager::Instance()) ui->CloseDialogByType(GameData::E_Activity::Monster);
}

// Needs both a monster that is not dead and a running event; a missing manager or state counts as
// not available.
bool GroundManager::IsMonsterAvailable() const {
    SeaMonsterManager* monster = SeaMonsterManager::Instance();
    if (!monster || !monster->saveUser_Monster.monsterState) return false;
    return monster->saveUser_Monster.monsterState->mState != SeaMonsterManager::E_MonsterState::Dead &&
           SeaMonsterManager::IsInActTime();
}

void GroundManager::OnDisable() {
    if (GameSaveAndLoadManager* save = GameSaveAndLoadManager::Instance()) save->SaveGrounds();
}

void GroundManager::OnDestroy() {
    // Lowered first, so the return to the app no longer sees a loaded ground while the base class
    // tears down.
    IsGroundLoaded = false;
    Singleton<GroundManager>::OnDestroy();
}
