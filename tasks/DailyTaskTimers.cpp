// The daily-task timers the leaving notifications read: the truck's trip end, the lucky spin's next
// refresh and the mystic store's next restock.
#include "framework/core/Features.h"
#include "services/notifications/FeatureTimers.h"
#include "tasks/DailyTruckManager.h"
#include "tasks/MysticStoreManager.h"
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
    double MysticStoreRefreshTime() const override { return MysticStoreManager::GetMysticStoreRefreshTime(); }
};
}  // namespace

HARBOUR_FEATURE(DailyTaskTimers) { FeatureTimers::Set(std::make_shared<DailyTaskTimers>()); }
