#pragma once
// The one road by which the player is credited anything: coins, rubies, fish cans and octopus
// coins to the wallet, experience to the level bar, goods and bait to the stock, gift boxes to the
// box stock, fish to the depot, and the kinds whose records belong to features above the base
// (season-pass hearts, points rewards, quest cups, mystic score) through the hooks those features
// set. Each call credits at once, saves what it touched and returns what it credited (nothing for an
// amount of 0 or less: a reward never takes anything away); the reward
// effects (FxManager) only show it, so a kill while the icons fly loses nothing.
#include <functional>
#include <memory>
#include <optional>

#include "data/config/CfgGameData.h"
#include "data/config/GameData.h"
#include "data/state/SaveRecords.h"
#include "engine/util/BigNumber.h"

// What one credit did.
struct RewardCredit {
    enum class Into {
        Nothing,          // not a kind that can be credited, or an amount of nothing
        Wallet,           // CurrencyManager (coins, rubies, fish cans, octopus coins)
        Experience,       // the level bar and the lifetime experience
        Goods,            // GoodsManager's stock (goods, bait, cannonballs, boosters, ...)
        BoxStock,         // the stocked gift boxes
        Depot,            // the fish depot
        SeasonPassScore,  // hearts, through RewardHooks::SeasonPassScore
        PointsRewards,    // points of the reward packs, through RewardHooks::PointsRewards
        QuestCups,        // through RewardHooks::QuestCups
        MysticScore,      // through RewardHooks::MysticScore
    };
    Into into = Into::Nothing;
    // The amount that reached the record (0 when nothing did, a hook included that nobody set).
    eng::BigNumber amount;
    // Points rewards also stock their goods: the points handed to the hook.
    long long points = 0;
};

// The kinds whose records live in features above the base. Each feature sets its hook when it
// registers, forwarding to its manager; a hook nobody set credits nothing.
struct RewardHooks {
    // The level bar's gain of experience (PlayerLevel.UpdateProgress).
    static inline std::function<void(int experience)> Experience;
    // Hearts: the season pass's score (ExchangeManager.AddExchangeScore of SeasonPass).
    static inline std::function<void(int hearts)> SeasonPassScore;
    // The points rewards' score (PreciousManager.AddPointsRewards of PointsRewards).
    static inline std::function<void(long long points)> PointsRewards;
    // Quest cups and the mystic store's score.
    static inline std::function<void(const eng::BigNumber& amount)> QuestCups;
    static inline std::function<void(const eng::BigNumber& amount)> MysticScore;
};

class RewardRoad {
  public:
    // A currency of the wallet, experience, quest cups or mystic score.
    static RewardCredit CreditCurrency(CfgGameData::E_Currency currency, const eng::BigNumber& amount);
    // Goods by their row: the currencies among them go to CreditCurrency, the rest by their type.
    static RewardCredit CreditGoods(const std::shared_ptr<C_Goods>& goods, const eng::BigNumber& amount);
    static RewardCredit CreditGoodsById(int goodsId, const eng::BigNumber& amount);
    // Straight into the goods stock, whatever the goods' type (what the workshop makes).
    static RewardCredit CreditStock(int goodsId, const eng::BigNumber& amount);
    // A fish reward into the depot.
    static RewardCredit CreditFish(const User_RewardStuff& fish);
    // A reward record: a fish into the depot, goods by their id.
    static RewardCredit CreditReward(const User_RewardStuff& reward);

    // The wallet or experience currency that goods of a type are, if they are one (coins, rubies,
    // experience, fish cans, octopus coins).
    static std::optional<CfgGameData::E_Currency> CurrencyOf(GameData::E_GoodsType type);
    // The whole count of an amount as a credit of boxes or hearts: truncated, clamped to the int
    // range, 0 for an amount that is not finite.
    static int WholeCount(const eng::BigNumber& amount);
};
