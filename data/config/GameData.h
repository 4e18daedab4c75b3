/*
 * Builds a family of enums, row types and their owning table set from macro lists, so each list is
 * written once and expanded where needed. An enum list is expanded twice, inside GameData to
 * define the enum and after it to supply the names. The row list is also expanded twice, to
 * forward-declare the rows and to fill the body of GameData. The order matters because GameData
 * names the row types while the row records name GameData's enums, so forward declarations come
 * first, then the struct, then the records. A new row type needs an entry in the row list as well
 * as its own field list and declaration.
 */
#pragma once
// The table set of goods, rewards, drops, recipes, feature switches, events, quests and stores.
// clang-format never settles on these macro lists (each run wraps them anew), so they keep the
// layout they were written in.
// clang-format off
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "data/config/ConfigRow.h"

// Each X entry pairs a name with an explicit number, and X is whatever macro the caller passes in.
// C_Goods stores this enum in its type field. The numbers hold for this list alone: Coin is 2 here
// but 4 in the reward list and 3 in the source list, so a number must not be carried from one enum
// to another. A new entry goes before the final line end, and each earlier line needs its trailing
// backslash or the macro stops short.
#define GAMEDATA_E_GOODSTYPE(X)                                                                              \
    X(Default, 0)                                                                                            \
    X(Fish, 1) X(Coin, 2) X(Ruby, 3) X(Exp, 4) X(Fragment, 5) X(Rubybox, 6) X(Key, 7) X(Treasuremap, 8)      \
        X(DriftBottle, 9) X(PointsRewards, 10) X(Cannonball, 11) X(FishCan, 12) X(Spool, 13) X(RunSpeed, 14) \
            X(Range, 15) X(Capacity, 16) X(FishX2, 17) X(PlaneBox, 18) X(AdBoxX10, 19) X(AdBoxX4, 20)        \
                X(BonusBox, 21) X(Heart, 22) X(TreasureMergeIcon, 23) X(OctopusCoin, 24) X(OctopusArm, 25)   \
                    X(FishHook, 26) X(FishBait, 27)
// The numbers are identifiers and not a ranking: epic is 1 while common is 2 and rare is 3.
// Sorting or comparing by value would therefore place epic below common.
#define GAMEDATA_E_RARITY(X) \
    X(Default, 0) X(epic, 1) X(common, 2) X(rare, 3) X(legendary, 4) X(exotic, 5) X(venom, 6)
// Used by C_Drop, whose record also carries a goods_id, a drop_min to drop_max pair and a
// drop_rate. C_Monster reaches those drops through its drop_goods references.
#define GAMEDATA_E_DROP(X) X(Default, 0) X(Fish, 1) X(Coin, 2) X(Collect, 3) X(Monster, 4)
// Selects the kind of a C_Rewards row, which also has a goods_id and a count held as BigText
// instead of int. Ruby is 2 here and 3 among the goods types, so the reward kind and the goods
// type need separate handling.
#define GAMEDATA_E_REWERTYPE(X) \
    X(Default, 0) X(EarnTime, 1) X(Ruby, 2) X(Goods, 3) X(Coin, 4) X(FishingTime, 5)
// Kind of a C_Source row, read together with its count and target_id. C_Craft refers to an array
// of these rows as its source, next to an array of reward rows. Spool is 4 here but 13 as a goods
// type.
#define GAMEDATA_E_SOURCE(X) \
    X(Default, 0) X(Goods, 1) X(Fish, 2) X(Coin, 3) X(Spool, 4) X(Hook, 5) X(OctopusArm, 6)
