#pragma once
// The tutorial: buy a ship, merge two, send one out, bring it back. The harbour counts each step
// in its stored counter ("save_guide_" + the step's talk group) and asks the tutorial to look
// again; the tutorial then waits until no dialog is open and shows the first unfinished step: its
// talk, its pointing hand and its analytics event. The talk's skip control finishes the tutorial
// at once; the tutorial's gift reaches the reward inbox exactly once, by the closing talk or by the
// skip, whichever comes first.
#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "framework/core/Singleton.h"

class GuideManager : public Singleton<GuideManager> {
  public:
    enum class E_GuideStep {
        GuideBuy = 1,
        GuideMerge = 2,
        GuideRunned = 3,
        GuideReturned = 4,
        GuideDown = 5
    };
    // A dialog open when a step is due holds it; it is looked at again this often.
    static constexpr float kDialogWait = 0.5f;

    // The four pointing hands: the buy button, the merge, the launch and the recall.
    eng::Ref<eng::Object> buyGuide, mergeGuide, RunGuide, returnGuide;

    // Looks again after `time` seconds. A routine still waiting is dropped: one look at a time.
    void UpdateAfter(float time);
    // The tutorial routine: waits `time`, then for every dialog to close, then shows the step.
    // `closingTalkOnly`: a finished tutorial's start-up look, which goes on only while the closing
    // talk is owed.
    eng::Routine IEUpdateGuide(float time, bool closingTalkOnly = false);
    // Hides the four hands.
    void HideGuides();
    // The talk's skip control: every step done and the talk closed; the gift goes into the inbox
    // unless the closing talk already gave it (so a skip of the closing talk gives it too).
    void SkipGuide();
    // At start-up, the look after kStartUpDelay: for an unfinished tutorial, and for a closing
    // talk still owed (the game was left between the recall and the talk's end).
    void ResumeAtStartUp();
    static constexpr float kStartUpDelay = 0.5f;
    // The gift is claimed once, by the closing talk or by a skip: the talk group of its line keeps
    // the mark.
    static bool GiftClaimed();
    static bool IsClosingTalkOwed();
    // Whether a look is waiting.
    bool IsWaiting() const { return routine_.IsRunning(); }

    // Makes the hands when they are missing: the buy hand on the bottom bar's buy button, the
    // others over the harbour.
    void BuildGuides();

  private:
    void ShowStep();
    static int GiftGroupId();
    // The gift into the reward inbox, when not yet claimed.
    static void GrantGift();
    eng::RoutineHandle routine_;
};
