#pragma once
// Names that stored keys and stored texts are built from.
//
// Stored keys such as "time_Booster" or "unlocked_FarmCount" end in the name of an enumeration
// value. Those names are part of every existing save, so they come from the fixed tables here and
// never from the C++ identifiers: renaming an enumerator must not move a player's data.
#include <optional>
#include <string>
#include <string_view>

#include "data/config/CfgGameData.h"
#include "data/config/GameData.h"
#include "data/config/TalkGameData.h"

namespace statekeys {

// The stored name of a dialog type, or nothing for a value without one.
std::optional<std::string_view> ActivityName(GameData::E_Activity value);
// The stored name of a tech kind, or nothing.
std::optional<std::string_view> TechName(CfgGameData::E_TechType value);
// The stored name of a talk group, or nothing.
std::optional<std::string_view> TalkGroupName(TalkGameData::E_TalkGroup value);

// The name, or the value's decimal number when it has none (keys stay distinct either way).
std::string ActivityKeyName(GameData::E_Activity value);
std::string TechKeyName(CfgGameData::E_TechType value);
std::string TalkGroupKeyName(TalkGameData::E_TalkGroup value);

}  // namespace statekeys
