/*
 * Turns enumeration values into the stored names that save keys are built from, by looking their
 * numbers up in three constant tables. The Name functions give the table's text or nothing, and
 * the KeyName functions pass that result to OrNumber, which falls back to the decimal number.
 * Nothing here changes at run time, so the calls need no order.
 */
#include "data/state/StateKeys.h"

#include <array>
#include <utility>

namespace statekeys {
namespace {

// Compares by number and not by position, so a table may have gaps: activity 34 is found although
// 33 has no entry. The first match wins, so a number must appear only once in its table.
template <class E, size_t N>
std::optional<std::string_view> Find(const std::array<std::pair<int, const char*>, N>& table, E value) {
    const int v = static_cast<int>(value);
    // The returned view points at a string literal, so it stays valid after the call.
    for (const auto& [number, name] : table)
        if (number == v) return std::string_view(name);
    // Activity 33 ends here, and ActivityKeyName then gives "33".
    return std::nullopt;
}

// A table name made only of digits could clash with this fallback, so names must not be plain
// numbers.
template <class E>
std::string OrNumber(std::optional<std::string_view> name, E value) {
    return name ? std::string(*name) : std::to_string(static_cast<int>(value));
}

// These lists are the stored form: append new values, never rename or renumber an entry.
constexpr std::array<std::pair<int, const char*>, 37> kActivities{{
    {0, "Default"},         {1, "Craft"},
    {2, "WorkShop"},        {3, "Career"},
    {4, "Setting"},         {5, "Roulette"},
    {6, "Consumer"},        {7, "Quest"},
    {8, "SignIn"},          {9, "PlaneShop"},
    {10, "RubyShop"},       {11, "FishDepot"},
    {12, "Technology"},     {13, "Booster"},
    {14, "PopBonus"},       {15, "OfflineEarning"},
    {16, "MergePlane"},     {17, "LevelUpBonus"},
    {18, "PopConfirm"},     {19, "DailyTruck"},
    {20, "Monster"},        {21, "SimpleExchange"},
    {22, "SeasonPass"},     {23, "PointsRewards"},
    {24, "PreciousNormal"}, {25, "PreciousAdvance"},
    {26, "TimePotions"},    {27, "Treasure"},
    {28, "PopTalk"},        {29, "PopNewFish"},
    {30, "PopRewards"},     {31, "FreeBox"},
    {32, "MysticStore"},    {34, "LostReward"},
    {35, "UserBoxBanner"},  {36, "PopupRate"},
    {37, "PopupSpeedUp"},
}};

constexpr std::array<std::pair<int, const char*>, 8> kTechs{{
    {0, "Default"},
    {1, "OfflineEarning"},
    {2, "BuyShipDiscount"},
    {3, "FarmCount"},
    {4, "SpeedUp"},
    {5, "TruckTime"},
    {6, "SellFish"},
    {7, "ShipCapacity"},
}};

constexpr std::array<std::pair<int, const char*>, 17> kTalkGroups{{
    {0, "Default"},
    {1, "Group2"},
    {2, "OctopusInit"},
    {3, "MysticStoreInit"},
    {4, "ConsumerClose"},
    {5, "ConsumerOpen"},
    {6, "DeliveryTruckInit"},
    {7, "WorkShopInit"},
    {8, "SimpleExchange"},
    {9, "WhiteCatFishing"},
    {10, "WhiteCatIdle"},
    {11, "ShowOctopus"},
    {12, "GuideBuy"},
    {13, "GuideMerge"},
    {14, "GuideRunned"},
    {15, "GuideReturned"},
    {16, "GuideDown"},
}};

}  // namespace

std::optional<std::string_view> ActivityName(GameData::E_Activity value) { return Find(kActivities, value); }
std::optional<std::string_view> TechName(CfgGameData::E_TechType value) { return Find(kTechs, value); }
std::optional<std::string_view> TalkGroupName(TalkGameData::E_TalkGroup value) {
    return Find(kTalkGroups, value);
}

std::string ActivityKeyName(GameData::E_Activity value) { return OrNumber(ActivityName(value), value); }
std::string TechKeyName(CfgGameData::E_TechType value) { return OrNumber(TechName(value), value); }
std::string TalkGroupKeyName(TalkGameData::E_TalkGroup value) {
    return OrNumber(TalkGroupName(value), value);
}

}  // namespace statekeys
