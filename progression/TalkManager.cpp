/*
 * Finds talk groups and lines in the tables and keeps the player's progress through them. InitData
 * copies the rows before LoadData reads the stored record, because LoadData makes a progress
 * record for each group that lacks one. The lookups are linear scans that return the first match
 * or null, and the setters write the whole record after their change. The feature block also
 * publishes HasTalk through UIOutlets.
 */
#include "progression/TalkManager.h"

#include <unordered_set>

#include "data/config/GameTables.h"
#include "data/state/RecordStore.h"
#include "engine/core/Log.h"
#include "framework/core/Features.h"
#include "framework/ui/UIOutlets.h"

using G = TalkGameData::E_TalkGroup;

void TalkManager::InitData() {
    const TalkGameData& talk = GameTables::Main().talkGameData();
    cfgCharacterList.clear();
    cfgTalkList.clear();
    cfgTalkGroupList.clear();
    talk.GetC_CharacterItems(cfgCharacterList);
    talk.GetC_TalkItems(cfgTalkList);
    talk.GetC_TalkGroupItems(cfgTalkGroupList);
    LoadData();
}

TalkManager::TalkDataPtr TalkManager::NewRecord(int groupId) {
    auto record = std::make_shared<User_TalkData>();
    record->groupId = groupId;
    return record;
}

void TalkManager::LoadData() {
    std::string error;
    // Starts from an empty record, so nothing of an earlier load mixes with what is read.
    saveTalkData = Save_TalkData();
    staterecord::Read(SaveJsonKey, "Save_TalkData", saveTalkData, error);
    // Null entries have to go before the merge below, which dereferences every record.
    std::erase_if(saveTalkData.UserTalkList, [](const TalkDataPtr& r) { return !r; });
    // From here on SaveData writes, and the lookups use the copied rows instead of the tables.
    loaded = true;
    auto& list = saveTalkData.UserTalkList;
    if (list.empty()) {
        for (const auto& row : cfgTalkGroupList)
            if (row) list.push_back(NewRecord(row->id()));
        return;
    }
    // Groups added to the tables since the record was written get their record; a record longer
    // than the table is left as it is.
    if (cfgTalkGroupList.size() < list.size()) return;
    std::unordered_set<int> known;
    for (const auto& r : list) known.insert(r->groupId);
    // insert reports true only for an id not seen yet: records 1 and 2 with rows 1, 2 and 3 add a
    // record for 3 alone, and a repeated row id adds nothing.
    for (const auto& row : cfgTalkGroupList)
        if (row && known.insert(row->id()).second) list.push_back(NewRecord(row->id()));
}

void TalkManager::SaveData() {
    if (!loaded) {
        eng::log::Warning("The talk record can not be altered before it is loaded. Your change is lost.");
        return;
    }
    staterecord::Write(SaveJsonKey, saveTalkData);
}

const RowList<C_TalkGroup>& TalkManager::Groups() const {
    return loaded ? cfgTalkGroupList : GameTables::Main().talkGameData().C_TalkGroupItems;
}

const RowList<C_Talk>& TalkManager::Lines() const {
    return loaded ? cfgTalkList : GameTables::Main().talkGameData().C_TalkItems;
}

std::shared_ptr<C_TalkGroup> TalkManager::GetCfgTalkGroupByType(G groupType) const {
    for (const auto& row : Groups())
        if (row && row->type() == groupType) return row;
    return nullptr;
}

std::shared_ptr<C_TalkGroup> TalkManager::GetCfgTalkGroupById(int id) const {
    for (const auto& row : Groups())
        if (row && row->id() == id) return row;
    return nullptr;
}

TalkManager::TalkDataPtr TalkManager::GetUserTalkDataByGroupId(int gid) const {
    for (const auto& r : saveTalkData.UserTalkList)
        if (r && r->groupId == gid) return r;
    return nullptr;
}

std::shared_ptr<C_Talk> TalkManager::GetNextCfgTalkByPreid(G groupType, int id) const {
    for (const auto& line : Lines())
        if (line && line->type() == groupType && line->pre_id() == id) return line;
    return nullptr;
}

void TalkManager::SetUserTalkFinsh(int groupId) {
    TalkDataPtr record = GetUserTalkDataByGroupId(groupId);
    std::shared_ptr<C_TalkGroup> group = GetCfgTalkGroupById(groupId);
    if (record && group) {
        // HasTalk rejects only End, so Start keeps the group available. currentTalkId is not
        // touched here.
        if (group->repeat() == -1)
            record->talkState = E_TalkState::Start;
        else if (group->repeat() == 0)
            record->talkState = E_TalkState::End;
    }
    SaveData();
}

// A group without a record counts as not claimed.
bool TalkManager::GetRewardClaimed(int groupId) const {
    TalkDataPtr record = GetUserTalkDataByGroupId(groupId);
    return record && record->rewardClaimed;
}

void TalkManager::SetRewardClaimed(int groupId) {
    if (TalkDataPtr record = GetUserTalkDataByGroupId(groupId)) record->rewardClaimed = true;
    SaveData();
}

void TalkManager::SetNextUserTalkById(int groupId, int nextId) { SetUserTalkDataByGroupId(groupId, nextId); }

void TalkManager::SetUserTalkDataByGroupId(int gid, int talkId) {
    if (TalkDataPtr record = GetUserTalkDataByGroupId(gid)) record->currentTalkId = talkId;
    SaveData();
}

// Only the first group of the type decides: once its talk has ended, a later group of the same
// type is not considered. A group without a record counts as not ended.
bool TalkManager::HasTalk(G type) const {
    std::shared_ptr<C_TalkGroup> group = GetCfgTalkGroupByType(type);
    if (!group) return false;
    TalkDataPtr record = GetUserTalkDataByGroupId(group->id());
    return !(record && record->talkState == E_TalkState::End);
}

HARBOUR_FEATURE(TalkManager) {
    features::AddManager<TalkManager>("TalkManager", features::Where::Screen, features::startup::Talk,
                                      &TalkManager::InitData);
    UIOutlets::HasTalk = [](G type) {
        // The manager is looked up at each call, so the answer is false while there is none.
        TalkManager* talks = TalkManager::Instance();
        return talks && talks->HasTalk(type);
    };
}
