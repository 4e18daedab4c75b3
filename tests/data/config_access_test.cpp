// Lookup by id, listing, resolution of references and the text form of the configuration rows.
#include <gtest/gtest.h>

#include <type_traits>

#include "data/ConfigFixture.h"
#include "data/config/ConfigLoader.h"
#include "data/config/GameManagerEnums.h"
#include "data/config/GameTables.h"
#include "data/state/GameConfig.h"
#include "engine/core/Log.h"
#include "support/TempDir.h"

using namespace cfgtest;

namespace {

// Goods 1, 5 and 9; ten rewards (ids 1..10); a sign-in day with rewards 1 and 2; a recipe whose
// rewards name 3, the missing 42, and 4.
class TableAccess : public ::testing::Test {
  protected:
    void SetUp() override {
        json set = EmptyGameData();
        // The gaps between the ids let the lookup test miss below, between and above stored rows.
        for (int id : {1, 5, 9})
            set["_C_GoodsItems"].push_back(Row<C_Goods>(id, {{"_Name", "goods" + std::to_string(id)}}));
        // Counts are stored as text, ten times the id, so the text form of reward 2 shows
        // count:20. Type 3 is the one printed as Goods.
        for (int id = 1; id <= 10; ++id)
            set["_C_RewardsItems"].push_back(Row<C_Rewards>(
                id, {{"_Goods_id", 1}, {"_Count", std::to_string(id * 10)}, {"_Reward_type", 3}}));
        set["_C_SignInItems"].push_back(
            Row<C_SignIn>(1, {{"_Name", "Day 1"}, {"_Type", 1}, {"_Day", 1}, {"_Rewards", {1, 2}}}));
        set["_C_CraftItems"].push_back(Row<C_Craft>(7, {{"_Activity_type", 1}, {"_Reward", {3, 42, 4}}}));
        std::vector<std::string> errors;
        // The reported error does not discard the rows: the recipe with the missing reward is
        // still loaded and read by a later test.
        ReadGameData("GameData.json", set.dump(), game, errors);
        // The recipe's missing reward is the one problem of this set.
        ASSERT_EQ(errors.size(), 1u) << Joined(errors);
        EXPECT_TRUE(HasError(errors, {"GameData.json", "_C_CraftItems", "row 7", "_Reward", "42"}));
    }
    GameData game;
};

TEST_F(TableAccess, LookupFindsOnlyStoredIdsAndLogsNothing) {
    eng::log::Capture log;
    EXPECT_EQ(game.GetC_Goods(5)->name(), "goods5");
    EXPECT_EQ(game.GetC_Goods(1)->id(), 1);
    EXPECT_EQ(game.GetC_Goods(9)->id(), 9);
    // 0 and -3 lie before the first stored id, 3 and 6 in gaps, 10 and 1000 after the last.
    for (int missing : {0, -3, 3, 6, 10, 1000}) EXPECT_EQ(game.GetC_Goods(missing), nullptr) << missing;
    EXPECT_EQ(game.GetC_Quest(1), nullptr);  // empty row array
    RowList<C_Quest> quests;
    EXPECT_EQ(game.GetC_QuestItems(quests), 0);
    EXPECT_TRUE(quests.empty());
    // A miss is an ordinary result that leaves no trace in the log, so callers have to check the
    // returned pointer themselves.
    EXPECT_EQ(log.All(), "");
}

TEST_F(TableAccess, ListingAppendsToTheCallersListAndCountsRows) {
    // Three entries are there beforehand: the call must leave them in place and return only the 10
    // rows it added, which makes 13 in the list.
    RowList<C_Rewards> list = {nullptr, nullptr, nullptr};
    EXPECT_EQ(game.GetC_RewardsItems(list), 10);
    ASSERT_EQ(list.size(), 13u);
    for (int i = 0; i < 10; ++i) {
        ASSERT_TRUE(list[3 + i]);
        EXPECT_EQ(list[3 + i]->id(), i + 1);
        EXPECT_EQ(list[3 + i]->version(), game.mVersion);  // resolved on the way out
    }
}

TEST_F(TableAccess, RowsAndResolvedArraysAreShared) {
    auto a = game.GetC_SignIn(1);
    auto b = game.GetC_SignIn(1);
    // Both lookups hand out the same object, so a change made through one pointer shows through
    // the other.
    EXPECT_EQ(a.get(), b.get());
    // The addresses match because rewards() returns a reference to the row's own array, not a
    // fresh copy.
    EXPECT_EQ(&a->rewards(), &b->rewards());
    ASSERT_EQ(a->rewards().size(), 2u);
    EXPECT_EQ(a->rewards()[0].get(), game.GetC_Rewards(1).get());
    EXPECT_EQ(a->rewards()[1].get(), game.GetC_Rewards(2).get());
}

TEST_F(TableAccess, MissingReferenceLeavesOneEmptyElement) {
    auto craft = game.GetC_Craft(7);
    ASSERT_EQ(craft->reward().size(), 3u);
    EXPECT_EQ(craft->reward()[0]->id(), 3);
    // The missing id keeps its position, so reward 4 stays at index 2 in line with the stored ids.
    // Code that walks such an array must expect null elements.
    EXPECT_EQ(craft->reward()[1], nullptr);
    EXPECT_EQ(craft->reward()[2]->id(), 4);
}

// A resolver that counts its lookups, to see when a row resolves again.
struct CountingGetter final : GameData::IDataGetter {
    const GameData& set;
    // Mutable because the lookups that raise it are const overrides.
    mutable int calls = 0;
    explicit CountingGetter(const GameData& s) : set(s) {}
#define COUNTING_GETTER(R)                             \
    std::shared_ptr<R> Get##R(int id) const override { \
        ++calls;                                       \
        return set.Get##R(id);                         \
    }
    // Expands the macro for the row types in the list, giving each an override that counts the
    // call and passes it on to the wrapped set.
    GAMEDATA_ROWS(COUNTING_GETTER)
#undef COUNTING_GETTER
};

