// The player profile: identity, loading (and what a stored profile may hold), table lookups,
// achievements, gift-box levels, and its writes through the save window.
#include <regex>

#include "progression/PlayerLevel.h"
#include "tests/data/StateFixture.h"

using namespace statefixture;
using eng::BigNumber;

namespace {

// The game is not started in a SetUp here, so that a test can put a profile in the store before
// StartGame loads it.
class Player : public StateTest {
  protected:
    // Writes straight to the store and leaves a running manager's memory alone; the text takes
    // effect at the next start.
    void StoreProfile(const std::string& json) { eng::Stores::Secure().SetString("save_user_info", json); }
    // Builds the stored text by hand so that it can hold values the game would not write itself.
    // The achievements argument is raw JSON placed between the brackets, so an empty string gives
    // an empty list.
    static std::string Profile(int level, float exp, int ship, const std::string& achievements) {
        return R"({"UserInfoData":{"userId":"","level":)" + std::to_string(level) + R"(,"user_exp":)" +
               std::to_string(exp) + R"(,"unlocked_plane":)" + std::to_string(ship) +
               R"(},"UserAchieveList":[)" + achievements + "]}";
    }
    // Keeps the order of the list, which the tests check along with its contents.
    std::vector<int> AchievementIds() const {
        std::vector<int> ids;
        for (const auto& a : player->saveUserInfo.UserAchieveList) ids.push_back(a->id);
        return ids;
    }
};

}  // namespace

