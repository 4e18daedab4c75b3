#include "events/PreciousManager.h"

#include "data/state/ActivityManager.h"
#include "data/state/FuncOpenManager.h"
#include "data/state/RecordChecks.h"
#include "data/state/RewardRoad.h"
#include "framework/core/Features.h"

namespace {
using E = GameData::E_Activity;
}  // namespace

void PreciousManager::InitData() {
    for (E pack : {E::PreciousAdvance, E::PreciousNormal}) {
        FuncOpenOutlets::allRewardClaimed[pack] = [pack] { return IsAllActRewardClaimed(pack); };
        ActivityOutlets::events[pack] = {
            [] { return Instance() != nullptr; },
            [pack] {
                if (PreciousManager* m = Instance()) m->ResetUserPrecious(pack);
            },
            nullptr,
        };
    }
}

HARBOUR_FEATURE(PreciousManager) {
    features::AddManager<PreciousManager>("PreciousManager", features::Where::State,
                                          features::startup::Precious, &PreciousManager::InitData);
    // Points that the reward road credits go to the points rewards.
    RewardHooks::PointsRewards = [](long long points) {
        if (PreciousManager* m = PreciousManager::Instance())
            m->AddPointsRewards(E::PointsRewards, recordchecks::ClampToInt(static_cast<double>(points)));
    };
}
