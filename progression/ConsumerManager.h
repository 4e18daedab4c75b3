#pragma once
// Customers at the depot. At most four wait at a time, each wanting one to a few kinds of fish in
// set amounts and paying coins (and now and then a tin of fish cans) for them. The customer dialog
// asks for a new customer whenever a place is free; there is no arrival timer. The manager draws
// customers, their wanted fish and their extra reward, keeps the daily sum of extra rewards paid
// (a rolling 86400-s window on the "Consumer" tick), tells the depot whether someone can be served
// now, and serves a customer.
#include <functional>
#include <memory>
#include <vector>

#include "data/config/CfgGameData.h"
#include "data/state/SaveRecords.h"
#include "engine/core/Math.h"
#include "engine/util/BigNumber.h"
#include "framework/core/Singleton.h"

class ConsumerManager : public Singleton<ConsumerManager> {
  public:
    static constexpr int kMaxPlaces = 4;
    static constexpr int kExtraRewardGoods = 11;  // fish cans
    static constexpr int kHeartGoods = 21;        // season-pass hearts, 10 per wanted kind
    static constexpr const char* kRewardCountKey = "save_consumer_other_reward_count";
    static constexpr const char* kRewardTimeKey = "save_consumer_other_reward_time";

    using FishRows = std::vector<std::shared_ptr<C_Fish>>;
    // The fish group a ship's customers choose from; the fishing ground's draw unless a test sets
    // its own.
    static inline std::function<FishRows(int shipId)> fishPoolSource;

    // A customer for place `index`, appended to the saved list and saved; null when no customer
    // row can be drawn.
    ConsumerPtr CreateConsumerObject(int index);
    // The extra reward a new customer carries, or null.
    RewardStuffPtr CreateOtherReward();
    // The roll behind it: the draw x (0..99) against the window's sum, and the count's draw step
    // (5..29, ten fish cans each).
    static RewardStuffPtr OtherRewardFor(double windowSum, int x, int step);
    // The wanted fish of a customer wanting k kinds from `pool` with the ship's customer price P.
    static std::vector<DepotFishPtr> WantedFishFrom(const FishRows& pool, int k, const eng::BigNumber& P);

    // The depot's poll: some saved customer can be served now (one who wants nothing always can).
    bool CheckConsumerMet() const;
    // The "Consumer" tick: opens a new extra-reward window when the last one has ended.
    void CheckConsumerMet(double deltaTime);
    // Whether the depot holds every wanted amount of this customer.
    static bool IsServable(const User_Consumer& consumer);

    // Serves a customer: refuses (false, nothing changes) while any wanted fish is short; else
    // takes the fish, pays the coins from `coinStart`, the extra reward from `rewardStart` and,
    // while the season pass runs, the hearts from `cellStart`, takes the customer out of the saved
    // list (saved), counts the order and the achievement, and may ask for an interstitial.
    bool ServeConsumer(const ConsumerPtr& consumer, eng::Vec3 coinStart, eng::Vec3 rewardStart,
                       eng::Vec3 cellStart);

    static double GetDailyOtherRewardCount();
    static void SetDailyOtherRewardCount(double count);
    static double GetConsumerOtherRewardTime();
    static void SetConsumerOtherRewardTime(double time);
    // Adds to the window's sum.
    static void SetConsumerOtherRewardCount(double count);

    void OnEnable() override;
    void OnDisable() override;

  private:
    FishRows FishPoolOf(int shipId) const;
};
