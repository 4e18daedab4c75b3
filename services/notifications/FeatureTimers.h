#pragma once
// The daily-task timers that the feature timer notifications read when the app leaves: the
// delivery truck's trip end, the lucky spin's next refresh and the mystic store's next restock.
// The daily tasks plug their managers in here (tasks/DailyTaskTimers.cpp); without them the base
// reports no truck record and 0 (never set) for both refresh times, so nothing is scheduled.
#include <memory>
#include <optional>

class FeatureTimers {
  public:
    virtual ~FeatureTimers() = default;
    // The truck record's progressTime (clock seconds), or nothing when the truck has no record.
    virtual std::optional<double> TruckProgressTime() const { return std::nullopt; }
    // RouletteManager.GetRouletteRefreshTime: clock seconds, 0 when never set.
    virtual double RouletteRefreshTime() const { return 0; }
    // MysticStoreManager.GetMysticStoreRefreshTime: clock seconds, 0 when never set.
    virtual double MysticStoreRefreshTime() const { return 0; }

    // The timers in use: the base until a feature sets its own.
    static const FeatureTimers& Current();
    static void Set(std::shared_ptr<const FeatureTimers> timers);
    static void Reset() { Set(nullptr); }
};
