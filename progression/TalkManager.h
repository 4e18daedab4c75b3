#pragma once
// Character talks, in their least form: the configured talk groups come from the talk tables; the
// player's progress through them is not kept, so no group reads as finished.
#include <memory>

#include "data/config/TalkGameData.h"
#include "framework/core/Singleton.h"

class TalkManager : public Singleton<TalkManager> {
  public:
    // Start-up step: does nothing (there is no talk record to read).
    void InitData() {}
    struct User_TalkData {
        int groupId = 0;
        int talkState = 0;  // -1: finished
    };
    // The first talk group row of that type, or none.
    std::shared_ptr<C_TalkGroup> GetCfgTalkGroupByType(TalkGameData::E_TalkGroup type) const;
    // The player's talk record of that group, or none.
    std::shared_ptr<User_TalkData> GetUserTalkDataByGroupId(int groupId) const;
    // Whether the talk dialog opens for a group type: a group of the type exists and is not finished.
    bool HasTalk(TalkGameData::E_TalkGroup type) const;
};
