/*
 * Joins two sets of data by pack id: the table rows, which say what a pack gives and what score it
 * needs, and the stored records, which hold each pack's state and points. The rows have to be read
 * first, because an empty chain is rebuilt from them. Points arrive from the reward road through a
 * hook, gather on one locked points pack and open it; a claim then hands out the row's rewards and
 * marks the record. Changes are made in savePrecious and written out by SaveData, and action
 * events tell the screens about points and points claims.
 */
#include "events/PreciousManager.h"

#include <algorithm>

#include "data/config/GameTables.h"
#include "data/state/ActivityManager.h"
#include "data/state/FuncOpenManager.h"
#include "data/state/GameManager.h"
#include "data/state/RecordChecks.h"
#include "data/state/RecordStore.h"
#include "data/state/RewardRoad.h"
#include "data/state/SaveRecords.h"
#include "engine/core/Log.h"
#include "framework/core/ActionEventDispatcher.h"
#include "framework/core/Features.h"
#include "harbour/ground/FxManager.h"

namespace {
using E = GameData::E_Activity;
using ID = ActionEnums::ActionID;
// A points pack moves from kDisable through kEnable to kClaimed; packs of the other two chains
// start at kEnable.
constexpr int kDisable = -1, kEnable = 0, kClaimed = 1;
}  // namespace

// The rows are loaded before LoadData, which may have to build chains from them. The callbacks are
// linked last, so a reset they trigger finds both rows and record in place.
void PreciousManager::InitData() {
    cfgPreciousList.clear();
    GameTables::Main().gameData().GetC_PreciousItems(cfgPreciousList);
    LoadData();
    // Points that the reward road credits go to the points rewards: 100 a whole unit (the road
    // hands them over already counted, none for an amount without an end).
    RewardHooks::PointsRewards = [](long long points) {
        // The manager is looked up at each call instead of being captured, so the hook does
        // nothing when there is no instance.
        if (PreciousManager* m = PreciousManager::Instance())
            m->AddPointsRewards(E::PointsRewards, recordchecks::ClampToInt(static_cast<double>(points)));
    };
    for (E pack : {E::PreciousAdvance, E::PreciousNormal}) {
        // `pack` is captured by value: the callback outlives the loop variable.
        FuncOpenOutlets::allRewardClaimed[pack] = [pack] { return IsAllActRewardClaimed(pack); };
        ActivityOutlets::events[pack] = {
            [] { return Instance() != nullptr; },
            [pack] {
                if (PreciousManager* m = Instance()) m->ResetUserPrecious(pack);
            },
            nullptr,
        };
    }
}

// A damaged record is replaced by an empty one, so all three chains then count as empty and are
// rebuilt below. A readable record keeps its chains, and only an empty one is refilled.
void PreciousManager::LoadData() {
    SavePrecious record;
    std::string error;
    if (staterecord::Read(SaveJsonKey, "SavePrecious", record, error) == staterecord::ReadResult::Damaged) {
        eng::log::Error("[Precious] the stored packs could not be read (" + error + "); they start again");
        record = SavePrecious{};
    }
    // A record of another build may hold holes: they are dropped.
    for (auto* list :
         {&record.UserNormalPreciousList, &record.UserAvancePreciousList, &record.UserPointsRewardsList})
        std::erase(*list, nullptr);
    // The holes had to go before this point: the searches over these lists dereference each entry
    // without a null test.
    savePrecious = std::move(record);
    // Set before the resets, since SaveData writes nothing while `loaded` is false.
    loaded = true;
    if (savePrecious.UserNormalPreciousList.empty()) ResetUserPrecious(E::PreciousNormal);
    if (savePrecious.UserAvancePreciousList.empty()) ResetUserPrecious(E::PreciousAdvance);
    if (savePrecious.UserPointsRewardsList.empty()) ResetUserPrecious(E::PointsRewards);
    SaveData();
}

// The `loaded` test keeps the empty chains of a manager that has not read its record yet from
// overwriting the stored one.
void PreciousManager::SaveData() {
    if (!loaded) return;
    staterecord::Write(SaveJsonKey, savePrecious);
}

