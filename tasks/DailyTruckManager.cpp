/*
 * Keeps the truck's saved record and moves it through the states NotStart, Progress, Enable and
 * back to NotStart. At home, fish choices are drawn and copied into open slots; at departure the
 * load is cut to the stock, priced once and taken from the depot. A deadline check, reached from
 * both the timer tick and the frame update, ends the trip, and collecting pays the stored earning
 * and empties the slots. Changes go straight into the shared record, are saved, and are then
 * announced through action events, so listeners read finished data. The record must be loaded
 * before anything is saved.
 */
#include "tasks/DailyTruckManager.h"

#include <cmath>
#include <map>

#include "data/config/GameTables.h"
#include "data/state/FuncOpenManager.h"
#include "data/state/GameConfig.h"
#include "data/state/GameSaveAndLoadManager.h"
#include "data/state/RecordStore.h"
#include "data/state/RewardRoad.h"
#include "engine/core/Time.h"
#include "engine/util/Random.h"
#include "framework/core/ActionEventDispatcher.h"
#include "framework/core/Features.h"
#include "framework/core/TimeManager.h"
#include "framework/util/Deadline.h"
#include "framework/util/Utility.h"
#include "harbour/ground/FxManager.h"

using ID = ActionEnums::ActionID;
using State = DailyTruckManager::E_progressState;

namespace {
// Trip and choice deadlines are stored as absolute times in seconds on this clock, so time left is
// the deadline minus this value.
double Now() { return Utility::TimeRelate::GetCurrentTimeInSeconds(); }

void Post(const void* from, ID id, ActionArgs args = ActionArgs{}) {
    ActionManagerExtension::PostActionEvent(from, id, args);
}

// Slot states are -1 for locked, 0 for open and empty, 1 for loaded. The slot's own index is left
// alone, and zeroing the fish id matters because lookups by fish compare the id without testing
// the state.
void Empty(DailyTruckManager::User_DailyTruckTarget& slot) {
    slot.state = 0;
    slot.fishId = 0;
    slot.count = eng::BigNumber(0);
    slot.add = 0;
}
}  // namespace

void DailyTruckManager::InitData() {
    // The callback looks the manager up on each call instead of capturing it, so it holds no
    // pointer to it. With no manager it answers true, meaning nothing is left to claim.
    FuncOpenOutlets::allRewardClaimed[GameData::E_Activity::DailyTruck] = [] {
        DailyTruckManager* m = Instance();
        return !m || m->IsAllRewardClaimed();
    };
    LoadData();
}

void DailyTruckManager::LoadData() {
    std::string error;
    staterecord::Read(SignInJsonKey, "SaveUser_DailyTruck", saveDailyTruckList, error);
    auto& s = saveDailyTruckList;
    // Null entries are dropped here because the loops over both lists dereference their elements
    // unchecked.
    std::erase_if(s.UserDailyTruckTargetList, [](const TargetPtr& t) { return !t; });
    std::erase_if(s.UserDailyTruckResList, [](const SourcePtr& c) { return !c; });
    // Must be set before the two fill-in steps below: both end in SaveData, which does nothing
    // until the record counts as loaded.
    loaded = true;
    if (s.UserDailyTruckResList.empty()) ResetUserSourceItem();
    if (s.UserDailyTruckTargetList.empty()) InitTargetList();
    CapDeadlines();
}

void DailyTruckManager::SaveData() {
    // Keeps a save made before loading, for instance from OnDisable, from overwriting the stored
    // record with an empty one.
    if (!loaded) return;
    staterecord::Write(SignInJsonKey, saveDailyTruckList);
}

// Appends to the list, so it expects an empty one. The first slot starts open and the rest start
// locked.
void DailyTruckManager::InitTargetList() {
    for (int i = 0; i < SlotCount; ++i) {
        auto slot = std::make_shared<User_DailyTruckTarget>();
        slot->taregetId = i;
        slot->state = i == 0 ? 0 : -1;
        saveDailyTruckList.UserDailyTruckTargetList.push_back(slot);
    }
    SaveData();
}