TEST_F(TableAccess, RowsResolveOncePerVersionAndAgainAfterReset) {
    auto day = game.GetC_SignIn(1);
    auto goods = game.GetC_Goods(1);
    EXPECT_EQ(day->version(), 1);

    // The row stores this local object's address at the Init call with version 5 and holds it
    // until the lookup after Reset puts the set's own resolver back.
    CountingGetter counting(game);
    day->Init(1, &counting);
    EXPECT_EQ(counting.calls, 0);  // already at this version
    // Version 5 differs from the row's 1, so rewards 1 and 2 are looked up again through the given
    // resolver. Init returns the row itself.
    EXPECT_EQ(day->Init(5, &counting), day.get());
    EXPECT_EQ(counting.calls, 2);  // one lookup per reward id
    EXPECT_EQ(day->getter(), &counting);
    day->Init(5, &counting);
    // A repeated Init at the same version adds no lookups, so the count is still 2.
    EXPECT_EQ(counting.calls, 2);

    // Reset raises the set's version from 1 to 2 and keeps the row objects; each row catches up at
    // its next lookup.
    game.Reset();
    EXPECT_EQ(game.mVersion, 2);
    auto again = game.GetC_SignIn(1);
    // The row stood at 5, above the set's 2, and was still resolved: versions are compared for
    // being different, not for being lower.
    EXPECT_EQ(again->version(), 2);
    EXPECT_NE(again->getter(), &counting);  // resolved anew by the set's own resolver
    EXPECT_EQ(again->rewards()[0].get(), game.GetC_Rewards(1).get());
    EXPECT_EQ(game.GetC_Goods(1)->version(), 2);  // rows without references only take the version
    EXPECT_EQ(goods.get(), game.GetC_Goods(1).get());
}

TEST_F(TableAccess, TextFormListsFieldsInOrderWithSingleBraces) {
    auto day = game.GetC_SignIn(1);
    // Empty texts leave nothing after the colon, and the enum field prints its name instead of its
    // number.
    const std::string reward1 =
        "[C_Rewards]{id:1, name:, desc:, reward_type:Goods, goods_id:1, count:10, param:0, other:}";
    const std::string reward2 =
        "[C_Rewards]{id:2, name:, desc:, reward_type:Goods, goods_id:1, count:20, param:0, other:}";
    EXPECT_EQ(game.GetC_Rewards(1)->ToString(), reward1);
    EXPECT_EQ(day->ToString(),
              "[C_SignIn]{id:1, name:Day 1, type:Day, day:1, rewards:[" + reward1 + ", " + reward2 + "]}");
    // A missing element renders as nothing between its separators.
    EXPECT_NE(game.GetC_Craft(7)->ToString().find("reward:[[C_Rewards]{id:3,"), std::string::npos);
    EXPECT_NE(game.GetC_Craft(7)->ToString().find("}, , [C_Rewards]{id:4,"), std::string::npos);
    EXPECT_EQ(array2string(std::vector<int>{3, 7}), "[3, 7]");
    EXPECT_EQ(array2string(std::vector<int>{}), "[]");
}

