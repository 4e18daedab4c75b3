#pragma once
// Least stand-ins for the two progression managers that the dialog registry calls before the
// progression features exist: the tutorial (asked to resume after a delay) and the talks (asked
// whether a character talk has anything to say). Each does only what the registry relies on; the
// progression features replace both.
#include <memory>

#include "data/config/TalkGameData.h"
#include "framework/core/Singleton.h"

// The tutorial. There are no tutorial steps to show yet, so a resume request is only noted.
class GuideManager : public Singleton<GuideManager> {
  public:
    void UpdateAfter(float seconds) {
        ++updateRequests;
        lastUpdateDelay = seconds;
    }
    // Hides the tutorial's pointing hands (buy, merge, launch, recall).
    void HideGuides() { ++hideRequests; }
    int updateRequests = 0;
    int hideRequests = 0;
    float lastUpdateDelay = -1;
};

// Character talks: the configured talk groups come from the talk tables; the player's progress
// through them is not kept yet, so no group reads as finished.
class TalkManager : public Singleton<TalkManager> {
  public:
    // Start-up step: the talk tables and the player's talk record come with the talks themselves.
    void InitData() {}
    struct User_TalkData {
        int groupId = 0;
        int talkState = 0;  // -1: finished
    };
    // The first talk group row of that type, or none.
    std::shared_ptr<C_TalkGroup> GetCfgTalkGroupByType(TalkGameData::E_TalkGroup type) const;
    // The player's talk record of that group, or none.
    std::shared_ptr<User_TalkData> GetUserTalkDataByGroupId(int groupId) const;
};
