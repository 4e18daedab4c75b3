#include "data/state/Neighbours.h"

#include "data/config/CfgGameData.h"
#include "data/state/ActivityManager.h"
#include "data/state/FuncOpenManager.h"
#include "data/state/PlayerManager.h"
#include "data/state/StateOutlets.h"
#include "framework/ui/UIManager.h"
#include "framework/core/ActionEventDispatcher.h"

namespace {
using E = GameData::E_Activity;
}  // namespace

void PlayerLevel::UpdateProgress(int point) {
    PlayerManager* player = PlayerManager::Instance();
    if (!player) return;
    float e = player->GetExp() + static_cast<float>(point);
    auto row = player->GetCurrentC_PlayerInfo();
    if (row) {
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
    player->SetPlayerLevel(level);
    StateOutlets::ReleaseBerths();
    if (FuncOpenManager* features = FuncOpenManager::Instance()) features->CheckAllFuncBtnByUpdate();
    if (UIManager* ui = UIManager::Instance(); ui && !ui->IsDialogShowed()) ui->ShowLevelBonus(level);
    if (level >= 8 && StateOutlets::SpawnX10GiftBox) StateOutlets::SpawnX10GiftBox();
}

void ExchangeManager::InitData() {
    ActionManagerExtension::PostActionEvent(this, ActionEnums::ActionID::UpdateExchangeState, ActionArgs{0});
    ActivityOutlets::events[E::SeasonPass] = {
        [] { return Instance() != nullptr; },
        [] { if (ExchangeManager* m = Instance()) m->ResetUserExchange(E::SeasonPass); },
        [] { if (ExchangeManager* m = Instance()) m->ClaimLostRewards(E::SeasonPass); },
    };
}

void PreciousManager::InitData() {
    for (E pack : {E::PreciousAdvance, E::PreciousNormal})
        ActivityOutlets::events[pack] = {
            [] { return Instance() != nullptr; },
            [pack] { if (PreciousManager* m = Instance()) m->ResetUserPrecious(pack); },
            nullptr,
        };
}

void TreasureManager::InitData() {
    ActivityOutlets::events[E::Treasure] = {
        [] { return Instance() != nullptr; },
        [] { if (TreasureManager* m = Instance()) m->ResetUserTreasure(E::Treasure); },
        nullptr,
    };
}

void SeaMonsterManager::InitData() {
    // The monster shows on the ground: its event also waits for the harbour.
    ActivityOutlets::events[E::Monster] = {
        [] { return Instance() != nullptr && StateOutlets::HarbourLoaded(); },
        [] { if (SeaMonsterManager* m = Instance()) m->ResetUserSeaMonster(); },
        nullptr,
    };
}
