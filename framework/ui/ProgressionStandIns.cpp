/*
 * Looks up talk groups by type in the game tables and answers each request for a user's talk data
 * with null.
 */
#include "framework/ui/ProgressionStandIns.h"

#include "data/config/GameTables.h"

std::shared_ptr<C_TalkGroup> TalkManager::GetCfgTalkGroupByType(TalkGameData::E_TalkGroup type) const {
    // Null rows are skipped, and the first match in table order wins.
    for (const auto& row : GameTables::Main().talkGameData().C_TalkGroupItems)
        if (row && row->type() == type) return row;
    return nullptr;
}

std::shared_ptr<TalkManager::User_TalkData> TalkManager::GetUserTalkDataByGroupId(int) const {
    return nullptr;
}
