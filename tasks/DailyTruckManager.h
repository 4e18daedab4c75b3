#pragma once
// The daily delivery truck: it buys fish from the depot for coins. It offers up to eight fish
// choices drawn from the largest stocks, each with a bonus percentage; the player loads up to five
// slots with choices, sends the truck on an eight-hour trip and collects the coins when it is back.
// While the truck is at home the choices are re-drawn every two hours. Everything is kept under one
// key and written at every change.
#include <memory>
#include <vector>

#include "engine/core/Math.h"
#include "engine/util/BigNumber.h"
#include "engine/util/Json.h"
#include "framework/core/Singleton.h"

class DailyTruckManager : public Singleton<DailyTruckManager> {
  public:
    // The truck's state, stored as an int. Enable (-1) is the finished trip waiting to be collected.
    enum class E_progressState { Enable = -1, NotStart = 0, Progress = 1 };

    // One fish choice.
    struct User_DailyTruckSource {
        int fishId = 0;
        eng::BigNumber count;  // the depot stock of the fish when the choices were drawn
        int add = 0;           // bonus percent: 10, 15, ..., 95
        HARBOUR_RECORD(User_DailyTruckSource, fishId, count, add)
    };
    // One truck slot (the stored spelling of its index is kept).
    struct User_DailyTruckTarget {
        int taregetId = 0;
        int state = 0;  // -1 locked, 0 open and empty, 1 loaded
        int fishId = 0;
        eng::BigNumber count;
        int add = 0;
        HARBOUR_RECORD(User_DailyTruckTarget, taregetId, state, fishId, count, add)
    };
    using SourcePtr = std::shared_ptr<User_DailyTruckSource>;
    using TargetPtr = std::shared_ptr<User_DailyTruckTarget>;

    struct SaveUser_DailyTruck {
        double progressTime = 0;         // when the running trip ends
        double resourceRefreshTime = 0;  // the next automatic re-draw of the choices
        eng::BigNumber earning;          // what the current trip pays, fixed at its start
        E_progressState progressState = E_progressState::NotStart;
        std::vector<TargetPtr> UserDailyTruckTargetList;
        std::vector<SourcePtr> UserDailyTruckResList;
        HARBOUR_RECORD(SaveUser_DailyTruck, progressTime, resourceRefreshTime, earning, progressState,
                       UserDailyTruckTargetList, UserDailyTruckResList)
    };

    static constexpr const char* SignInJsonKey = "save_daily_truck";
    static constexpr int SlotCount = 5;
    static constexpr int MaxChoiceCount = 8;
    static constexpr float CheckInterval = 5.0f;

    SaveUser_DailyTruck saveDailyTruckList;
    float checkTime = CheckInterval;
    bool loaded = false;

    void InitData();
    void LoadData();
    void SaveData();

    void InitTargetList();
    // New choices from the depot's largest stocks; saves, posts nothing.
    void ResetUserSourceItem();
    // Empties every loaded slot; open and locked slots stay.
    void ResetUserTargetItem();
    // New choices and emptied slots; with triggerEvent the dialog is told to redraw.
    void ResetUserTruckData(bool triggerEvent);
    // The automatic re-draw, when its time has come: the next one 7200 s from now.
    void ResetResourceRefreshTime();
    // The trip's end and the choices' reset are never more than their own periods ahead of now.
    void CapDeadlines();

    TargetPtr GetTruckTargetItem(int idx) const;
    TargetPtr GetEmptyTargetItem() const;
    TargetPtr GetLockedTargetItem() const;
    SourcePtr GetTruckSourceItemByFishId(int fid) const;
    bool IsFishInTarget(int fishId) const;
    int GetTargetCount() const;
    // The coins the current load pays, by the fish's depot levels now.
    eng::BigNumber GetTargetPrice() const;
    // The coins `count` of a fish pays with `add` percent, by its depot level now.
    static eng::BigNumber PriceOf(int fishId, const eng::BigNumber& count, int add);

    void PutOnTargetItem(int fishId);
    void TakeOffTargetItemByFishId(int fishId);
    TargetPtr UnLockDailyTruckSlot();
    void SetTruckTargetItemState(int idx, int state);

    // Sends the truck off with what it is loaded with: each slot cut to the fish the depot still
    // holds, the earning priced on that, and exactly those fish taken out.
    void StartTruckProgress();
    void MinusResourceItem();
    // Ends a trip whose time has passed.
    void CheckTruckProgress();
    void SpeedUpProgress();
    void SpeedUpProgressByAd();
    // Pays the finished trip; the coins fly from `position`.
    void GetRewards(eng::Vec3 position);
    bool IsAllRewardClaimed() const { return saveDailyTruckList.progressState != E_progressState::Enable; }

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

  private:
    void OnTick(double);
    // Cuts the loaded slots to the depot's stock (a fish loaded twice counts both); empties a slot
    // left with none.
    void CutLoadToStock();
};
