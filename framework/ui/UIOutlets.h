#pragma once
// What the dialog shell (the registry, the lifecycle, the settings toggles) asks of features above
// it. Each feature sets its plugs when it registers, forwarding to its manager's Instance; a plug
// that nobody set does nothing (and a question answers no).
#include <functional>

#include "data/config/TalkGameData.h"

struct UIOutlets {
    // AdsManager: the banner while a full dialog is open, and an interstitial.
    static inline std::function<void()> ShowBanner;
    static inline std::function<void()> HideBanner;
    static inline std::function<void()> ShowInterstitial;
    // GuideManager.ResumeAtStartUp: an unfinished tutorial, or its closing talk still owed,
    // resumes shortly after start-up.
    static inline std::function<void()> ResumeGuide;
    // PlayerLevel.InitData: the level bar fills at start-up.
    static inline std::function<void()> InitLevelBar;
    // TalkManager: whether the talk dialog opens for a talk group type.
    static inline std::function<bool(TalkGameData::E_TalkGroup)> HasTalk;
    // The rating prompt: whether it may open (the player has not chosen in it), and that it opened.
    static inline std::function<bool()> RateMayShow;
    static inline std::function<void()> RateShown;
    // NotifyManager: the settings' notification switch.
    static inline std::function<bool()> NotifyEnabled;
    static inline std::function<void(bool)> SetNotifyEnabled;
    static inline std::function<void()> RequestNotifyPermission;
    static inline std::function<void()> CancelAllNotifications;
};