// Replaces the whole set of choices. If the save manager is absent or yields no fish, the list
// stays empty, and LoadData draws again the next time it finds it so.
void DailyTruckManager::ResetUserSourceItem() {
    auto& choices = saveDailyTruckList.UserDailyTruckResList;
    choices.clear();
    if (GameSaveAndLoadManager* save = GameSaveAndLoadManager::Instance()) {
        if (auto picked = save->GetMaxRandomDeoptFish(MaxChoiceCount, true)) {
            for (const DepotFishPtr& entry : *picked) {
                if (!entry) continue;
                auto c = std::make_shared<User_DailyTruckSource>();
                c->fishId = entry->id;
                c->count = entry->fishCount;
                // Integer division rounds the bonus percentage down to a multiple of 5: a draw of
                // 47 gives 47 / 5 = 9, then 45.
                c->add = eng::Random::Range(10, 100) / 5 * 5;
                choices.push_back(c);
            }
        }
    }
    SaveData();
}

// Unloads loaded slots only, so locked slots stay locked and unlocked ones stay unlocked.
void DailyTruckManager::ResetUserTargetItem() {
    for (const TargetPtr& slot : saveDailyTruckList.UserDailyTruckTargetList)
        if (slot->state == 1) Empty(*slot);
    SaveData();
}

// Both lists are reset before any event goes out, so a listener does not see new choices beside
// the old load.
void DailyTruckManager::ResetUserTruckData(bool triggerEvent) {
    ResetUserSourceItem();
    ResetUserTargetItem();
    if (!triggerEvent) return;
    Post(this, ID::UpdateTruckSaleInfo);
    Post(this, ID::UpdateTruckTarget);
    Post(this, ID::UpdateTruckResourceFish, ActionArgs{-1});
}

void DailyTruckManager::ResetResourceRefreshTime() {
    const double now = Now();
    if (saveDailyTruckList.resourceRefreshTime > now) return;
    // The new deadline is set before the redraw; without it, OnTick would find the time expired
    // again and redraw on every tick.
    saveDailyTruckList.resourceRefreshTime = now + GameConfig::TruckRefreshTime;
    SaveData();
    ResetUserTruckData(true);
}

// Takes a position in the list and returns null when it is out of range. The result points into
// the record, so edits through it change the saved data.
DailyTruckManager::TargetPtr DailyTruckManager::GetTruckTargetItem(int idx) const {
    const auto& list = saveDailyTruckList.UserDailyTruckTargetList;
    if (idx < 0 || idx >= static_cast<int>(list.size())) return nullptr;
    return list[static_cast<size_t>(idx)];
}

DailyTruckManager::TargetPtr DailyTruckManager::GetEmptyTargetItem() const {
    for (const TargetPtr& slot : saveDailyTruckList.UserDailyTruckTargetList)
        if (slot->state == 0) return slot;
    return nullptr;
}

DailyTruckManager::TargetPtr DailyTruckManager::GetLockedTargetItem() const {
    for (const TargetPtr& slot : saveDailyTruckList.UserDailyTruckTargetList)
        if (slot->state == -1) return slot;
    return nullptr;
}

DailyTruckManager::SourcePtr DailyTruckManager::GetTruckSourceItemByFishId(int fid) const {
    for (const SourcePtr& c : saveDailyTruckList.UserDailyTruckResList)
        if (c->fishId == fid) return c;
    return nullptr;
}

bool DailyTruckManager::IsFishInTarget(int fishId) const {
    for (const TargetPtr& slot : saveDailyTruckList.UserDailyTruckTargetList)
        if (slot->fishId == fishId) return true;
    return false;
}

int DailyTruckManager::GetTargetCount() const {
    int n = 0;
    for (const TargetPtr& slot : saveDailyTruckList.UserDailyTruckTargetList)
        if (slot->state == 1) ++n;
    return n;
}

// Price is unit price * count * (100 + weight bonus + add) / 100. With unit price 20, count 3,
// weight 10 and add 45 that is 60 * 155 / 100 = 93. An unknown fish or an absent save manager
// gives 0.
eng::BigNumber DailyTruckManager::PriceOf(int fishId, const eng::BigNumber& count, int add) {
    const GameTables& tables = GameTables::Main();
    auto fish = tables.GetCfgFishByFishId(fishId);
    GameSaveAndLoadManager* save = GameSaveAndLoadManager::Instance();
    if (!fish || !save) return eng::BigNumber(0);
    DepotFishPtr entry = save->GetDepotFishById(fishId);
    auto level = entry ? tables.GetCfgFishLevel(entry->level) : nullptr;
    // A depot level without its row adds no weight bonus.
    const double weight = level ? static_cast<double>(level->fish_weight()) : 0.0;
    eng::BigNumber price = eng::BigNumber::Parse(fish->price()) * count;
    price *= weight + static_cast<double>(add) + 100.0;
    price /= 100.0;
    return price;
}

