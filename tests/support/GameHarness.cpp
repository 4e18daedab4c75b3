/*
 * Takes the game through boot, frames and shutdown over one data folder that outlives each run.
 * Stop adds the run's time to elapsed_, and the next Start boots at clock_ plus that sum, so wall
 * time carries on across restarts. The ad and analytics doubles go in between the boot and the
 * first frames, which WaitForHarbour drives.
 */
#include "support/GameHarness.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include "data/state/AccessData.h"
#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "framework/core/SceneLoading.h"
#include "framework/ui/UIManager.h"

void GameHarness::Start() {
    game::BootOptions o;
    o.dataDir = dir_.path();
    o.clock = clock_ + static_cast<long long>(elapsed_);
    o.echoLog = false;
    running_ = game::Boot(o);
    // Before the main scene starts (it looks at the tutorial's counters when it does).
    if (running_ && !tutorial) AccessData::SetGuideStep(TalkGameData::E_TalkGroup::GuideDown, 1);
    analytics = eng::AnalyticsRecording::Install();
    // After the boot's engine reset, before the main scene starts the ads kit.
    ads = eng::ads::SimAdService::Install();
    consent = eng::ads::SimConsentService::Install();
    for (auto f : {eng::ads::Format::Rewarded, eng::ads::Format::Interstitial, eng::ads::Format::AppOpen})
        ads->script(f).load = eng::ads::SimLoad::Never;
    ads->banner.load = eng::ads::SimLoad::Never;
    // Runs last, so its scripts replace the Never defaults above.
    if (configureAds) configureAds(*ads, *consent);
}

bool GameHarness::StartToHarbour() {
    Start();
    return WaitForHarbour();
}

bool GameHarness::StartToSettledHarbour() {
    if (!StartToHarbour()) return false;
    game::drive::Wait(1.5);
    if (!UIManager::Instance()) return false;
    UIManager::Instance()->CloseAllDialog();
    return true;
}

bool GameHarness::WaitForHarbour() {
    for (int i = 0; i < 60 * 20; ++i) {
        game::drive::Frames(1);
        LoadingManager* l = LoadingManager::Instance();
        // Playable once the harbour is in, the loading screen has gone and the fade overlay is off.
        if (eng::SceneManager::GetSceneByName("SceneGround").isLoaded() && (!l || !l->isLoading()) &&
            SceneLoadingManager::Instance() && SceneLoadingManager::Instance()->pendingScene.empty() &&
            !eng::Object::Find("SceneTransitionFade"))
            return true;
    }
    return false;
}

void GameHarness::Stop() {
    // Lets the destructor follow an explicit Stop without counting the run's time twice.
    if (!running_) return;
    elapsed_ += eng::Time::realtimeSinceStartup();
    game::Shutdown();
    running_ = false;
}

// The fork copies this object, so the parent's running_ and elapsed_ stay unchanged; the child's
// progress comes back only through the data folder.
bool GameHarness::RunKilledChild(const std::function<int()>& play, int* status) {
    const pid_t pid = fork();
    if (pid < 0) return false;
    if (pid == 0) {
        // _exit skips destructors, so the child's TempDir copy does not delete the folder the
        // parent still uses.
        if (!StartToSettledHarbour()) _exit(2);
        if (const int stopped = play()) _exit(stopped);
        raise(SIGKILL);
        _exit(1);
    }
    int st = 0;
    waitpid(pid, &st, 0);
    if (status) *status = st;
    return WIFSIGNALED(st) && WTERMSIG(st) == SIGKILL;
}

bool GameHarness::Restart(double away) {
    Stop();
    // After a 20 s run, an `away` of 3600 moves the next boot's clock on by 3620 s.
    elapsed_ += away;
    return StartToHarbour();
}
