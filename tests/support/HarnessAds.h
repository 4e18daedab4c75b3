#pragma once
// The ads as the played game meets them in tests: the scripts a GameHarness's `configureAds` takes
// for rewarded videos, and a count of the interstitials the game asks for.
#include <functional>

#include "engine/platform/AdsSim.h"
#include "framework/ui/UIOutlets.h"

namespace harnessads {

using Configure = std::function<void(eng::ads::SimAdService&, eng::ads::SimConsentService&)>;

// Rewarded videos ready at once, each one shown either watched to the end (the reward comes before
// the close) or failing to show.
inline Configure RewardedVideos(eng::ads::SimShow show) {
    return [show](eng::ads::SimAdService& sim, eng::ads::SimConsentService&) {
        sim.script(eng::ads::Format::Rewarded).load = eng::ads::SimLoad::Ad;
        sim.script(eng::ads::Format::Rewarded).show = show;
    };
}
inline Configure RewardedWatched() { return RewardedVideos(eng::ads::SimShow::EarnThenClose); }
inline Configure RewardedFailing() { return RewardedVideos(eng::ads::SimShow::FailToShow); }

// Counts every interstitial the game asks for (before the ads kit's own gates) while it lives, and
// puts back the hook it found when it dies. With `forward` the request still goes on to that hook.
// Make it after the game has started: the ads manager sets the hook when it registers.
class InterstitialRequests {
  public:
    explicit InterstitialRequests(bool forward = false) : previous_(UIOutlets::ShowInterstitial) {
        UIOutlets::ShowInterstitial = [this, forward] {
            ++count_;
            if (forward && previous_) previous_();
        };
    }
    ~InterstitialRequests() { UIOutlets::ShowInterstitial = previous_; }
    InterstitialRequests(const InterstitialRequests&) = delete;
    InterstitialRequests& operator=(const InterstitialRequests&) = delete;

    int count() const { return count_; }
    void Clear() { count_ = 0; }

  private:
    std::function<void()> previous_;
    int count_ = 0;
};

}  // namespace harnessads
