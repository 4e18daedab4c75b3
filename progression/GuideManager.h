#pragma once
// The tutorial, in its least form: there are no tutorial steps to show, so a resume request and a
// request to hide the pointing hands are only counted.
#include "framework/core/Singleton.h"

class GuideManager : public Singleton<GuideManager> {
  public:
    void UpdateAfter(float seconds) {
        ++updateRequests;
        lastUpdateDelay = seconds;
    }
    // Hides the tutorial's pointing hands (buy, merge, launch, recall).
    void HideGuides() { ++hideRequests; }
    // The talk's skip control: closes the talk.
    void SkipGuide();
    int updateRequests = 0;
    int hideRequests = 0;
    float lastUpdateDelay = -1;
};
