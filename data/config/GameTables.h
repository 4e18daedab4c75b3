#pragma once
// The three table sets the running game reads, their loading at start-up, and the configuration
// queries that features share. Every query builds its answer from the tables on each call: a list
// query hands out a new list (rows resolved, ascending id) that the caller owns; a match query
// scans such a list and returns the first row that matches, or nothing.
#include <memory>
#include <string>
#include <vector>

#include "data/config/CfgGameData.h"
#include "data/config/ConfigLoader.h"
#include "data/config/GameData.h"
#include "data/config/TalkGameData.h"

class GameTables {
  public:
    GameTables();

    // The tables of the running game; empty until LoadAll succeeded.
    static GameTables& Main();
    // Loads and checks the three files of `configDir` (normally eng::paths::AssetsDir() + "/config")
    // into Main(). On any problem Main() keeps what it had, every problem is logged and, when
    // `errors` is given, appended to it, and the result is false.
    static bool LoadAll(const std::string& configDir, std::vector<std::string>* errors);
    static std::string DefaultConfigDir();

    // The same for this instance (tests and tools load their own).
    bool Load(const std::string& configDir, std::vector<std::string>* errors,
              const DataCheckOptions& options = {});
    bool loaded() const { return loaded_; }

    CfgGameData& cfgGameData() { return *cfgGameData_; }
    GameData& gameData() { return *gameData_; }
    TalkGameData& talkGameData() { return *talkGameData_; }
    const CfgGameData& cfgGameData() const { return *cfgGameData_; }
    const GameData& gameData() const { return *gameData_; }
    const TalkGameData& talkGameData() const { return *talkGameData_; }

    RowList<C_FuncDialog> GetCfgActivityInfoList() const;
    std::shared_ptr<C_FuncDialog> GetCfgActivityInfoByType(GameData::E_Activity eType) const;
    RowList<C_Consumer> GetCfgConsumer() const;
    RowList<C_Plane> GetCfgPlaneList() const;
    // Same content as GetCfgPlaneList; the ship shop lists this one.
    RowList<C_Plane> GetCfgShopPlaneList() const;
    RowList<C_PlaneLevel> GetCfgPlaneLevelList() const;
    // The only query that goes through the by-id lookup.
    std::shared_ptr<C_Fish> GetCfgFishByFishId(int fishId) const;
    RowList<C_Fish> GetCfgFishList() const;
    std::shared_ptr<C_Currency> GetCfgCurrency(CfgGameData::E_Currency currency) const;
    RowList<C_Player> GetCfgPlayerList() const;
    RowList<C_Achievement> GetCfgAchievement() const;
    // In the order the tech dialog shows them.
    RowList<C_Tech_Info> GetCfgTechInfoList() const;
    std::shared_ptr<C_TechLevel> GetCfgTechLevelByType(CfgGameData::E_TechType e_type, int level) const;
    std::shared_ptr<C_Fish_Level> GetCfgFishLevel(int level) const;

  private:
    std::shared_ptr<CfgGameData> cfgGameData_;
    std::shared_ptr<GameData> gameData_;
    std::shared_ptr<TalkGameData> talkGameData_;
    bool loaded_ = false;
};
