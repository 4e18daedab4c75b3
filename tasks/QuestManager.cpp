/*
 * Counts player actions toward daily quests, pays quest points for finished ones and feeds those
 * points into a track of reward boxes. Progress arrives through the Add... hooks or the outlet
 * callbacks, is matched to a quest by type in AddDailyQuestVale, and CheckQuestState then opens
 * the reward. Claiming a quest moves its points through AddDailyScore into the track, which shares
 * one saved record with the quests. InitData has to run first, because saving is refused until the
 * record is loaded. A timer tick replaces the quests once their period has run out.
 */
#include "tasks/QuestManager.h"

#include <cmath>
#include <limits>

#include "data/config/GameTables.h"
#include "data/state/FuncOpenManager.h"
#include "data/state/GameSaveAndLoadManager.h"
#include "data/state/RecordStore.h"
#include "data/state/RewardRoad.h"
#include "data/state/StateOutlets.h"
#include "engine/core/Log.h"
#include "engine/store/Prefs.h"
#include "framework/core/ActionEventDispatcher.h"
#include "framework/core/Features.h"
#include "framework/core/TimeManager.h"
#include "framework/util/Deadline.h"
#include "framework/util/Utility.h"
#include "tasks/ScoreMilestoneTrack.h"

using ID = ActionEnums::ActionID;
using QuestType = GameData::E_QuestType;

