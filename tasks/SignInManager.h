#pragma once
// The weekly sign-in: one reward packet per weekday, Monday to Sunday, on the local calendar.
// Today's day is claimed for free; a past day of this week that was not claimed can still be
// claimed after a rewarded ad; later days wait. Each claimed day adds one point to the sign-in
// milestone track. The week ends at the coming Monday 00:00 local; then all seven days are laid out
// anew while the points and the boxes carry on.
#include <memory>
#include <string>
#include <vector>

#include "data/config/ConfigRow.h"
#include "data/config/GameData.h"
#include "data/config/GameManagerEnums.h"
#include "engine/util/Json.h"
#include "framework/core/Singleton.h"

namespace eng {
class Transform;
}

class SignInManager : public Singleton<SignInManager> {
  public:
    using E_RewardState = GameManagerEnums::E_RewardState;
    static constexpr const char* SignInJsonKey = "save_user_signin";
    static constexpr const char* RefreshKey = "save_signin_refresh";
    // Ticks between two rechecks of the days.
    static constexpr int RecheckTicks = 5;
    static constexpr size_t kClaimedDaysKept = 28;

    struct SignInData {
        int day = 0;  // 1 Monday .. 7 Sunday
        E_RewardState state = E_RewardState::NotYet;
        SignInData() = default;
        SignInData(int d, E_RewardState s) : day(d), state(s) {}
        HARBOUR_RECORD(SignInData, day, state)
    };

    // One box of the sign-in milestone track.
    struct C_SignInTotalRecord {
        int score = 0;
        E_RewardState state = E_RewardState::Disable;
        int count = 0;
        int goodsId = 0;
        C_SignInTotalRecord() = default;
        C_SignInTotalRecord(int need, E_RewardState s, int goods, int amount)
            : score(need), state(s), count(amount), goodsId(goods) {}
        static constexpr auto kNeed = &C_SignInTotalRecord::score;
        static constexpr auto kState = &C_SignInTotalRecord::state;
        HARBOUR_RECORD(C_SignInTotalRecord, score, state, count, goodsId)
    };

    struct SaveSignInDataObject {
        int totalSignInScore = 0;
        double nextRefreshTime = 0;  // never written: the week's end has its own key
        std::vector<SignInData> signInDataList;
        std::vector<C_SignInTotalRecord> signInTotalRecord;
        // The calendar days already paid (local day numbers, the latest kClaimedDaysKept): a day
        // is paid once, whichever way the clock moves between weeks.
        std::vector<int64_t> claimedDays;
        HARBOUR_RECORD(SaveSignInDataObject, totalSignInScore, nextRefreshTime, signInDataList,
                       signInTotalRecord, claimedDays)
    };

    SaveSignInDataObject saveSignInDataObject;
    RowList<C_SignIn> cfgSignInList;
    int tempIdx = RecheckTicks;
    int currentFakeDay = 1;
    bool loaded = false;

    void InitData();
    void LoadData();
    void SaveData();

    // The stored end of the week (clock seconds), 0 when none.
    static double GetSignRefreshTime();
    static void SetSignRefreshTime(double time);
    // 1 Monday .. 7 Sunday of the local date.
    static int GetCurrentDayOfWeek();
    // Where a new week ends: the coming Monday 00:00 local (Sunday 23:59:59 and its last second).
    static double WeekEndFromNow();
    // The local day number (days since 1970 on the local clock) of weekday `day` (1 Monday .. 7
    // Sunday) of the week that ends at `weekEnd`; of the current week without it.
    static int64_t DayNumberOf(int day, double weekEnd);
    static int64_t DayNumberOf(int day);
    bool IsDayPaid(int day) const;

    std::shared_ptr<C_SignIn> GetCfgSignInByDay(int inDay) const;
    SignInData* GetSaveSignInByDay(int inDay);

    void ReSetSignInDayData();
    void RefreshSignInDayData();
    // Pays the day's rewards from `start` and marks it claimed (+1 point). A day already claimed
    // this week pays nothing.
    void GetDayRewards(int day, eng::Transform* start);
    void UpdateDayState(int day, E_RewardState state);
    bool IsAllRewardClaimed() const;
    void RefreshTimeTick(double deltaTime);
    void SetFakeDay(int idx);

    // ---- the milestone track ----
    void RefreshTotalReward();
    void UpdateTotalReward();
    void GetSignInTotalRewards(int index, eng::Transform* start);

    void OnEnable() override;
    void OnDisable() override;

  private:
    E_RewardState StateFor(int day, int today) const;
    // Marks a day already paid on its calendar date as claimed, paying nothing.
    void UpdateDayStateOnly(int day);
};
