/*
 * Declares a set of configuration tables from macro lists, so that one list drives several pieces
 * of code. An enum list yields both the values and their names, the row list yields the forward
 * declarations and the members of the set, and a field list yields a row class whose fields can be
 * visited by name. The loader expands the same row list to read the arrays and uses the visits to
 * check the fields. The order is fixed: rows are forward declared for the set, the set defines the
 * enums, and the row classes follow because their fields use those enums.
 */
#pragma once
// The table set of the harbour's economy: player levels, ships and their upgrade levels, tech,
// fish and depot levels, customers, currencies and achievements. No record here refers to another.
// clang-format never settles on these macro lists (each run wraps them anew), so they keep the
// layout they were written in.
// clang-format off
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "data/config/ConfigRow.h"

// Each entry pairs a name with the number that stands for it in the JSON. The loader casts that
// number straight to the enum, so changing a number here gives the stored rows another meaning. A
// new value needs its own number and goes into this list alone; the enum and its names both follow
// from it.
#define CFGGAMEDATA_E_TECHTYPE(X)                                                                           \
    X(Default, 0)                                                                                           \
    X(OfflineEarning, 1) X(BuyShipDiscount, 2) X(FarmCount, 3) X(SpeedUp, 4) X(TruckTime, 5) X(SellFish, 6) \
        X(ShipCapacity, 7)
// With these two entries the loader accepts 0 and 1 for a field of this type, and a 2 is reported
// as outside the range "0-1".
#define CFGGAMEDATA_E_FISH(X) X(Default, 0) X(Fish, 1)
// C_Currency rows refer to these numbers through currency_id, which is a separate field from the
// row's own id, so the two need not be equal.
#define CFGGAMEDATA_E_CURRENCY(X)                                                              \
    X(Default, 0)                                                                              \
    X(Coin, 1) X(Ruby, 2) X(Exp, 3) X(QuestCup, 4) X(FishingCan, 5) X(AD, 6) X(MysticScore, 7) \
        X(OctopusCoin, 8)
// C_Achievement rows carry one of these numbers in their type field, and several rows may share
// it, since uniqueness is checked for ids alone.
#define CFGGAMEDATA_E_ACHIEVE(X) X(Default, 0) X(Fishing, 1) X(Customers, 2) X(Merge, 3) X(Gem, 4) X(Gold, 5)

// The names double as keys: the loader looks for the array of C_Fish under "_C_FishItems", so
// renaming a row here also changes what the JSON must contain. Arrays are read, and their problems
// reported, in the order of this list. A row listed here needs a field list and a declaration
// further down, and its array must be present in the file, even if empty.
#define CFGGAMEDATA_ROWS(X)                                                                          \
    X(C_Player)                                                                                      \
    X(C_Plane) X(C_PlaneLevel) X(C_Tech_Info) X(C_TechLevel) X(C_Fish) X(C_Fish_Level) X(C_Consumer) \
        X(C_Consumer_Level) X(C_Currency) X(C_Achievement)

// The set and its rows need each other: the set holds lists of rows, while some rows have fields
// of the set's enum types. Declaring the row names first breaks the circle, and the full row
// classes can then come after the set.
CFGGAMEDATA_ROWS(HARBOUR_FORWARD_ROW)

struct CfgGameData {
    // The enums are nested in the set, so the field lists below must write them with the
    // CfgGameData prefix.
    enum class E_TechType { CFGGAMEDATA_E_TECHTYPE(HARBOUR_ENUM_VALUE) };
    enum class E_Fish { CFGGAMEDATA_E_FISH(HARBOUR_ENUM_VALUE) };
    // The wallet's currencies and the amounts that fly to a counter like one.
    enum class E_Currency { CFGGAMEDATA_E_CURRENCY(HARBOUR_ENUM_VALUE) };
    enum class E_Achieve { CFGGAMEDATA_E_ACHIEVE(HARBOUR_ENUM_VALUE) };

    // Expands the row list into the members of the set: for each row a list such as C_PlaneItems,
    // which the loader fills, and a lookup by id such as GetC_PlaneLevel. A row added to the list
    // therefore gets both without a change here.
    HARBOUR_TABLE_SET_BODY(CfgGameData, CFGGAMEDATA_ROWS)
};

// These lines provide EnumName for each enum, built from the same lists as the values. The loader
// relies on it for validation: a number that has no name is rejected, and the allowed range in the
// message is collected by asking for the names. An enum used as a field type but left out here
// could not be read.
HARBOUR_ENUM_NAMES(CfgGameData::E_TechType, CFGGAMEDATA_E_TECHTYPE)
HARBOUR_ENUM_NAMES(CfgGameData::E_Fish, CFGGAMEDATA_E_FISH)
HARBOUR_ENUM_NAMES(CfgGameData::E_Currency, CFGGAMEDATA_E_CURRENCY)
HARBOUR_ENUM_NAMES(CfgGameData::E_Achieve, CFGGAMEDATA_E_ACHIEVE)

#define C_PLAYER_FIELDS(F)                                                                          \
    F(int, id)                                                                                      \
    F(int, level) F(std::string, icon) F(std::string, level_mate) F(float, exp) F(float, total_exp) \
        F(BigText, coin_gift) F(int, ruby) F(int, farm_count) F(int, slots) F(int, park_place_max)  \
            F(int, fishing_place_max) F(int, park_need_time) F(float, park_need_price)              \
                F(BigText, offline_earning)
