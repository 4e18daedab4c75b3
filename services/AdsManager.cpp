#include "services/AdsManager.h"

#include "framework/core/Features.h"
#include "framework/ui/UIOutlets.h"

// There is no advertising kit: each request is only counted.
void AdsManager::ShowInterstitial() { ++interstitialRequests; }

void AdsManager::ShowBannerUI() { ++bannerShowRequests; }

void AdsManager::HideBanner() { ++bannerHideRequests; }

void AdsManager::ShowBuyPlaneVideo() { ++rewardedRequests; }

void AdsManager::ShowAddPlaceSpeedUpVideo(int placeId) {
    ++rewardedRequests;
    lastSpeedUpPlaceId = placeId;
}

HARBOUR_FEATURE(AdsManager) {
    features::AddManager<AdsManager>("AdsManager", features::Where::Screen);
    UIOutlets::ShowBanner = [] {
        if (AdsManager* ads = AdsManager::Instance()) ads->ShowBannerUI();
    };
    UIOutlets::HideBanner = [] {
        if (AdsManager* ads = AdsManager::Instance()) ads->HideBanner();
    };
    UIOutlets::ShowInterstitial = [] {
        if (AdsManager* ads = AdsManager::Instance()) ads->ShowInterstitial();
    };
}
