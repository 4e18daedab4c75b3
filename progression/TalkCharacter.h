#pragma once
// The portrait of a talk's speaker, on each of the talk bubbles' portrait templates: which
// character it shows, the group it speaks for and the line it said last, from which it finds the
// next line of the group.
#include <memory>

#include "data/config/TalkGameData.h"
#include "engine/core/Object.h"
#include "engine/core/Ref.h"

class TalkCharacter : public eng::Cloneable<TalkCharacter> {
  public:
    TalkCharacter() = default;
    TalkCharacter(const TalkCharacter& o)
        : Cloneable(o),
          characterId(o.characterId),
          groupId(o.groupId),
          characterGo(o.characterGo),
          currentIdx(o.currentIdx) {}

    // Which character the portrait shows (scene data).
    int characterId = 0;
    int groupId = 0;
    // The portrait's picture.
    eng::Ref<eng::Object> characterGo;
    // The id of the line shown last; 0 before the first.
    int currentIdx = 0;

    // Speaks for group `gid` from its first line.
    void InitData(int gid);
    // The line after the one shown last, or none when the talk is over (the group's showing then
    // ends) or the group is not to be shown.
    std::shared_ptr<C_Talk> GetNextTalk();
};