// The single mapping from activity to chain. Any other type gives null, which callers must test.
std::vector<PreciousManager::PreciousPtr>* PreciousManager::ListOf(E actType) {
    switch (actType) {
        case E::PreciousNormal:
            return &savePrecious.UserNormalPreciousList;
        case E::PreciousAdvance:
            return &savePrecious.UserAvancePreciousList;
        case E::PointsRewards:
            return &savePrecious.UserPointsRewardsList;
        default:
            return nullptr;
    }
}

// Shares the switch above; the cast only lets a const caller reach it, and the result is const
// again.
const std::vector<PreciousManager::PreciousPtr>* PreciousManager::ListOf(E actType) const {
    return const_cast<PreciousManager*>(this)->ListOf(actType);
}

// The vector is refilled in place, so a pointer from ListOf stays good, but the records are new
// objects: a PreciousPtr held from before no longer belongs to the chain. Packs follow the order
// of the table rows. A type without a chain changes nothing.
void PreciousManager::ResetUserPrecious(E activityType) {
    if (auto* list = ListOf(activityType)) {
        list->clear();
        for (const auto& row : GetC_PreciousListByType(activityType)) {
            auto rec = std::make_shared<User_Precious>();
            rec->actType = activityType;
            rec->preciousId = row->id();
            rec->pointsRewardsScore = 0;
            rec->preciouState = activityType == E::PointsRewards ? kDisable : kEnable;
            list->push_back(std::move(rec));
        }
    }
    SaveData();
}

// One call opens at most one pack, and surplus is not passed on. With a score of 300 and 250
// points collected, a credit of 100 makes 350: the pack opens, the extra 50 stay on its record,
// and the next pack goes on from its own count.
void PreciousManager::AddPointsRewards(E activity, int count) {
    PreciousPtr top = GetTopUserPrecious(activity);
    if (!top) return;
    top->pointsRewardsScore += count;
    // Saved before the score is checked, so the points are kept on the paths that return early
    // too.
    SaveData();
    auto row = GetCfgPreciousByPreciousId(top->preciousId);
    if (!row) {
        // Without its row the pack has no score to reach and nothing to give: it stays locked.
        eng::log::Warning("[Precious] points pack " + std::to_string(top->preciousId) +
                          " has no table row; it stays locked");
        ActionManagerExtension::PostActionEvent(this, ID::UpdatePointsRewardsState, ActionArgs{false});
        return;
    }
    if (top->pointsRewardsScore < row->score()) {
        ActionManagerExtension::PostActionEvent(this, ID::UpdatePointsRewardsState, ActionArgs{false});
        return;
    }
    // From here GetTopUserPrecious passes this pack over, so later points go to the next locked
    // one even if this one is still unclaimed.
    top->preciouState = kEnable;
    SaveData();
    ActionManagerExtension::PostActionEvent(this, ID::UpdatePointsRewardsState, ActionArgs{true});
    ActionManagerExtension::PostActionEvent(this, ID::UpdateButtonMsgImageState, ActionArgs{activity});
}

std::vector<PreciousManager::PreciousPtr>* PreciousManager::GetUserPreciousListByType(E actType) {
    auto* list = ListOf(actType);
    if (list && list->empty()) ResetUserPrecious(actType);
    return list;
}

PreciousManager::PreciousPtr PreciousManager::GetUserPreciousByPreciousId(E actType, int preId) {
    if (auto* list = ListOf(actType))
        for (const auto& p : *list)
            if (p->preciousId == preId) return p;
    return nullptr;
}

// Since 0 is also the first pack's position, the result alone does not prove that the id was
// found.
int PreciousManager::GetIndexOfUserPreciousByPreciousId(E actType, int preId) {
    if (auto* list = ListOf(actType))
        for (size_t i = 0; i < list->size(); ++i)
            if ((*list)[i]->preciousId == preId) return static_cast<int>(i);
    return 0;
}

