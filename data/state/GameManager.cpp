/*
 * Builds one list of start-up steps from the base managers and the registered features, sorts it
 * by position and runs it once through. A step reports whether its manager was there; a missing
 * one is logged and passed over, and the later steps still run. The names of the steps that ran
 * are kept for startupSteps and written to the log.
 */
#include "data/state/GameManager.h"

#include <algorithm>
#include <functional>

#include "data/state/ActivityManager.h"
#include "data/state/CurrencyManager.h"
#include "data/state/FuncOpenManager.h"
#include "data/state/GameSaveAndLoadManager.h"
#include "data/state/GoodsManager.h"
#include "data/state/PlayerManager.h"
#include "engine/core/Log.h"
#include "framework/core/Features.h"
#include "framework/core/SceneLoading.h"
#include "framework/ui/UIManager.h"

namespace {
struct Step {
    int at = 0;
    std::string name;
    // False when the manager is missing from the scene.
    std::function<bool()> run;
};

template <class M>
Step Base(int at, const char* name, void (M::*init)()) {
    // The instance is looked up when the step runs, not when the list is built, so a manager
    // brought in by an earlier step is still found.
    return {at, name, [init] {
                M* m = M::Instance();
                if (!m) return false;
                (m->*init)();
                return true;
            }};
}
}  // namespace

void GameManager::InitData() {
    namespace at = features::startup;
    // The base's own steps; the features' steps (registered with their positions) fall between.
    std::vector<Step> order = {
        Base(at::SceneLoading, "SceneLoadingManager",
             &SceneLoadingManager::InitData),  // brings the harbour in
        Base(at::Player, "PlayerManager", &PlayerManager::InitData),
        Base(at::Goods, "GoodsManager", &GoodsManager::InitData),
        Base(at::Saves, "GameSaveAndLoadManager", &GameSaveAndLoadManager::InitData),  // the harbour records
        Base(at::UI, "UIManager", &UIManager::InitData),
        // The counters show the loaded balances before any feature loads.
        {at::Currency, "CurrencyManager",
         [] {
             // Raises the events through a static call that needs no instance, so this step always
             // reports success.
             CurrencyManager::RaiseBalanceEvents();
             return true;
         }},
        Base(at::FuncOpen, "FuncOpenManager", &FuncOpenManager::InitData),
        Base(at::Activity, "ActivityManager", &ActivityManager::InitData),  // its once-a-second check
    };
    for (const features::ManagerEntry* e : features::StartupSteps())
        order.push_back({e->startup, e->name, e->init});
    // The sort is stable: at equal positions a base step stays ahead of a feature step, and
    // features keep their registered order.
    std::stable_sort(order.begin(), order.end(), [](const Step& a, const Step& b) { return a.at < b.at; });

    steps_.clear();
    for (const Step& step : order) {
        if (!step.run()) {
            eng::log::Error("[GameManager] " + step.name +
                            " is missing from the scene; its start-up is skipped");
            continue;
        }
        // Recorded only after a successful run, so a skipped manager does not appear in the list.
        steps_.push_back(step.name);
    }
    std::string list;
    for (const std::string& name : steps_) list += (list.empty() ? "" : ", ") + name;
    eng::log::Info("[GameManager] start-up: " + list);
}
