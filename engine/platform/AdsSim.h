#pragma once
// Simulations of the advertising and consent services, for the desktop program and the tests.
//
// Every answer is scriptable per format: what a load answers (an ad, an error, neither, or held
// until released), after how long, and on which thread; what a show does (earn then close, close
// early, earn after the close, fail to show, throw, stay open, or the desktop placeholder); the
// banner's load, its height query and the adaptive size (absent, a value or a throw); the start
// completion (inline, on a worker, held until released, or never). Latencies count in unscaled
// frame time. Callbacks on a worker run on a fresh thread, joined by JoinWorkers and at
// destruction. Once told to raise events on the main thread, every answer and event is handed to
// the posting function from whatever thread raised it; before that it is called on that thread.
//
// The desktop placeholder is a full-window panel with the seconds left and a close control; a
// rewarded one earns when its count reaches 0, and closing it earlier is an early close. A shown
// banner is a grey strip along the bottom of the window.
//
// The counters (loads, shows, ads created and destroyed, banner shows and hides) are safe to read
// from any thread.
#include <array>
#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "engine/platform/Ads.h"

namespace eng::ads {

enum class SimThread { Inline, Worker };
enum class SimLoad { Ad, Error, Neither, Held, Never };
enum class SimShow { EarnThenClose, CloseEarly, EarnAfterClose, FailToShow, Throw, Stay, Placeholder };
enum class SimStart { Inline, Worker, Held, Never };
enum class SimQuery { Absent, Value, Throw };

// The desktop program's fill choice, from its command line.
enum class SimFill { Fill, Failure, None };
// "fill", "failure" or "none"; nothing for anything else.
std::optional<SimFill> ParseSimFill(const std::string& text);

class SimAdService : public AdService, public std::enable_shared_from_this<SimAdService> {
  public:
    struct FormatScript {
        SimLoad load = SimLoad::Ad;
        double latency = 0;
        SimThread thread = SimThread::Inline;
        SimShow show = SimShow::EarnThenClose;
        double earnAfterClose = 1.0;  // EarnAfterClose: the reward notice this long after the close
        bool canShow = true;
        bool canShowAgain = false;  // still reports it can show while it is up
        std::string error = "No fill.";
    };
    struct BannerScript {
        SimLoad load = SimLoad::Ad;
        SimThread thread = SimThread::Inline;
        SimQuery height = SimQuery::Absent;
        int heightPx = 0;
        SimQuery adaptive = SimQuery::Value;
        int adaptiveHeightDp = 56;
    };

    // Installs a fresh simulation as the platform's service and hooks its latencies to the frames.
    static std::shared_ptr<SimAdService> Install();
    // The desktop program's: placeholders for full-screen ads, the grey strip, the given fill.
    static std::shared_ptr<SimAdService> InstallDesktop(SimFill fill);
    SimAdService();
    ~SimAdService() override;

    FormatScript& script(Format f) { return scripts_[static_cast<size_t>(f)]; }
    BannerScript banner;
    SimStart start = SimStart::Inline;
    // False: the request to raise events on the main thread is ignored (a misconfigured service).
    bool honourMainThread = true;
    // As a phone does: the app loses focus while a full-screen ad is up and regains it on close.
    bool focusAroundShow = false;
    double placeholderSeconds = 5;

    // AdService.
    void RaiseEventsOnMainThread(Post post) override;
    void Start(std::function<void()> onStarted) override;
    void Load(Format format, const std::string& unitId, LoadAnswer answer) override;
    std::shared_ptr<BannerView> CreateBanner(const std::string& unitId, AdSize size,
                                             BannerPosition position) override;
    std::optional<AdSize> AdaptiveBannerSize(int widthDp) override;

    // Held answers.
    void ReleaseStart(SimThread thread = SimThread::Inline);
    // Releases every held load of a format (Banner: the held banner loads) with this answer.
    void ReleaseLoads(Format format, SimLoad answer = SimLoad::Ad);
    // The ad on screen (Stay or Placeholder): earn its reward, close it.
    void EarnShowing();
    void CloseShowing();
    bool showing() const { return showing_ != nullptr; }
    // Moves the latencies on (the frames do it once installed).
    void Advance(double seconds);
    void JoinWorkers();