namespace {

// QuestTrack in tasks/QuestPanel.cpp repeats these four values for the banner; change both
// together, or the banner works from other rules than the saved track.
const milestone::Rules kTrack{GameData::E_Activity::Quest, true, false, 100};

// Coin and ruby quests keep progress and goal in the BigNumber pair alpha_value and
// alpha_max_value, the others in value and maxValue. Code that reads or writes progress has to
// choose the pair by this test.
bool CountsLarge(QuestType type) { return type == QuestType::CollectCoin || type == QuestType::CollectRuby; }

// An amount cut toward zero into an int, the ends of the range for amounts beyond it.
int WholeAmount(double v) {
    // NaN fails both comparisons below and would reach the cast, which is undefined for it, so it
    // is caught first. Ordinary amounts lose their fraction: 2.9 gives 2 and -2.9 gives -2.
    if (std::isnan(v)) return 0;
    if (v >= static_cast<double>(std::numeric_limits<int>::max())) return std::numeric_limits<int>::max();
    if (v <= static_cast<double>(std::numeric_limits<int>::min())) return std::numeric_limits<int>::min();
    return static_cast<int>(v);
}

// A count that saturates at the ends of the int range rather than wrapping.
int SaturatingAdd(int a, int b) {
    // The sum is formed in a wider type because int overflow is undefined: 2147483647 + 1 is
    // computed in full and then cut back to 2147483647.
    const long long sum = static_cast<long long>(a) + b;
    if (sum > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
    if (sum < std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
    return static_cast<int>(sum);
}

void PostRedDot() {
    ActionManagerExtension::PostActionEvent(nullptr, ID::UpdateButtonMsgImageState,
                                            ActionArgs{GameData::E_Activity::Quest});
}

}  // namespace

// ---- start-up and save --------------------------------------------------------------------------

void QuestManager::InitData() {
    questList.clear();
    GameTables::Main().gameData().GetC_QuestItems(questList);
    FuncOpenOutlets::allRewardClaimed[GameData::E_Activity::Quest] = [] {
        QuestManager* m = Instance();
        return !m || m->IsAllRewardClaimed();
    };
    // The wallet and the depot count what they credit toward the quests.
    QuestOutlets::CountFish = [](int count) {
        if (QuestManager* m = Instance()) m->AddCollectFishCount(count);
    };
    QuestOutlets::CountCoins = [](double amount) {
        if (QuestManager* m = Instance()) m->AddCollectCoinCount(amount);
    };
    QuestOutlets::CountRubies = [](double amount) {
        if (QuestManager* m = Instance()) m->AddCollectRubyCount(amount);
    };
    // Quest cups credited anywhere are quest points.
    RewardHooks::QuestCups = [](const eng::BigNumber& amount) {
        if (QuestManager* m = Instance()) m->AddDailyScore(RewardRoad::WholeCount(amount));
    };
    // Comes after the rows are fetched, since a record without quests makes LoadData build new
    // ones from questList.
    LoadData();
}

void QuestManager::LoadData() {
    std::string error;
    staterecord::Overlay(SaveJsonKey, "C_UserQuestList", userQuestList, error);
    // Set before the refreshes below, because both end in SaveData, which drops the change while
    // this is false.
    loaded = true;
    if (!userQuestList.userQuestState.empty()) return;
    // A record without quests is reset as a whole, so its points and boxes start over too.
    userQuestList = C_UserQuestList{};
    RefreshReward();
    RefreshNewQuest();
}

void QuestManager::SaveData() {
    if (!loaded) {
        eng::log::Warning("Quests can not be saved before they are loaded. Your change is lost.");
        return;
    }
    // When the save manager accepts the deferred save, nothing is written here; without a manager,
    // or when it declines, the record is written at once.
    if (GameSaveAndLoadManager* saves = GameSaveAndLoadManager::Instance())
        if (saves->TryDeferSave(GameSaveAndLoadManager::SaveAction::Of(this, &QuestManager::FlushSave)))
            return;
    FlushSave();
}

void QuestManager::FlushSave() {
    if (!loaded) return;
    staterecord::Write(SaveJsonKey, userQuestList);
}

// Stores the moment the period began, not the moment it ends; readers add or compare
// QuestRefreshTime themselves.
void QuestManager::SetQuestItemRefreshTime() {
    eng::Stores::Secure().SetDouble(RefreshTimeKey, Utility::TimeRelate::GetCurrentTimeInSeconds());
}

double QuestManager::GetQuestItemRefreshTime() {
    auto& store = eng::Stores::Secure();
    const double now = Utility::TimeRelate::GetCurrentTimeInSeconds();
    // With no stored start the period counts as beginning now, so the elapsed time is about zero
    // and no refresh falls due.
    if (!store.HasKey(RefreshTimeKey)) return now;
    double t = store.GetDouble(RefreshTimeKey, now);
    if (deadline::CapStart(t, now)) store.SetDouble(RefreshTimeKey, t);
    return t;
}

// ---- hooks --------------------------------------------------------------------------------------

void QuestManager::AddMergeShipCount() { AddDailyQuestVale(QuestType::MergeShip, 1); }
void QuestManager::AddCollectFishCount(int count) { AddDailyQuestVale(QuestType::CollectFish, count); }
void QuestManager::AddCompleteOrdersCount() { AddDailyQuestVale(QuestType::CompleteOrders, 1); }
void QuestManager::AddPlayRouletteCount() { AddDailyQuestVale(QuestType::PlayRoulette, 1); }
void QuestManager::AddBoosterCount() { AddDailyQuestVale(QuestType::Booster, 1); }
void QuestManager::AddCollectCoinCount(double value) { AddDailyQuestVale(QuestType::CollectCoin, value); }
void QuestManager::AddOctopusKillCount() { AddDailyQuestVale(QuestType::KillOctopus, 1); }
void QuestManager::AddCollectRubyCount(double value) { AddDailyQuestVale(QuestType::CollectRuby, value); }

// Searches the rows cached by InitData, then asks the table itself. The result is null for a quest
// id found in neither, and callers have to test for that.
std::shared_ptr<C_Quest> QuestManager::RowOf(int questId) const {
    for (const auto& row : questList)
        if (row && row->id() == questId) return row;
    return GameTables::Main().gameData().GetC_Quest(questId);
}

// Credits the first saved quest of the given type and stops there, so one action is never counted
// for two quests. Progress goes on growing past the goal.
void QuestManager::AddDailyQuestVale(QuestType questType, double questValue) {
    for (C_UserQuestState& state : userQuestList.userQuestState) {
        // A saved quest whose row left the table counts for nothing.
        auto row = RowOf(state.questId);
        if (!row || row->quest_type() != questType) continue;
        if (CountsLarge(questType))
            state.alpha_value += eng::BigNumber(questValue);
        else
            state.value = SaturatingAdd(state.value, WholeAmount(questValue));
        const int id = state.questId;
        CheckQuestState(id);
        SaveData();
        return;
    }
}

// ---- quests -------------------------------------------------------------------------------------

bool QuestManager::CompLeteQuestById(int questIndex) {
    // The argument is a position in userQuestState, not a quest id. The full target is added to
    // what is already there: with 3 of 10 done the value becomes 13, which passes the test in
    // CheckQuestState.
    auto& states = userQuestList.userQuestState;
    if (questIndex < 0 || questIndex >= static_cast<int>(states.size())) return false;
    auto row = RowOf(states[static_cast<size_t>(questIndex)].questId);
    if (!row) return false;
    AddDailyQuestVale(row->quest_type(), row->target());
    return true;
}

bool QuestManager::GetQuestRewardById(int questId) {
    auto row = RowOf(questId);
    C_UserQuestState* state = GetQuestStateById(questId);
    if (!row || !state || state->rewardState != E_RewardState::Enable) return false;
    // Marked before the points are paid, so the save inside AddDailyScore holds both changes and a
    // second call for the same quest returns false.
    state->rewardState = E_RewardState::Claimed;
    AddDailyScore(row->rewards());
    return true;
}

void QuestManager::AddDailyScore(int points) {
    userQuestList.TotalDailyScore = SaturatingAdd(userQuestList.TotalDailyScore, points);
    SaveData();
    // The track is brought up to date before the events go out, so listeners read the new box
    // states and a score that may already be back at 0.
    UpdateDailyReward();
    ActionManagerExtension::PostActionEvent(this, ID::UpdateDailyReward, ActionArgs{});
    PostRedDot();
}

void QuestManager::CheckQuestState(int questId) {
    C_UserQuestState* state = GetQuestStateById(questId);
    // The one step taken here is from Disable to Enable; a claimed quest stays claimed however
    // much progress follows.
    if (!state || state->rewardState != E_RewardState::Disable) return;
    auto row = RowOf(questId);
    // Without a row the type is unknown. RefreshNewQuest fills maxValue just for int-counted
    // quests, so a zero there is read as a BigNumber quest.
    const bool large = row ? CountsLarge(row->quest_type()) : state->maxValue == 0;
    const bool reached =
        large ? state->alpha_value >= state->alpha_max_value : state->maxValue <= state->value;
    if (reached) {
        state->rewardState = E_RewardState::Enable;
        PostRedDot();
    }
    SaveData();
}

// The pointer leads into the vector, so it must not be kept across RefreshNewQuest, which empties
// and refills it.
QuestManager::C_UserQuestState* QuestManager::GetQuestStateById(int qid) {
    for (C_UserQuestState& s : userQuestList.userQuestState)
        if (s.questId == qid) return &s;
    return nullptr;
}

RowList<C_Quest> QuestManager::GetQuestCfgByType(QuestType type) const {
    RowList<C_Quest> out;
    for (const auto& row : questList)
        if (row && row->quest_type() == type) out.push_back(row);
    return out;
}

double QuestManager::QuestProgress(QuestType type) {
    for (C_UserQuestState& state : userQuestList.userQuestState) {
        auto row = RowOf(state.questId);
        if (!row || row->quest_type() != type) continue;
        return CountsLarge(type) ? state.alpha_value.ToDouble() : state.value;
    }
    // -1 tells "no quest of this type" apart from a quest with no progress yet, which gives 0.
    return -1;
}

// False as soon as one box or quest is ready to claim. Unfinished ones do not count, so a fresh
// set of quests gives true.
bool QuestManager::IsAllRewardClaimed() const {
    for (const auto& b : userQuestList.userDailyRewardRecord)
        if (b.rewardState == E_RewardState::Enable) return false;
    for (const auto& s : userQuestList.userQuestState)
        if (s.rewardState == E_RewardState::Enable) return false;
    return true;
}

// Drops all progress, including finished quests whose points were not claimed, and makes one state
// per table row in table order. The score and the boxes are left alone.
void QuestManager::RefreshNewQuest() {
    auto& states = userQuestList.userQuestState;
    states.clear();
    for (const auto& row : questList) {
        if (!row) continue;
        C_UserQuestState s;
        s.questId = row->id();
        if (CountsLarge(row->quest_type()))
            s.alpha_max_value = eng::BigNumber(row->target());
        else
            s.maxValue = row->target();
        states.push_back(s);
    }
    SaveData();
    SetQuestItemRefreshTime();
    PostRedDot();
}

void QuestManager::QuestRefreshTimeTick(double) {
    // Whole seconds are compared, so half a second short of the period is not yet due. An infinite
    // elapsed time is due, while NaN is not.
    const double elapsed = Utility::TimeRelate::GetCurrentTimeInSeconds() - GetQuestItemRefreshTime();
    const bool due = (std::isinf(elapsed) && elapsed > 0) ||
                     (std::isfinite(elapsed) && std::trunc(elapsed) >= QuestRefreshTime);
    if (!due) return;
    RefreshNewQuest();
    ActionManagerExtension::PostActionEvent(this, ID::AdsRefreshQuestComplete, ActionArgs{});
}

// ---- the milestone track ------------------------------------------------------------------------

void QuestManager::RefreshReward() {
    milestone::Build(userQuestList.userDailyRewardRecord, userQuestList.TotalDailyScore, kTrack);
    SaveData();
}

void QuestManager::UpdateDailyReward() {
    if (milestone::Update(userQuestList.userDailyRewardRecord, userQuestList.TotalDailyScore)) {
        // The score is zeroed before the rebuild because Build takes it as input; points beyond
        // the finished track are not carried over.
        userQuestList.TotalDailyScore = 0;
        RefreshReward();
    }
    SaveData();
}

void QuestManager::GetDailyQuestRewards(int index, eng::Transform* start) {
    if (!milestone::Claim(userQuestList.userDailyRewardRecord, index, start)) return;
    SaveData();
    // This may rebuild the boxes, so after the call the same index can stand for a box of a new
    // track.
    UpdateDailyReward();
    ActionManagerExtension::PostActionEvent(this, ID::UpdateDailyReward, ActionArgs{});
    PostRedDot();
}

void QuestManager::OnEnable() {
    if (TimeManager* tm = TimeManager::Instance())
        tm->RegisterTimeUpdate("Quest", TimeHandler::Of(this, &QuestManager::QuestRefreshTimeTick));
}

void QuestManager::OnDisable() {
    if (TimeManager* tm = TimeManager::Instance())
        tm->UnRegisterTimeUpdate("Quest", TimeHandler::Of(this, &QuestManager::QuestRefreshTimeTick));
}

void QuestManager::OnDestroy() {
    // A second instance being destroyed must not cut the hooks of the living one. The
    // allRewardClaimed callback can stay, as it answers true without a manager.
    if (Instance() == this) {
        QuestOutlets::CountFish = nullptr;
        QuestOutlets::CountCoins = nullptr;
        QuestOutlets::CountRubies = nullptr;
        RewardHooks::QuestCups = nullptr;
    }
    Singleton::OnDestroy();
}

HARBOUR_FEATURE(QuestManager) {
    features::AddManager<QuestManager>("QuestManager", features::Where::State, features::startup::Quest,
                                       &QuestManager::InitData);
}
