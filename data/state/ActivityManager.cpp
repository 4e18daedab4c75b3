#include "data/state/ActivityManager.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "data/config/GameTables.h"
#include "data/state/FuncOpenManager.h"
#include "data/state/GameConfig.h"
#include "data/state/PlayerManager.h"
#include "data/state/StateKeys.h"
#include "engine/store/Prefs.h"
#include "framework/core/ActionEventDispatcher.h"
#include "framework/util/Deadline.h"
#include "framework/util/Utility.h"

namespace {

using E = GameData::E_Activity;
using ID = ActionEnums::ActionID;

eng::KeyValueStore& Store() { return eng::Stores::Secure(); }

double Now() { return Utility::TimeRelate::GetCurrentTimeInSeconds(); }

std::string Name(E a) { return statekeys::ActivityKeyName(a); }

// The feature row of an event as the round sees it: the button manager's cached rows, or the
// tables themselves while that manager is not there.
std::shared_ptr<C_FuncDialog> FeatureRow(E a) {
    if (FuncOpenManager* f = FuncOpenManager::Instance()) return f->GetCfgFuncBtnByType(a);
    return GameTables::Main().GetCfgActivityInfoByType(a);
}

int CurrentPlayerLevel() {
    if (PlayerManager* p = PlayerManager::Instance()) return p->GetPlayerLevel();
    return GameConfig::DefaultPlayerLevel;
}

// An event takes part in a round only while the managers it needs exist.
bool ManagersPresent(E a) {
    auto it = ActivityOutlets::events.find(a);
    return it != ActivityOutlets::events.end() && it->second.managersPresent && it->second.managersPresent();
}

}  // namespace

const std::vector<GameData::E_Activity>& ActivityManager::CalendarActivities() {
    static const std::vector<E> order = {E::Treasure, E::SeasonPass, E::PreciousAdvance, E::PreciousNormal,
                                         E::Monster};
    return order;
}

std::string ActivityManager::StartKey(E eType) { return "time_activity_" + Name(eType) + "_start"; }
std::string ActivityManager::EndKey(E eType) { return "time_activity_" + Name(eType) + "_end"; }

std::string ActivityManager::CountdownText(double remaining) {
    const double whole = std::isfinite(remaining) ? std::clamp(remaining, -1e15, 1e15) : 0;
    return Utility::TimeRelate::RevertSecondToString(static_cast<int64_t>(whole));
}

void ActivityManager::InitData() {
    if (routine_.IsRunning()) routine_.Stop();
    routine_ = StartCoroutine(RoundRoutine());
}

void ActivityManager::OnDisable() {
    if (routine_.IsRunning()) routine_.Stop();
}

eng::Routine ActivityManager::RoundRoutine() {
    co_await eng::WaitForSeconds(1.f);
    for (;;) {
        CheckActTime();
        co_await eng::WaitForSeconds(1.f);
    }
}

void ActivityManager::CheckActTime() {
    for (E a : CalendarActivities()) {
        if (!ManagersPresent(a)) continue;
        CheckActTime(a);
    }
}

void ActivityManager::CheckActTime(E eType) {
    // A device clock set before the marker time would store a window that still reads as unset,
    // so every round would reopen it and wipe the event's progress again. Wait for a sane clock.
    if (Now() < GameConfig::DefaultUtcTimeStamp) return;

    const std::shared_ptr<C_FuncDialog> row = FeatureRow(eType);
    if (!row) return;
    if (row->open_level() == -1 || CurrentPlayerLevel() < row->open_level()) return;

    if (IsWindowDamaged(eType)) {
        // The stored window cannot be read, so when this run began is unknown: the event's progress
        // is kept as it is and a fresh window opens over it.
        SetActFirstStartAndEndTime(eType);
    } else if (IsWindowUnset(eType)) {
        SetActFirstStartAndEndTime(eType);
        ResetActData(eType);
    }

    CapWindow(eType, *row);
    if (GetActivityStartTime(eType) > Now()) return;  // paused between runs
    const double remaining = GetActivityEndTime(eType) - Now();

    if (remaining <= 0) {
        if (eType == E::SeasonPass) {
            auto it = ActivityOutlets::events.find(eType);
            if (it != ActivityOutlets::events.end() && it->second.claimLostRewards)
                it->second.claimLostRewards();
        }
        SetActivityStartTime(eType);
        SetActivityEndTime(eType);
        ResetActData(eType);
    }

    ResetActState(eType);
    // On a renewal round the listeners get the old, spent value: labels read "--" once.
    PostEvent(eType, remaining);
}

void ActivityManager::ResetActState(E eType) {
    const bool inTime = IsActivityInTime(eType);
    FuncOpenManager* buttons = FuncOpenManager::Instance();
    if (!inTime && FuncOpenManager::GetFuncStateByType(eType) != FuncOpenManager::kHidden) {
        FuncOpenManager::SetFuncStateByType(eType, FuncOpenManager::kHidden);
        if (buttons) buttons->RefreshBtnGoByType(eType);
        ActionManagerExtension::PostActionEvent(this, ID::ActivityEndCloseDialog, ActionArgs{eType});
    }
    if (inTime && FuncOpenManager::GetFuncStateByType(eType) == FuncOpenManager::kHidden) {
        FuncOpenManager::SetFuncStateByType(eType, FuncOpenManager::kNew);
        if (buttons) buttons->RefreshBtnGoByType(eType);
    }
}

