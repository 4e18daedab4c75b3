#pragma once
// The simulated advertising and consent services for tests: fresh kit statics and a fresh pair of
// simulations, and the leak check every ads test ends with (every ad the simulation created is
// either destroyed or still held by the kit).
#include <gtest/gtest.h>

#include <memory>

#include "engine/platform/Ads.h"
#include "engine/platform/AdsSim.h"
#include "services/ads/AdsKit.h"

namespace adstest {

struct Sims {
    std::shared_ptr<eng::ads::SimAdService> ads;
    std::shared_ptr<eng::ads::SimConsentService> consent;
};

// After eng::Engine::Reset: the kit's statics cleared, new simulations installed.
inline Sims Install() {
    AdsKit::ResetStatics();
    eng::ads::Platform::Reset();
    return {eng::ads::SimAdService::Install(), eng::ads::SimConsentService::Install()};
}

inline int Held() { return AdsKit::Exists() ? AdsKit::Instance()->HeldAdCount() : 0; }

inline void ExpectNoLeak(const eng::ads::SimAdService& sim) {
    EXPECT_EQ(sim.created(), sim.destroyed() + Held()) << "ads created = destroyed + held";
}

// A configuration without the interstitial pacing that the tests of other rules do not look at.
inline std::shared_ptr<AdsKitConfig> Unpaced() {
    auto cfg = std::make_shared<AdsKitConfig>();
    cfg->ads.interstitialDailyCap = 0;
    cfg->ads.interstitialStartDelayMinSeconds = 0;
    cfg->ads.interstitialStartDelayMaxSeconds = 0;
    return cfg;
}

}  // namespace adstest
