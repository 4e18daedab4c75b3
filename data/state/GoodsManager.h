#pragma once
// Everything the player owns that is neither a currency nor a fish: the stock of every goods id,
// each goods' rolling daily drop allowance, the chosen fishing bait, the craft orders of the craft
// screen and the workshop queue. The goods, craft and workshop records are written at once on
// every change, without the save window.
#include <memory>
#include <string>
#include <vector>

#include "data/config/GameData.h"
#include "data/config/GameManagerEnums.h"
#include "engine/util/BigNumber.h"
#include "engine/util/Json.h"
#include "framework/core/Singleton.h"

class GoodsManager : public Singleton<GoodsManager> {
  public:
    using E_MakeState = GameManagerEnums::E_MakeState;

    struct User_Goods {
        int gid = 0;
        eng::BigNumber count;
        eng::BigNumber todayTotalCount;
        double endTIme = 0;  // end of the current daily window
        eng::BigNumber totalCount;
        HARBOUR_RECORD(User_Goods, gid, count, todayTotalCount, endTIme, totalCount)
    };
    using GoodsPtr = std::shared_ptr<User_Goods>;
    struct SaveUser_Goods {
        std::vector<GoodsPtr> UserGoodsList;
        HARBOUR_RECORD(SaveUser_Goods, UserGoodsList)
    };

    struct User_Craft {
        int craftId = 0;
        int orderId = 0;
        int craftCount = 0;
        int craftState = 0;  // 0 idle, 1 crafting, 2 done and waiting for collection
        double endTime = 0;
        HARBOUR_RECORD(User_Craft, craftId, orderId, craftCount, craftState, endTime)
    };
    using CraftPtr = std::shared_ptr<User_Craft>;
    struct SaveUser_Craft {
        std::vector<CraftPtr> CraftList;
        HARBOUR_RECORD(SaveUser_Craft, CraftList)
    };

    // One workshop slot. The list order is the queue order; only position 0 runs.
    struct User_Make {
        int id = 0;
        E_MakeState state = E_MakeState::Locked;
        double startTime = 0;
        double duration = 0;
        int count = 0;
        int craftId = 0;
        HARBOUR_RECORD(User_Make, id, state, startTime, duration, count, craftId)
    };
    using MakePtr = std::shared_ptr<User_Make>;
    struct SaveUser_Make {
        std::vector<MakePtr> MakeList;
        HARBOUR_RECORD(SaveUser_Make, MakeList)
    };

    static constexpr int WorkShopSlotCount = 5;
    static constexpr float WorkShopCheckInterval = 5.f;

    const std::string SaveGoodsJsonKey = "save_user_goods";
    const std::string SaveCraftJsonKey = "save_user_craft";
    const std::string SaveWorkShopJsonKey = "save_user_workshop";
    SaveUser_Goods saveGoodsList;
    SaveUser_Craft saveCraft;
    SaveUser_Make saveMake;
    RowList<C_Goods> CfgGoodsList;
    RowList<C_Rewards> CfgRewardsList;
    RowList<C_Craft> cfgCraftList;
    RowList<C_Drop> cfgDropList;
    bool isLoaded = false;
    bool isCraftLoaded = false;
    float checkTime = WorkShopCheckInterval;
    bool isWorkshopLoaded = false;
    RowList<C_Fish_Bait> cfgFishBaitList;

    // ---- start-up and persistence ----
    void InitData();
    void LoadUserGoods();
    void LoadCraft();
    void LoadBait();
    void LoadWorkShop();
    void SaveGoods();
    void SaveCraft();
    void SaveWorkShop();
    void ResetUserCraft();
    void ResetUserWorkShop();

    // ---- goods ----
    // The stock entry; created (count 0, written) on first use of a configured goods.
    GoodsPtr GetUserGoodsById(int id);
    bool CheckEnoughGoods(int gid, int needCount);
    void AddUserGoodsCount(int id, const eng::BigNumber& count);
    bool ReduceUserGoodsCount(int id, const eng::BigNumber& count);
    // True when today's amount of the goods has reached its row's daily maximum. The window rolls:
    // it runs 24 hours from the first check after the previous one ended.
    bool IsGoodsDropOverDailyCount(int id);
    std::shared_ptr<C_Goods> GetCfgGoodsById(int id) const;
    std::shared_ptr<C_Rewards> GetCfgRewardsById(int rewardId) const;
    RowList<C_Drop> GetCfgDropListByType(GameData::E_Drop eDrop) const;

    // ---- bait ----
    int GetCurrentBaitId() const;
    void SetCurrentBaitId(int bid);
    std::shared_ptr<C_Fish_Bait> GetCfgBaitById(int id) const;
    bool IsBaitEnable();
    bool ReduceFishBait(int baitCount);
    // Uses one unit of the chosen bait for a finished round: its level's multiplier, else 1.
    float GetFishingRateByBait();

    // ---- craft orders ----
    CraftPtr GetSaveCraftById(int cid) const;
    std::shared_ptr<C_Craft> GetCfgCraftById(int id) const;
    std::shared_ptr<C_Craft> GetCfgCraftByOrderId(GameData::E_Activity type, int id) const;
    RowList<C_Craft> GetCfgCraftListByType(GameData::E_Activity sType) const;
    void UpdateSaveCraftState(int cid, int state);
    void UpdateSaveCraftTimeById(int cid);
    void UpdateSaveCraftCount(int craftId, int count);
    void MinusCraftTime(int cid);

    // ---- workshop queue ----
    bool StartMake(const C_Craft& cData, int count);
    void CheckMakeListState();
    void SpeedUpMakeingTime(float speedUpTime);
    bool ClearCompleteMakeState(int index);
    bool UnlockMakeState(int index);
    bool GetEnableSlot() const;
    bool IsAllRewardClaimed() const;
    MakePtr GetUserMakeByIndex(int id) const;
    MakePtr GetUserLockSlotByIndex() const;
    MakePtr GetMakeByType(E_MakeState eState) const;
    MakePtr GetMakeFromBackByType(E_MakeState eState) const;

    // ---- component hooks ----
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

  private:
    void OnWorkShopTick(double delta);
    // A queued job behind a finished job waits until that job is collected; once only free slots
    // stand before it, it moves to position 0 and starts at max(planned start, now).
    bool PromoteQueuedJob();
    static std::vector<MakePtr> FreshMakeList();
};