// With just one value besides Default, craft_type in C_Craft can tell a set row from a zero one
// and nothing finer.
#define GAMEDATA_E_CRAFT(X) X(Default, 0) X(Craft, 1)
// C_FuncDialog keeps this as open_type beside open_level, open_day, start_time and last_time. The
// func_type field of the same row is an E_Activity, so the two enums together describe one row.
#define GAMEDATA_E_FUNCOPEN(X) X(Default, 0) X(Level, 1) X(Event, 2) X(Popup, 3) X(Close, 4) X(Activity, 5)
// The most widely shared enum of the set: craft, dialog, exchange, quest, precious and ruby shop
// rows all have a field of this type, so renumbering an entry affects six tables. The number 33 is
// absent, with MysticStore at 32 followed by LostReward at 34. Code that walks 0 to 37 must allow
// for that gap, and the entry count of 37 is not the highest value plus one.
#define GAMEDATA_E_ACTIVITY(X)                                                                            \
    X(Default, 0)                                                                                         \
    X(Craft, 1) X(WorkShop, 2) X(Career, 3) X(Setting, 4) X(Roulette, 5) X(Consumer, 6) X(Quest, 7)       \
        X(SignIn, 8) X(PlaneShop, 9) X(RubyShop, 10) X(FishDepot, 11) X(Technology, 12) X(Booster, 13)    \
            X(PopBonus, 14) X(OfflineEarning, 15) X(MergePlane, 16) X(LevelUpBonus, 17) X(PopConfirm, 18) \
                X(DailyTruck, 19) X(Monster, 20) X(SimpleExchange, 21) X(SeasonPass, 22)                  \
                    X(PointsRewards, 23) X(PreciousNormal, 24) X(PreciousAdvance, 25) X(TimePotions, 26)  \
                        X(Treasure, 27) X(PopTalk, 28) X(PopNewFish, 29) X(PopRewards, 30) X(FreeBox, 31) \
                            X(MysticStore, 32) X(LostReward, 34) X(UserBoxBanner, 35) X(PopupRate, 36)    \
                                X(PopupSpeedUp, 37)
// Qualifies the score field of C_Exchange. Quest, SignIn and MysticStore also appear in the
// activity list under other numbers (Quest is 3 here and 7 there), so converting between the two
// has to go by name.
#define GAMEDATA_E_SCORETYPE(X) X(Default, 0) X(User_Level, 1) X(MysticStore, 2) X(Quest, 3) X(SignIn, 4)
// Says what a C_Request row is about, with param_id beside it. C_Exchange holds an array of
// requests, so one exchange can combine several of these kinds.
#define GAMEDATA_E_REQUEST(X) \
    X(Default, 0) X(PlaneLevel, 1) X(PlayerLevel, 2) X(FishCount, 3) X(FishCought, 4)
// Kind of a C_Quest row, stored with its target, param_key and param_value. The row's
// target_dialog is a separate E_Activity field. Unlike the sign-in or chest rows, a quest keeps
// rewards as a plain int and not as an array of row references.
#define GAMEDATA_E_QUESTTYPE(X)                                                             \
    X(Default, 0)                                                                           \
    X(MergeShip, 1) X(CollectFish, 2) X(CompleteOrders, 3) X(PlayRoulette, 4) X(Booster, 5) \
        X(CollectCoin, 6) X(KillOctopus, 7) X(CollectRuby, 8)
// Stored in C_SignIn beside the day number; the rewards of that row are references to C_Rewards
// rows.
#define GAMEDATA_E_SIGNIN(X) X(Default, 0) X(Day, 1)
// Chest kind in C_Treasure_Chest. The need_key and last_time values are fields of each row, so
// they are not tied to the kind by this enum.
#define GAMEDATA_E_CHEST(X) X(Default, 0) X(Bronze, 1) X(Silver, 2) X(Gold, 3)
// The number 3 is not used: AD is 2 and PointsRewards is 4. A table indexed by value therefore
// needs five slots for these four entries.
#define GAMEDATA_E_PRECIOUS(X) X(Default, 0) X(Precious, 1) X(AD, 2) X(PointsRewards, 4)
// Kind of a C_RubyShop row. That row also has an E_Activity in func_type, so the two fields must
// not be mixed up although both are small numbers in the data.
#define GAMEDATA_E_RUBYSHOP(X) X(Default, 0) X(FreeGold, 1) X(FreeRuby, 2)
// Kind of a C_Monster row. Monster is also the name of a drop type (4) and an activity (20), which
// are unrelated enumerators.
#define GAMEDATA_E_MONSTER(X) X(Default, 0) X(Octopus, 1)
// AD is 1 here but 2 in the precious list, and Ruby is 2 here but 3 as a goods type. The price
// beside it in C_MysticStore is a float, whereas the prices in C_Goods are ints.
#define GAMEDATA_E_CURRENCY(X) X(Default, 0) X(AD, 1) X(Ruby, 2) X(OctopusCoin, 3)

