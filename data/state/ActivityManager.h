#pragma once
// The calendar of the timed events. Each event runs in windows kept in the encrypted store: a run
// opens when the player first reaches the event's level, and when it is over the next one starts
// after the event's configured pause. Once a second the calendar checks every event, renews the
// windows that ran out (wiping the event's progress), hides or shows the event's feature button
// and hands the remaining seconds of each window to the countdown listeners under its name.
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "data/config/GameData.h"
#include "engine/core/Routine.h"
#include "framework/core/Handler.h"
#include "framework/core/HandlerPool.h"
#include "framework/core/Singleton.h"

// A countdown listener: receives the remaining seconds of a window.
using ActivityTimeHandler = Handler<double>;

// The events' own managers (treasure board, exchange, reward packs, sea monster) belong to the
// event features; each plugs its part in here when it starts, so the calendar works (and is
// tested) before and without them. An event without a link, or whose link says its managers are
// absent, sits out the round.
struct ActivityOutlets {
    struct EventLink {
        // Whether every manager the event needs exists now.
        std::function<bool()> managersPresent;
        // Wipes the event's progress (at the first opening and at every renewal).
        std::function<void()> resetProgress;
        // At the end of a run, before the wipe: moves the run's reached but unclaimed rewards to
        // the reward inbox (the season pass).
        std::function<void()> claimLostRewards;
    };
    static inline std::map<GameData::E_Activity, EventLink> events;

    static void Clear() { events.clear(); }
};

class ActivityManager : public Singleton<ActivityManager> {
  public:
    // The events a round checks, in checking order.
    static const std::vector<GameData::E_Activity>& CalendarActivities();
    // Stored keys of a window: "time_activity_<name>_start" and "..._end".
    static std::string StartKey(GameData::E_Activity eType);
    static std::string EndKey(GameData::E_Activity eType);
    // What a countdown label shows for a remaining time: whole seconds, truncated; a spent time
    // (or one that is no number) reads "--".
    static std::string CountdownText(double remaining);

    // Stops a running round routine and starts a fresh one (first round after one second).
    void InitData();
    // One round: every calendar event, in order.
    void CheckActTime();
    // The check of one event (opening, pause, renewal, button, countdown).
    void CheckActTime(GameData::E_Activity eType);
    // Hides the button (and closes the event's dialog) outside the window, shows it as new inside.
    void ResetActState(GameData::E_Activity eType);

    // Countdown listeners under an activity name (the name of a GameData::E_Activity value).
    void RegisterTimeUpdate(const std::string& actionID, const ActivityTimeHandler& action);
    void UnRegisterTimeUpdate(const std::string& actionID, const ActivityTimeHandler& action);
    // Calls the listeners of the activity's name with the remaining seconds.
    void PostEvent(GameData::E_Activity actionID, double paramStr);

    // The stored window; these need no instance.
    static bool IsActivityInTime(GameData::E_Activity eType);
    static double GetActivityStartTime(GameData::E_Activity eType);
    static double GetActivityEndTime(GameData::E_Activity eType);
    // True when the window was never written (or was written while the clock read before the
    // marker time).
    static bool IsWindowUnset(GameData::E_Activity eType);
    // Caps a stored window to its periods (see framework/util/Deadline.h).
    static void CapWindow(GameData::E_Activity eType, const C_FuncDialog& row);
    // True when a stored side of the window is in the save but does not decrypt: the window is
    // unknown, never unset, so it never wipes the event's progress.
    static bool IsWindowDamaged(GameData::E_Activity eType);

    // start = now, end = now + last_time.
    void SetActFirstStartAndEndTime(GameData::E_Activity eType);
    // start = now + start_time (the pause); always true.
    bool SetActivityStartTime(GameData::E_Activity eType);
    // end = now + last_time.
    void SetActivityEndTime(GameData::E_Activity eType);
    // Shortens the window to end at most `endTime` seconds from now; a shortened window posts
    // CheckBtnTitleTextState with the activity.
    void SetActivityEndTime(GameData::E_Activity eType, double endTime);
    // Wipes the event's progress; other activities have none here.
    void ResetActData(GameData::E_Activity eType);

    bool isRunning() const { return routine_.IsRunning(); }
    const std::map<std::string, std::vector<ActivityTimeHandler>>& pool() const { return _PoolEvent.map(); }
    // How many times `action` stands under `actionID`.
    size_t CountTimeUpdate(const std::string& actionID, const ActivityTimeHandler& action) const;

    // Disabling the component stops the rounds; enabling it again does not restart them.
    void OnDisable() override;

    // The last list the register and remove steps worked on.
    std::vector<ActivityTimeHandler> HandleActTime;

  private:
    eng::Routine RoundRoutine();

    eng::RoutineHandle routine_;
    HandlerPool<ActivityTimeHandler> _PoolEvent;
};
