#include "progression/BonusManager.h"

#include "framework/core/Features.h"

HARBOUR_FEATURE(BonusManager) {
    features::AddManager<BonusManager>("BonusManager", features::Where::State, features::startup::Bonus,
                                       &BonusManager::InitData);
}
