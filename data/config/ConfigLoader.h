#pragma once
// Reading the three table sets from their stored JSON form, and the checks that a bad file fails
// with every problem listed: each message names the file, the table, the row id, the field and what
// was expected.
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "data/config/CfgGameData.h"
#include "data/config/GameData.h"
#include "data/config/TalkGameData.h"

struct DataCheckResult {
    std::vector<std::string> errors;
    bool ok() const { return errors.empty(); }
};

struct DataCheckOptions {
    DataCheckOptions(bool withGameRules = true) : gameRules(withGameRules) {}  // NOLINT: implicit on purpose
    // The rows the game relies on (fixed goods ids, levels 1 to 30, ships 1 to 51, ...) and the
    // relations between tables beyond plain references. Off only for small test tables.
    bool gameRules = true;
    // Features whose buttons the main screen shows (the program passes its registered buttons):
    // each needs its feature row, or it opens, with its hints, from level 1.
    std::vector<GameData::E_Activity> shownFeatures;
};

// File names of the three table sets inside the configuration folder.
inline constexpr const char* kCfgGameDataFile = "CfgGameData.json";
inline constexpr const char* kGameDataFile = "GameData.json";
inline constexpr const char* kTalkGameDataFile = "TalkGameData.json";

// Shop ids of the ruby shop's two free offers (the free-offer panel finds its rows by them).
inline constexpr const char* kFreeRubyShopId = "free_ruby";
inline constexpr const char* kFreeCoinShopId = "free_coin";

// The talk line whose rewards the tutorial skip grants.
inline constexpr int kTutorialRewardTalkId = 10502;

// Parse one table set from JSON text into `set` (which must be empty). Structural problems (wrong
// or missing fields, enumeration values out of range, unsorted or repeated ids, references to ids
// the set lacks, non-finite numbers, paired arrays of unequal length) are appended to `errors`,
// each prefixed with `fileName`. Returns true when no problem was found; `parsed`, when given, tells
// whether the text was a JSON table-set object at all (its rows then hold what could be read).
bool ReadCfgGameData(std::string_view fileName, std::string_view jsonText, CfgGameData& set,
                     std::vector<std::string>& errors, bool* parsed = nullptr);
bool ReadGameData(std::string_view fileName, std::string_view jsonText, GameData& set,
                  std::vector<std::string>& errors, bool* parsed = nullptr);
bool ReadTalkGameData(std::string_view fileName, std::string_view jsonText, TalkGameData& set,
                      std::vector<std::string>& errors, bool* parsed = nullptr);

// A lucky-spin cell's row kept inside a save record, in the tables' stored form ("_Id", "_Name",
// "_Goods_id", "_Count", "_Show_rate", "_Drop_rate"), so a stored wheel keeps its prizes when the
// table changes. Reading gives nothing for an object that is not such a row.
nlohmann::ordered_json StoredRow(const C_Roulette& row);
std::shared_ptr<C_Roulette> ReadStoredRoulette(const nlohmann::json& stored);

// The relations between the three sets and the rows the game needs. Appends to `errors`.
void CheckGameRules(const CfgGameData& cfg, const GameData& game, const TalkGameData& talk,
                    std::vector<std::string>& errors,
                    const std::vector<GameData::E_Activity>& shownFeatures = {});

// Reads the three files of `configDir` into the (empty) sets and checks them; true when no problem
// was found. Problems are appended to `errors`.
bool LoadTableFiles(const std::string& configDir, CfgGameData& cfg, GameData& game, TalkGameData& talk,
                    std::vector<std::string>& errors, const DataCheckOptions& options = {});

// Loads and checks the three files of `configDir` (used by `harbour --check-data`).
DataCheckResult CheckGameData(const std::string& configDir);
DataCheckResult CheckGameData(const std::string& configDir, const DataCheckOptions& options);