HARBOUR_DECLARE_ROW(C_Player, CfgGameData, C_PLAYER_FIELDS)

#define C_PLANE_FIELDS(F)                                                                               \
    F(int, id)                                                                                          \
    F(std::string, name) F(std::string, icon) F(std::string, sound) F(int, type) F(BigText, price_gold) \
        F(float, price_gold_add) F(int, gold_buy_lv) F(int, price_ruby) F(int, price_ruby_add)          \
            F(int, ruby_buy_level) F(std::vector<int>, common_box_rand_lv)                              \
                F(std::vector<int>, common_box_rand_weight) F(std::vector<int>, rare_box_rand_lv)       \
                    F(std::vector<int>, rare_box_rand_weight) F(BigText, consumer_need_price)           \
                        F(std::vector<int>, fish_group) F(std::vector<int>, fish_group_weight)
HARBOUR_DECLARE_ROW(C_Plane, CfgGameData, C_PLANE_FIELDS)

#define C_PLANELEVEL_FIELDS(F)                                                                            \
    F(int, id)                                                                                            \
    F(int, plane_id) F(int, level) F(BigText, upgrade_price) F(int, value) F(BigText, fishing_earning)    \
        F(float, earning_slider) F(eng::Color, earning_color) F(float, speed) F(float, speed_slider)      \
            F(eng::Color, speed_color) F(float, capacity) F(float, capa_slider) F(eng::Color, capa_color) \
                F(float, range) F(float, range_slider) F(eng::Color, range_color)
HARBOUR_DECLARE_ROW(C_PlaneLevel, CfgGameData, C_PLANELEVEL_FIELDS)

#define C_TECH_INFO_FIELDS(F)                                                                       \
    F(int, id)                                                                                      \
    F(std::string, name) F(CfgGameData::E_TechType, type) F(std::string, desc) F(std::string, icon) \
        F(std::string, inactive_icon) F(std::string, active_icon) F(std::string, goal_icon)         \
            F(std::string, style)
HARBOUR_DECLARE_ROW(C_Tech_Info, CfgGameData, C_TECH_INFO_FIELDS)

#define C_TECHLEVEL_FIELDS(F)                                                                     \
    F(int, id)                                                                                    \
    F(int, level) F(CfgGameData::E_TechType, type) F(int, increase) F(BigText, price) F(int, gem) \
        F(int, param)
HARBOUR_DECLARE_ROW(C_TechLevel, CfgGameData, C_TECHLEVEL_FIELDS)

#define C_FISH_FIELDS(F)                                                                          \
    F(int, id)                                                                                    \
    F(std::string, name) F(CfgGameData::E_Fish, type) F(std::string, e_name) F(std::string, home) \
        F(std::string, icon) F(int, group) F(int, rate) F(BigText, price) F(int, size) F(float, range)
HARBOUR_DECLARE_ROW(C_Fish, CfgGameData, C_FISH_FIELDS)

#define C_FISH_LEVEL_FIELDS(F) \
    F(int, id) F(int, level) F(int, fish_count) F(BigText, price) F(float, fish_length) F(float, fish_weight)
HARBOUR_DECLARE_ROW(C_Fish_Level, CfgGameData, C_FISH_LEVEL_FIELDS)

#define C_CONSUMER_FIELDS(F)                                                                      \
    F(int, id)                                                                                    \
    F(std::string, name) F(std::string, icon) F(int, player_level) F(int, group) F(int, max_kind) \
        F(std::string, bg_type) F(int, rate) F(std::vector<int>, need) F(std::vector<int>, need_weight)
HARBOUR_DECLARE_ROW(C_Consumer, CfgGameData, C_CONSUMER_FIELDS)

#define C_CONSUMER_LEVEL_FIELDS(F)                                                                    \
    F(int, id)                                                                                        \
    F(int, pre_level) F(int, exp) F(int, total_exp) F(int, add_value) F(std::string, total_price_min) \
        F(std::string, total_price_max)
HARBOUR_DECLARE_ROW(C_Consumer_Level, CfgGameData, C_CONSUMER_LEVEL_FIELDS)

#define C_CURRENCY_FIELDS(F)                                                   \
    F(int, id)                                                                 \
    F(CfgGameData::E_Currency, currency_id) F(std::string, currency_icon)      \
        F(std::string, currency_icon_small) F(std::string, currency_icon_tiny) \
            F(std::string, currency_icon_small_outside) F(int, default_value)
HARBOUR_DECLARE_ROW(C_Currency, CfgGameData, C_CURRENCY_FIELDS)

#define C_ACHIEVEMENT_FIELDS(F)                                                                 \
    F(int, id)                                                                                  \
    F(std::string, name) F(std::string, desc) F(CfgGameData::E_Achieve, type) F(int, max_value) \
        F(std::vector<int>, rewards) F(std::string, style) F(std::string, icon)
HARBOUR_DECLARE_ROW(C_Achievement, CfgGameData, C_ACHIEVEMENT_FIELDS)
// clang-format on
