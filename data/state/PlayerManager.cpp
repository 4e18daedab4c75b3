/*
 * Keeps the player's profile in memory and in the store. Start-up creates the identity if none is
 * stored, then reads the profile, repairs it and adds achievements it lacks. Setters change the
 * in-memory record and go through Save, which hands the write to the save manager or performs it
 * at once. Until the load has run, Save and FlushSave do nothing, so InitData comes before changes
 * that should last. Identity, registration time and total experience live under keys of their own,
 * outside the record.
 */
#include "data/state/PlayerManager.h"

#include <algorithm>
#include <cmath>

#include "data/config/GameTables.h"
#include "data/state/GameSaveAndLoadManager.h"
#include "data/state/RecordStore.h"
#include "engine/core/Log.h"
#include "engine/store/Prefs.h"
#include "engine/util/Random.h"
#include "framework/core/ActionEventDispatcher.h"

using eng::BigNumber;

namespace {

eng::KeyValueStore& Store() { return eng::Stores::Secure(); }

constexpr const char* kRegTimeKey = "save_user_reg_time";
constexpr const char* kTotalExpKey = "save_user_total_exp";

const CfgGameData& Cfg() { return GameTables::Main().cfgGameData(); }

bool KnownAchieveType(CfgGameData::E_Achieve type) { return EnumName(type).has_value(); }

}  // namespace

// ---- start-up and persistence -------------------------------------------------------------------

void PlayerManager::InitData() {
    CreateAccount();
    LoadUserInfo();
}

// A stored id marks an existing account, so a second call returns it and leaves the registration
// time alone. For a new account the time is written before the id: if the run ends between the
// two, the next start finds no id and repeats both steps.
std::string PlayerManager::CreateAccount() {
    if (Store().HasKey(UniqueIDKey)) {
        std::string id = Store().GetString(UniqueIDKey);
        eng::log::Warning("Account already exists. Unique ID: " + id);
        return id;
    }
    SetRegTime();
    std::string id = eng::NewUuid();
    Store().SetString(UniqueIDKey, id);
    Store().Save();
    eng::log::Info("Account created successfully. Unique ID: " + id);
    return id;
}

void PlayerManager::SetRegTime() {
    Store().SetDouble(kRegTimeKey, staterecord::Now());
    Store().Save();
}

double PlayerManager::GetRegTime() const { return Store().GetDouble(kRegTimeKey, 0); }

void PlayerManager::LoadUserInfo() {
    SaveUserInfo record;
    std::string error;
    const auto result = staterecord::Read(SaveJsonKey, "SaveUserInfo", record, error);
    // Set before the branches below because Save ignores calls while this is false, and a new
    // profile or added achievements must reach the store.
    loaded = true;
    if (result == staterecord::ReadResult::Loaded) {
        // A readable profile keeps its level, experience and ship whatever its achievement list
        // holds; only the achievements the list lacks are added.
        saveUserInfo = std::move(record);
        CheckLoadedProfile();
        if (AppendMissingAchievements()) Save();
        return;
    }
    if (result == staterecord::ReadResult::Damaged)
        eng::log::Error("[Player] the stored profile could not be read (" + error +
                        "); a new profile starts");
    saveUserInfo = SaveUserInfo{};
    AppendMissingAchievements();
    Save();
}

void PlayerManager::CheckLoadedProfile() {
    auto& data = saveUserInfo.UserInfoData;
    // Levels have no top: past the level table's last row a player keeps rising, and the lookups
    // answer with that row.
    data.level = std::max(1, data.level);
    data.unlocked_plane = std::clamp(data.unlocked_plane, 1, GameConfig::TopCarLevel);
    // NaN is not below 0 by comparison, so the sign test alone would let it through.
    if (!std::isfinite(data.user_exp) || data.user_exp < 0) data.user_exp = 0;
    auto& list = saveUserInfo.UserAchieveList;
    // Nulls go first: the loop below and the id searches dereference entries unchecked.
    list.erase(std::remove(list.begin(), list.end(), nullptr), list.end());
    for (auto& a : list) {
        if (!std::isfinite(a->achieveValue.coefficient) || a->achieveValue.Sign() < 0)
            a->achieveValue = BigNumber();
        // An unknown type is restored from the table row with the same id, because
        // SetUserAchievement finds entries by type. Without a row it becomes Default.
        if (!KnownAchieveType(a->achieveType)) {
            auto row = GetCfgAchievementById(a->id);
            a->achieveType = row ? row->type() : CfgGameData::E_Achieve::Default;
        }
    }
}

// Matches by id alone, so an entry already held keeps its progress. With rows 1, 2, 3 and stored
// ids 1 and 3, only 2 is appended, at the end. The result tells the caller whether a write is
// needed.
bool PlayerManager::AppendMissingAchievements() {
    RowList<C_Achievement> rows;
    Cfg().GetC_AchievementItems(rows);
    auto& list = saveUserInfo.UserAchieveList;
    bool added = false;
    for (const auto& row : rows) {
        if (!row) continue;
        const int id = row->id();
        if (std::any_of(list.begin(), list.end(), [id](const AchievementPtr& a) { return a->id == id; }))
            continue;
        auto entry = std::make_shared<User_Achievement>();
        entry->id = id;
        entry->achieveType = row->type();
        list.push_back(std::move(entry));
        added = true;
    }
    return added;
}

// When TryDeferSave returns true the write is left to the save manager; with no manager, or when
// it declines, the write happens here.
void PlayerManager::Save() {
    if (!loaded) return;
    if (GameSaveAndLoadManager* saves = GameSaveAndLoadManager::Instance()) {
        if (saves->TryDeferSave(GameSaveAndLoadManager::SaveAction::Of(this, &PlayerManager::FlushSave)))
            return;
    }
    FlushSave();
}

