/*
 * Steps through one talk group: InitData picks the group and rewinds to 0, then each GetNextTalk
 * finds the line whose predecessor is the last one given.
 */
#include "progression/TalkCharacter.h"

#include "progression/TalkManager.h"

void TalkCharacter::InitData(int gid) {
    groupId = gid;
    currentIdx = 0;
}

std::shared_ptr<C_Talk> TalkCharacter::GetNextTalk() {
    TalkManager* talks = TalkManager::Instance();
    if (!talks) return nullptr;
    TalkManager::TalkDataPtr record = talks->GetUserTalkDataByGroupId(groupId);
    if (!record || record->talkState == TalkManager::E_TalkState::End) return nullptr;
    std::shared_ptr<C_TalkGroup> group = talks->GetCfgTalkGroupById(groupId);
    if (!group) return nullptr;
    // Lines chain by the group's type: groups of one type share their lines.
    if (auto line = talks->GetNextCfgTalkByPreid(group->type(), currentIdx)) {
        currentIdx = line->id();
        return line;
    }
    // No line follows, so the group is marked finished and null tells the caller.
    talks->SetUserTalkFinsh(groupId);
    return nullptr;
}