// Row arrays of the set, in their stored order.
#define GAMEDATA_ROWS(X)                                                                                     \
    X(C_Goods)                                                                                               \
    X(C_Fish_Bait) X(C_Drop) X(C_Rewards) X(C_Source) X(C_Craft) X(C_Roulette) X(C_FuncDialog) X(C_Exchange) \
        X(C_Request) X(C_Quest) X(C_SignIn) X(C_Treasure_Chest) X(C_Treasure_Item) X(C_Precious)             \
            X(C_RubyShop) X(C_Monster) X(C_MysticStore)

// Makes the row names known before GameData, whose body is built from the same list. The full
// records can't come first, since their fields use enums nested in GameData. The list puts
// C_Exchange before C_Request, while the records below go the other way round because C_Exchange
// names C_Request as a row type; the two orders are independent.
GAMEDATA_ROWS(HARBOUR_FORWARD_ROW)

struct GameData {
    // Scoped enums are needed because names such as Default, Coin and Fish recur across the lists
    // and would clash as plain enums in one struct. They also don't convert to int by themselves,
    // so numeric use needs a cast. Default is 0 in every list, so a zero-initialised enum field
    // reads as Default.
    enum class E_GoodsType { GAMEDATA_E_GOODSTYPE(HARBOUR_ENUM_VALUE) };
    enum class E_Rarity { GAMEDATA_E_RARITY(HARBOUR_ENUM_VALUE) };
    enum class E_Drop { GAMEDATA_E_DROP(HARBOUR_ENUM_VALUE) };
    enum class E_RewerType { GAMEDATA_E_REWERTYPE(HARBOUR_ENUM_VALUE) };
    enum class E_Source { GAMEDATA_E_SOURCE(HARBOUR_ENUM_VALUE) };
    enum class E_Craft { GAMEDATA_E_CRAFT(HARBOUR_ENUM_VALUE) };
    enum class E_FuncOpen { GAMEDATA_E_FUNCOPEN(HARBOUR_ENUM_VALUE) };
    // Because 33 has no enumerator, a cast from int can yield a value that matches no name; a
    // switch over this enum should cover that case.
    enum class E_Activity { GAMEDATA_E_ACTIVITY(HARBOUR_ENUM_VALUE) };
    enum class E_ScoreType { GAMEDATA_E_SCORETYPE(HARBOUR_ENUM_VALUE) };
    enum class E_Request { GAMEDATA_E_REQUEST(HARBOUR_ENUM_VALUE) };
    enum class E_QuestType { GAMEDATA_E_QUESTTYPE(HARBOUR_ENUM_VALUE) };
    enum class E_SignIn { GAMEDATA_E_SIGNIN(HARBOUR_ENUM_VALUE) };
    enum class E_Chest { GAMEDATA_E_CHEST(HARBOUR_ENUM_VALUE) };
    enum class E_Precious { GAMEDATA_E_PRECIOUS(HARBOUR_ENUM_VALUE) };
    enum class E_RubyShop { GAMEDATA_E_RUBYSHOP(HARBOUR_ENUM_VALUE) };
    enum class E_Monster { GAMEDATA_E_MONSTER(HARBOUR_ENUM_VALUE) };
    // How a mystic-store offer is paid; not the wallet's currencies (those are CfgGameData's).
    enum class E_Currency { GAMEDATA_E_CURRENCY(HARBOUR_ENUM_VALUE) };

    // The row types are only forward-declared at this point, so ordinary code expanded here can
    // name them but can't yet use their size or fields. Adding a row to the list without declaring
    // its record below would leave it incomplete.
    HARBOUR_TABLE_SET_BODY(GameData, GAMEDATA_ROWS)
};

