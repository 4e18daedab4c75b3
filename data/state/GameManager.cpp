#include "data/state/GameManager.h"

#include "data/state/ActivityManager.h"
#include "data/state/CurrencyManager.h"
#include "data/state/FuncOpenManager.h"
#include "data/state/GameSaveAndLoadManager.h"
#include "data/state/GoodsManager.h"
#include "data/state/Neighbours.h"
#include "data/state/PlayerManager.h"
#include "engine/core/Log.h"
#include "framework/core/SceneLoading.h"
#include "framework/ui/ProgressionStandIns.h"
#include "framework/ui/UIManager.h"

namespace {
// Calls one manager's start-up step; a manager that the scene lacks is logged and skipped.
template <class M>
void Step(std::vector<std::string>& steps, const char* name, void (M::*init)()) {
    M* m = M::Instance();
    if (!m) {
        eng::log::Error(std::string("[GameManager] ") + name +
                        " is missing from the scene; its start-up is skipped");
        return;
    }
    (m->*init)();
    steps.emplace_back(name);
}
}  // namespace

void GameManager::InitData() {
    steps_.clear();
    Step(steps_, "SceneLoadingManager", &SceneLoadingManager::InitData);        // 1. brings the harbour in
    Step(steps_, "PlayerManager", &PlayerManager::InitData);                    // 2.
    Step(steps_, "GoodsManager", &GoodsManager::InitData);                      // 3.
    Step(steps_, "GameSaveAndLoadManager", &GameSaveAndLoadManager::InitData);  // 4. the harbour records
    Step(steps_, "UIManager", &UIManager::InitData);                            // 5.
    Step(steps_, "BonusManager", &BonusManager::InitData);                      // 6.
    // 7. the counters show the loaded balances before any feature loads.
    CurrencyManager::RaiseBalanceEvents();
    steps_.emplace_back("CurrencyManager");
    Step(steps_, "ExchangeManager", &ExchangeManager::InitData);        // 8.
    Step(steps_, "ShopManager", &ShopManager::InitData);                // 9.
    Step(steps_, "QuestManager", &QuestManager::InitData);              // 10.
    Step(steps_, "SignInManager", &SignInManager::InitData);            // 11.
    Step(steps_, "RouletteManager", &RouletteManager::InitData);        // 12.
    Step(steps_, "DailyTruckManager", &DailyTruckManager::InitData);    // 13.
    Step(steps_, "PreciousManager", &PreciousManager::InitData);        // 14.
    Step(steps_, "TreasureManager", &TreasureManager::InitData);        // 15.
    Step(steps_, "SeaMonsterManager", &SeaMonsterManager::InitData);    // 16.
    Step(steps_, "FuncOpenManager", &FuncOpenManager::InitData);        // 17.
    Step(steps_, "TalkManager", &TalkManager::InitData);                // 18.
    Step(steps_, "MysticStoreManager", &MysticStoreManager::InitData);  // 19.
    Step(steps_, "ActivityManager", &ActivityManager::InitData);        // 20. its once-a-second check
}
