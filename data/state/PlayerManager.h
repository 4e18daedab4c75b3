#pragma once
// The player's profile: level, experience inside the level, the highest ship level produced and
// the running totals of the achievements; also the device's one player identity, the registration
// time and the lifetime experience. The profile is one JSON record ("save_user_info") written
// through the save manager's one-second window; the other three are single stored values.
#include <memory>
#include <string>
#include <vector>

#include "data/config/CfgGameData.h"
#include "data/state/GameConfig.h"
#include "engine/util/BigNumber.h"
#include "engine/util/Json.h"
#include "framework/core/Singleton.h"

class PlayerManager : public Singleton<PlayerManager> {
  public:
    struct User_Data {
        std::string userId;
        int level = GameConfig::DefaultPlayerLevel;
        float user_exp = GameConfig::DefaultXPPoint;
        int unlocked_plane = GameConfig::DefaultUnlockedPlane;
        HARBOUR_RECORD(User_Data, userId, level, user_exp, unlocked_plane)
    };
    struct User_Achievement {
        int id = 0;
        eng::BigNumber achieveValue;
        int achieveValue_unit = 0;
        CfgGameData::E_Achieve achieveType = CfgGameData::E_Achieve::Default;
        int rewardState = 0;
        HARBOUR_RECORD(User_Achievement, id, achieveValue, achieveValue_unit, achieveType, rewardState)
    };
    using AchievementPtr = std::shared_ptr<User_Achievement>;
    struct SaveUserInfo {
        User_Data UserInfoData;
        std::vector<AchievementPtr> UserAchieveList;
        HARBOUR_RECORD(SaveUserInfo, UserInfoData, UserAchieveList)
    };

    static constexpr const char* UniqueIDKey = "UniqueUserID";
    // Level lookups above this level use its row.
    static constexpr int MaxLevelRow = 30;

    const std::string SaveJsonKey = "save_user_info";
    SaveUserInfo saveUserInfo;
    bool loaded = false;

    // CreateAccount, then the profile load.
    void InitData();
    std::string CreateAccount();
    void SetRegTime();
    double GetRegTime() const;
    // Writes the profile now (only once loaded).
    void FlushSave();

    int GetPlayerLevel() const;
    void SetPlayerLevel(int level);
    float GetExp() const;
    void SetExp(float point);
    void SetTotalExp(float point);
    float GetTotalExp() const;

    // The level row of min(level, 30); nothing when the table lacks it.
    std::shared_ptr<C_Player> GetC_PlayerByLevel(int playerLevel) const;
    std::shared_ptr<C_Player> GetCurrentC_PlayerInfo() const;
    std::shared_ptr<C_Player> GetC_PlayerByParkPlaceCount(int parkPlaceCount) const;
    std::shared_ptr<C_Plane> GetShopPlaneById(int id) const;
    int GetUnlockedPlaneId() const;
    void SetUnlockedPlaneId(int id);
    std::shared_ptr<C_Plane> GetUnlockedPlane() const;
    // A weighted random ship level for a gift box: "Common" uses the common lists, any other
    // text the rare ones.
    int GetRndPlaneId(const std::string& boxType) const;

    std::shared_ptr<C_Achievement> GetCfgAchievementById(int id) const;
    AchievementPtr GetUserAchievementById(int id) const;
    void SetUserAchievement(CfgGameData::E_Achieve type, const eng::BigNumber& value);

    // The current level row through the registered manager, or level 1's when there is none.
    static std::shared_ptr<C_Player> CurrentPlayerRow();

  private:
    void LoadUserInfo();
    void Save();
    // Values read from a save are outside input: keep them where the lookups answer.
    void CheckLoadedProfile();
    bool AppendMissingAchievements();
};