// Each line pairs an enum with the same list that defined it, so names and values can't drift
// apart when an entry is added. The pairs must stay matched by hand, and a new enum needs its own
// line here. They stand after the struct because the qualified enum types have to exist first.
HARBOUR_ENUM_NAMES(GameData::E_GoodsType, GAMEDATA_E_GOODSTYPE)
HARBOUR_ENUM_NAMES(GameData::E_Rarity, GAMEDATA_E_RARITY)
HARBOUR_ENUM_NAMES(GameData::E_Drop, GAMEDATA_E_DROP)
HARBOUR_ENUM_NAMES(GameData::E_RewerType, GAMEDATA_E_REWERTYPE)
HARBOUR_ENUM_NAMES(GameData::E_Source, GAMEDATA_E_SOURCE)
HARBOUR_ENUM_NAMES(GameData::E_Craft, GAMEDATA_E_CRAFT)
HARBOUR_ENUM_NAMES(GameData::E_FuncOpen, GAMEDATA_E_FUNCOPEN)
HARBOUR_ENUM_NAMES(GameData::E_Activity, GAMEDATA_E_ACTIVITY)
HARBOUR_ENUM_NAMES(GameData::E_ScoreType, GAMEDATA_E_SCORETYPE)
HARBOUR_ENUM_NAMES(GameData::E_Request, GAMEDATA_E_REQUEST)
HARBOUR_ENUM_NAMES(GameData::E_QuestType, GAMEDATA_E_QUESTTYPE)
HARBOUR_ENUM_NAMES(GameData::E_SignIn, GAMEDATA_E_SIGNIN)
HARBOUR_ENUM_NAMES(GameData::E_Chest, GAMEDATA_E_CHEST)
HARBOUR_ENUM_NAMES(GameData::E_Precious, GAMEDATA_E_PRECIOUS)
HARBOUR_ENUM_NAMES(GameData::E_RubyShop, GAMEDATA_E_RUBYSHOP)
HARBOUR_ENUM_NAMES(GameData::E_Monster, GAMEDATA_E_MONSTER)
HARBOUR_ENUM_NAMES(GameData::E_Currency, GAMEDATA_E_CURRENCY)

// Records without references come first: the ones with references name them as row types.
#define C_GOODS_FIELDS(F)                                                                             \
    F(int, id)                                                                                        \
    F(std::string, name) F(std::string, desc) F(GameData::E_GoodsType, type) F(std::string, icon_big) \
        F(std::string, icon) F(std::string, icon_small) F(int, price) F(GameData::E_Rarity, rarity)   \
            F(int, default_value) F(int, param) F(int, delay) F(int, max_drop_per_day) F(int, price_ruby)
HARBOUR_DECLARE_ROW(C_Goods, GameData, C_GOODS_FIELDS)

#define C_FISH_BAIT_FIELDS(F) \
    F(int, id) F(std::string, name) F(std::string, desc) F(int, gid) F(int, value) F(int, param) F(int, level)
HARBOUR_DECLARE_ROW(C_Fish_Bait, GameData, C_FISH_BAIT_FIELDS)

#define C_DROP_FIELDS(F)                                                                                    \
    F(int, id)                                                                                              \
    F(std::string, name) F(int, goods_id) F(int, value) F(int, drop_min) F(int, drop_max) F(int, drop_rate) \
        F(GameData::E_Drop, drop_type) F(std::string, desc)
HARBOUR_DECLARE_ROW(C_Drop, GameData, C_DROP_FIELDS)

#define C_REWARDS_FIELDS(F)                                                                          \
    F(int, id)                                                                                       \
    F(std::string, name) F(std::string, desc) F(GameData::E_RewerType, reward_type) F(int, goods_id) \
        F(BigText, count) F(int, param) F(std::string, other)
HARBOUR_DECLARE_ROW(C_Rewards, GameData, C_REWARDS_FIELDS)

#define C_SOURCE_FIELDS(F) \
    F(int, id) F(GameData::E_Source, type) F(int, count) F(int, target_id) F(std::string, desc)
HARBOUR_DECLARE_ROW(C_Source, GameData, C_SOURCE_FIELDS)

#define C_CRAFT_FIELDS(F)                                                                             \
    F(int, id)                                                                                        \
    F(GameData::E_Activity, activity_type) F(int, order_id) F(std::string, name)                      \
        F(GameData::E_Craft, craft_type) F(RefArray<C_Source>, source) F(RefArray<C_Rewards>, reward) \
            F(int, craft_time) F(std::string, craft_bg)
HARBOUR_DECLARE_ROW(C_Craft, GameData, C_CRAFT_FIELDS)

#define C_ROULETTE_FIELDS(F) \
    F(int, id) F(std::string, name) F(int, goods_id) F(int, count) F(int, show_rate) F(int, drop_rate)
HARBOUR_DECLARE_ROW(C_Roulette, GameData, C_ROULETTE_FIELDS)

#define C_FUNCDIALOG_FIELDS(F)                                                                 \
    F(int, id)                                                                                 \
    F(std::string, name) F(GameData::E_Activity, func_type) F(GameData::E_FuncOpen, open_type) \
        F(int, open_level) F(int, open_day) F(int, start_time) F(int, last_time) F(int, max_score)
