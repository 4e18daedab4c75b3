#pragma once
// The game's door to advertising, in its least form: there is no advertising kit, so every
// request reaches nothing (no interstitial, no banner, and no rewarded video is ever watched to
// the end, so no reward is posted). The requests are counted, so the code that asks for ads can
// be checked.
#include "framework/core/Singleton.h"

class AdsManager : public Singleton<AdsManager> {
  public:
    // An interstitial ad; the kit applies its own readiness and frequency gates.
    void ShowInterstitial();
    // The banner ad while a full dialog is open.
    void ShowBannerUI();
    void HideBanner();
    // Rewarded ads: watched to the end they post AdsBuyNewPlane (no arguments) or
    // AdsAddPlaceSpeedUp ([berth id]); without a kit nothing is watched and nothing is posted.
    void ShowBuyPlaneVideo();
    void ShowAddPlaceSpeedUpVideo(int placeId);

    // What was asked for, for tests and diagnostics.
    int interstitialRequests = 0;
    int bannerShowRequests = 0;
    int bannerHideRequests = 0;
    int rewardedRequests = 0;
    int lastSpeedUpPlaceId = -1;
};
