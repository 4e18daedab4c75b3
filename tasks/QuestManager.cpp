#include "tasks/QuestManager.h"

#include "data/state/FuncOpenManager.h"
#include "data/state/StateOutlets.h"
#include "framework/core/Features.h"

void QuestManager::InitData() {
    FuncOpenOutlets::allRewardClaimed[GameData::E_Activity::Quest] = [] {
        QuestManager* m = Instance();
        return !m || m->IsAllRewardClaimed();
    };
}

HARBOUR_FEATURE(QuestManager) {
    features::AddManager<QuestManager>("QuestManager", features::Where::State, features::startup::Quest,
                                       &QuestManager::InitData);
    // The wallet and the depot count what they credit toward the quests.
    QuestOutlets::CountFish = [](int count) {
        if (QuestManager* m = QuestManager::Instance()) m->AddCollectFishCount(count);
    };
    QuestOutlets::CountCoins = [](double amount) {
        if (QuestManager* m = QuestManager::Instance()) m->AddCollectCoinCount(amount);
    };
    QuestOutlets::CountRubies = [](double amount) {
        if (QuestManager* m = QuestManager::Instance()) m->AddCollectRubyCount(amount);
    };
}
