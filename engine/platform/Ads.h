#pragma once
// The mobile advertising service and the privacy-consent service, as the game's ads layer uses
// them, and the screen values a banner is sized by.
//
// A device build installs the platform's own services; the desktop program and the tests install
// the simulations of engine/platform/AdsSim.h. Without an installed service a quiet simulation
// stands in: it starts at once and never answers a load.
//
// Threads: a service may answer on a thread of its own. Once `RaiseEventsOnMainThread` has been
// given a posting function, every load answer and ad event (loaded, closed, failed, earned) is
// handed to it instead of being called on the service's thread; the start completion is not, as
// on the devices.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace eng::ads {

enum class Format { Rewarded, Interstitial, AppOpen, Banner };
const char* FormatName(Format f);

// Hands a callable to be run on the main thread.
using Post = std::function<void(std::function<void()>)>;
// A failure message, or none.
using MaybeError = std::optional<std::string>;

// A loaded full-screen ad: a rewarded video, an interstitial or an app-open ad.
class FullScreenAd {
  public:
    virtual ~FullScreenAd() = default;
    virtual bool CanShow() const = 0;
    // Shows it; `onEarned` (rewarded videos only) is called when the reward is earned. May throw.
    virtual void Show(std::function<void()> onEarned) = 0;
    // Releases it; no event is raised afterwards.
    virtual void Destroy() = 0;

    // Events; set by the user of the ad before it is shown.
    std::function<void()> onClosed;
    std::function<void(const std::string&)> onFailedToShow;
};

// A banner's size in density-independent pixels.
struct AdSize {
    int widthDp = 320;
    int heightDp = 50;
    bool adaptive = false;
};

enum class BannerPosition { Top, Bottom, TopLeft, TopRight, BottomLeft, BottomRight, Center };
// The service's names of its positions, in declaration order ("Top", "Bottom", ...).
const std::vector<std::pair<std::string, BannerPosition>>& BannerPositionNames();

class BannerView {
  public:
    virtual ~BannerView() = default;
    // Loads with an empty request; answered by onLoaded or onLoadFailed.
    virtual void Load() = 0;
    virtual void Show() = 0;
    virtual void Hide() = 0;
    virtual void Destroy() = 0;
    // The view's own height query, when the view offers one (none otherwise). May throw.
    virtual std::optional<int> HeightInPixels() = 0;

    std::function<void()> onLoaded;
    std::function<void(const std::string&)> onLoadFailed;
};

// Answered once: an ad, or an error, or (a service fault) neither.
using LoadAnswer = std::function<void(std::shared_ptr<FullScreenAd> ad, MaybeError error)>;

class AdService {
  public:
    virtual ~AdService() = default;
    // From now on answers and events are handed to `post` (see the top of this file).
    virtual void RaiseEventsOnMainThread(Post post) = 0;
    // Starts the service; `onStarted` may be called on another thread, or never.
    virtual void Start(std::function<void()> onStarted) = 0;
    // Loads a full-screen ad (not Banner) for a unit id with an empty request.
    virtual void Load(Format format, const std::string& unitId, LoadAnswer answer) = 0;
    virtual std::shared_ptr<BannerView> CreateBanner(const std::string& unitId, AdSize size,
                                                     BannerPosition position) = 0;
    virtual AdSize StandardBannerSize() { return {}; }
    // The anchored adaptive size for the current orientation at a width; none when the service
    // has no adaptive size. May throw.
    virtual std::optional<AdSize> AdaptiveBannerSize(int widthDp) = 0;
};

class ConsentService {
  public:
    virtual ~ConsentService() = default;
    // Refreshes the consent information; the answer (an error or none) may come on another thread,
    // or never. May throw.
    virtual void RequestUpdate(bool underAgeOfConsent, std::function<void(MaybeError)> answer) = 0;
    virtual bool IsFormAvailable() = 0;
    // Loads the consent form and shows it when the service requires it. May throw.
    virtual void LoadAndShowFormIfRequired(std::function<void(MaybeError)> answer) = 0;
    // May throw.
    virtual void ShowPrivacyOptionsForm(std::function<void(MaybeError)> answer) = 0;
    // The service's verdict: may ads be requested.
    virtual bool CanRequestAds() = 0;
    virtual bool PrivacyOptionsRequired() = 0;
};

// The screen width in pixels and its dots per inch; 0 when the device does not report them.
struct ScreenMetrics {
    int widthPx = 1080;
    float dpi = 420;
};

class Platform {
  public:
    static AdService& Ads();
    static ConsentService& Consent();
    static ScreenMetrics Screen();
    static void SetAds(std::shared_ptr<AdService> service);
    static void SetConsent(std::shared_ptr<ConsentService> service);
    static void SetScreen(ScreenMetrics metrics);
    // Back to the quiet stand-ins and the default screen.
    static void Reset();
};

}  // namespace eng::ads