TEST_F(Player, TheFirstStartCreatesTheIdentityAndAFreshProfile) {
    // The capture has to exist before the start, as the account message is logged during it.
    eng::log::Capture capture;
    StartGame();
    const std::string id = Stored("UniqueUserID");
    // The pattern is a random (version 4) UUID in lower case: the third group starts with 4 and
    // the fourth with 8, 9, a or b.
    EXPECT_TRUE(std::regex_match(
        id, std::regex("[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}")))
        << id;
    EXPECT_TRUE(capture.Contains("Account created successfully. Unique ID: " + id));
    EXPECT_DOUBLE_EQ(player->GetRegTime(), kStartUtc);
    EXPECT_EQ(player->GetPlayerLevel(), 1);
    EXPECT_FLOAT_EQ(player->GetExp(), 0.f);
    EXPECT_EQ(player->GetUnlockedPlaneId(), 1);
    EXPECT_EQ(AchievementIds(), (std::vector<int>{1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(player->GetUserAchievementById(3)->achieveType, CfgGameData::E_Achieve::Merge);
    EXPECT_TRUE(IsStored("save_user_info")) << "the fresh profile is saved";

    // The identity and the registration time reach the disk before anything else: a kill right
    // after start-up keeps them.
    RestartAfterKill();
    EXPECT_EQ(Stored("UniqueUserID"), id);
    eng::log::Capture second;
    Restart();
    EXPECT_EQ(Stored("UniqueUserID"), id);
    // The second start must find the stored id and report it, not make a new one.
    EXPECT_TRUE(second.Contains("Account already exists. Unique ID: " + id));
}

TEST_F(Player, AReadableProfileKeepsItsProgressAndGainsMissingAchievements) {
    StoreProfile(Profile(12, 40.5f, 9, ""));
    StartGame();
    EXPECT_EQ(player->GetPlayerLevel(), 12) << "an empty achievement list does not reset the profile";
    EXPECT_FLOAT_EQ(player->GetExp(), 40.5f);
    EXPECT_EQ(player->GetUnlockedPlaneId(), 9);
    EXPECT_EQ(AchievementIds(), (std::vector<int>{1, 2, 3, 4, 5, 6}));

    StoreProfile(Profile(3, 0, 2,
                         R"({"id":5,"achieveValue":{"coefficient":7.0,"magnitude":1},"achieveValue_unit":0,)"
                         R"("achieveType":5,"rewardState":0})"));
    Restart();
    // The stored entry 5 keeps its place and the missing ones follow in table order. Positions
    // therefore do not match ids, and an entry must be looked up by id.
    EXPECT_EQ(AchievementIds(), (std::vector<int>{5, 1, 2, 3, 4, 6}));
    // Coefficient 7 with magnitude 1 is 7 × 1000; completing the list must not reset progress
    // already stored.
    EXPECT_EQ(player->GetUserAchievementById(5)->achieveValue, BigNumber(7000));
    // The completed list is written through the save window, so a frame has to pass before the
    // store is read.
    Frame(1);
    auto stored = eng::json::Read<PlayerManager::SaveUserInfo>(Stored("save_user_info"));
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->UserAchieveList.size(), 6u) << "the completed list is saved";
}

// On loading, a ship is held to 1 through 51, experience to at least 0 and a level to at least 1.
// So ship 52 becomes 51 and level -7 becomes 1, while level 99 stays.
TEST_F(Player, StoredValuesOutsideTheTablesAreClampedButTheLevelHasNoTop) {
    struct Case {
        int level, ship;
        float exp;
        int wantLevel, wantShip;
        float wantExp;
    };
    const Case cases[] = {
        {0, 0, -3, 1, 1, 0},     {-7, 52, 5, 1, 51, 5},
        {99, 200, 1, 99, 51, 1},  // no top level: the lookups answer with the last row
        {31, 51, 2, 31, 51, 2},  {30, 51, 2, 30, 51, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.level) + "/" + std::to_string(c.ship));
        // Every case begins a game of its own: the last one's engine is reset, then the profile is
        // stored, and StartGame comes last because it does the loading.
        eng::Engine::Reset();
        StoreProfile(
            Profile(c.level, c.exp, c.ship,
                    R"({"id":1,"achieveValue":{"coefficient":1.0,"magnitude":0},"achieveValue_unit":0,)"
                    R"("achieveType":42,"rewardState":0})"));
        StartGame();
        EXPECT_EQ(player->GetPlayerLevel(), c.wantLevel);
        EXPECT_EQ(player->GetUnlockedPlaneId(), c.wantShip);
        EXPECT_FLOAT_EQ(player->GetExp(), c.wantExp);
        // Must hold for levels 31 and 99 too, which lie past the last table row.
        EXPECT_NE(player->GetCurrentC_PlayerInfo(), nullptr);
        EXPECT_NE(player->GetUnlockedPlane(), nullptr);
        EXPECT_EQ(player->GetUserAchievementById(1)->achieveType, CfgGameData::E_Achieve::Fishing)
            << "an unknown kind takes its row's kind";
    }
}

TEST_F(Player, AProfileThatDoesNotParseStartsAfreshAndIsKept) {
    StoreProfile(R"({"UserInfoData":{"level":"twelve"}})");
    StartGame();
    EXPECT_EQ(player->GetPlayerLevel(), 1);
    // The unreadable text is kept unchanged under a second key, so the fresh profile does not
    // destroy it.
    EXPECT_EQ(Stored("save_user_info_bad"), R"({"UserInfoData":{"level":"twelve"}})");
}

TEST_F(Player, LookupsByLevelAndBerthCount) {
    StartGame();
    // The table ends at row 30, and a higher level gets that last row. The lower end is not held
    // in the same way: level 0 gives null.
    EXPECT_EQ(player->GetC_PlayerByLevel(31)->id(), 30);
    EXPECT_EQ(player->GetC_PlayerByLevel(0), nullptr) << "no lower bound";
    EXPECT_EQ(player->GetC_PlayerByParkPlaceCount(20)->id(), 28) << "the first row admitting 18 berths";
    EXPECT_EQ(player->GetC_PlayerByParkPlaceCount(5)->id(), 2);
    // A count too small for any row gives null, so callers must check the result.
    EXPECT_EQ(player->GetC_PlayerByParkPlaceCount(3), nullptr);
    EXPECT_EQ(player->GetShopPlaneById(51)->id(), 51);
    EXPECT_EQ(player->GetCfgAchievementById(9), nullptr);
}

TEST_F(Player, AchievementTotalsAddToEveryEntryOfTheirKind) {
    StartGame();
    Frame(1);
    // Achievements 5 and 6 are both of the Gold kind, so the one call raises both by the full 500;
    // it is not shared between them.
    player->SetUserAchievement(CfgGameData::E_Achieve::Gold, BigNumber(500));
    EXPECT_EQ(player->GetUserAchievementById(5)->achieveValue, BigNumber(500));
    EXPECT_EQ(player->GetUserAchievementById(6)->achieveValue, BigNumber(500));
    // Lets the write for the Gold change go out before the probe starts counting.
    Frame(1);
    int writes = 0;
    staterecord::WriteProbe = [&](const std::string& key) { writes += key == "save_user_info"; };
    player->SetUserAchievement(CfgGameData::E_Achieve::Default, BigNumber(1));
    Frame(1);
    EXPECT_EQ(writes, 0) << "a kind without entries changes and writes nothing";
}

// With weights 0, 0 and 5 the level-3 box takes the whole range, so all 50 draws must give 3; a
// level with weight 0 must not slip in at the edge of the range.
TEST_F(Player, GiftBoxLevelsFollowTheWeights) {
    StartGame();
    // Common: levels 1, 2, 3 weighted 0, 0, 5; rare: levels 4, 5 weighted 0, 0.
    for (int i = 0; i < 50; ++i) EXPECT_EQ(player->GetRndPlaneId("Common"), 3);
    EXPECT_EQ(player->GetRndPlaneId("Gift"), 4) << "all weights 0: the first level";
}

// The first change after a quiet second is written at once, and the later ones wait for the window
// to open again.
TEST_F(Player, TenChangesWithinASecondMakeTwoWrites) {
    StartGame();
    Frame(1);
    Frame(1);  // the last profile write is a second or more ago
    int writes = 0;
    staterecord::WriteProbe = [&](const std::string& key) { writes += key == "save_user_info"; };
    // Ten steps of 0.05 seconds cover half a second, so the loop stays inside one window.
    for (int i = 1; i <= 10; ++i) {
        player->SetExp(static_cast<float>(i));
        Frame(0.05);
    }
    EXPECT_EQ(writes, 1);
    Frame(1);
    EXPECT_EQ(writes, 2);
    // The second write holds the last value, 10: the nine waiting changes become one write and
    // none of the final state is lost.
    EXPECT_FLOAT_EQ(
        eng::json::Read<PlayerManager::SaveUserInfo>(Stored("save_user_info"))->UserInfoData.user_exp, 10.f);
}

TEST_F(Player, WithoutASaveManagerTheProfileIsWrittenAtOnce) {
    StartGame();
    // The frame after Destroy lets the removal take effect, and the assertion makes sure the
    // manager is really gone before the profile is changed.
    eng::Destroy(saves);
    Frame(0.1);
    ASSERT_EQ(GameSaveAndLoadManager::Instance(), nullptr);
    player->SetPlayerLevel(4);
    // No frame runs after the change, so without a save window the setter has to write directly.
    EXPECT_EQ(eng::json::Read<PlayerManager::SaveUserInfo>(Stored("save_user_info"))->UserInfoData.level, 4);
}

TEST_F(Player, TheLevelBarGainsAtMostOneLevelPerGain) {
    StartGame();
    auto* bar = eng::Object::Create("bar")->AddComponent<PlayerLevel>();
    // The price of the level is taken off and the rest carried over: 250 - 100 = 150.
    bar->UpdateProgress(250);  // level 1 needs 100: one level-up, 150 stay
    EXPECT_EQ(player->GetPlayerLevel(), 2);
    EXPECT_FLOAT_EQ(player->GetExp(), 150.f);
    bar->UpdateProgress(0);  // level 2 needs 200: not yet
    EXPECT_EQ(player->GetPlayerLevel(), 2);
    // 150 + 60 = 210, which pays the 200 for level 2 and leaves 10.
    bar->UpdateProgress(60);
    EXPECT_EQ(player->GetPlayerLevel(), 3);
    EXPECT_FLOAT_EQ(player->GetExp(), 10.f);
    // Despite its name this call adds to the total: 2.5 twice makes 5.
    player->SetTotalExp(2.5f);
    player->SetTotalExp(2.5f);
    EXPECT_FLOAT_EQ(player->GetTotalExp(), 5.f);
}
