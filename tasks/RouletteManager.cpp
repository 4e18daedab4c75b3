#include "tasks/RouletteManager.h"

#include "framework/core/Features.h"

HARBOUR_FEATURE(RouletteManager) {
    features::AddManager<RouletteManager>("RouletteManager", features::Where::State,
                                          features::startup::Roulette, &RouletteManager::InitData);
}
