/*
 * Applies experience and level-ups to the player, and connects the exchange, precious, treasure
 * and sea monster managers to shared callback tables. Each manager's InitData stores its callbacks
 * under its activity in ActivityOutlets::events, so it has to run before that activity can be
 * served. The callbacks look up the instance when they are called, so none keeps a pointer to a
 * manager. The sea monster part also loads and saves its own record and draws on GoodsManager for
 * cannonballs.
 */
#include "data/state/Neighbours.h"

#include "data/config/CfgGameData.h"
#include "data/state/ActivityManager.h"
#include "data/state/FuncOpenManager.h"
#include "data/state/GameConfig.h"
#include "data/state/GoodsManager.h"
#include "data/state/PlayerManager.h"
#include "data/state/RecordStore.h"
#include "data/state/StateOutlets.h"
#include "engine/core/Log.h"
#include "framework/core/ActionEventDispatcher.h"
#include "framework/ui/UIManager.h"

namespace {
using E = GameData::E_Activity;
}  // namespace

void PlayerLevel::UpdateProgress(int point) {
    PlayerManager* player = PlayerManager::Instance();
    if (!player) return;
    float e = player->GetExp() + static_cast<float>(point);
    auto row = player->GetCurrentC_PlayerInfo();
    if (row) {
        // The threshold is read before LevelUp, so it belongs to the level being left. With 90
        // points, 30 more and a threshold of 100, the player rises one level and keeps 20. A call
        // grants one level at most.
        const float t = row->exp();
        if (e >= t) {
            LevelUp();
            e -= t;
        }
    }
    player->SetExp(e);
}

void PlayerLevel::LevelUp() {
    PlayerManager* player = PlayerManager::Instance();
    if (!player) return;
    const int level = player->GetPlayerLevel() + 1;
    // The level is stored before the calls below, so whatever they read from PlayerManager is
    // already the new one. The experience is still the old value until UpdateProgress sets it.
    player->SetPlayerLevel(level);
    StateOutlets::ReleaseBerths();
    if (StateOutlets::GrowRunSlots) StateOutlets::GrowRunSlots();
    if (FuncOpenManager* features = FuncOpenManager::Instance()) features->CheckAllFuncBtnByUpdate();
    // The bonus is skipped, not queued, while another dialog is showing.
    if (UIManager* ui = UIManager::Instance(); ui && !ui->IsDialogShowed()) ui->ShowLevelBonus(level);
    if (level >= 8 && StateOutlets::SpawnX10GiftBox) StateOutlets::SpawnX10GiftBox();
}

void ExchangeManager::InitData() {
    // The activity is captured by value because the callbacks outlive the loop variable.
    for (E exchange : {E::SimpleExchange, E::SeasonPass})
        FuncOpenOutlets::allRewardClaimed[exchange] = [exchange] { return IsAllActRewardClaimed(exchange); };
    ActionManagerExtension::PostActionEvent(this, ActionEnums::ActionID::UpdateExchangeState, ActionArgs{0});
    ActivityOutlets::events[E::SeasonPass] = {
        [] { return Instance() != nullptr; },
        [] {
            if (ExchangeManager* m = Instance()) m->ResetUserExchange(E::SeasonPass);
        },
        [] {
            if (ExchangeManager* m = Instance()) m->ClaimLostRewards(E::SeasonPass);
        },
    };
}

void ExchangeManager::CheckExchangeRequests(E type) {
    if (type != E::SimpleExchange) return;
    ActionManagerExtension::PostActionEvent(this, ActionEnums::ActionID::UpdateButtonMsgImageState,
                                            ActionArgs{E::SimpleExchange});
}

void PreciousManager::InitData() {
    for (E pack : {E::PreciousAdvance, E::PreciousNormal}) {
        FuncOpenOutlets::allRewardClaimed[pack] = [pack] { return IsAllActRewardClaimed(pack); };
        ActivityOutlets::events[pack] = {
            [] { return Instance() != nullptr; },
            [pack] {
                // Both packs share one reset method, so the captured pack tells it which one to
                // reset.
                if (PreciousManager* m = Instance()) m->ResetUserPrecious(pack);
            },
            nullptr,
        };
    }
}

void TreasureManager::InitData() {
    ActivityOutlets::events[E::Treasure] = {
        [] { return Instance() != nullptr; },
        [] {
            if (TreasureManager* m = Instance()) m->ResetUserTreasure(E::Treasure);
        },
        nullptr,
    };
}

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
    // Set only once the record is in place: SaveUserMonster refuses to write before this, which
    // protects the stored monster from an empty default.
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
        // Starter cannonballs go only to a player who has none: a stock of 0 receives them, a
        // stock of 3 stays as it is. The stock is null when no such goods is configured.
        if (stock && !(stock->count > eng::BigNumber(0)))
            goods->AddUserGoodsCount(GameConfig::CannonballId, eng::BigNumber(StarterCannonballs));
    }
    SaveUserMonster();
}

void SeaMonsterManager::SaveUserMonster() {
    if (!loaded) return;
    staterecord::Write(SaveJsonKey, saveUser_Monster);
}

// Both bounds are exclusive, so the exact start and end moments lie outside the activity.
bool SeaMonsterManager::IsInActTime() {
    const double now = staterecord::Now();
    return now > ActivityManager::GetActivityStartTime(E::Monster) &&
           now < ActivityManager::GetActivityEndTime(E::Monster);
}