TEST(TableText, NumbersColoursAndUnnamedEnumValues) {
    json cfg = EmptyCfgGameData();
    // 0.1 is a value a binary float cannot hold exactly, so the test shows that the text form
    // prints it short, while colour parts get three decimals.
    cfg["_C_PlaneLevelItems"].push_back(
        Row<C_PlaneLevel>(1, {{"_Speed", 1.5},
                              {"_Earning_slider", 0.1},
                              {"_Earning_color", {{"r", 1}, {"g", 0.5}, {"b", 0}, {"a", 1}}}}));
    CfgGameData set;
    std::vector<std::string> errors;
    ASSERT_TRUE(ReadCfgGameData("CfgGameData.json", cfg.dump(), set, errors)) << Joined(errors);
    std::string text = set.GetC_PlaneLevel(1)->ToString();
    EXPECT_NE(text.find("earning_slider:0.1, earning_color:RGBA(1.000, 0.500, 0.000, 1.000), speed:1.5,"),
              std::string::npos)
        << text;
    // Searching backwards from position 0 can only match at the start, so this is a prefix check.
    EXPECT_EQ(text.rfind("[C_PlaneLevel]{id:1, plane_id:0, level:0, upgrade_price:0,", 0), 0u) << text;
}

TEST(TalkRewards, IdsAreCommaSeparatedWithSpacesIgnored) {
    struct Case {
        const char* text;
        std::vector<int> ids;
    } cases[] = {{" 3 , 7 ", {3, 7}}, {"3,7", {3, 7}},    {"-1", {}}, {"", {}},
                 {"12", {12}},        {"4, x, 5", {4, 5}}};
    // A part that is no number is skipped and its neighbours are kept: "4, x, 5" gives 4 and 5.
    // Both "-1" and an empty text give no ids.
    for (const auto& c : cases) EXPECT_EQ(ParseTalkRewardIds(c.text), c.ids) << '"' << c.text << '"';
}

TEST(TableTypes, SinglePrecisionFieldsAndSeparateCurrencyEnums) {
    // These checks run at compile time, so a changed field type or enum value breaks the build and
    // not just the test run.
    static_assert(std::is_same_v<decltype(std::declval<C_Plane>().price_gold_add()), float>);
    static_assert(std::is_same_v<decltype(std::declval<C_Player>().park_need_price()), float>);
    static_assert(std::is_same_v<decltype(std::declval<C_Player>().exp()), float>);
    static_assert(!std::is_same_v<CfgGameData::E_Currency, GameData::E_Currency>);
    // The same currency name has the number 8 in one enum and 3 in the other, so a value carried
    // across by its number would name something else.
    static_assert(static_cast<int>(CfgGameData::E_Currency::OctopusCoin) == 8);
    static_assert(static_cast<int>(GameData::E_Currency::OctopusCoin) == 3);
    static_assert(static_cast<int>(GameData::E_Activity::LostReward) == 34);
    using M = GameManagerEnums::E_MakeState;
    static_assert(static_cast<int>(M::Locked) == 0 && static_cast<int>(M::Unlocked) == 1 &&
                  static_cast<int>(M::InUse) == 4 && static_cast<int>(M::Progressing) == 2 &&
                  static_cast<int>(M::Completed) == 3);
    static_assert(static_cast<int>(GameManagerEnums::E_RewardState::Disable) == -1);
    EXPECT_EQ(EnumName(GameData::E_Request::FishCought), "FishCought");
    EXPECT_EQ(EnumName(GameData::E_RewerType::FishingTime), "FishingTime");
    EXPECT_EQ(EnumName(GameData::E_Rarity::legendary), "legendary");
    // A number without an enumerator gives an empty optional, so calling value() on the result
    // without a check would throw.
    EXPECT_EQ(EnumName(static_cast<GameData::E_Activity>(33)), std::nullopt);
}

// Queries over the committed tables.
class TableQueries : public ::testing::Test {
  protected:
    // The tables are loaded once and shared by the tests of this suite, which therefore must only
    // read them.
    static void SetUpTestSuite() {
        tables = new GameTables();
        std::vector<std::string> errors;
        ASSERT_TRUE(tables->Load(GameTables::DefaultConfigDir(), &errors)) << Joined(errors);
    }
    static void TearDownTestSuite() { delete tables; }
    static GameTables* tables;
};
GameTables* TableQueries::tables = nullptr;

