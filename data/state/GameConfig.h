#pragma once
// The game's fixed rules: start balances, goods ids, berth counts, refresh periods and limits. The
// tables carry everything that is meant to be rebalanced; these numbers are part of the code.

#ifndef HARBOUR_STORE_URL
#define HARBOUR_STORE_URL "https://play.google.com/store/apps/details?id=com.harbourstudio.harbour"
#endif

struct GameConfig {
    // A stored time at or below this was never set.
    static constexpr int DefaultUtcTimeStamp = 1704042061;

    // A new wallet.
    static constexpr int DefaultUserCoinCount = 20000;
    static constexpr int DefaultUserRubyCount = 5;
    static constexpr int DefaultUserFishCanCount = 1000;
    static constexpr int DefaultUserOctopusCoinCount = 0;

    // Goods ids the code names.
    static constexpr int CannonballId = 10;
    static constexpr int SpoolId = 12;
    static constexpr int OctopusArmId = 402;
    static constexpr int HookId = 500;
    static constexpr int CommonGiftBoxId = 300;
    static constexpr int RareGiftBoxId = 301;
    static constexpr int X10GiftBoxId = 311;
    static constexpr int X4GiftBoxId = 312;

    // Drop objects on the ground before new drops stack onto existing ones.
    static constexpr int FramDropItemMaxCount = 600;

    // Berths.
    static constexpr int MaxParkingPlaceCount = 18;
    static constexpr int DefaultNumOfPlaces = 4;
    static constexpr int ParkingPlaceCols = 6;

    // Experience of a merge: the new ship level times this.
    static constexpr int MergePlaneExpParam = 20;

    // A new player.
    static constexpr int DefaultCurrentPlaneIndex = 1;
    static constexpr int DefaultUnlockedPlane = 1;
    static constexpr int DefaultPlayerLevel = 1;
    static constexpr int DefaultXPPoint = 0;
    static constexpr int DefaultTechLevel = 0;

    // Seconds added to the floating bonus's stored appearance time when its wait is computed.
    static constexpr int MaxTimeWaitingAppearCurrency = 50;

    static constexpr int RouletteRefreshTime = 43200;
    static constexpr int DefRoulettePrice = 3;

    // Highest ship index (merge level).
    static constexpr int TopCarLevel = 51;

    static constexpr int MaxSignRewardCount = 5;
    static constexpr int MaxSignInScore = 100;
    static constexpr int MaxQuestRewardCount = 5;
    static constexpr int MaxQuestScore = 100;
    static constexpr int QuestRefreshTime = 86400;

    // Customers.
    static constexpr int MaxConsumerCount = 4;
    static constexpr int RubyRefreshConsumer = 5;
    static constexpr double DailyOtherRewardCountStep1 = 3000.0;
    static constexpr double DailyOtherRewardCountStep2 = 6000.0;
    static constexpr int ConsumerOtherRewardDailyRefreshTime = 86400;

    // Gift boxes.
    static constexpr int CommonGiftBoxDropLevel = 4;
    static constexpr int X4GiftBoxDropLevel = 6;
    static constexpr int X10GiftBoxDropLevel = 7;
    static constexpr int CommonGiftBoxTime = 20;
    static constexpr int X4GetADGiftBoxTime = 90;
    static constexpr int X10GetADGiftBoxTime = 3600;
    static constexpr int X4OpenPlaneBoxRuby = 5;
    static constexpr int BonusOpenPlaneBoxRuby = 5;

    // Mystic store.
    static constexpr int MysticStoreRefreshTime = 86400;
    static constexpr int MaxMysticStoreRewardCount = 5;
    static constexpr int MaxMysticStoreScore = 250;

    // Sea monster hit points.
    static constexpr int MonsterMinHp = 0;
    static constexpr int MonsterMaxHp = 100;

    // Daily truck.
    static constexpr int TruckRefreshGemPerHour = 5;
    static constexpr int TruckRefreshTime = 7200;
    static constexpr int TruckRunTime = 28800;

    // Treasure board.
    static constexpr int AutoMergePrice = 5;

    // Help cats.
    static constexpr int DefMapCatRefreshTime = 43200;
    static constexpr int DefCatFishingRefreshTime = 43200;

    // The store page the rating prompt opens; a setting of the build.
    static constexpr const char* googlePlayURL = HARBOUR_STORE_URL;
};

// Timings of the reward effects, in seconds.
struct Durations {
    static constexpr float DurationFxBurst = 0.25f;
    static constexpr float DurationFxMovingLine = 0.75f;
};
