#pragma once
// The tutorial: buy a ship, merge two, send one out, bring it back. The harbour counts each step
// in its stored counter ("save_guide_" + the step's talk group) and asks the tutorial to look
// again; the tutorial then waits until no dialog is open and shows the first unfinished step: its
// talk, its pointing hand and its analytics event. The talk's skip control finishes the tutorial
// at once and hands out the tutorial's gift through the reward inbox, once.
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
    eng::Routine IEUpdateGuide(float time);
    // Hides the four hands.
    void HideGuides();
    // The talk's skip control: every step done, the gift into the inbox; once the tutorial is
    // done it only closes the talk.
    void SkipGuide();
    // Whether a look is waiting.
    bool IsWaiting() const { return routine_.IsRunning(); }

    // Makes the hands when they are missing: the buy hand on the bottom bar's buy button, the
    // others over the harbour.
    void BuildGuides();

  private:
    void ShowStep();
    eng::RoutineHandle routine_;
};
