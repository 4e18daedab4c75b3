#pragma once
// The table set of character dialogue: speakers, talks (one per trigger) and their chained lines.
// clang-format never settles on these macro lists (each run wraps them anew), so they keep the
// layout they were written in.
// clang-format off
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "data/config/ConfigRow.h"

#define TALKGAMEDATA_E_TALKGROUP(X)                                                                     \
    X(Default, 0)                                                                                       \
    X(Group2, 1) X(OctopusInit, 2) X(MysticStoreInit, 3) X(ConsumerClose, 4) X(ConsumerOpen, 5)         \
        X(DeliveryTruckInit, 6) X(WorkShopInit, 7) X(SimpleExchange, 8) X(WhiteCatFishing, 9)           \
            X(WhiteCatIdle, 10) X(ShowOctopus, 11) X(GuideBuy, 12) X(GuideMerge, 13) X(GuideRunned, 14) \
                X(GuideReturned, 15) X(GuideDown, 16)
#define TALKGAMEDATA_E_BUBBLETYPE(X) X(Default, 0) X(Normal, 1) X(Guide, 2)

#define TALKGAMEDATA_ROWS(X) X(C_Character) X(C_TalkGroup) X(C_Talk)

TALKGAMEDATA_ROWS(HARBOUR_FORWARD_ROW)

struct TalkGameData {
    enum class E_TalkGroup { TALKGAMEDATA_E_TALKGROUP(HARBOUR_ENUM_VALUE) };
    enum class E_BubbleType { TALKGAMEDATA_E_BUBBLETYPE(HARBOUR_ENUM_VALUE) };

    HARBOUR_TABLE_SET_BODY(TalkGameData, TALKGAMEDATA_ROWS)
};

HARBOUR_ENUM_NAMES(TalkGameData::E_TalkGroup, TALKGAMEDATA_E_TALKGROUP)
HARBOUR_ENUM_NAMES(TalkGameData::E_BubbleType, TALKGAMEDATA_E_BUBBLETYPE)

#define C_CHARACTER_FIELDS(F) F(int, id) F(std::string, name) F(std::string, desc) F(std::string, icon)
HARBOUR_DECLARE_ROW(C_Character, TalkGameData, C_CHARACTER_FIELDS)

#define C_TALKGROUP_FIELDS(F)                                                           \
    F(int, id)                                                                          \
    F(TalkGameData::E_TalkGroup, type) F(RefOne<C_Character>, character) F(int, repeat) \
        F(TalkGameData::E_BubbleType, bubble_type)
HARBOUR_DECLARE_ROW(C_TalkGroup, TalkGameData, C_TALKGROUP_FIELDS)

#define C_TALK_FIELDS(F)                                                                    \
    F(int, id)                                                                              \
    F(TalkGameData::E_TalkGroup, type) F(int, order) F(int, pre_id) F(std::string, content) \
        F(std::string, rewards) F(std::string, event_name) F(std::string, param)
HARBOUR_DECLARE_ROW(C_Talk, TalkGameData, C_TALK_FIELDS)

// The reward ids of a talk line's rewards text: decimal ids separated by commas, spaces around
// them ignored; "-1" (and an empty text) means none. Pieces that are not a number are dropped;
// ids the reward table lacks are the reader's to skip.
std::vector<int> ParseTalkRewardIds(std::string_view text);
// clang-format on
