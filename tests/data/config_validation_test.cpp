// The checks that stop a bad table file: one case per kind of problem, each with its message.
#include <gtest/gtest.h>

#include <functional>

#include "data/ConfigFixture.h"
#include "data/config/GameTables.h"
#include "support/TempDir.h"

using namespace cfgtest;

namespace {

// The three table files as JSON in memory, which a case edits before Check writes them out. The
// empty documents already carry the row arrays: SmallSets adds nothing for _C_DropItems and still
// passes, while erasing that array is an error. Copying a Sets copies its whole JSON, so an edit
// to one copy leaves the others as they were.
struct Sets {
    json cfg = EmptyCfgGameData();
    json game = EmptyGameData();
    json talk = EmptyTalkGameData();
};

// Puts the three documents through real files in a fresh directory, so the checker reads them just
// as it reads the tables on disk. Each call has its own directory, and no file of one case can
// reach the next.
std::vector<std::string> Check(const Sets& s, bool gameRules) {
    TempDir dir;
    WriteJsonFile(dir.File(kCfgGameDataFile), s.cfg);
    WriteJsonFile(dir.File(kGameDataFile), s.game);
    WriteJsonFile(dir.File(kTalkGameDataFile), s.talk);
    // Only the flag is given here. The other options, such as the shownFeatures set in the last
    // test, keep their defaults.
    return CheckGameData(dir.path(), DataCheckOptions{gameRules}).errors;
}

// A small sound set: two goods, a reward, a ship with its fish group, a talk with its speaker.
Sets SmallSets() {
    // The ids 1 and 3 leave a gap on purpose: ids must rise but need not be consecutive. Goods 3
    // sits at index 1, which is why a case that edits element [1] expects a message about row 3.
    Sets s;
    s.game["_C_GoodsItems"] = {Row<C_Goods>(1, {{"_Type", 2}}), Row<C_Goods>(3, {{"_Type", 12}})};
    // References have to resolve inside the small set: this reward names goods 1, the sign-in row
    // names reward 1 and the talk group names character 1. Removing one of those rows can add
    // further errors to a case. The count is text, with a suffix allowed.
    s.game["_C_RewardsItems"] = {Row<C_Rewards>(1, {{"_Goods_id", 1}, {"_Count", "1.5K"}})};
    s.game["_C_SignInItems"] = {Row<C_SignIn>(1, {{"_Day", 1}, {"_Rewards", {1}}})};
    // Each list of values has a list of weights beside it, and both hold one element. The cases
    // below break this by making one list longer or by emptying both.
    s.cfg["_C_PlaneItems"] = {Row<C_Plane>(1, {{"_Price_gold", "500"},
                                               {"_Price_gold_add", 1.05},
                                               {"_Fish_group", {1}},
                                               {"_Fish_group_weight", {100}},
                                               {"_Common_box_rand_lv", {1}},
                                               {"_Common_box_rand_weight", {1}},
                                               {"_Rare_box_rand_lv", {1}},
                                               {"_Rare_box_rand_weight", {1}}})};
    s.talk["_C_CharacterItems"] = {Row<C_Character>(1)};
    s.talk["_C_TalkGroupItems"] = {Row<C_TalkGroup>(1, {{"_Type", 12}, {"_Character", 1}})};
    return s;
}

// One edit to an otherwise good set and the error it has to raise. The fragments must all occur in
// the same error, so a case can leave out text that it does not care about.
struct Case {
    const char* what;
    std::function<void(Sets&)> change;
    std::vector<std::string> message;  // fragments of one expected message
};

// The baseline for the cases below: since the unedited set gives no errors, an error found there
// comes from the edit. The game rules are off because this set lacks rows they demand, such as
// goods 300 or player level 30.
TEST(TableValidation, SmallSoundSetsHaveNoStructuralProblem) {
    auto errors = Check(SmallSets(), false);
    EXPECT_TRUE(errors.empty()) << Joined(errors);
}

TEST(TableValidation, EachKindOfProblemIsNamedWithFileTableRowAndField) {
    const Case cases[] = {
        {"row array missing",
         [](Sets& s) { s.game.erase("_C_DropItems"); },
         {"GameData.json: _C_DropItems: row array missing"}},
        {"ids out of order",
         [](Sets& s) {
             // The later row is the one blamed, so the message is about row 3, found after 5. The
             // edit also drops goods 1, which the reward names, so other errors may stand beside
             // the expected one.
             s.game["_C_GoodsItems"] = {Row<C_Goods>(5), Row<C_Goods>(3)};
         },
         {"GameData.json: _C_GoodsItems row 3: field _Id: expected ids in ascending order, found 3 after 5"}},
        {"id twice",
         [](Sets& s) {
             // Equal ids have a message of their own and are not described as out of order.
             s.game["_C_GoodsItems"] = {Row<C_Goods>(3), Row<C_Goods>(3)};
         },
         {"_C_GoodsItems row 3: field _Id: expected ids unique, found 3 twice"}},
        {"reference to a missing row",
         [](Sets& s) {
             // Reward 1 exists and 77 does not. Only the id that fails is named, so a good id in
             // the same array must not hide a bad one.
             s.game["_C_SignInItems"][0]["_Rewards"] = {1, 77};
         },
         {"GameData.json: _C_SignInItems row 1: field _Rewards: expected an id of _C_RewardsItems, found "
          "77"}},
        {"single reference to a missing row",
         [](Sets& s) { s.talk["_C_TalkGroupItems"][0]["_Character"] = 9; },
         {"TalkGameData.json: _C_TalkGroupItems row 1: field _Character: expected an id of "
          "_C_CharacterItems, found 9"}},
        {"paired arrays of unequal length",
         [](Sets& s) {
             // Now two groups stand against one weight. The error is placed on the weight field
             // and gives the length of the other list, 2, as the expected one.
             s.cfg["_C_PlaneItems"][0]["_Fish_group"] = {1, 2};
         },
         {"CfgGameData.json: _C_PlaneItems row 1: field _Fish_group_weight: expected as many elements as "
          "_Fish_group (2), found 1"}},
        {"empty paired arrays",
         [](Sets& s) {
             // Both lists are emptied so that their lengths still agree, 0 and 0. The equal-length
             // rule alone would accept this, so it takes the separate rule of at least one element
             // to report it.
             s.cfg["_C_PlaneItems"][0]["_Rare_box_rand_lv"] = json::array();
             s.cfg["_C_PlaneItems"][0]["_Rare_box_rand_weight"] = json::array();
         },
         {"_C_PlaneItems row 1: field _Rare_box_rand_lv: expected at least one element"}},
        {"enumeration value out of range",
         [](Sets& s) { s.game["_C_GoodsItems"][1]["_Type"] = 28; },
         {"GameData.json: _C_GoodsItems row 3: field _Type: expected an enumeration value (0-27), found 28"}},
        {"activity value without a name",
         [](Sets& s) {
             // 33 lies between the lowest and highest values but in a gap between 32 and 34. A
             // plain range comparison would let it through, unlike the goods type above, whose
             // values run from 0 to 27 without a gap.
             s.game["_C_FuncDialogItems"] = {Row<C_FuncDialog>(1, {{"_Func_type", 33}})};
         },
         {"_C_FuncDialogItems row 1: field _Func_type: expected an enumeration value (0-32, 34-37), found "
          "33"}},
        {"number out of single precision",
         [](Sets& s) { s.cfg["_C_PlaneItems"][0]["_Price_gold_add"] = 1e300; },
         {"CfgGameData.json: _C_PlaneItems row 1: field _Price_gold_add: expected a finite number"}},
        {"large-number text that does not parse",
         [](Sets& s) { s.cfg["_C_PlaneItems"][0]["_Price_gold"] = "lots"; },
         {"_C_PlaneItems row 1: field _Price_gold: expected a large-number text, found \"lots\""}},
        {"negative large number",
         [](Sets& s) { s.game["_C_RewardsItems"][0]["_Count"] = "-5"; },
         {"_C_RewardsItems row 1: field _Count: expected a large number of 0 or more"}},
        {"field missing",
         [](Sets& s) { s.cfg["_C_PlaneItems"][0].erase("_Icon"); },
         {"CfgGameData.json: _C_PlaneItems row 1: field _Icon: missing"}},
        {"field of the wrong type",
         [](Sets& s) { s.game["_C_GoodsItems"][0]["_Price"] = "3"; },
         {"GameData.json: _C_GoodsItems row 1: field _Price: expected an integer, found \"3\""}},
        {"colour without four numbers",
         [](Sets& s) {
             // The colour is an object with only its r member, so three of the four numbers are
             // absent.
             s.cfg["_C_PlaneLevelItems"] = {Row<C_PlaneLevel>(1, {{"_Speed_color", {{"r", 1}}}})};
         },
         {"_C_PlaneLevelItems row 1: field _Speed_color: expected a colour of four finite numbers"}},
        {"row without an id",
         [](Sets& s) { s.game["_C_GoodsItems"][1].erase("_Id"); },
         {"GameData.json: _C_GoodsItems row #1: field _Id: missing"}},
    };
    // The small set is built anew for each case, so edits do not add up and the order of the cases
    // does not matter.
    for (const Case& c : cases) {
        Sets s = SmallSets();
        c.change(s);
        auto errors = Check(s, false);
        // The views point into the strings of c.message, which live in the cases array and outlast
        // this loop.
        std::vector<std::string_view> fragments(c.message.begin(), c.message.end());
        bool found = false;
        for (const auto& e : errors) {
            // Starts true and is cleared by the first fragment not found. Fragments spread over
            // two different errors therefore do not count as a match.
            bool all = true;
            for (auto f : fragments) all = all && e.find(f) != std::string::npos;
            found = found || all;
        }
        // Other errors are tolerated; the listing shows what was reported instead when the
        // expected one is absent. As an EXPECT, a failure here lets the remaining cases run.
        EXPECT_TRUE(found) << c.what << ":\n" << Joined(errors);
    }
}

// Four independent faults over all three files show that the checker carries on after the first
// problem, both within a file and from one file to the next.
TEST(TableValidation, EveryProblemOfEveryFileIsListed) {
    Sets s = SmallSets();
    s.game["_C_GoodsItems"][0]["_Type"] = 99;
    s.game["_C_SignInItems"][0]["_Rewards"] = {5};
    s.cfg["_C_PlaneItems"][0]["_Price_gold"] = "?";
    // Dropping a whole array counts as one problem, however many rows it might have held.
    s.talk.erase("_C_TalkItems");
    auto errors = Check(s, false);
    // The exact count catches a problem that was left out as well as one that was reported twice;
    // the lines below only prove that each fault is present.
    EXPECT_EQ(errors.size(), 4u) << Joined(errors);
    EXPECT_TRUE(HasError(errors, {"GameData.json", "_Type"}));
    EXPECT_TRUE(HasError(errors, {"GameData.json", "_Rewards", "5"}));
    EXPECT_TRUE(HasError(errors, {"CfgGameData.json", "_Price_gold"}));
    EXPECT_TRUE(HasError(errors, {"TalkGameData.json", "_C_TalkItems", "missing"}));
}

// One file is valid, one is broken text and the third is never written. The last two must give
// different messages, and both must come from a single call.
TEST(TableValidation, UnreadableFilesAreReported) {
    TempDir dir;
    WriteJsonFile(dir.File(kGameDataFile), EmptyGameData());
    { std::ofstream(dir.File(kCfgGameDataFile)) << "{ not json"; }
    // The stream above is a temporary that closes at the end of its own statement, so its text is
    // on disk before this call reads the file.
    auto errors = CheckGameData(dir.path()).errors;
    EXPECT_TRUE(HasError(errors, {"CfgGameData.json: not valid JSON"})) << Joined(errors);
    EXPECT_TRUE(HasError(errors, {"TalkGameData.json: cannot be read"})) << Joined(errors);
}

// The committed tables, changed one problem at a time.
class CommittedTables : public ::testing::Test {
  protected:
    // Reads the committed files afresh for each test. Edits are made in memory and written to a
    // temporary directory by Check, so the committed files themselves are never changed.
    void SetUp() override {
        const std::string dir = GameTables::DefaultConfigDir();
        sets.cfg = ReadJsonFile(dir + "/" + kCfgGameDataFile);
        sets.game = ReadJsonFile(dir + "/" + kGameDataFile);
        sets.talk = ReadJsonFile(dir + "/" + kTalkGameDataFile);
    }
    // Rebuilds the array without the rows that match and keeps the rest in their order, so a
    // removal does not break the rule of ascending ids. If no row matches, nothing changes, and
    // the case fails for want of its error.
    static void Remove(json& rows, std::function<bool(const json&)> pred) {
        json kept = json::array();
        for (auto& r : rows)
            if (!pred(r)) kept.push_back(r);
        // Assigned only after the loop, since replacing the array while it is being walked would
        // invalidate the iteration.
        rows = kept;
    }
    // The unedited tables. The case loop copies them and never edits them in place.
    Sets sets;
};

// The tables pass twice: through Check with the game rules on, and through GameTables::Load
// straight from their own directory. Without this baseline, the errors in the next test could not
// be put down to the edits.
TEST_F(CommittedTables, LoadWithoutAnyProblem) {
    auto errors = Check(sets, true);
    EXPECT_TRUE(errors.empty()) << Joined(errors);
    GameTables tables;
    std::vector<std::string> loadErrors;
    EXPECT_TRUE(tables.Load(GameTables::DefaultConfigDir(), &loadErrors)) << Joined(loadErrors);
    EXPECT_TRUE(tables.loaded());
}

TEST_F(CommittedTables, RowsTheGameReliesOnAreRequired) {
    // The inner lambda takes id by value because it is called after byId has returned.
    auto byId = [](int id) { return [id](const json& r) { return r["_Id"] == id; }; };
    // Cases that index an array rely on the committed order: index 1 of the player rows is row 2,
    // and index 4 of the ship rows is row 5. Several edits sit right on a limit, such as the price
    // factor of 2.0, which must be refused because the upper bound is exclusive.
    const Case cases[] = {
        {"gift box goods",
         [&](Sets& s) { Remove(s.game["_C_GoodsItems"], byId(300)); },
         {"GameData.json: _C_GoodsItems: expected goods 300, found none"}},
        {"fish goods of another type",
         [&](Sets& s) {
             // The row stays and only its type changes, so the error must be about the type and
             // not about missing goods.
             for (auto& g : s.game["_C_GoodsItems"])
                 if (g["_Id"] == 99) g["_Type"] = 2;
         },
         {"GameData.json: _C_GoodsItems row 99: field _Type: expected Fish, found Coin"}},
        {"player level 30",
         [&](Sets& s) { Remove(s.cfg["_C_PlayerItems"], byId(30)); },
         {"CfgGameData.json: _C_PlayerItems: expected a row for player level 30"}},
        {"ship 51",
         [&](Sets& s) { Remove(s.cfg["_C_PlaneItems"], byId(51)); },
         {"CfgGameData.json: _C_PlaneItems: expected a row for ship 51"}},
        {"tech level 20",
         [&](Sets& s) {
             // Tech rows are found by type and level together, not by _Id. Type 4 is the one that
             // the message calls SpeedUp.
             Remove(s.cfg["_C_TechLevelItems"],
                    [](const json& r) { return r["_Type"] == 4 && r["_Level"] == 20; });
         },
         {"_C_TechLevelItems: expected tech SpeedUp level 20, found none"}},
        {"bait 6",
         [&](Sets& s) { Remove(s.game["_C_Fish_BaitItems"], byId(6)); },
         {"_C_Fish_BaitItems: expected bait 6, found none"}},
        {"Sunday",
         [&](Sets& s) { Remove(s.game["_C_SignInItems"], [](const json& r) { return r["_Day"] == 7; }); },
         {"_C_SignInItems: field _Day: expected a row for day 7"}},
        {"fifth quest box",
         [&](Sets& s) {
             Remove(s.game["_C_ExchangeItems"],
                    [](const json& r) { return r["_Activity_type"] == 7 && r["_Order_id"] == 5; });
         },
         {"_C_ExchangeItems: field _Order_id: expected Quest step 5, found none"}},
        {"free coin offer",
         [&](Sets& s) {
             // The offer is looked up by its text id, so renaming it is as bad as removing the
             // row.
             for (auto& r : s.game["_C_RubyShopItems"])
                 if (r["_Shop_id"] == kFreeCoinShopId) r["_Shop_id"] = "coins";
         },
         {"_C_RubyShopItems: field _Shop_id: expected the offer \"free_coin\""}},
        {"sea monster 1",
         [&](Sets& s) { s.game["_C_MonsterItems"][0]["_Id"] = 2; },
         {"_C_MonsterItems: expected the sea monster 1"}},
        {"character 6",
         [&](Sets& s) { Remove(s.talk["_C_CharacterItems"], byId(6)); },
         {"TalkGameData.json: _C_CharacterItems: expected character 6"}},
        {"tutorial reward line",
         [&](Sets& s) { Remove(s.talk["_C_TalkItems"], byId(kTutorialRewardTalkId)); },
         {"TalkGameData.json: _C_TalkItems: expected the tutorial reward line 10502"}},
        {"talk reward that names no reward",
         [&](Sets& s) {
             // Here the reward ids are text separated by commas, unlike the number array of the
             // sign-in rows. Only 99999 is named, so each id in the text is checked by itself.
             for (auto& r : s.talk["_C_TalkItems"])
                 if (r["_Id"] == kTutorialRewardTalkId) r["_Rewards"] = "1, 99999";
         },
         {"_C_TalkItems row 10502: field _Rewards: expected ids of _C_RewardsItems, found 99999"}},
        {"berths jumping two at once",
         [&](Sets& s) { s.cfg["_C_PlayerItems"][1]["_Park_place_max"] = 6; },
         {"_C_PlayerItems row 2: field _Park_place_max: expected the berth count of the row before or one "
          "more"}},
        {"the fish depot's feature row",
         [&](Sets& s) {
             Remove(s.game["_C_FuncDialogItems"], [](const json& r) { return r["_Func_type"] == 11; });
         },
         {"_C_FuncDialogItems", "expected a row for FishDepot, found none"}},
        {"a points reward claimed as a pack line",
         [&](Sets& s) {
             // The activity type and the row type have to agree in both directions. This case
             // gives a points row the pack type, and the next gives a pack row the points type.
             for (auto& r : s.game["_C_PreciousItems"])
                 if (r["_Activity_type"] == 23) r["_Type"] = 1;
         },
         {"_C_PreciousItems row",
          "field _Type: expected PointsRewards for a PointsRewards row, found Precious"}},
        {"a pack line claimed as a points reward",
         [&](Sets& s) {
             for (auto& r : s.game["_C_PreciousItems"])
                 if (r["_Activity_type"] == 24) r["_Type"] = 4;
         },
         {"_C_PreciousItems row", "field _Type: expected Precious or AD, found PointsRewards"}},
        {"event pause as long as its run",
         [&](Sets& s) {
             // Equality is the limit being tested: the pause must be strictly shorter than the
             // run.
             for (auto& r : s.game["_C_FuncDialogItems"])
                 if (r["_Func_type"] == 22) r["_Start_time"] = r["_Last_time"];
         },
         {"_C_FuncDialogItems", "field _Start_time: expected a pause of 0 or more below _Last_time"}},
        {"price factor of 2",
         [&](Sets& s) { s.cfg["_C_PlaneItems"][4]["_Price_gold_add"] = 2.0; },
         {"_C_PlaneItems row 5: field _Price_gold_add: expected a price factor above 1 and below 2"}},
        {"sign-in milestone in letters",
         [&](Sets& s) {
             // The milestone's reward is found through the exchange row for activity 8, step 1, so
             // the case does not depend on a fixed reward id. "1K" is a valid large number
             // elsewhere, as "1.5K" in the small set shows; it is refused only because a sign-in
             // milestone needs plain digits.
             int reward = 0;
             for (auto& e : s.game["_C_ExchangeItems"])
                 if (e["_Activity_type"] == 8 && e["_Order_id"] == 1) reward = e["_Pre_reward"][0];
             for (auto& r : s.game["_C_RewardsItems"])
                 if (r["_Id"] == reward) r["_Count"] = "1K";
         },
         {"_C_RewardsItems", "field _Count: expected a plain whole number for a SignIn milestone"}},
    };
    for (const Case& c : cases) {
        // A fresh copy for each case, so that rows removed by one are back for the next.
        Sets s = sets;
        c.change(s);
        auto errors = Check(s, true);
        std::vector<std::string_view> fragments(c.message.begin(), c.message.end());
        bool found = false;
        for (const auto& e : errors) {
            bool all = true;
            for (auto f : fragments) all = all && e.find(f) != std::string::npos;
            found = found || all;
        }
        EXPECT_TRUE(found) << c.what << ":\n" << Joined(errors);
    }
}

}  // namespace

TEST_F(CommittedTables, AButtonTheScreenShowsNeedsItsFeatureRow) {
    // The program passes the buttons the features registered; one without a row is named.
    DataCheckOptions options;
    // The committed tables have a row for Quest and none for RubyShop. The same tables pass
    // without errors in LoadWithoutAnyProblem, so it is the listing of the button that makes its
    // row required.
    options.shownFeatures = {GameData::E_Activity::Quest, GameData::E_Activity::RubyShop};
    auto errors = CheckGameData(GameTables::DefaultConfigDir(), options).errors;
    EXPECT_TRUE(HasError(errors, {"_C_FuncDialogItems", "expected a row for RubyShop, found none"}))
        << Joined(errors);
    // Guards against a check that complains about every listed button whether or not it has a row.
    EXPECT_FALSE(HasError(errors, {"expected a row for Quest"})) << Joined(errors);
}
