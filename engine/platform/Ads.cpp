/*
 * Keeps the installed ad service, consent service and screen values in one shared set of slots
 * that the Platform calls read and replace. An empty service slot is filled with a simulation on
 * first use, so callers get a working reference without any setup. That reference is good only
 * while the slot, or another owner, still holds the service.
 */
#include "engine/platform/Ads.h"

#include "engine/platform/AdsSim.h"

namespace eng::ads {
namespace {
struct Slots {
    std::shared_ptr<AdService> ads;
    std::shared_ptr<ConsentService> consent;
    ScreenMetrics screen;
};
Slots& S() {
    static Slots s;
    return s;
}
}  // namespace

const char* FormatName(Format f) {
    switch (f) {
        case Format::Rewarded:
            return "rewarded";
        case Format::Interstitial:
            return "interstitial";
        case Format::AppOpen:
            return "app-open";
        case Format::Banner:
            return "banner";
    }
    // Reached only by a value outside the enum.
    return "?";
}

const std::vector<std::pair<std::string, BannerPosition>>& BannerPositionNames() {
    static const std::vector<std::pair<std::string, BannerPosition>> names = {
        {"Top", BannerPosition::Top},
        {"Bottom", BannerPosition::Bottom},
        {"TopLeft", BannerPosition::TopLeft},
        {"TopRight", BannerPosition::TopRight},
        {"BottomLeft", BannerPosition::BottomLeft},
        {"BottomRight", BannerPosition::BottomRight},
        {"Center", BannerPosition::Center},
    };
    return names;
}

AdService& Platform::Ads() {
    if (!S().ads) {
        // The quiet stand-in: starts at once, never answers a load.
        auto sim = std::make_shared<SimAdService>();
        // Banner is left out here because its script is a separate member, set below.
        for (Format f : {Format::Rewarded, Format::Interstitial, Format::AppOpen})
            sim->script(f).load = SimLoad::Never;
        sim->banner.load = SimLoad::Never;
        S().ads = sim;
    }
    return *S().ads;
}

ConsentService& Platform::Consent() {
    if (!S().consent) S().consent = std::make_shared<SimConsentService>();
    return *S().consent;
}

ScreenMetrics Platform::Screen() { return S().screen; }
void Platform::SetAds(std::shared_ptr<AdService> service) { S().ads = std::move(service); }
void Platform::SetConsent(std::shared_ptr<ConsentService> service) { S().consent = std::move(service); }
void Platform::SetScreen(ScreenMetrics metrics) { S().screen = metrics; }

void Platform::Reset() {
    S().ads.reset();
    S().consent.reset();
    S().screen = {};
}

}  // namespace eng::ads
