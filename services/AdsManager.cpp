#include "services/AdsManager.h"

// There is no advertising kit yet: each request is only counted.
void AdsManager::ShowInterstitial() { ++interstitialRequests; }

void AdsManager::ShowBannerUI() { ++bannerShowRequests; }

void AdsManager::HideBanner() { ++bannerHideRequests; }

void AdsManager::ShowBuyPlaneVideo() { ++rewardedRequests; }

void AdsManager::ShowAddPlaceSpeedUpVideo(int placeId) {
    ++rewardedRequests;
    lastSpeedUpPlaceId = placeId;
}
