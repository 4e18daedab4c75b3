#include "progression/TalkManager.h"

#include "data/config/GameTables.h"
#include "framework/core/Features.h"
#include "framework/ui/UIOutlets.h"

std::shared_ptr<C_TalkGroup> TalkManager::GetCfgTalkGroupByType(TalkGameData::E_TalkGroup type) const {
    for (const auto& row : GameTables::Main().talkGameData().C_TalkGroupItems)
        if (row && row->type() == type) return row;
    return nullptr;
}

std::shared_ptr<TalkManager::User_TalkData> TalkManager::GetUserTalkDataByGroupId(int) const {
    return nullptr;
}

bool TalkManager::HasTalk(TalkGameData::E_TalkGroup type) const {
    std::shared_ptr<C_TalkGroup> group = GetCfgTalkGroupByType(type);
    if (!group) return false;
    auto record = GetUserTalkDataByGroupId(group->id());
    return !(record && record->talkState == -1);
}

HARBOUR_FEATURE(TalkManager) {
    features::AddManager<TalkManager>("TalkManager", features::Where::Screen, features::startup::Talk,
                                      &TalkManager::InitData);
    UIOutlets::HasTalk = [](TalkGameData::E_TalkGroup type) {
        TalkManager* talks = TalkManager::Instance();
        return talks && talks->HasTalk(type);
    };
}