TEST_F(TableQueries, ListsAreNewEveryCall) {
    auto a = tables->GetCfgPlaneList();
    auto b = tables->GetCfgShopPlaneList();
    ASSERT_EQ(a.size(), static_cast<size_t>(GameConfig::TopCarLevel));
    // The lists hold shared pointers, so equality means both calls return the very same rows in
    // the same order.
    EXPECT_EQ(a, b);
    a.clear();
    // Clearing one returned list must not shorten the next one: the list is the caller's, the rows
    // are shared.
    EXPECT_EQ(tables->GetCfgPlaneList().size(), b.size());
    EXPECT_EQ(tables->GetCfgPlayerList().size(), 30u);
}

TEST_F(TableQueries, MatchesReturnTheFirstRowOrNothing) {
    auto truck = tables->GetCfgActivityInfoByType(GameData::E_Activity::DailyTruck);
    ASSERT_TRUE(truck);
    EXPECT_EQ(truck->func_type(), GameData::E_Activity::DailyTruck);
    // An enum value without a row gives null, as does a level past the last one, such as 21 for
    // SpeedUp below.
    EXPECT_EQ(tables->GetCfgActivityInfoByType(GameData::E_Activity::PopConfirm), nullptr);
    EXPECT_EQ(tables->GetCfgCurrency(CfgGameData::E_Currency::Default), nullptr);
    EXPECT_EQ(tables->GetCfgCurrency(CfgGameData::E_Currency::Ruby)->currency_id(),
              CfgGameData::E_Currency::Ruby);
    auto speed20 = tables->GetCfgTechLevelByType(CfgGameData::E_TechType::SpeedUp, 20);
    ASSERT_TRUE(speed20);
    EXPECT_EQ(speed20->level(), 20);
    EXPECT_EQ(tables->GetCfgTechLevelByType(CfgGameData::E_TechType::SpeedUp, 21), nullptr);
    EXPECT_EQ(tables->GetCfgFishLevel(10)->level(), 10);
    EXPECT_EQ(tables->GetCfgFishLevel(11), nullptr);
    EXPECT_EQ(tables->GetCfgFishByFishId(1)->id(), 1);
    EXPECT_EQ(tables->GetCfgFishByFishId(0), nullptr);
}

TEST_F(TableQueries, LuckySpinRowKeepsItsStoredFormInSaves) {
    auto cell = tables->gameData().GetC_Roulette(1);
    ASSERT_TRUE(cell);
    auto stored = StoredRow(*cell);
    std::vector<std::string> keys;
    for (auto& [k, v] : stored.items()) keys.push_back(k);
    // The keys are not in alphabetical order, so this holds only while StoredRow returns a JSON
    // type that keeps insertion order; a sorting one would put _Count first.
    EXPECT_EQ(keys,
              (std::vector<std::string>{"_Id", "_Name", "_Goods_id", "_Count", "_Show_rate", "_Drop_rate"}));
    // The row goes through text and back, and comparing the text forms covers the fields in one
    // step.
    auto back = ReadStoredRoulette(json::parse(stored.dump()));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->ToString(), cell->ToString());
    // A stored row with only its id is refused as a whole, not filled up with defaults.
    EXPECT_EQ(ReadStoredRoulette(json::parse(R"({"_Id": 1})")), nullptr);
}

TEST(TableQueriesFirstMatch, LowerIdWinsAmongEqualKeys) {
    TempDir dir;
    json game = EmptyGameData(), cfg = EmptyCfgGameData(), talk = EmptyTalkGameData();
    // Rows 3 and 8 share type 7, the number of Quest, and differ in level. The search by type must
    // stop at row 3.
    game["_C_FuncDialogItems"].push_back(Row<C_FuncDialog>(3, {{"_Func_type", 7}, {"_Open_level", 4}}));
    game["_C_FuncDialogItems"].push_back(Row<C_FuncDialog>(8, {{"_Func_type", 7}, {"_Open_level", 9}}));
    WriteJsonFile(dir.File(kGameDataFile), game);
    // The two other tables have no rows but are still written, so the folder holds all three
    // files.
    WriteJsonFile(dir.File(kCfgGameDataFile), cfg);
    WriteJsonFile(dir.File(kTalkGameDataFile), talk);
    GameTables tables;
    std::vector<std::string> errors;
    ASSERT_TRUE(tables.Load(dir.path(), &errors, DataCheckOptions{false})) << Joined(errors);
    EXPECT_EQ(tables.GetCfgActivityInfoByType(GameData::E_Activity::Quest)->id(), 3);
}

}  // namespace
