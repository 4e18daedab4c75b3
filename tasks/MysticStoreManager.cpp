/*
 * Keeps the mystic store's stock, points and reward boxes in one saved record, with the restock
 * deadline under a key of its own. InitData reads the config rows before LoadData, which may need
 * them to draw a new stock. A tick past the deadline, or a finished ad, replaces all offers and
 * posts an event for the dialog. A purchase marks its entry sold and feeds its points into the
 * milestone track, and points granted elsewhere enter the same way through a hook.
 */
#include "tasks/MysticStoreManager.h"

#include <limits>

#include "data/config/GameTables.h"
#include "data/state/FuncOpenManager.h"
#include "data/state/RecordStore.h"
#include "data/state/RewardRoad.h"
#include "engine/store/Prefs.h"
#include "framework/core/ActionEventDispatcher.h"
#include "framework/core/Features.h"
#include "framework/core/TimeManager.h"
#include "framework/util/Deadline.h"
#include "framework/util/ListExtensions.h"
#include "framework/util/PluginExtension.h"
#include "framework/util/Utility.h"
#include "services/notifications/FeatureTimers.h"
#include "tasks/ScoreMilestoneTrack.h"

using ID = ActionEnums::ActionID;

namespace {
const milestone::Rules kTrack{GameData::E_Activity::MysticStore, false, true,
                              MysticStoreManager::MaxMysticStoreScore};

// A source set in drawSource takes over the draws; otherwise each call makes a new generator.
ListExtensions::UniformSource Draws() {
    if (MysticStoreManager::drawSource) return MysticStoreManager::drawSource;
    return ListExtensions::NewGenerator();
}
}  // namespace

void MysticStoreManager::InitData() {
    cfgMysticStore.clear();
    GameTables::Main().gameData().GetC_MysticStoreItems(cfgMysticStore);
    FuncOpenOutlets::allRewardClaimed[GameData::E_Activity::MysticStore] = [] {
        MysticStoreManager* m = Instance();
        return !m || m->IsAllRewardClaimed();
    };
    // The lambda looks the manager up on each call and holds no pointer to it; without a manager
    // the points are dropped.
    RewardHooks::MysticScore = [](const eng::BigNumber& amount) {
        if (MysticStoreManager* m = Instance()) m->AddMysticScore(RewardRoad::WholeCount(amount));
    };
    LoadData();
}

void MysticStoreManager::LoadData() {
    std::string error;
    staterecord::Overlay(SaveJsonKey, "Save_MysticStore", saveMysticStore, error);
    // Must be set before the restock below, because SaveData writes nothing while it is false.
    loaded = true;
    // A short stock starts the whole record over, points and boxes too.
    if (static_cast<int>(saveMysticStore.userMysticStoreList.size()) < MysticStoreCount) {
        saveMysticStore = Save_MysticStore{};
        RefreshMysticStore();
    }
    // A wipe above also empties the box list, so the boxes are rebuilt here within the same load.
    if (static_cast<int>(saveMysticStore.userMysticStoreRewards.size()) < MysticStoreMaxCount)
        RefreshReward();
}

// A write before the load would replace the stored record with the defaults in memory.
void MysticStoreManager::SaveData() {
    if (!loaded) return;
    staterecord::Write(SaveJsonKey, saveMysticStore);
}

// A deadline can lie too far ahead, for instance after the clock was set back. When Cap changes
// it, the new value is stored, so later reads agree.
double MysticStoreManager::GetMysticStoreRefreshTime() {
    double t = eng::Stores::Secure().GetDouble(RefreshTimeKey, 0);
    if (deadline::Cap(t, MysticStoreRefreshTime, Utility::TimeRelate::GetCurrentTimeInSeconds()))
        SetMysticStoreRefreshTime(t);
    return t;
}

void MysticStoreManager::SetMysticStoreRefreshTime(double time) {
    eng::Stores::Secure().SetDouble(RefreshTimeKey, time);
}

// With no stored deadline the value is 0, so the first tick restocks. At exactly the deadline the
// difference is 0 and the restock waits for the next tick.
void MysticStoreManager::OnUpdateTimes(double) {
    if (GetMysticStoreRefreshTime() - Utility::TimeRelate::GetCurrentTimeInSeconds() < 0)
        RefreshMysticStore();
}

void MysticStoreManager::RefreshMysticStore() {
    // The deadline moves first, so the early return on an empty config isn't repeated at every
    // tick.
    SetMysticStoreRefreshTime(Utility::TimeRelate::GetCurrentTimeInSeconds() + MysticStoreRefreshTime);
    auto& stock = saveMysticStore.userMysticStoreList;
    stock.clear();
    if (cfgMysticStore.empty()) return;
    const auto draws = Draws();
    struct Pick {
        GameData::E_Currency currency;
        int count;
    };
    // One ad, two ruby and three coin offers make six. LoadData wipes the record when the stock is
    // shorter than MysticStoreCount, so change these counts and that constant together.
    for (const Pick& p : {Pick{GameData::E_Currency::AD, 1}, Pick{GameData::E_Currency::Ruby, 2},
                          Pick{GameData::E_Currency::OctopusCoin, 3}}) {
        RowList<C_MysticStore> candidates;
        for (const auto& row : cfgMysticStore)
            if (row && EnumName(row->currency()) == EnumName(p.currency)) candidates.push_back(row);
        auto picked = ListExtensions::GetRandomElementsByRate(
            candidates, [](const std::shared_ptr<C_MysticStore>& r) { return r->rate(); }, p.count, draws);
        if (!picked) continue;
        int slot = 0;
        for (const auto& row : *picked) stock.emplace_back(slot++, row->id());
    }
    PluginExtension::Shuffle(stock, draws);
    // Until here the ids restart for each currency: 0, then 0 1, then 0 1 2. With a full stock
    // they now become 0 to 5, the positions by which the cells look up their offers.
    for (size_t i = 0; i < stock.size(); ++i) stock[i].id = static_cast<int>(i);
    SaveData();
    ActionManagerExtension::PostActionEvent(this, ID::RefreshMysticStore, ActionArgs{-1});
}

