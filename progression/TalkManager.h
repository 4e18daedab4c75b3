#pragma once
// Character talks: the talk tables (speakers, talk groups, their chained lines) and the player's
// progress through each group, kept under "save_user_talk". A group is shown again, never again or
// left as it was when a showing ends, by its `Repeat`; its rewards are handed out once.
#include <memory>
#include <string>
#include <vector>

#include "data/config/TalkGameData.h"
#include "engine/util/Json.h"
#include "framework/core/Singleton.h"

class TalkManager : public Singleton<TalkManager> {
  public:
    static constexpr const char* SaveJsonKey = "save_user_talk";

    enum class E_TalkState { End = -1, NotStart = 0, Start = 1 };

    // The progress of one talk group.
    struct User_TalkData {
        int groupId = 0;
        int currentTalkId = 0;
        E_TalkState talkState = E_TalkState::NotStart;
        bool rewardClaimed = false;
        HARBOUR_RECORD(User_TalkData, groupId, currentTalkId, talkState, rewardClaimed)
    };
    using TalkDataPtr = std::shared_ptr<User_TalkData>;

    struct Save_TalkData {
        std::vector<TalkDataPtr> UserTalkList;
        HARBOUR_RECORD(Save_TalkData, UserTalkList)
    };

    Save_TalkData saveTalkData;
    RowList<C_Talk> cfgTalkList;
    RowList<C_Character> cfgCharacterList;
    RowList<C_TalkGroup> cfgTalkGroupList;
    bool loaded = false;

    // Start-up: the talk tables, then the stored progress.
    void InitData();
    void LoadData();
    // Writes the whole record; refused before it was loaded.
    void SaveData();

    // The first group row of that type, or none.
    std::shared_ptr<C_TalkGroup> GetCfgTalkGroupByType(TalkGameData::E_TalkGroup groupType) const;
    std::shared_ptr<C_TalkGroup> GetCfgTalkGroupById(int id) const;
    // The first progress record of that group, or none.
    TalkDataPtr GetUserTalkDataByGroupId(int gid) const;
    // The first line of that type, in table order, that follows line `id` (0: the first line).
    std::shared_ptr<C_Talk> GetNextCfgTalkByPreid(TalkGameData::E_TalkGroup groupType, int id) const;

    // A showing of the group has run to its end: by the group's Repeat, -1 shows it again, 0 never
    // again, any other value leaves the state. Saves.
    void SetUserTalkFinsh(int groupId);
    bool GetRewardClaimed(int groupId) const;
    void SetRewardClaimed(int groupId);
    void SetNextUserTalkById(int groupId, int nextId);
    void SetUserTalkDataByGroupId(int gid, int talkId);

    // Whether the talk dialog opens for a trigger type: the type has a group whose talk has not
    // ended.
    bool HasTalk(TalkGameData::E_TalkGroup type) const;

  private:
    // The rows, read from the tables when the start-up step has not run (scenes built by tests).
    const RowList<C_TalkGroup>& Groups() const;
    const RowList<C_Talk>& Lines() const;
    static TalkDataPtr NewRecord(int groupId);
};
