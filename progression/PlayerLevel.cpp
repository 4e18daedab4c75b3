#include "progression/PlayerLevel.h"

#include "data/state/FuncOpenManager.h"
#include "data/state/PlayerManager.h"
#include "data/state/RewardRoad.h"
#include "data/state/StateOutlets.h"
#include "framework/core/Features.h"
#include "framework/ui/UIManager.h"
#include "framework/ui/UIOutlets.h"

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
    if (StateOutlets::GrowRunSlots) StateOutlets::GrowRunSlots();
    if (FuncOpenManager* features = FuncOpenManager::Instance()) features->CheckAllFuncBtnByUpdate();
    if (UIManager* ui = UIManager::Instance(); ui && !ui->IsDialogShowed()) ui->ShowLevelBonus(level);
    if (level >= 8 && StateOutlets::SpawnX10GiftBox) StateOutlets::SpawnX10GiftBox();
}

HARBOUR_FEATURE(PlayerLevel) {
    features::AddManager<PlayerLevel>("PlayerLevel", features::Where::Screen);
    // The dialog registry's start-up fills the level bar.
    UIOutlets::InitLevelBar = [] {
        if (PlayerLevel* bar = PlayerLevel::Instance()) bar->InitData();
    };
    // Experience that the reward road credits fills the bar.
    RewardHooks::Experience = [](int points) {
        if (PlayerLevel* bar = PlayerLevel::Instance()) bar->UpdateProgress(points);
    };
}
