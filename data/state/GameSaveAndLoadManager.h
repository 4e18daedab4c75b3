#pragma once
// The save manager: owns the eight harbour records, loads them once at start-up, refuses every
// write until then, and throttles writes so that a record is written at most once per second of
// real time, however fast its changes come. Batches (which nest) hold writes until the outermost
// one ends; SaveAll writes everything at once. The player profile routes its writes through the
// same window (TryDeferSave).
//
// Writes go to the encrypted store's cache; the store commits them to disk in one transaction.
// The manager commits only at the end of a frame and only when every change made so far has been
// written (nothing pending, no batch open): right after a window's flush (at most once a second),
// and at the latest one second after the oldest uncommitted change, flushing what still waits
// first. On pause, quit and disable it writes everything and then commits at once. So a killed
// game loses at most about the last second, and never keeps one half of a change (coins paid,
// the ship not stored): game steps finish within their frame.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "data/state/SaveRecords.h"
#include "engine/core/Math.h"
#include "engine/util/BigNumber.h"
#include "framework/core/Handler.h"
#include "framework/core/Singleton.h"

class GameSaveAndLoadManager : public Singleton<GameSaveAndLoadManager> {
  public:
    enum class ESavePart : int {
        None = 0,
        Consumer = 1,
        FarmStuff = 2,
        Depot = 4,
        Ground = 8,
        Parking = 16,
        Shop = 32,
        PlanePrice = 64,
        LostReward = 128,
        All = 255,
    };
    // Another manager's own write, run by the next flush. Equal actions (same object, same
    // operation) are queued once.
    using SaveAction = Handler<>;

    // The eight parts in bit order, with their storage keys.
    static const std::vector<ESavePart>& PartsInOrder();
    static const char* KeyOf(ESavePart part);

    // ---- state of the loader and the write window (declaration order is the record of it) ----
    bool loaded = false;
    bool blockedSaveLogged = false;
    int batchSaveDepth = 0;
    ESavePart pendingSaveParts = ESavePart::None;
    static constexpr double MinFlushInterval = 1.0;
    // Real seconds since the app started at which the current write window began.
    double lastFlushTime = -1000;
    bool flushPending = false;
    bool isFlushing = false;
    std::vector<SaveAction> batchSaveDeferred;
    std::vector<RewardStuffPtr> batchRemovedFarmStuff;

    // ---- the records; other components change them in place and then ask for a save ----
    // (Two record types share their names with save operations below, hence the "::".)
    SaveConsumerObject saveConsumerObject;
    ::SaveFarmStuff saveFarmStuff;
    SaveDepotObject saveDepotObj;
    SaveParkingObject userParkingSaveObj;
    SaveGroundObject userGroundSaveObj;
    SavePlaneLevel userShopPlaneObject;
    SavePlanePrice saveUserPlanePrice;
    ::SaveLostReward saveLostRewardData;

    // ---- start-up ----
    void InitData();
    void LoadAll();

    // ---- writes ----
    void SaveConsumer();
    void SaveFarmStuff();
    void SaveDepot();
    void SaveGround();
    void SaveParkingPlace();
    void SaveShop();
    void SavePlane();
    void SaveLostReward();
    // SaveGround, SaveParkingPlace, SaveShop.
    void SaveGrounds();
    void SaveAll();
    void BeginBatchSave();
    void EndBatchSave();
    // True when the action was queued for the next flush; false when the caller must write now.
    bool TryDeferSave(const SaveAction& flushAction);
    // Writes everything pending now (the frame check calls it when the window allows).
    void FlushNow();

    // Everything, at once: the eight records, every manager's own record, the leave time; then
    // both stores are committed. Runs on pause, quit and disable.
    void SaveEverythingAndCommit();

    // ---- customers ----
    void AddConsumer(const ConsumerPtr& consumer);

    // ---- ground drops ----
    // Appends unless the ground is full (a drop that does not fit is silently not stored).
    void AddFarmStuff(const RewardStuffPtr& stuff);
    bool IsInFarmStuff(int id) const;
    // Removes that very record (not an equal one); inside a batch only at the next flush.
    void RemoveFarmStuff(const RewardStuffPtr& stuffData);
    // The number of drops the ground holds now (the tech and the player level decide it).
    int GetFarmCapacity() const;

    // ---- gift-box stock ----
    GiftBoxPtr GetBoxByGoodsId(int gid) const;
    GiftBoxPtr GetCurrentBox() const;
    void ReduceUserBox(int gid);
    void AddUserBox(int gid, int count);