eng::BigNumber DailyTruckManager::GetTargetPrice() const {
    eng::BigNumber total(0);
    for (const TargetPtr& slot : saveDailyTruckList.UserDailyTruckTargetList)
        if (slot->state == 1) total += PriceOf(slot->fishId, slot->count, slot->add);
    return total;
}

void DailyTruckManager::PutOnTargetItem(int fishId) {
    TargetPtr slot = GetEmptyTargetItem();
    if (!slot || slot->taregetId < 0 || slot->taregetId >= SlotCount) return;
    GameSaveAndLoadManager* save = GameSaveAndLoadManager::Instance();
    SourcePtr choice = GetTruckSourceItemByFishId(fishId);
    DepotFishPtr entry = save ? save->GetDepotFishById(fishId) : nullptr;
    // Any stock above zero is enough to load, and the slot still takes the choice's full count.
    // With 4 in the depot and a choice of 10 the slot shows 10 until CutLoadToStock trims it at
    // departure.
    if (!entry || !choice || !(entry->fishCount > eng::BigNumber(0))) return;
    slot->state = 1;
    slot->fishId = entry->id;
    slot->count = choice->count;
    slot->add = choice->add;
    SaveData();
    Post(this, ID::UpdateTruckSaleInfo, ActionArgs{fishId});
    Post(this, ID::UpdateTruckTarget, ActionArgs{slot});
}

void DailyTruckManager::TakeOffTargetItemByFishId(int fishId) {
    for (const TargetPtr& slot : saveDailyTruckList.UserDailyTruckTargetList) {
        if (slot->fishId != fishId) continue;
        Empty(*slot);
        SaveData();
        Post(this, ID::UpdateTruckSaleInfo, ActionArgs{fishId});
        Post(this, ID::UpdateTruckTarget, ActionArgs{slot});
        Post(this, ID::UpdateTruckResourceFish, ActionArgs{0});
        return;
    }
}

// Opens the first locked slot in list order and returns it, or null when none is locked. No event
// is posted here.
DailyTruckManager::TargetPtr DailyTruckManager::UnLockDailyTruckSlot() {
    TargetPtr slot = GetLockedTargetItem();
    if (!slot) return nullptr;
    slot->state = 0;
    SaveData();
    return slot;
}

void DailyTruckManager::SetTruckTargetItemState(int idx, int state) {
    TargetPtr slot = GetTruckTargetItem(idx);
    // Only a locked slot may change, so a repeated or late unlock cannot wipe a slot that is
    // already loaded.
    if (!slot || slot->state != -1) return;
    slot->state = state;
    SaveData();
}

// Makes the load fit the current stock, going through the slots in order. Without a save manager
// the stock counts as zero, so every loaded slot is emptied and the truck cannot leave. The caller
// saves.
void DailyTruckManager::CutLoadToStock() {
    GameSaveAndLoadManager* save = GameSaveAndLoadManager::Instance();
    std::map<int, eng::BigNumber> taken;
    for (const TargetPtr& slot : saveDailyTruckList.UserDailyTruckTargetList) {
        if (slot->state != 1) continue;
        eng::BigNumber left = save ? save->GetDepotFishCountById(slot->fishId) : eng::BigNumber(0);
        // Slots sharing a fish draw on one stock. With 10 in stock and two slots of 6, the first
        // keeps 6 and the second is cut to 4; a third would be emptied.
        left -= taken[slot->fishId];
        if (!(left > eng::BigNumber(0))) {
            Empty(*slot);
            continue;
        }
        if (left < slot->count) slot->count = left;
        taken[slot->fishId] += slot->count;
    }
}

void DailyTruckManager::StartTruckProgress() {
    auto& s = saveDailyTruckList;
    if (s.progressState != State::NotStart || GetTargetCount() == 0) return;
    CutLoadToStock();
    // Counted a second time because the cut may have emptied every slot.
    if (GetTargetCount() == 0) {
        // Every loaded fish went elsewhere: the emptied slots are kept, the truck stays home.
        SaveData();
        Post(this, ID::UpdateTruckSaleInfo);
        Post(this, ID::UpdateTruckTarget);
        Post(this, ID::UpdateTruckResourceFish, ActionArgs{0});
        return;
    }
    s.progressState = State::Progress;
    s.progressTime = Now() + GameConfig::TruckRunTime;
    // Priced after the cut, so only fish that really leave are paid for, and stored, so later
    // changes to fish levels do not alter the payout.
    s.earning = GetTargetPrice();
    MinusResourceItem();
    SaveData();
    Post(this, ID::UpdateTruckProgressDialog);
}

