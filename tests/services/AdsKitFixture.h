#pragma once
// The ads kit over the simulated services, without the game: a stand-in for the game's side (gate,
// storage, feedback; a component, so the kit holds it weakly), an in-memory store, a fake wall
// clock that moves with the frames, and draws that a test can fix. Every test ends with the leak
// check.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Time.h"
#include "engine/store/Prefs.h"
#include "engine/util/Random.h"
#include "engine/util/WallClock.h"
#include "services/ads/AdsKit.h"
#include "services/ads/ConsentKit.h"
#include "services/ads/MainThreadDispatcher.h"
#include "support/AdsTestKit.h"

namespace adskit {

using eng::ads::Format;
using eng::ads::SimLoad;
using eng::ads::SimShow;
using eng::ads::SimThread;

// The game's side of the kit, recording what the kit asked of it.
class FakeGame : public eng::Component, public IAdsGate, public IAdsStorage, public IAdsFeedback {
  public:
    bool allowInterstitial = true;
    bool allowBanner = true;
    bool removed = false;
    int gateAsks = 0;
    std::vector<std::string> toasts;
    int rewardSounds = 0;
    int failSounds = 0;

    bool CanShowInterstitial() override {
        ++gateAsks;
        return allowInterstitial;
    }
    bool CanShowBanner() override { return allowBanner; }
    bool AdsRemoved() override { return removed; }
    void SetAdsRemoved(bool r) override { removed = r; }
    void Toast(const std::string& message) override { toasts.push_back(message); }
    void PlayRewardedSound() override { ++rewardSounds; }
    void PlayFailSound() override { ++failSounds; }
};

// Draws that give chosen values of Range(min, max) for a span of 100, and count the draws.
class FixedDraws : public eng::RandomSource {
  public:
    explicit FixedDraws(int value) { Set(value); }
    void Set(int value) {
        word_ = static_cast<uint64_t>((static_cast<unsigned __int128>(value) << 64) / 100) + 1;
    }
    uint64_t Next() override {
        ++draws;
        return word_;
    }
    int draws = 0;

  private:
    uint64_t word_ = 0;
};

class KitTest : public ::testing::Test {
  public:
    // 2027-03-10 12:00 UTC; the zone offset is 0 unless a test moves it.
    static constexpr double kStartUtc = 1804680000;

    void SetUp() override {
        eng::Engine::Reset();
        eng::log::SetEcho(false);
        eng::Random::Seed(11);
        eng::Stores::Plain().DeleteAll();
        clock = std::make_shared<eng::FakeWallClock>(kStartUtc, 0);
        eng::WallClock::SetSource(clock);
        eng::Engine::AddSystem(eng::Phase::EndOfFrame, [this] {
            // Time away has already moved the clock: the first frame back does not move it again.
            const double frame = eng::Time::unscaledDeltaTime();
            const double already = std::min(ahead, frame);
            ahead -= already;
            clock->Advance(frame - already);
        });
        sims = adstest::Install();
        game = eng::Object::Create("game")->AddComponent<FakeGame>();
    }
    void TearDown() override {
        adstest::ExpectNoLeak(*sims.ads);
        sims.ads->JoinWorkers();
        sims.consent->JoinWorkers();
        eng::Engine::Reset();
        EXPECT_EQ(sims.ads->created(), sims.ads->destroyed()) << "the kit's end destroys what it held";
        eng::Random::ResetSource();
        eng::WallClock::ResetSource();
        eng::ads::Platform::Reset();
        AdsKit::ResetStatics();
    }

    // Starts the kit with the given configuration (the code defaults when none) and runs a frame.
    AdsKit* Start(std::shared_ptr<AdsKitConfig> cfg = std::make_shared<AdsKitConfig>()) {
        AdsKit::Initialize(std::move(cfg), game, game, game);
        kit = AdsKit::Instance();
        Frames(1);
        return kit;
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) eng::Engine::Step(1.0 / 60.0);
    }
    void RunFor(double seconds) { Frames(static_cast<int>(seconds * 60 + 0.5)); }
    // The app goes away for `seconds` of real and wall time and comes back.
    void Away(double seconds, bool focus = true) {
        eng::Engine::SetFocus(false);
        eng::Engine::SetPaused(true);
        eng::Time::AddRealTime(seconds);
        clock->Advance(seconds);
        ahead += seconds;
        eng::Engine::SetPaused(false);
        if (focus) eng::Engine::SetFocus(true);
    }

    std::shared_ptr<eng::FakeWallClock> clock;
    double ahead = 0;
    adstest::Sims sims;
    FakeGame* game = nullptr;
    AdsKit* kit = nullptr;
    eng::log::Capture logs;
};

}  // namespace adskit