// Searches the rows of all chains by id alone; the first match wins.
std::shared_ptr<C_Precious> PreciousManager::GetCfgPreciousByPreciousId(int preId) const {
    for (const auto& row : cfgPreciousList)
        if (row && row->id() == preId) return row;
    return nullptr;
}

std::vector<std::shared_ptr<C_Precious>> PreciousManager::GetC_PreciousListByType(E actType) const {
    std::vector<std::shared_ptr<C_Precious>> out;
    for (const auto& row : cfgPreciousList)
        if (row && row->activity_type() == actType) out.push_back(row);
    return out;
}

// Compares ids, not list positions. With pack 3 claimed, 4 claimable and 5 and 6 locked, it
// returns 5.
PreciousManager::PreciousPtr PreciousManager::GetTopUserPrecious(E) const {
    PreciousPtr best;
    for (const auto& p : savePrecious.UserPointsRewardsList)
        if (p->preciouState == kDisable && (!best || p->preciousId < best->preciousId)) best = p;
    return best;
}

// Sets any state without checking the step from the old one, and posts no event; a caller whose
// screens must follow posts it, as GetPointsRewardsReward does.
void PreciousManager::SetPreciousState(E actType, int userPreId, int state) {
    if (auto* list = ListOf(actType))
        for (const auto& p : *list)
            if (p->preciousId == userPreId) p->preciouState = state;
    SaveData();
}

// Not a pure query: for a fully claimed normal or advanced chain in its run, asking also moves the
// end time.
bool PreciousManager::IsAllRewardsClaimed(E actType) {
    auto* list = ListOf(actType);
    if (!list) return true;
    const bool all = std::all_of(list->begin(), list->end(),
                                 [](const PreciousPtr& p) { return p->preciouState == kClaimed; });
    if (!all) return false;
    // Only a run in progress ends early: with the clock set back before its start the stored end
    // would otherwise land before the start.
    if ((actType == E::PreciousNormal || actType == E::PreciousAdvance) &&
        ActivityManager::IsActivityInTime(actType))
        if (ActivityManager* calendar = ActivityManager::Instance())
            calendar->SetActivityEndTime(actType, EarlyEndSeconds);
    return true;
}

// Null rewards and goods without a table row are skipped, and the rest are still given. Each
// amount goes either to the effects or straight to the road, never to both.
void PreciousManager::DeliverRewards(const C_Precious& row, eng::Vec3 startPos) {
    FxManager* fx = FxManager::Instance();
    for (const auto& reward : row.rewards()) {
        if (!reward) continue;
        auto goods = GameTables::Main().gameData().GetC_Goods(reward->goods_id());
        if (!goods) continue;
        const eng::BigNumber amount = RewardAmountRule::Amount(*reward);
        if (fx)
            fx->FxGetGoods(goods, amount, startPos, FxManager::E_FXType::Fly);
        else
            RewardRoad::CreditGoods(goods, amount);
    }
}

// Only a claimable pack passes, so a second tap after the claim gives nothing. Both checks come
// before any delivery: a pack without its row stays claimable and pays nothing. Points that its
// own rewards might credit cannot land on it, as it is no longer locked.
bool PreciousManager::GetPointsRewardsReward(E actType, int preciousId, eng::Vec3 startPos) {
    PreciousPtr rec = GetUserPreciousByPreciousId(actType, preciousId);
    if (!rec || rec->preciouState != kEnable) return false;
    auto row = GetCfgPreciousByPreciousId(preciousId);
    if (!row) return false;
    DeliverRewards(*row, startPos);
    SetPreciousState(actType, preciousId, kClaimed);
    ActionManagerExtension::PostActionEvent(this, ID::UpdateButtonMsgImageState, ActionArgs{actType});
    return true;
}

double PreciousManager::GetActivityEndTime(E activityType) {
    return ActivityManager::GetActivityEndTime(activityType);
}

// Registers InitData as the manager's start-up step, in the Precious slot of the start-up order.
HARBOUR_FEATURE(PreciousManager) {
    features::AddManager<PreciousManager>("PreciousManager", features::Where::State,
                                          features::startup::Precious, &PreciousManager::InitData);
}
