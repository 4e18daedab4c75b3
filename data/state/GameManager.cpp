#include "data/state/GameManager.h"

#include "framework/core/SceneLoading.h"

void GameManager::InitData() {
    // 1. Scene loading: brings the harbour in behind the fade.
    if (auto* scenes = SceneLoadingManager::Instance()) scenes->InitData();
}
