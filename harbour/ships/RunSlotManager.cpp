#include "harbour/ships/RunSlotManager.h"

#include "data/state/GameSaveAndLoadManager.h"
#include "data/state/PlayerManager.h"

int RunSlotManager::GetRunningCount() const {
    GameSaveAndLoadManager* save = GameSaveAndLoadManager::Instance();
    if (!save) return 0;
    int n = 0;
    for (const auto& p : save->userParkingSaveObj.listParkingPlanes)
        if (p && p->flying && p->parkingIndex >= 0) ++n;
    return n;
}

int RunSlotManager::GetSlotCount() const {
    auto row = PlayerManager::CurrentPlayerRow();
    return row ? row->slots() : 0;
}

void RunSlotManager::UpdateRunSlot() { runningCount = GetRunningCount(); }

eng::Vec3 RunSlotManager::StartPoint() const {
    return startPos ? startPos->transform()->position() : transform()->position();
}
