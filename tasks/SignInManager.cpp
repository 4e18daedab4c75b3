/*
 * Keeps the weekly sign-in state and pays its rewards. InitData reads the config rows and then the
 * saved record, and lays out the day list and the milestone boxes if either is empty. From then on
 * a time tick compares the stored week end with the clock, starts a new week when needed and
 * regularly recomputes the day states. A claim runs through GetDayRewards, which pays, records the
 * calendar day, adds a point and updates the milestone track before saving and posting events. The
 * paid calendar days outrank the stored states, which are derived from them and from today's
 * weekday.
 */
#include "tasks/SignInManager.h"

#include <algorithm>
#include <cmath>

#include "data/config/GameTables.h"
#include "data/state/FuncOpenManager.h"
#include "data/state/RecordStore.h"
#include "data/state/SaveRecords.h"
#include "engine/core/Log.h"
#include "engine/store/Prefs.h"
#include "framework/core/ActionEventDispatcher.h"
#include "framework/core/Features.h"
#include "framework/core/TimeManager.h"
#include "framework/util/Utility.h"
#include "tasks/ScoreMilestoneTrack.h"

using ID = ActionEnums::ActionID;

namespace {
const milestone::Rules kTrack{GameData::E_Activity::SignIn, false, false, 100};
}

// The config rows must be read before LoadData, because a fresh day list is built from them.
void SignInManager::InitData() {
    cfgSignInList.clear();
    GameTables::Main().gameData().GetC_SignInItems(cfgSignInList);
    FuncOpenOutlets::allRewardClaimed[GameData::E_Activity::SignIn] = [] {
        SignInManager* m = Instance();
        return !m || m->IsAllRewardClaimed();
    };
    LoadData();
}

void SignInManager::LoadData() {
    std::string error;
    staterecord::Overlay(SignInJsonKey, "SaveSignInDataObject", saveSignInDataObject, error);
    loaded = true;
    // A record from before the paid days were kept: its claimed days are those of its own week.
    if (const double weekEnd = GetSignRefreshTime();
        saveSignInDataObject.claimedDays.empty() && weekEnd > 0) {
        // The stored week end is used here, not the current one, so a record opened weeks later
        // still maps its claims to the dates they were made on.
        for (const SignInData& d : saveSignInDataObject.signInDataList)
            if (d.state == E_RewardState::Claimed)
                saveSignInDataObject.claimedDays.push_back(DayNumberOf(d.day, weekEnd));
    }
    // If either list is empty both are rebuilt; the score and the paid days from the record are
    // kept.
    if (!saveSignInDataObject.signInDataList.empty() && !saveSignInDataObject.signInTotalRecord.empty())
        return;
    RefreshTotalReward();
    ReSetSignInDayData();
}

void SignInManager::SaveData() {
    // Writing before the load would replace the stored record with default values.
    if (!loaded) {
        eng::log::Warning("Sign-in can not be altered before it is loaded. Your change is lost.");
        return;
    }
    staterecord::Write(SignInJsonKey, saveSignInDataObject);
}

double SignInManager::GetSignRefreshTime() { return eng::Stores::Secure().GetDouble(RefreshKey, 0); }

void SignInManager::SetSignRefreshTime(double time) { eng::Stores::Secure().SetDouble(RefreshKey, time); }

int SignInManager::GetCurrentDayOfWeek() {
    const eng::LocalTimeParts p = eng::WallClock::LocalParts(eng::WallClock::Now());
    return p.weekday == 0 ? 7 : p.weekday;
}

double SignInManager::WeekEndFromNow() { return Utility::TimeRelate::GetNextSundayTimeInSeconds() + 1; }

// For a weekEnd of 864000 (day 10, 00:00), one second less floors to day 9, the Sunday; day 7
// gives 9 and day 1 gives 3. Without the minus one the whole week would shift by a day.
int64_t SignInManager::DayNumberOf(int day, double weekEnd) {
    // The week's last second is Sunday's; day 7 is that day, day 1 six days before.
    const auto sunday = static_cast<int64_t>(std::floor((weekEnd - 1) / 86400.0));
    return sunday - (7 - day);
}

int64_t SignInManager::DayNumberOf(int day) { return DayNumberOf(day, WeekEndFromNow()); }

bool SignInManager::IsDayPaid(int day) const {
    const auto& paid = saveSignInDataObject.claimedDays;
    return std::find(paid.begin(), paid.end(), DayNumberOf(day)) != paid.end();
}

std::shared_ptr<C_SignIn> SignInManager::GetCfgSignInByDay(int inDay) const {
    for (const auto& row : cfgSignInList)
        if (row && row->day() == inDay) return row;
    return nullptr;
}

SignInManager::SignInData* SignInManager::GetSaveSignInByDay(int inDay) {
    for (SignInData& d : saveSignInDataObject.signInDataList)
        if (d.day == inDay) return &d;
    return nullptr;
}

SignInManager::E_RewardState SignInManager::StateFor(int day, int today) const {
    // The paid test comes first, so a day claimed today is Claimed rather than Enable. With today
    // at 5, an unpaid day 3 is Expired and day 6 is NotYet.
    if (IsDayPaid(day)) return E_RewardState::Claimed;
    if (day < today) return E_RewardState::Expired;
    if (day == today) return E_RewardState::Enable;
    return E_RewardState::NotYet;
}

void SignInManager::ReSetSignInDayData() {
    auto& list = saveSignInDataObject.signInDataList;
    list.clear();
    const int today = GetCurrentDayOfWeek();
    for (const auto& row : cfgSignInList)
        if (row) list.emplace_back(row->day(), StateFor(row->day(), today));
    SaveData();
}