    // ---- ship prices ----
    eng::BigNumber GetCoinPrice(int index);
    eng::BigNumber GetRubyPrice(int index);
    void SetCoinPrice(int index, const eng::BigNumber& newPrice);
    void SetRubyPrice(int index, const eng::BigNumber& newPrice);
    int GetCurrentPlaneIndex() const;

    // ---- reward inbox ----
    void AddLostReward(GameData::E_Activity fromAct, const std::vector<std::shared_ptr<C_Rewards>>& rewards);
    // The entry holds `rewardList` itself; the caller's later changes show in the inbox.
    void AddPopRewardList(GameData::E_Activity fromAct, const RewardStuffListPtr& rewardList);
    void RemovePopRewardList(int idx);

    // ---- depot ----
    DepotFishPtr GetDepotFishById(int fid);
    eng::BigNumber GetDepotFishCountById(int fid) const;
    bool CheckEnoughFish(int fishId, const eng::BigNumber& count) const;
    bool CheckAndReduceDepotFish(int fid, const eng::BigNumber& count);
    void CheckAndAddDepotFish(const User_RewardStuff& stuffData);
    DepotFishPtr UpgradeDepotFish(int fid, eng::Vec3 pos);
    // Random depot entries (the entries themselves) for the truck's orders; nothing for an empty
    // source.
    std::optional<std::vector<DepotFishPtr>> GetMaxRandomDeoptFish(int maxValue, bool isOwn);

    // ---- map cats of the exchange map: single values written at once, outside the window ----
    static void SetMapCatState(int catId, bool isShow);
    static bool GetMapCatState(int catId);
    static void SetMapCatRefreshTime(double refreshTime);
    static double GetMapCatRefreshTime();
    static void SetCatFishingRefresh(double refreshTime);
    static double GetCatFishingRefresh();

    // ---- component hooks ----
    void LateUpdate() override;
    void OnDisable() override;
    void OnApplicationPause(bool paused) override;
    void OnApplicationQuit() override;

  private:
    bool GuardAllows();
    void RequestSave(ESavePart part);
    void WritePart(ESavePart part);
    void WriteParts(ESavePart parts);
    void ApplyQueuedRemovals();
    void RunDeferred();
    void CommitIfDue(bool windowFlushed);

    void LoadConsumer();
    void LoadFarmStuff();
    void LoadDepot();
    void LoadGround();
    void LoadParkingPlace();
    void LoadShop();
    void LoadPlane();
    void LoadLoastReward();
    void EnsureRecords();

    PlanePricePtr PriceEntry(int index);

    double lastCommitTime_ = -1000;
    // Real time at which the first change since the last commit was seen; -1 while committed.
    double uncommittedSince_ = -1;
};

constexpr GameSaveAndLoadManager::ESavePart operator|(GameSaveAndLoadManager::ESavePart a,
                                                      GameSaveAndLoadManager::ESavePart b) {
    return static_cast<GameSaveAndLoadManager::ESavePart>(static_cast<int>(a) | static_cast<int>(b));
}
constexpr GameSaveAndLoadManager::ESavePart operator&(GameSaveAndLoadManager::ESavePart a,
                                                      GameSaveAndLoadManager::ESavePart b) {
    return static_cast<GameSaveAndLoadManager::ESavePart>(static_cast<int>(a) & static_cast<int>(b));
}
constexpr GameSaveAndLoadManager::ESavePart operator~(GameSaveAndLoadManager::ESavePart a) {
    return static_cast<GameSaveAndLoadManager::ESavePart>(~static_cast<int>(a) & 255);
}
inline GameSaveAndLoadManager::ESavePart& operator|=(GameSaveAndLoadManager::ESavePart& a,
                                                     GameSaveAndLoadManager::ESavePart b) {
    return a = a | b;
}
inline GameSaveAndLoadManager::ESavePart& operator&=(GameSaveAndLoadManager::ESavePart& a,
                                                     GameSaveAndLoadManager::ESavePart b) {
    return a = a & b;
}

// Opens a batch on the save manager (when there is one) and closes it when the scope ends, also
// when the scope is left by an error; a failure of the closing flush is logged, not thrown.
class SaveBatchScope {
  public:
    SaveBatchScope();
    ~SaveBatchScope();
    SaveBatchScope(const SaveBatchScope&) = delete;
    SaveBatchScope& operator=(const SaveBatchScope&) = delete;

  private:
    eng::Ref<GameSaveAndLoadManager> manager_;
};
