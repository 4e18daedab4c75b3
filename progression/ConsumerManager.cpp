#include "progression/ConsumerManager.h"

#include "data/state/GameSaveAndLoadManager.h"

bool ConsumerManager::CheckConsumerMet() {
    GameSaveAndLoadManager* save = GameSaveAndLoadManager::Instance();
    if (!save) return false;
    for (const ConsumerPtr& consumer : save->saveConsumerObject.FarmConsumerList) {
        if (!consumer) continue;
        bool met = true;
        for (const DepotFishPtr& want : consumer->fishes)
            if (want && save->GetDepotFishCountById(want->id) < want->fishCount) {
                met = false;
                break;
            }
        if (met) return true;
    }
    return false;
}
