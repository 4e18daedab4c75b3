#pragma once
// The character talk pop-up: a speaker and a bubble over the screen, one line a tap. It shows the
// first talk group of the trigger type it is opened with, in the normal bubble or in the
// tutorial's guide bubble (which carries the tutorial's skip control), and closes when the talk is
// over. A showing that finds nothing to say closes at once.
#include <memory>

#include "data/config/TalkGameData.h"
#include "engine/core/Ref.h"
#include "framework/ui/BaseUI.h"
#include "framework/ui/UIBindings.h"

namespace eng {
class Button;
}

class BaseBubble;

class TalkDialog : public BaseUI {
  public:
    // The full-screen background: the next line.
    eng::Ref<eng::Button> bgBtn;
    // Skips the tutorial.
    eng::Ref<eng::Button> skipBtn;
    eng::Ref<BaseBubble> talkNormal, talkGuide;
    // The group shown.
    std::shared_ptr<C_TalkGroup> talkGroup;

    // args[0]: the trigger type (TalkGameData::E_TalkGroup).
    void ShowDialog(const DialogArgs& args) override;
    // The shown bubble's next line.
    void ShowNextWord();
    void SkipGuide();
    // The bubble the talk shows in, or null.
    BaseBubble* ActiveBubble() const;

    void OnEnable() override;
    void OnDisable() override;

  private:
    UIBindings bound_;
};

// Builds the dialog hidden under `layer`, with both bubbles and the six portraits.
TalkDialog* BuildTalkDialog(eng::Object* layer);
