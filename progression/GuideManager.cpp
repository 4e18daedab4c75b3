#include "progression/GuideManager.h"

#include "framework/core/Features.h"
#include "framework/ui/UIOutlets.h"

HARBOUR_FEATURE(GuideManager) {
    features::AddManager<GuideManager>("GuideManager", features::Where::Screen);
    UIOutlets::ResumeGuide = [](float seconds) {
        if (GuideManager* guide = GuideManager::Instance()) guide->UpdateAfter(seconds);
    };
}