HARBOUR_DECLARE_ROW(C_FuncDialog, GameData, C_FUNCDIALOG_FIELDS)

#define C_REQUEST_FIELDS(F)                                                                                  \
    F(int, id)                                                                                               \
    F(GameData::E_Request, type) F(int, order_id) F(int, param_id) F(std::string, icon) F(std::string, name) \
        F(std::string, desc)
HARBOUR_DECLARE_ROW(C_Request, GameData, C_REQUEST_FIELDS)

#define C_EXCHANGE_FIELDS(F)                                                                      \
    F(int, id)                                                                                    \
    F(GameData::E_Activity, activity_type) F(RefArray<C_Request>, request) F(int, order_id)       \
        F(RefArray<C_Rewards>, pre_reward) F(RefArray<C_Rewards>, mid_reward)                     \
            F(RefArray<C_Rewards>, adv_reward) F(int, score) F(GameData::E_ScoreType, score_type) \
                F(std::string, desc)
HARBOUR_DECLARE_ROW(C_Exchange, GameData, C_EXCHANGE_FIELDS)

#define C_QUEST_FIELDS(F)                                                                             \
    F(int, id)                                                                                        \
    F(std::string, name) F(std::string, desc) F(GameData::E_QuestType, quest_type)                    \
        F(GameData::E_Activity, target_dialog) F(int, open_level) F(std::string, icon) F(int, target) \
            F(int, rewards) F(int, param_key) F(int, param_value)
HARBOUR_DECLARE_ROW(C_Quest, GameData, C_QUEST_FIELDS)

#define C_SIGNIN_FIELDS(F) \
    F(int, id) F(std::string, name) F(GameData::E_SignIn, type) F(int, day) F(RefArray<C_Rewards>, rewards)
HARBOUR_DECLARE_ROW(C_SignIn, GameData, C_SIGNIN_FIELDS)

#define C_TREASURE_CHEST_FIELDS(F)                                                                         \
    F(int, id)                                                                                             \
    F(std::string, name) F(std::string, desc) F(GameData::E_Chest, type) F(int, order_id) F(int, need_key) \
        F(RefArray<C_Rewards>, rewards) F(int, last_time) F(std::string, icon)
HARBOUR_DECLARE_ROW(C_Treasure_Chest, GameData, C_TREASURE_CHEST_FIELDS)

#define C_TREASURE_ITEM_FIELDS(F) \
    F(int, id) F(std::string, name) F(int, level) F(std::string, icon) F(int, value)
HARBOUR_DECLARE_ROW(C_Treasure_Item, GameData, C_TREASURE_ITEM_FIELDS)

#define C_PRECIOUS_FIELDS(F)                                                                    \
    F(int, id)                                                                                  \
    F(GameData::E_Activity, activity_type) F(int, order_id) F(int, act_id) F(std::string, name) \
        F(GameData::E_Precious, type) F(int, score) F(RefArray<C_Rewards>, rewards)
HARBOUR_DECLARE_ROW(C_Precious, GameData, C_PRECIOUS_FIELDS)

#define C_RUBYSHOP_FIELDS(F)                                                                 \
    F(int, id)                                                                               \
    F(std::string, shop_id) F(GameData::E_RubyShop, type) F(GameData::E_Activity, func_type) \
        F(int, order_id) F(RefArray<C_Rewards>, rewards) F(std::string, name) F(std::string, desc)
HARBOUR_DECLARE_ROW(C_RubyShop, GameData, C_RUBYSHOP_FIELDS)

#define C_MONSTER_FIELDS(F)                                                                         \
    F(int, id)                                                                                      \
    F(std::string, name) F(std::string, desc) F(GameData::E_Monster, type) F(int, default_value)    \
        F(int, param) F(int, delay) F(RefArray<C_Drop>, drop_goods) F(RefArray<C_Rewards>, rewards) \
            F(std::string, icon)
HARBOUR_DECLARE_ROW(C_Monster, GameData, C_MONSTER_FIELDS)

#define C_MYSTICSTORE_FIELDS(F)                                                       \
    F(int, id)                                                                        \
    F(std::string, name) F(RefOne<C_Goods>, goods) F(float, count) F(int, count_unit) \
        F(GameData::E_Currency, currency) F(float, price) F(int, rate) F(int, score) F(std::string, value)
HARBOUR_DECLARE_ROW(C_MysticStore, GameData, C_MYSTICSTORE_FIELDS)
// clang-format on
