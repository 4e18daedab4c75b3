/*
 * Passes toast requests on to the scene's toast panel, adding the look and, for line and fish
 * toasts, the fixed position.
 */
#include "framework/ui/ToastManager.h"

void ToastManager::CreateToastInfoPanel(const std::string& desc, bool isFromI2,
                                        ToastPanel::E_rewardType erType) {
    // Tests the text as passed in, before the panel localises it.
    if (desc.empty()) return;
    if (ToastPanel* panel = currentToastPanel.get())
        panel->ShowToast(erType, ToastPanel::E_ToastTheme::line, kLinePos, desc, isFromI2);
}

void ToastManager::ToastKey(const std::string& key) {
    if (ToastManager* toast = Instance())
        toast->CreateToastInfoPanel(key, true, ToastPanel::E_rewardType::none);
}

void ToastManager::CreateToastInfoBubble(const std::string& desc, eng::Vec2 pos, bool idFromI2) {
    if (desc.empty()) return;
    if (ToastPanel* panel = currentToastPanel.get()) panel->ShowBubbleToast(pos, desc, idFromI2);
}

void ToastManager::CreateToastInfoWithFish(const std::string& desc, const std::string& icon) {
    if (desc.empty()) return;
    // The closing true makes the panel localise the text; the icon is a path that
    // ToastTheme::InitData loads.
    if (ToastPanel* panel = currentToastPanel.get())
        panel->ShowToastWithFish(ToastPanel::E_ToastTheme::newFish, kFishPos, desc, icon, true);
}
