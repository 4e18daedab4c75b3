#include "events/SeaMonsterManager.h"

#include "data/state/ActivityManager.h"
#include "data/state/FuncOpenManager.h"
#include "data/state/GameConfig.h"
#include "data/state/GoodsManager.h"
#include "data/state/RecordStore.h"
#include "data/state/RewardRoad.h"
#include "data/state/StateOutlets.h"
#include "engine/core/Log.h"
#include "framework/core/Features.h"

namespace {
using E = GameData::E_Activity;
}  // namespace

void SeaMonsterManager::InitData() {
    SaveUser_Monster record;
    std::string error;
    if (staterecord::Read(SaveJsonKey, "SaveUser_Monster", record, error) ==
        staterecord::ReadResult::Damaged) {
        eng::log::Error("[SeaMonster] the stored monster could not be read (" + error +
                        "); there is no monster");
        record = SaveUser_Monster{};
    }
    saveUser_Monster = std::move(record);
    loaded = true;
    FuncOpenOutlets::allRewardClaimed[E::Monster] = [] { return IsAllMonsterRewardClaimed(); };
    // The monster shows on the ground: its event also waits for the harbour.
    ActivityOutlets::events[E::Monster] = {
        [] { return Instance() != nullptr && StateOutlets::HarbourLoaded(); },
        [] {
            if (SeaMonsterManager* m = Instance()) m->ResetUserSeaMonster();
        },
        nullptr,
    };
}

void SeaMonsterManager::ResetUserSeaMonster() {
    ++resets;
    saveUser_Monster.monsterState = std::make_shared<User_MonsterState>();
    if (GoodsManager* goods = GoodsManager::Instance()) {
        auto stock = goods->GetUserGoodsById(GameConfig::CannonballId);
        if (stock && !(stock->count > eng::BigNumber(0)))
            RewardRoad::CreditStock(GameConfig::CannonballId, eng::BigNumber(StarterCannonballs));
    }
    SaveUserMonster();
}

void SeaMonsterManager::SaveUserMonster() {
    if (!loaded) return;
    staterecord::Write(SaveJsonKey, saveUser_Monster);
}

bool SeaMonsterManager::IsInActTime() {
    const double now = staterecord::Now();
    return now > ActivityManager::GetActivityStartTime(E::Monster) &&
           now < ActivityManager::GetActivityEndTime(E::Monster);
}

HARBOUR_FEATURE(SeaMonsterManager) {
    features::AddManager<SeaMonsterManager>("SeaMonsterManager", features::Where::State,
                                            features::startup::SeaMonster, &SeaMonsterManager::InitData);
}
