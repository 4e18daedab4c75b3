/*
 * Runs a coroutine that posts a tick to named channels, waits a second and repeats. Handlers may
 * subscribe, unsubscribe or throw during a tick, so both the joined channel names and each handler
 * list are copied before they are walked.
 */
#include "framework/core/TimeManager.h"

#include <algorithm>
#include <exception>

#include "engine/core/Log.h"
#include "engine/core/Time.h"

namespace {
// One wait object serves every cycle; the routine copies its state when it suspends.
eng::detail::WaitAwaiter& OneSecond() {
    static eng::detail::WaitAwaiter wait = eng::WaitForSeconds(1.f);
    return wait;
}
}  // namespace

const std::vector<std::string>& TimeManager::_events() {
    static const std::vector<std::string> events = {
        "Quest",    "MysticStore", "SignIn",   "Roulette",       "DailyTruck",   "SeasonPass",
        "WorkShop", "Booster",     "Consumer", "SpawnAdGiftBox", "ParkingPlace",
    };
    return events;
}

std::vector<std::string> TimeManager::JoinedChannels() const {
    const std::vector<std::string>& inherited = _events();
    std::vector<std::string> names;
    // The map is ordered by key, which gives the sorted order without a separate sort.
    for (const auto& [name, handlers] : _eventPool)
        if (!handlers.empty() && std::find(inherited.begin(), inherited.end(), name) == inherited.end())
            names.push_back(name);
    return names;
}

void TimeManager::RegisterTimeUpdate(const std::string& actionID, const TimeHandler& action) {
    _eventPool[actionID].push_back(action);
}

void TimeManager::UnRegisterTimeUpdate(const std::string& actionID, const TimeHandler& action) {
    auto it = _eventPool.find(actionID);
    if (it == _eventPool.end()) return;
    auto& list = it->second;
    auto last = std::find(list.rbegin(), list.rend(), action);
    if (last == list.rend()) return;
    // A reverse iterator's base is one element further on, hence the step. In A, B, A, removing A
    // finds index 2; the next reverse position is index 1, whose base is index 2.
    list.erase(std::next(last).base());
    if (list.empty()) _eventPool.erase(it);
}

void TimeManager::PostEvent(const std::string& actionID, double timeDelta) {
    auto it = _eventPool.find(actionID);
    if (it == _eventPool.end() || it->second.empty()) return;
    // A handler that unregisters itself can erase its whole channel, which would invalidate a
    // direct walk over the list.
    const std::vector<TimeHandler> handlers = it->second;
    for (const TimeHandler& h : handlers) {
        // One failing subscriber must not stop the heartbeat for everyone after it.
        try {
            h(timeDelta);
        } catch (const std::exception& e) {
            eng::log::Error("[TimeManager] tick handler of " + actionID + " failed: " + e.what());
        } catch (...) {
            eng::log::Error("[TimeManager] tick handler of " + actionID + " failed");
        }
    }
}

void TimeManager::OnEnable() {
    // A deactivation stops the routine; enabling again starts a fresh one.
    if (!tick_.IsRunning()) tick_ = StartCoroutine(TickRoutine());
}

eng::Routine TimeManager::TickRoutine() {
    for (;;) {
        const double duration = static_cast<double>(eng::Time::deltaTime());
        for (const std::string& name : _events()) PostEvent(name, duration);
        // Collected after the fixed channels are posted, so a channel first joined by one of their
        // handlers still ticks in this cycle.
        for (const std::string& name : JoinedChannels()) PostEvent(name, duration);
        co_await OneSecond();
    }
}
