#include "data/state/Neighbours.h"

#include "data/config/CfgGameData.h"
#include "data/state/PlayerManager.h"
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
    if (PlayerManager* player = PlayerManager::Instance()) player->SetPlayerLevel(player->GetPlayerLevel() + 1);
}

void ExchangeManager::InitData() {
    ActionManagerExtension::PostActionEvent(this, ActionEnums::ActionID::UpdateExchangeState, ActionArgs{0});
}
