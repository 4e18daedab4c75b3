#include "progression/GuideManager.h"

#include "framework/core/Features.h"
#include "framework/ui/UIManager.h"
#include "framework/ui/UIOutlets.h"

void GuideManager::SkipGuide() {
    if (UIManager* ui = UIManager::Instance()) ui->CloseTalkDialog();
}

HARBOUR_FEATURE(GuideManager) {
    features::AddManager<GuideManager>("GuideManager", features::Where::Screen);
    UIOutlets::ResumeGuide = [](float seconds) {
        if (GuideManager* guide = GuideManager::Instance()) guide->UpdateAfter(seconds);
    };
}