void ActivityManager::RegisterTimeUpdate(const std::string& actionID, const ActivityTimeHandler& action) {
    HandleActTime = _PoolEvent.Add(actionID, action);
    mDebug("[Activity Manager] Register new: " + actionID);
}

void ActivityManager::UnRegisterTimeUpdate(const std::string& actionID, const ActivityTimeHandler& action) {
    const std::vector<ActivityTimeHandler>* left = _PoolEvent.Remove(actionID, action);
    if (!left) {
        mDebug("[Activity Manager] Not Found : " + actionID);
        return;
    }
    HandleActTime = *left;  // kept even when empty; the next post drops it
    mDebug("[Activity Manager] Remove : " + actionID);
}

void ActivityManager::PostEvent(E actionID, double paramStr) {
    const std::string name = Name(actionID);
    auto it = _PoolEvent.map().find(name);
    if (it == _PoolEvent.map().end()) return;
    if (it->second.empty()) {
        _PoolEvent.Erase(name);
        return;
    }
    // A listener may register or remove listeners while it runs; the round works on the list as
    // it stood when the post began, less the listeners removed meanwhile.
    _PoolEvent.Deliver(name, paramStr);
    mDebug("[Activity Manager] Post : " + name);
}

size_t ActivityManager::CountTimeUpdate(const std::string& actionID,
                                        const ActivityTimeHandler& action) const {
    auto it = _PoolEvent.map().find(actionID);
    if (it == _PoolEvent.map().end()) return 0;
    return static_cast<size_t>(std::count(it->second.begin(), it->second.end(), action));
}

bool ActivityManager::IsActivityInTime(E eType) {
    const double now = Now();
    return GetActivityStartTime(eType) <= now && GetActivityEndTime(eType) > now;
}

double ActivityManager::GetActivityStartTime(E eType) { return Store().GetDouble(StartKey(eType), 0); }
double ActivityManager::GetActivityEndTime(E eType) { return Store().GetDouble(EndKey(eType), 0); }

void ActivityManager::CapWindow(E eType, const C_FuncDialog& row) {
    // Both ends were stored as now + their period (the pause before a run, the run's length): a
    // clock set back or back from a detour never leaves more than that to wait.
    const double now = Now();
    double start = GetActivityStartTime(eType), end = GetActivityEndTime(eType);
    if (deadline::Cap(start, std::max(0.0, static_cast<double>(row.start_time())), now))
        Store().SetDouble(StartKey(eType), start);
    if (deadline::Cap(end, static_cast<double>(row.last_time()), now)) Store().SetDouble(EndKey(eType), end);
}

bool ActivityManager::IsWindowDamaged(E eType) {
    // Reading them first tells the player of a damaged value (a copy is kept).
    GetActivityStartTime(eType);
    GetActivityEndTime(eType);
    return Store().UnreadableRow(StartKey(eType)) || Store().UnreadableRow(EndKey(eType));
}

bool ActivityManager::IsWindowUnset(E eType) {
    constexpr double marker = GameConfig::DefaultUtcTimeStamp;
    return GetActivityStartTime(eType) < marker || GetActivityEndTime(eType) == marker;
}

void ActivityManager::SetActFirstStartAndEndTime(E eType) {
    const std::shared_ptr<C_FuncDialog> row = GameTables::Main().GetCfgActivityInfoByType(eType);
    if (!row) return;
    const double now = Now();
    Store().SetDouble(StartKey(eType), now);
    Store().SetDouble(EndKey(eType), now + row->last_time());
}

bool ActivityManager::SetActivityStartTime(E eType) {
    if (const std::shared_ptr<C_FuncDialog> row = GameTables::Main().GetCfgActivityInfoByType(eType))
        Store().SetDouble(StartKey(eType), Now() + row->start_time());
    return true;
}

void ActivityManager::SetActivityEndTime(E eType) {
    if (const std::shared_ptr<C_FuncDialog> row = GameTables::Main().GetCfgActivityInfoByType(eType))
        Store().SetDouble(EndKey(eType), Now() + row->last_time());
}

void ActivityManager::SetActivityEndTime(E eType, double endTime) {
    const double now = Now();
    if (GetActivityEndTime(eType) - now < endTime) return;
    Store().SetDouble(EndKey(eType), now + endTime);
    ActionManagerExtension::PostActionEvent(this, ID::CheckBtnTitleTextState, ActionArgs{eType});
}

void ActivityManager::ResetActData(E eType) {
    switch (eType) {
        case E::Treasure:
        case E::SeasonPass:
        case E::PreciousAdvance:
        case E::PreciousNormal:
        case E::Monster: {
            auto it = ActivityOutlets::events.find(eType);
            if (it != ActivityOutlets::events.end() && it->second.resetProgress) it->second.resetProgress();
            break;
        }
        default:
            break;
    }
}