void DailyTruckManager::MinusResourceItem() {
    GameSaveAndLoadManager* save = GameSaveAndLoadManager::Instance();
    if (!save) return;
    for (const TargetPtr& slot : saveDailyTruckList.UserDailyTruckTargetList)
        if (slot->state == 1) save->CheckAndReduceDepotFish(slot->fishId, slot->count);
}

void DailyTruckManager::CheckTruckProgress() {
    auto& s = saveDailyTruckList;
    // The comparison is strict: a deadline equal to the current time still counts as running. The
    // state test makes the change to Enable happen once per trip, however often this is called.
    if (s.progressState != State::Progress || !(s.progressTime < Now())) return;
    s.progressState = State::Enable;
    SaveData();
    Post(this, ID::UpdateButtonMsgImageState, ActionArgs{GameData::E_Activity::DailyTruck});
    Post(this, ID::UpdateTruckProgressDialog);
}

void DailyTruckManager::SpeedUpProgress() {
    // One second in the past, because the check that follows needs the deadline to be strictly
    // earlier than now.
    saveDailyTruckList.progressTime = Now() - 1;
    SaveData();
    CheckTruckProgress();
}

void DailyTruckManager::SpeedUpProgressByAd() {
    // Takes 30 minutes off the trip. With 3600 seconds left, 1800 remain; with 1200 left, the
    // deadline falls 600 seconds back and the check below ends the trip at once.
    saveDailyTruckList.progressTime -= 1800;
    SaveData();
    CheckTruckProgress();
}

void DailyTruckManager::GetRewards(eng::Vec3 position) {
    auto& s = saveDailyTruckList;
    // Together with the return to NotStart below, this limits a trip to one payout.
    if (s.progressState != State::Enable) return;
    const eng::BigNumber earning = s.earning;
    if (FxManager* fx = FxManager::Instance())
        fx->FxGetCurrency(CfgGameData::E_Currency::Coin, earning, position, FxManager::E_FXType::Fly);
    else
        RewardRoad::CreditCurrency(CfgGameData::E_Currency::Coin, earning);
    s.progressState = State::NotStart;
    s.earning = eng::BigNumber(0);
    SaveData();
    // The fish already left the depot at departure, so emptying the slots returns nothing to
    // stock.
    ResetUserTargetItem();
    Post(this, ID::UpdateTruckProgressDialog);
    Post(this, ID::UpdateButtonMsgImageState, ActionArgs{GameData::E_Activity::DailyTruck});
}

void DailyTruckManager::CapDeadlines() {
    auto& s = saveDailyTruckList;
    const double now = Now();
    // The trip deadline is looked at only while a trip is running. The two results are kept in
    // separate variables so that the second cap runs even when the first reports a change, and the
    // record is saved only if one did.
    const bool trip =
        s.progressState == State::Progress && deadline::Cap(s.progressTime, GameConfig::TruckRunTime, now);
    const bool choices = deadline::Cap(s.resourceRefreshTime, GameConfig::TruckRefreshTime, now);
    if (trip || choices) SaveData();
}

void DailyTruckManager::OnTick(double) {
    CapDeadlines();
    const auto& s = saveDailyTruckList;
    if (s.progressTime - Now() <= 0) CheckTruckProgress();
    // A redraw also empties the loaded slots, so one that falls due during a trip, or before the
    // earning is collected, waits until the truck is home again.
    if (s.progressState == State::NotStart && s.resourceRefreshTime - Now() <= 0) ResetResourceRefreshTime();
}

// Repeats the arrival check on a countdown of frame time, independent of the timer tick.
void DailyTruckManager::Update() {
    checkTime -= eng::Time::deltaTime();
    if (checkTime > 0) return;
    CheckTruckProgress();
    checkTime = CheckInterval;
}

void DailyTruckManager::OnEnable() {
    if (TimeManager* tm = TimeManager::Instance())
        tm->RegisterTimeUpdate("DailyTruck", TimeHandler::Of(this, &DailyTruckManager::OnTick));
}

void DailyTruckManager::OnDisable() {
    SaveData();
    // The name and handler match those given in OnEnable, so this removes that same registration.
    if (TimeManager* tm = TimeManager::Instance())
        tm->UnRegisterTimeUpdate("DailyTruck", TimeHandler::Of(this, &DailyTruckManager::OnTick));
}

HARBOUR_FEATURE(DailyTruckManager) {
    features::AddManager<DailyTruckManager>("DailyTruckManager", features::Where::State,
                                            features::startup::DailyTruck, &DailyTruckManager::InitData);
}
