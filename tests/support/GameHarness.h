#pragma once
// Boots the real game headless in a temporary data folder with a fixed wall clock, for tests that
// play it as a player does (through game::drive) and restart it from the same store.
#include <functional>
#include <memory>
#include <string>

#include "app/Driver.h"
#include "app/Game.h"
#include "engine/platform/AdsSim.h"
#include "engine/platform/Analytics.h"
#include "support/TempDir.h"

class GameHarness {
  public:
    // 2027-01-04 09:00 UTC, a Monday.
    static constexpr long long kStartClock = 1799053200;

    explicit GameHarness(long long clock = kStartClock) : clock_(clock) {}
    ~GameHarness() { Stop(); }

    void Start();
    // Runs until the harbour scene is loaded and the loading screen has gone (fails after 20 s).
    bool StartToHarbour();
    // StartToHarbour, then 1.5 s more for the loading screen's last fade and the start-up prompts,
    // which are closed: the harbour as a returning player has it to themselves.
    bool StartToSettledHarbour();
    // After Start: runs frames until the harbour is playable as above (for tests that look at the
    // loading screen first).
    bool WaitForHarbour();
    void Stop();
    // Stops and starts again from the same store, the wall clock moved on by `away` seconds.
    bool Restart(double away = 0);

    // In a forked child: starts to a settled harbour on this store, runs `play` and dies of
    // SIGKILL, as a phone kills a backgrounded game. `play` answers 0 to go on to the kill, or an
    // exit status that says where it stopped. Call it while stopped; answers whether the child
    // died of the kill (else `status` is its wait status).
    bool RunKilledChild(const std::function<int()>& play, int* status = nullptr);

    const std::string& dataDir() const { return dir_.path(); }

    // The simulated advertising and consent services of the current run: installed fresh at each
    // start, quiet (no load is ever answered) unless `configureAds` scripts them first.
    std::function<void(eng::ads::SimAdService&, eng::ads::SimConsentService&)> configureAds;
    std::shared_ptr<eng::ads::SimAdService> ads;
    std::shared_ptr<eng::ads::SimConsentService> consent;
    // Whether the player meets the tutorial, as a new player does. Off, every start counts the
    // tutorial as done, so that its talks do not stand over the harbour in tests of other things.
    bool tutorial = false;
    // The analytics events of the current run (a fresh recording at each start).
    std::shared_ptr<eng::AnalyticsRecording> analytics;
    bool running() const { return running_; }

  private:
    TempDir dir_;
    long long clock_;
    double elapsed_ = 0;
    bool running_ = false;
};
