/*
 * Pins the start-up sequence with the state a new player gets from it, and the values of shared
 * game constants, so that a change to either has to be made here too. The first test boots the
 * game to the harbour; the second only reads constants and needs no running game.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/state/CurrencyManager.h"
#include "data/state/GameConfig.h"
#include "data/state/GameManager.h"
#include "data/state/PlayerManager.h"
#include "progression/BonusManager.h"
#include "support/GameHarness.h"

TEST(StartUp, TheGameManagerRunsEveryStepInItsFixedOrderOnce) {
    GameHarness h;
    ASSERT_TRUE(h.StartToHarbour());
    ASSERT_NE(GameManager::Instance(), nullptr);
    const std::vector<std::string> expected{
        "SceneLoadingManager", "PlayerManager",   "GoodsManager",       "GameSaveAndLoadManager",
        "UIManager",           "BonusManager",    "CurrencyManager",    "ExchangeManager",
        "ShopManager",         "QuestManager",    "SignInManager",      "RouletteManager",
        "DailyTruckManager",   "PreciousManager", "TreasureManager",    "SeaMonsterManager",
        "FuncOpenManager",     "TalkManager",     "MysticStoreManager", "ActivityManager"};
    // Vector equality checks length and order together, so a missing, extra, repeated or swapped
    // step fails; a new step must be added to the list at its exact position.
    EXPECT_EQ(GameManager::Instance()->startupSteps(), expected);
    EXPECT_TRUE(BonusManager::Instance()->IsReady);
    // A new player starts from the configured defaults.
    EXPECT_EQ(PlayerManager::Instance()->GetPlayerLevel(), GameConfig::DefaultPlayerLevel);
    // The two checks bracket the opening balance: with the default of 5, a cost of 5 is covered
    // and 6 is not, so too many rubies fail as well as too few.
    EXPECT_TRUE(CurrencyManager::IsRunbyEnough(eng::BigNumber(GameConfig::DefaultUserRubyCount)));
    EXPECT_FALSE(CurrencyManager::IsRunbyEnough(eng::BigNumber(GameConfig::DefaultUserRubyCount + 1)));
}

TEST(StartUp, ConstantsCarryTheirRules) {
    // Doubles let integer and fractional constants share one table; whole numbers of this size,
    // even 1704042061, convert exactly, so plain equality holds.
    struct Case {
        const char* name;
        double value, expected;
    } cases[] = {
        {"DefaultUtcTimeStamp", GameConfig::DefaultUtcTimeStamp, 1704042061},
        {"DefaultUserCoinCount", GameConfig::DefaultUserCoinCount, 20000},
        {"DefaultUserRubyCount", GameConfig::DefaultUserRubyCount, 5},
        {"DefaultUserFishCanCount", GameConfig::DefaultUserFishCanCount, 1000},
        {"FramDropItemMaxCount", GameConfig::FramDropItemMaxCount, 600},
        {"MaxParkingPlaceCount", GameConfig::MaxParkingPlaceCount, 18},
        {"DefaultNumOfPlaces", GameConfig::DefaultNumOfPlaces, 4},
        {"ParkingPlaceCols", GameConfig::ParkingPlaceCols, 6},
        {"MergePlaneExpParam", GameConfig::MergePlaneExpParam, 20},
        {"TopCarLevel", GameConfig::TopCarLevel, 51},
        {"RouletteRefreshTime", GameConfig::RouletteRefreshTime, 43200},
        {"QuestRefreshTime", GameConfig::QuestRefreshTime, 86400},
        {"DailyOtherRewardCountStep1", GameConfig::DailyOtherRewardCountStep1, 3000.0},
        {"CommonGiftBoxId", GameConfig::CommonGiftBoxId, 300},
        {"RareGiftBoxId", GameConfig::RareGiftBoxId, 301},
    };
    // EXPECT lets the remaining rows run after a mismatch, and the name tells which constant
    // differed.
    for (const Case& c : cases) EXPECT_EQ(c.value, c.expected) << c.name;
}
