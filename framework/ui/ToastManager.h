#pragma once
// Any code asks here for a toast. Each call ignores an empty text; without a toast panel in the
// scene nothing is shown.
#include <string>

#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "framework/core/Singleton.h"
#include "framework/ui/ToastPanel.h"

class ToastManager : public Singleton<ToastManager> {
  public:
    // The scene's toast panel.
    eng::Ref<ToastPanel> currentToastPanel;

    // Where line toasts and new-fish toasts appear.
    static constexpr eng::Vec2 kLinePos{0, -2};
    static constexpr eng::Vec2 kFishPos{0, 0};

    // A line toast in the lower middle of the screen; with `isFromI2` the text is a
    // localisation key.
    void CreateToastInfoPanel(const std::string& desc, bool isFromI2, ToastPanel::E_rewardType erType);
    // The line toast of a localisation key with no picture, where the toast manager is up.
    static void ToastKey(const std::string& key);
    // A bubble toast at a point (world units), with no picture.
    void CreateToastInfoBubble(const std::string& desc, eng::Vec2 pos, bool idFromI2);
    // A fish picture with its text (always a localisation key).
    void CreateToastInfoWithFish(const std::string& desc, const std::string& icon);
};
