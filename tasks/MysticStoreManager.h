#pragma once
// The mystic store: six goods at a time, one free for a rewarded ad, two for rubies and three for
// octopus coins. Every item bought pays store points into the store's milestone track. The stock is
// drawn anew by weight 86400 s after the last restock, or at once after a rewarded ad.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "data/config/CfgGameData.h"
#include "data/config/ConfigRow.h"
#include "data/config/GameData.h"
#include "data/config/GameManagerEnums.h"
#include "engine/util/BigNumber.h"
#include "engine/util/Json.h"
#include "framework/core/Singleton.h"

namespace eng {
class Transform;
}

class MysticStoreManager : public Singleton<MysticStoreManager> {
  public:
    using E_RewardState = GameManagerEnums::E_RewardState;
    static constexpr const char* SaveJsonKey = "save_mystic_store";
    static constexpr const char* RefreshTimeKey = "time_mystic_store_refresh";
    static constexpr int MysticStoreCount = 6;
    static constexpr int MysticStoreMaxCount = 5;
    static constexpr double MysticStoreRefreshTime = 86400;
    static constexpr int MaxMysticStoreScore = 250;

    enum class E_StoreState { Disable = -1, Enable = 1 };

    // One offer of the stock, in display slot `id`.
    struct User_MysticStore {
        int id = 0;
        int storeId = 0;
        E_StoreState state = E_StoreState::Enable;
        User_MysticStore() = default;
        User_MysticStore(int slot, int row) : id(slot), storeId(row) {}
        HARBOUR_RECORD(User_MysticStore, id, storeId, state)
    };

    // One box of the store's milestone track.
    struct User_MysticStoreReward {
        int needScore = 0;
        E_RewardState rewardState = E_RewardState::Disable;
        int count = 0;
        int goodsId = 0;
        User_MysticStoreReward() = default;
        User_MysticStoreReward(int need, E_RewardState s, int goods, int amount)
            : needScore(need), rewardState(s), count(amount), goodsId(goods) {}
        static constexpr auto kNeed = &User_MysticStoreReward::needScore;
        static constexpr auto kState = &User_MysticStoreReward::rewardState;
        HARBOUR_RECORD(User_MysticStoreReward, needScore, rewardState, count, goodsId)
    };

    struct Save_MysticStore {
        int TotalScore = 0;
        std::vector<User_MysticStoreReward> userMysticStoreRewards;
        std::vector<User_MysticStore> userMysticStoreList;
        HARBOUR_RECORD(Save_MysticStore, TotalScore, userMysticStoreRewards, userMysticStoreList)
    };

    Save_MysticStore saveMysticStore;
    RowList<C_MysticStore> cfgMysticStore;
    bool loaded = false;

    // The uniform source of the draws and the shuffle (tests script it); the game's own otherwise.
    static inline std::function<double()> drawSource;

    void InitData();

    // The next restock (clock seconds), 0 when never set.
    static double GetMysticStoreRefreshTime();
    static void SetMysticStoreRefreshTime(double time);

    void OnUpdateTimes(double deltaTime);
    // A new stock: one ad offer, two for rubies, three for octopus coins, shuffled.
    void RefreshMysticStore();

    User_MysticStore* GetUserMysticStoreById(int id);
    User_MysticStore* GetUserMysticStoreByStoreId(int id);
    std::shared_ptr<C_MysticStore> GetCfgMysticStoreById(int id) const;
    // Marks the offer of row `storeid` sold and pays its points; false when the stock lacks it.
    bool PurchaseStoreItem(int storeid);
    bool IsAllRewardClaimed() const;

    // The amount an offer gives: Count thousands to the power Count_unit.
    static eng::BigNumber AmountOf(const C_MysticStore& row);
    // The wallet's currency of a paid offer (matched by name), nothing for an ad offer.
    static std::optional<CfgGameData::E_Currency> WalletCurrencyOf(GameData::E_Currency currency);

    // ---- the milestone track ----
    void RefreshReward();
    void UpdateMysticReward();
    void GetMysticStoreRewards(int index, eng::Transform* start);
    // Store points into the track (a purchase, or mystic score credited through the reward road).
    void AddMysticScore(int points);

    void OnEnable() override;
    void OnDisable() override;
    // Its score hook goes with it.
    void OnDestroy() override;

  private:
    void LoadData();
    void SaveData();
};
