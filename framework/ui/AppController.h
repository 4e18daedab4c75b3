#pragma once
// Answers the platform's lifecycle reports. The back key closes an open quit confirmation, or else
// asks whether to quit. Going to the background (or quitting) saves everything and stamps the
// time; on return, after more than a minute away the offline-earnings dialog opens (from player
// level 3), after a shorter absence an interstitial may show; either way the ships that were at
// sea drop their offline catch once the harbour is loaded.
#include <functional>

#include "engine/core/Routine.h"
#include "framework/core/Singleton.h"

class AppController : public Singleton<AppController> {
  public:
    static constexpr int kAwayForOfflineDialog = 60;
    static constexpr float kOfflineDialogDelay = 1.0f;
    static constexpr float kInterstitialDelay = 0.5f;
    static constexpr float kHarbourPollSeconds = 0.1f;

    // The harbour's side of a return, until the harbour's ground manager answers directly: whether
    // the harbour scene has loaded, and the offline catch of `away` seconds. Set by the harbour
    // when it comes up; until then a return's offline catch waits for them.
    static inline std::function<bool()> isGroundLoaded;
    static inline std::function<void(double away)> checkOfflineDropStuff;

    bool quitting() const { return _quitting; }

    void RequestQuit();

    void Awake() override;
    void Update() override;
    void OnApplicationPause(bool paused) override;
    void OnApplicationQuit() override;

    // Whole seconds since the stored leave time, truncated toward zero.
    static long long AwaySeconds();

  private:
    void Quit();
    void SaveAndStamp();
    eng::Routine OfflineDialogAfterDelay(long long away);
    eng::Routine DropOfflineCatchWhenLoaded();
    bool _quitting = false;
    eng::RoutineHandle offlineCatch_;
};