// Checks loaded again because it can be called without Save; writing earlier would replace the
// stored profile with defaults.
void PlayerManager::FlushSave() {
    if (!loaded) return;
    staterecord::Write(SaveJsonKey, saveUserInfo);
}

// ---- level and experience -----------------------------------------------------------------------

int PlayerManager::GetPlayerLevel() const { return saveUserInfo.UserInfoData.level; }

void PlayerManager::SetPlayerLevel(int level) {
    saveUserInfo.UserInfoData.level = level;
    Save();
}

float PlayerManager::GetExp() const { return saveUserInfo.UserInfoData.user_exp; }

void PlayerManager::SetExp(float point) {
    saveUserInfo.UserInfoData.user_exp = point;
    Save();
}

// Adds point to the stored total instead of replacing it: 120 stored and 30 passed give 150.
void PlayerManager::SetTotalExp(float point) { Store().SetFloat(kTotalExpKey, GetTotalExp() + point); }

float PlayerManager::GetTotalExp() const { return Store().GetFloat(kTotalExpKey, 0.f); }

// ---- table lookups ------------------------------------------------------------------------------

std::shared_ptr<C_Player> PlayerManager::GetC_PlayerByLevel(int playerLevel) const {
    return Cfg().GetC_Player(std::min(playerLevel, MaxLevelRow));
}

std::shared_ptr<C_Player> PlayerManager::GetCurrentC_PlayerInfo() const {
    return GetC_PlayerByLevel(GetPlayerLevel());
}

std::shared_ptr<C_Player> PlayerManager::CurrentPlayerRow() {
    if (PlayerManager* player = Instance()) return player->GetCurrentC_PlayerInfo();
    return Cfg().GetC_Player(1);
}

// Needs an exact match on the berth count, after capping it at the maximum, and returns the first
// such row in table order or null.
std::shared_ptr<C_Player> PlayerManager::GetC_PlayerByParkPlaceCount(int parkPlaceCount) const {
    const int wanted = std::min(parkPlaceCount, GameConfig::MaxParkingPlaceCount);
    for (const auto& row : GameTables::Main().GetCfgPlayerList())
        if (row && row->park_place_max() == wanted) return row;
    return nullptr;
}

std::shared_ptr<C_Plane> PlayerManager::GetShopPlaneById(int id) const { return Cfg().GetC_Plane(id); }

int PlayerManager::GetUnlockedPlaneId() const { return saveUserInfo.UserInfoData.unlocked_plane; }

// The id is stored before the event goes out, so a listener that asks for the unlocked ship gets
// the new one. A lower id than the current one is stored too.
void PlayerManager::SetUnlockedPlaneId(int id) {
    saveUserInfo.UserInfoData.unlocked_plane = id;
    Save();
    ActionManagerExtension::PostActionEvent(this, ActionEnums::ActionID::UpdateBottomButtonInfo,
                                            ActionArgs{std::string("Unlock")});
}

std::shared_ptr<C_Plane> PlayerManager::GetUnlockedPlane() const {
    return GetShopPlaneById(GetUnlockedPlaneId());
}

// Draws r and returns the first level whose running weight sum exceeds it. With levels 1, 2, 3 and
// weights 50, 30, 20 the total is 100; r = 60 passes 50 and stops at 80, giving level 2. Without a
// ship row or any levels the answer is 1.
int PlayerManager::GetRndPlaneId(const std::string& boxType) const {
    auto plane = GetUnlockedPlane();
    if (!plane) return 1;
    const bool common = boxType == "Common";
    const std::vector<int>& levels = common ? plane->common_box_rand_lv() : plane->rare_box_rand_lv();
    const std::vector<int>& weights =
        common ? plane->common_box_rand_weight() : plane->rare_box_rand_weight();
    if (levels.empty()) return 1;
    long long total = 0;
    // Negative weights count as 0 here and in the loop below, so both sums agree.
    for (int w : weights) total += std::max(0, w);
    const int r =
        total > 0 ? eng::Random::Range(0, static_cast<int>(std::min<long long>(total, INT32_MAX))) : 0;
    long long running = 0;
    for (size_t i = 0; i < weights.size() && i < levels.size(); ++i) {
        running += std::max(0, weights[i]);
        if (r < running) return levels[i];
    }
    // Reached when the weights add up to 0, or when r falls on a weight beyond the end of a
    // shorter level list.
    return levels.front();
}

// ---- achievements -------------------------------------------------------------------------------

std::shared_ptr<C_Achievement> PlayerManager::GetCfgAchievementById(int id) const {
    for (const auto& row : GameTables::Main().GetCfgAchievement())
        if (row && row->id() == id) return row;
    return nullptr;
}

PlayerManager::AchievementPtr PlayerManager::GetUserAchievementById(int id) const {
    for (const auto& a : saveUserInfo.UserAchieveList)
        if (a->id == id) return a;
    return nullptr;
}

// The value is an amount to add, not a new total, and goes to every entry of the type: entries at
// 10 and 40 given 5 become 15 and 45. One save follows the loop, and none when nothing matched.
void PlayerManager::SetUserAchievement(CfgGameData::E_Achieve type, const BigNumber& value) {
    bool changed = false;
    for (auto& a : saveUserInfo.UserAchieveList) {
        if (a->achieveType != type) continue;
        a->achieveValue += value;
        changed = true;
    }
    if (changed) Save();
}