    int loads(Format f) const { return loads_[static_cast<size_t>(f)].load(); }
    int shows(Format f) const { return shows_[static_cast<size_t>(f)].load(); }
    int created() const { return created_.load(); }
    int destroyed() const { return destroyed_.load(); }
    int alive() const { return created_.load() - destroyed_.load(); }
    int bannerShows() const { return bannerShows_.load(); }
    int bannerHides() const { return bannerHides_.load(); }
    bool bannerVisible() const { return bannerVisible_.load(); }
    const std::string& lastUnitId(Format f) const { return lastUnit_[static_cast<size_t>(f)]; }
    // The thread that asked for the last load of a format.
    std::thread::id lastLoadThread(Format f) const { return lastLoadThread_[static_cast<size_t>(f)]; }
    AdSize lastBannerSize() const { return lastBannerSize_; }
    BannerPosition lastBannerPosition() const { return lastBannerPosition_; }
    bool desktop() const { return desktop_; }
    // Draws the grey strip for a shown banner, as the desktop program does.
    void UseDesktopLook() { desktop_ = true; }

  private:
    class Ad;
    class Banner;
    friend class Ad;
    friend class Banner;
    struct Timed {
        double due;
        std::function<void()> fn;
    };
    // Runs `fn` on the chosen thread after `latency`; an event goes through the posting function.
    void Deliver(SimThread thread, double latency, std::function<void()> fn, bool event = true);
    void Answer(Format format, SimLoad answer, LoadAnswer done, SimThread thread, double latency);
    void Shown(Ad* ad);
    void Closed(Ad* ad);
    void OpenPlaceholder(Ad* ad);
    void ClosePlaceholder();
    void SetStrip(bool visible);

    std::array<FormatScript, 4> scripts_{};
    Post post_;
    std::vector<std::function<void()>> heldStarts_;
    std::array<std::vector<LoadAnswer>, 4> heldLoads_{};
    std::vector<std::weak_ptr<Banner>> heldBanners_;
    std::vector<Timed> timed_;
    double now_ = 0;
    std::vector<std::thread> workers_;
    std::array<std::atomic<int>, 4> loads_{};
    std::array<std::atomic<int>, 4> shows_{};
    std::atomic<int> created_{0};
    std::atomic<int> destroyed_{0};
    std::atomic<int> bannerShows_{0};
    std::atomic<int> bannerHides_{0};
    std::atomic<bool> bannerVisible_{false};
    std::array<std::string, 4> lastUnit_{};
    std::array<std::thread::id, 4> lastLoadThread_{};
    AdSize lastBannerSize_{};
    BannerPosition lastBannerPosition_ = BannerPosition::Bottom;
    Ad* showing_ = nullptr;
    bool desktop_ = false;
    int pumpId_ = 0;
};

class SimConsentService : public ConsentService {
  public:
    enum class Update { Ok, Error, Throw, Never, Held };
    enum class Form { Ok, Error, Throw };

    static std::shared_ptr<SimConsentService> Install();
    ~SimConsentService() override;

    Update update = Update::Ok;
    SimThread thread = SimThread::Inline;
    double delay = 0;  // the update answer comes this long after the request (unscaled frame time)
    bool formAvailable = false;
    Form form = Form::Ok;
    std::atomic<bool> canRequestAds{true};
    bool privacyOptionsRequired = false;
    std::string error = "Consent information could not be refreshed.";

    void RequestUpdate(bool underAgeOfConsent, std::function<void(MaybeError)> answer) override;
    bool IsFormAvailable() override { return formAvailable; }
    void LoadAndShowFormIfRequired(std::function<void(MaybeError)> answer) override;
    void ShowPrivacyOptionsForm(std::function<void(MaybeError)> answer) override;
    bool CanRequestAds() override { return canRequestAds.load(); }
    bool PrivacyOptionsRequired() override { return privacyOptionsRequired; }

    // The held update answer (Update::Held), on the chosen thread; with an error or none.
    void ReleaseUpdate(SimThread on, MaybeError answer = std::nullopt);
    void Advance(double seconds);
    void JoinWorkers();
    int updates() const { return updates_.load(); }
    int forms() const { return forms_.load(); }
    bool underAgeFlag() const { return underAge_; }

  private:
    void Call(SimThread on, std::function<void()> fn);
    void Answer(std::function<void()> fn);
    std::function<void(MaybeError)> held_;
    std::vector<std::pair<double, std::function<void()>>> timed_;
    double now_ = 0;
    std::vector<std::thread> workers_;
    std::atomic<int> updates_{0};
    std::atomic<int> forms_{0};
    bool underAge_ = true;
};

}  // namespace eng::ads
