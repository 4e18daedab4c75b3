#include "tasks/DailyTruckManager.h"

#include "framework/core/Features.h"

HARBOUR_FEATURE(DailyTruckManager) {
    features::AddManager<DailyTruckManager>("DailyTruckManager", features::Where::State,
                                            features::startup::DailyTruck, &DailyTruckManager::InitData);
}