void SignInManager::RefreshSignInDayData() {
    const int today = GetCurrentDayOfWeek();
    // The paid days decide what is claimed, so a week laid out in another week of the clock
    // never shows that week's claims.
    for (SignInData& d : saveSignInDataObject.signInDataList) d.state = StateFor(d.day, today);
    SaveData();
}

void SignInManager::RefreshTimeTick(double) {
    // A week end beyond this week's (the clock came back from a later week) ends the week now.
    const double end = GetSignRefreshTime();
    if (end <= 0 || end - Utility::TimeRelate::GetCurrentTimeInSeconds() <= 0 || end > WeekEndFromNow()) {
        // The new end is stored first, so the next tick finds a valid week and does not lay it out
        // again.
        SetSignRefreshTime(WeekEndFromNow());
        ReSetSignInDayData();
        ActionManagerExtension::PostActionEvent(this, ID::UpdateSignInDailyReward, ActionArgs{});
    }
    // The states are recomputed on every RecheckTicks-th tick, which is how a change of date
    // within the week reaches them.
    if (--tempIdx <= 0) {
        RefreshSignInDayData();
        tempIdx = RecheckTicks;
    }
}

void SignInManager::SetFakeDay(int idx) {
    currentFakeDay = idx;
    RefreshTimeTick(0);
}

// Whether the day is open for claiming is the caller's decision: this method turns away only days
// without a config row and days already claimed or paid.
void SignInManager::GetDayRewards(int day, eng::Transform* start) {
    auto row = GetCfgSignInByDay(day);
    if (!row) return;
    // A day is paid once a week, however many ad completions reach it.
    // and a calendar day once, whichever week the clock was in when it was paid.
    if (const SignInData* slot = GetSaveSignInByDay(day); slot && slot->state == E_RewardState::Claimed)
        return;
    if (IsDayPaid(day)) {
        UpdateDayStateOnly(day);
        return;
    }
    for (const auto& reward : row->rewards())
        if (reward) milestone::PayBox(reward->goods_id(), RewardAmountRule::Amount(*reward), start);
    auto& paid = saveSignInDataObject.claimedDays;
    // The date is recorded before UpdateDayState, whose call to UpdateTotalReward saves the record
    // with payment, state and point together.
    paid.push_back(DayNumberOf(day));
    // Drops the oldest entries from the front: with 29 stored and a limit of 28, one goes.
    if (paid.size() > kClaimedDaysKept) paid.erase(paid.begin(), paid.end() - kClaimedDaysKept);
    UpdateDayState(day, E_RewardState::Claimed);
}

void SignInManager::UpdateDayStateOnly(int day) {
    if (SignInData* slot = GetSaveSignInByDay(day)) slot->state = E_RewardState::Claimed;
    SaveData();
    ActionManagerExtension::PostActionEvent(this, ID::UpdateSignInDailyReward, ActionArgs{});
}

void SignInManager::UpdateDayState(int day, E_RewardState state) {
    if (SignInData* slot = GetSaveSignInByDay(day)) slot->state = state;
    saveSignInDataObject.totalSignInScore += 1;
    UpdateTotalReward();
}

// Only an Enable entry counts as open. A missed day, which still needs an ad, does not keep this
// false, and empty lists give true.
bool SignInManager::IsAllRewardClaimed() const {
    for (const auto& b : saveSignInDataObject.signInTotalRecord)
        if (b.state == E_RewardState::Enable) return false;
    for (const auto& d : saveSignInDataObject.signInDataList)
        if (d.state == E_RewardState::Enable) return false;
    return true;
}

void SignInManager::RefreshTotalReward() {
    milestone::Build(saveSignInDataObject.signInTotalRecord, saveSignInDataObject.totalSignInScore, kTrack);
    SaveData();
}

void SignInManager::UpdateTotalReward() {
    // When Update returns true the score restarts at zero and the boxes are built anew from it.
    // The save below also covers the ordinary case, where only box states or the score changed.
    if (milestone::Update(saveSignInDataObject.signInTotalRecord, saveSignInDataObject.totalSignInScore)) {
        saveSignInDataObject.totalSignInScore = 0;
        RefreshTotalReward();
    }
    SaveData();
    ActionManagerExtension::PostActionEvent(this, ID::UpdateSignInTotalReward, ActionArgs{});
    ActionManagerExtension::PostActionEvent(this, ID::UpdateButtonMsgImageState,
                                            ActionArgs{GameData::E_Activity::SignIn});
}

void SignInManager::GetSignInTotalRewards(int index, eng::Transform* start) {
    if (!milestone::Claim(saveSignInDataObject.signInTotalRecord, index, start)) return;
    UpdateTotalReward();
}

void SignInManager::OnEnable() {
    if (TimeManager* tm = TimeManager::Instance())
        tm->RegisterTimeUpdate("SignIn", TimeHandler::Of(this, &SignInManager::RefreshTimeTick));
}

void SignInManager::OnDisable() {
    // The key and handler must match those given in OnEnable.
    if (TimeManager* tm = TimeManager::Instance())
        tm->UnRegisterTimeUpdate("SignIn", TimeHandler::Of(this, &SignInManager::RefreshTimeTick));
}

HARBOUR_FEATURE(SignInManager) {
    features::AddManager<SignInManager>("SignInManager", features::Where::State, features::startup::SignIn,
                                        &SignInManager::InitData);
}