// The pointer leads into the stock vector, so a restock invalidates it; don't keep it.
MysticStoreManager::User_MysticStore* MysticStoreManager::GetUserMysticStoreById(int id) {
    for (User_MysticStore& e : saveMysticStore.userMysticStoreList)
        if (e.id == id) return &e;
    return nullptr;
}

MysticStoreManager::User_MysticStore* MysticStoreManager::GetUserMysticStoreByStoreId(int id) {
    for (User_MysticStore& e : saveMysticStore.userMysticStoreList)
        if (e.storeId == id) return &e;
    return nullptr;
}

std::shared_ptr<C_MysticStore> MysticStoreManager::GetCfgMysticStoreById(int id) const {
    for (const auto& row : cfgMysticStore)
        if (row && row->id() == id) return row;
    return nullptr;
}

// Checks neither the entry's state nor any payment; that is up to the caller. The sold state is
// saved inside AddMysticScore, which therefore runs with 0 points even when the config row is
// gone.
bool MysticStoreManager::PurchaseStoreItem(int storeid) {
    User_MysticStore* entry = GetUserMysticStoreByStoreId(storeid);
    if (!entry) return false;
    entry->state = E_StoreState::Disable;
    auto row = GetCfgMysticStoreById(storeid);
    AddMysticScore(row ? row->score() : 0);
    return true;
}

// The sum is formed in long long, since 2147483647 + 10 would overflow an int; the clamp brings it
// back to 2147483647.
void MysticStoreManager::AddMysticScore(int points) {
    const long long sum = static_cast<long long>(saveMysticStore.TotalScore) + points;
    saveMysticStore.TotalScore = static_cast<int>(
        std::clamp<long long>(sum, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
    // The boxes are updated before the events go out, so listeners read the new states.
    UpdateMysticReward();
    ActionManagerExtension::PostActionEvent(this, ID::UpdateMysticReward, ActionArgs{});
    ActionManagerExtension::PostActionEvent(this, ID::UpdateButtonMsgImageState,
                                            ActionArgs{GameData::E_Activity::MysticStore});
    SaveData();
}

// Only a box in state Enable counts as unclaimed, so an empty list gives true.
bool MysticStoreManager::IsAllRewardClaimed() const {
    for (const auto& b : saveMysticStore.userMysticStoreRewards)
        if (b.rewardState == E_RewardState::Enable) return false;
    return true;
}

eng::BigNumber MysticStoreManager::AmountOf(const C_MysticStore& row) {
    return eng::BigNumber(static_cast<double>(row.count()), row.count_unit());
}

// Compares names because the two enums are different types. An ad isn't in the list and gives
// nullopt.
std::optional<CfgGameData::E_Currency> MysticStoreManager::WalletCurrencyOf(GameData::E_Currency currency) {
    for (auto c : {CfgGameData::E_Currency::Ruby, CfgGameData::E_Currency::OctopusCoin})
        if (EnumName(c) == EnumName(currency)) return c;
    return std::nullopt;
}

void MysticStoreManager::RefreshReward() {
    milestone::Build(saveMysticStore.userMysticStoreRewards, saveMysticStore.TotalScore, kTrack);
    SaveData();
}

void MysticStoreManager::UpdateMysticReward() {
    if (milestone::Update(saveMysticStore.userMysticStoreRewards, saveMysticStore.TotalScore)) {
        // The score must drop to 0 before RefreshReward, which builds the new boxes from it.
        saveMysticStore.TotalScore = 0;
        RefreshReward();
    }
    SaveData();
}

void MysticStoreManager::GetMysticStoreRewards(int index, eng::Transform* start) {
    // A refused claim changes nothing. A granted one is saved before the update, which may replace
    // the whole box list.
    if (!milestone::Claim(saveMysticStore.userMysticStoreRewards, index, start)) return;
    SaveData();
    UpdateMysticReward();
    ActionManagerExtension::PostActionEvent(this, ID::UpdateMysticReward, ActionArgs{});
    ActionManagerExtension::PostActionEvent(this, ID::UpdateButtonMsgImageState,
                                            ActionArgs{GameData::E_Activity::MysticStore});
}

void MysticStoreManager::OnEnable() {
    if (TimeManager* tm = TimeManager::Instance())
        tm->RegisterTimeUpdate("MysticStore", TimeHandler::Of(this, &MysticStoreManager::OnUpdateTimes));
}

// The name, object and method have to match those in OnEnable for the handler to be found.
void MysticStoreManager::OnDisable() {
    if (TimeManager* tm = TimeManager::Instance())
        tm->UnRegisterTimeUpdate("MysticStore", TimeHandler::Of(this, &MysticStoreManager::OnUpdateTimes));
}

void MysticStoreManager::OnDestroy() {
    // Only the live instance clears the hook; a duplicate being destroyed must not cut the live
    // manager off.
    if (Instance() == this) RewardHooks::MysticScore = nullptr;
    Singleton::OnDestroy();
}

HARBOUR_FEATURE(MysticStoreManager) {
    features::AddManager<MysticStoreManager>("MysticStoreManager", features::Where::State,
                                             features::startup::MysticStore, &MysticStoreManager::InitData);
    features::AddBootReset("MysticStoreDraws", [] { MysticStoreManager::drawSource = nullptr; });
}
