/*
 * Holds one object per table set and answers the configuration queries from them. Load fills three
 * new sets through LoadTableFiles and puts them in place together once that reports success, so
 * queries see either the old tables or the new ones, not a mix. List queries go through NewList,
 * match queries run FirstMatch over such a list, and the fish-by-id query asks its set directly.
 * LoadAll does the same for the shared instance and adds the logging.
 */
#include "data/config/GameTables.h"

#include "engine/core/Log.h"
#include "engine/platform/Paths.h"

namespace {

// Row and Set are both deduced from the member pointer, so one helper serves the list getters of
// the different sets. The count they return is dropped, as the list carries its own size.
template <class Row, class Set>
RowList<Row> NewList(const Set& set, int (Set::*list)(RowList<Row>&) const) {
    RowList<Row> rows;
    (set.*list)(rows);
    return rows;
}

// Takes null entries as no match. The result shares ownership of the row, so it outlives the
// temporary list that callers pass in.
template <class Row, class Pred>
std::shared_ptr<Row> FirstMatch(const RowList<Row>& rows, Pred pred) {
    for (const auto& r : rows)
        if (r && pred(*r)) return r;
    return nullptr;
}

}  // namespace

// Starts with empty sets rather than null pointers, because the accessors in the header
// dereference them without a check, even before a load.
GameTables::GameTables()
    : cfgGameData_(std::make_shared<CfgGameData>()),
      gameData_(std::make_shared<GameData>()),
      talkGameData_(std::make_shared<TalkGameData>()) {}

GameTables& GameTables::Main() {
    static GameTables tables;
    return tables;
}

std::string GameTables::DefaultConfigDir() { return eng::paths::AssetsDir() + "/config"; }

bool GameTables::Load(const std::string& configDir, std::vector<std::string>* errors,
                      const DataCheckOptions& options) {
    // Filled apart from the members, so a failed load can return without undoing anything.
    auto cfg = std::make_shared<CfgGameData>();
    auto game = std::make_shared<GameData>();
    auto talk = std::make_shared<TalkGameData>();
    std::vector<std::string> problems;
    bool ok = LoadTableFiles(configDir, *cfg, *game, *talk, problems, options);
    // Handed over before the result is tested, so the caller gets the problems of a failed load
    // too.
    if (errors) errors->insert(errors->end(), problems.begin(), problems.end());
    if (!ok) return false;
    // From here on, references taken earlier from the accessors belong to the replaced sets; fetch
    // them again after a reload.
    cfgGameData_ = std::move(cfg);
    gameData_ = std::move(game);
    talkGameData_ = std::move(talk);
    loaded_ = true;
    return true;
}

bool GameTables::LoadAll(const std::string& configDir, std::vector<std::string>* errors) {
    // Collected apart from `errors`, which may already hold entries of the caller's; these must be
    // neither logged nor counted here.
    std::vector<std::string> problems;
    bool ok = Main().Load(configDir, &problems);
    for (const auto& p : problems) eng::log::Error("[GameData] " + p);
    if (!ok)
        eng::log::Error("[GameData] The configuration tables in " + configDir + " have " +
                        std::to_string(problems.size()) + " problem(s).");
    if (errors) errors->insert(errors->end(), problems.begin(), problems.end());
    return ok;
}

RowList<C_FuncDialog> GameTables::GetCfgActivityInfoList() const {
    return NewList(*gameData_, &GameData::GetC_FuncDialogItems);
}

std::shared_ptr<C_FuncDialog> GameTables::GetCfgActivityInfoByType(GameData::E_Activity eType) const {
    return FirstMatch(GetCfgActivityInfoList(),
                      [&](const C_FuncDialog& r) { return r.func_type() == eType; });
}

RowList<C_Consumer> GameTables::GetCfgConsumer() const {
    return NewList(*cfgGameData_, &CfgGameData::GetC_ConsumerItems);
}

RowList<C_Plane> GameTables::GetCfgPlaneList() const {
    return NewList(*cfgGameData_, &CfgGameData::GetC_PlaneItems);
}

RowList<C_Plane> GameTables::GetCfgShopPlaneList() const {
    return NewList(*cfgGameData_, &CfgGameData::GetC_PlaneItems);
}

RowList<C_PlaneLevel> GameTables::GetCfgPlaneLevelList() const {
    return NewList(*cfgGameData_, &CfgGameData::GetC_PlaneLevelItems);
}

std::shared_ptr<C_Fish> GameTables::GetCfgFishByFishId(int fishId) const {
    return cfgGameData_->GetC_Fish(fishId);
}

RowList<C_Fish> GameTables::GetCfgFishList() const {
    return NewList(*cfgGameData_, &CfgGameData::GetC_FishItems);
}

std::shared_ptr<C_Currency> GameTables::GetCfgCurrency(CfgGameData::E_Currency currency) const {
    // Compares the currency_id column, not the row's id.
    return FirstMatch(NewList(*cfgGameData_, &CfgGameData::GetC_CurrencyItems),
                      [&](const C_Currency& r) { return r.currency_id() == currency; });
}

RowList<C_Player> GameTables::GetCfgPlayerList() const {
    return NewList(*cfgGameData_, &CfgGameData::GetC_PlayerItems);
}

RowList<C_Achievement> GameTables::GetCfgAchievement() const {
    return NewList(*cfgGameData_, &CfgGameData::GetC_AchievementItems);
}

RowList<C_Tech_Info> GameTables::GetCfgTechInfoList() const {
    return NewList(*cfgGameData_, &CfgGameData::GetC_Tech_InfoItems);
}

std::shared_ptr<C_TechLevel> GameTables::GetCfgTechLevelByType(CfgGameData::E_TechType e_type,
                                                               int level) const {
    // Both columns must match; a level without a row for this type gives null, so callers need a
    // check.
    return FirstMatch(NewList(*cfgGameData_, &CfgGameData::GetC_TechLevelItems),
                      [&](const C_TechLevel& r) { return r.type() == e_type && r.level() == level; });
}

std::shared_ptr<C_Fish_Level> GameTables::GetCfgFishLevel(int level) const {
    return FirstMatch(NewList(*cfgGameData_, &CfgGameData::GetC_Fish_LevelItems),
                      [&](const C_Fish_Level& r) { return r.level() == level; });
}
