#include "data/state/Neighbours.h"

#include "data/config/CfgGameData.h"
#include "data/state/FuncOpenManager.h"
#include "data/state/PlayerManager.h"
#include "data/state/StateOutlets.h"
#include "framework/ui/UIManager.h"
#include "framework/core/ActionEventDispatcher.h"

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
    if (StateOutlets::ReleaseLockedBerths) StateOutlets::ReleaseLockedBerths();
    if (FuncOpenManager* features = FuncOpenManager::Instance()) features->CheckAllFuncBtnByUpdate();
    if (UIManager* ui = UIManager::Instance(); ui && !ui->IsDialogShowed()) ui->ShowLevelBonus(level);
}

void ExchangeManager::InitData() {
    ActionManagerExtension::PostActionEvent(this, ActionEnums::ActionID::UpdateExchangeState, ActionArgs{0});
}
