#pragma once
// The one-second heartbeat. Everything that counts down (refreshes, production, boosters, berth
// construction, gift boxes) subscribes to a named tick channel and recomputes its remaining time
// from the wall clock when the tick arrives; the tick only says "look now".
//
// A cycle posts the eleven channels of `_events`, in that fixed order, then every other channel
// that has a subscriber, in the order of their names (a feature's own channel needs no list entry),
// each with the duration of the last frame as its argument; then the routine waits one second of
// game time. The first cycle runs inside the manager's enable step.
#include <map>
#include <string>
#include <vector>

#include "engine/core/Routine.h"
#include "framework/core/Handler.h"
#include "framework/core/Singleton.h"

using TimeHandler = Handler<double>;

class TimeManager : public Singleton<TimeManager> {
  public:
    // The channels a cycle posts first, in posting order.
    static const std::vector<std::string>& _events();
    // The channels with a subscriber that are not among `_events`, by name: a cycle posts them
    // after those, in this order.
    std::vector<std::string> JoinedChannels() const;

    // Appends `action` to the channel (created when absent). Any name is accepted.
    void RegisterTimeUpdate(const std::string& actionID, const TimeHandler& action);
    // Removes the last occurrence of `action`; a channel left empty disappears at once.
    void UnRegisterTimeUpdate(const std::string& actionID, const TimeHandler& action);
    // Calls the channel's handlers in registration order. The list is read as it stands when the
    // post begins, so handlers added or removed meanwhile count from the next post.
    void PostEvent(const std::string& actionID, double timeDelta);

    const std::map<std::string, std::vector<TimeHandler>>& eventPool() const { return _eventPool; }
    bool isTicking() const { return tick_.IsRunning(); }

    void OnEnable() override;

  private:
    eng::Routine TickRoutine();

    std::map<std::string, std::vector<TimeHandler>> _eventPool;
    eng::RoutineHandle tick_;
};
