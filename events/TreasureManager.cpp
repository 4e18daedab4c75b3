#include "events/TreasureManager.h"

#include "data/state/ActivityManager.h"
#include "framework/core/Features.h"

namespace {
using E = GameData::E_Activity;
}  // namespace

void TreasureManager::InitData() {
    ActivityOutlets::events[E::Treasure] = {
        [] { return Instance() != nullptr; },
        [] {
            if (TreasureManager* m = Instance()) m->ResetUserTreasure(E::Treasure);
        },
        nullptr,
    };
}

HARBOUR_FEATURE(TreasureManager) {
    features::AddManager<TreasureManager>("TreasureManager", features::Where::State,
                                          features::startup::Treasure, &TreasureManager::InitData);
}
