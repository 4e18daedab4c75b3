// The daily-task timers the leaving notifications read: the truck's trip end and the lucky spin's
// next refresh. The mystic store's restock stays at its stand-in's 0 until the store is built.
#include "framework/core/Features.h"
#include "services/notifications/FeatureTimers.h"
#include "tasks/DailyTruckManager.h"
#include "tasks/RouletteManager.h"

namespace {
class DailyTaskTimers : public FeatureTimers {
  public:
    std::optional<double> TruckProgressTime() const override {
        DailyTruckManager* truck = DailyTruckManager::Instance();
        if (!truck || !truck->loaded) return std::nullopt;
        return truck->saveDailyTruckList.progressTime;
    }
    double RouletteRefreshTime() const override { return RouletteManager::GetRouletteRefreshTime(); }
};
}  // namespace

HARBOUR_FEATURE(DailyTaskTimers) { FeatureTimers::Set(std::make_shared<DailyTaskTimers>()); }
