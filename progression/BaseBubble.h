#pragma once
// A talk bubble with its speaker's portrait: it shows a talk group one line at a time, shakes at
// each line, gathers the lines' rewards in its reward strip and, when the talk is over, closes the
// talk dialog and puts what it gathered into the reward inbox as one packet. The talk dialog has
// two of them: the normal bubble and the tutorial's guide bubble.
#include <memory>
#include <string>
#include <vector>

#include "data/config/TalkGameData.h"
#include "data/state/SaveRecords.h"
#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "framework/ui/UIBindings.h"

namespace eng {
class Button;
class Image;
class Text;
}  // namespace eng

class ItemGo;
class TalkCharacter;

class BaseBubble : public eng::Component {
  public:
    // Portrait heights above the bubble: the first character stands lower, being taller.
    static constexpr float kFirstPortraitHeight = 5;
    static constexpr float kPortraitHeight = 70;

    eng::Ref<eng::Object> characterParent;
    eng::Ref<eng::Object> bubble;
    eng::Ref<eng::Text> talkText;
    eng::Ref<eng::Button> nextBtn;
    eng::Ref<TalkCharacter> character;
    // The six portrait templates, character 1 first.
    std::vector<eng::Ref<eng::Object>> characterGoList;
    eng::Ref<eng::Object> rewardGo;
    // The strip's cells, shown on a faint dark background.
    std::vector<eng::Ref<ItemGo>> itemGoList;
    int groupId = 0;
    // What this showing gathered so far.
    RewardStuffListPtr talkRewards = std::make_shared<RewardStuffList>();

    // Starts the group's talk from its first line, with the speaker's portrait.
    void ShowTalk(const std::shared_ptr<C_TalkGroup>& group);
    // The next line; at the end of the talk, closes the dialog and hands out what was gathered.
    void ShowNextWord();
    // Gathers the rewards of a line's rewards text and shows them in the strip.
    void GetRewards(const std::string& tempStr);

    void OnEnable() override;
    void OnDisable() override;

  private:
    void ShowPortrait(int characterId);
    void ShowRewardCells();
    UIBindings bound_;
};

class NormalBubble : public BaseBubble {};
class GuideBubble : public BaseBubble {};
