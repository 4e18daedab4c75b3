/*
 * Plays the ad and consent services in memory, with outcomes chosen by script fields. A load is
 * counted, then answered, held for a later release or dropped; answers and events of ads and
 * banners go through Deliver, which settles the posting function, the delay and the thread. Delays
 * run on a clock that moves only in Advance, which Install hooks into EarlyUpdate. On the desktop
 * a shown ad opens an overlay whose countdown and close button call back into the service, which
 * knows the open ad by showing_. Consent answers have a smaller queue and worker list of their
 * own.
 */
#include "engine/platform/AdsSim.h"

#include <stdexcept>

#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "engine/core/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace eng::ads {

// The match is exact and case-sensitive: "fill" is accepted, "Fill" gives no value.
std::optional<SimFill> ParseSimFill(const std::string& text) {
    if (text == "fill") return SimFill::Fill;
    if (text == "failure") return SimFill::Failure;
    if (text == "none") return SimFill::None;
    return std::nullopt;
}

// ---- the ads --------------------------------------------------------------------------------------

class SimAdService::Ad : public FullScreenAd, public std::enable_shared_from_this<Ad> {
  public:
    // The service is held weakly, so an ad the game still keeps does not keep the service alive.
    // Once the service is gone, Show does nothing.
    Ad(std::weak_ptr<SimAdService> sim, Format format, bool canShow, bool again)
        : sim_(std::move(sim)), format_(format), canShow_(canShow), again_(again) {}

    // A script that allows one show makes this false from the first Show on, even if that show
    // threw or failed.
    bool CanShow() const override { return !destroyed_ && (!shown_ || again_) && canShow_; }

    void Show(std::function<void()> onEarned) override {
        auto sim = sim_.lock();
        if (!sim || destroyed_) return;
        // Counted before the outcome is chosen, so shows that throw or fail are included.
        ++sim->shows_[static_cast<size_t>(format_)];
        shown_ = true;
        // Stored before any outcome runs, because Earn() reads it at delivery time, not when the
        // notice is queued.
        earned_ = std::move(onEarned);
        const FormatScript& s = sim->script(format_);
        if (s.show == SimShow::Throw) throw std::runtime_error("The ad could not be presented.");
        if (s.show == SimShow::FailToShow) {
            // Returns before Shown, so a failed show never takes the focus away and owes no
            // closing notice.
            sim->Deliver(s.thread, 0, Fire(&Ad::onFailedToShow, "The ad failed to present."));
            return;
        }
        sim->Shown(this);
        switch (s.show) {
            case SimShow::EarnThenClose:
                // Without a worker or a posting function, the reward handler has finished before
                // the close is raised.
                sim->Deliver(s.thread, 0, Earn());
                sim->Closed(this);
                break;
            case SimShow::CloseEarly:
                sim->Closed(this);
                break;
            case SimShow::EarnAfterClose:
                // The reward is queued after the close and waits s.earnAfterClose seconds of
                // Advance time; with 0 it is delivered right away.
                sim->Closed(this);
                // The notice is the show's own callback: it comes even once the ad is released.
                sim->Deliver(s.thread, s.earnAfterClose, [fn = earned_] {
                    if (fn) fn();
                });
                break;
            case SimShow::Placeholder:
                // Must be set before the overlay opens: opening runs the countdown once, and with
                // a zero duration that already calls EarnShowing, which needs the showing ad.
                sim->showing_ = this;
                sim->OpenPlaceholder(this);
                break;
            // The ad stays open without an overlay until CloseShowing or Destroy ends it.
            case SimShow::Stay:
                sim->showing_ = this;
                break;
            default:
                break;
        }
    }

    void Destroy() override {
        if (destroyed_) return;
        destroyed_ = true;
        // Dropping the handlers also frees whatever they captured; notices already queued check
        // destroyed_ and stay silent.
        onClosed = nullptr;
        onFailedToShow = nullptr;
        // The reward notice is the show's own callback: a late one may still arrive.
        if (auto sim = sim_.lock()) {
            ++sim->destroyed_;
            // showing_ is a plain pointer, so it is cleared here to keep a later close or earn
            // from reaching a released ad.
            if (sim->showing_ == this) {
                sim->showing_ = nullptr;
                sim->ClosePlaceholder();
            }
        }
    }

    // The earned notice, for a later delivery; nothing once the ad is gone.
    std::function<void()> Earn() {
        std::weak_ptr<Ad> w = weak_from_this();
        return [w] {
            auto ad = w.lock();
            if (!ad || !ad->earned_) return;
            // Called through a copy, so a handler that shows the ad again, and so replaces
            // earned_, does not destroy the function it is running in.
            auto fn = ad->earned_;
            fn();
        };
    }
    std::function<void()> Closing() {
        std::weak_ptr<Ad> w = weak_from_this();
        std::weak_ptr<SimAdService> s = sim_;
        return [w, s] {
            auto ad = w.lock();
            if (ad && !ad->destroyed_ && ad->onClosed) {
                // The copy keeps the handler alive while it runs, since handlers commonly call
                // Destroy, which clears onClosed.
                auto fn = ad->onClosed;
                fn();
            }
            // The focus comes back after the handler, and also when the ad is already gone;
            // otherwise the game would stay unfocused after Shown.
            if (auto sim = s.lock(); sim && sim->focusAroundShow) Engine::SetFocus(true);
        };
    }
    // Takes the event as a pointer to member and reads it at delivery, so a handler set or cleared
    // after queueing still counts.
    std::function<void()> Fire(std::function<void(const std::string&)> Ad::*member, std::string message) {
        std::weak_ptr<Ad> w = weak_from_this();
        return [w, member, message] {
            auto ad = w.lock();
            if (!ad || ad->destroyed_ || !((*ad).*member)) return;
            auto fn = (*ad).*member;
            fn(message);
        };
    }

    Format format() const { return format_; }
    bool hasReward() const { return static_cast<bool>(earned_); }

  private:
    std::weak_ptr<SimAdService> sim_;
    Format format_;
    bool canShow_;
    bool again_;
    bool shown_ = false;
    bool destroyed_ = false;
    std::function<void()> earned_;
};

class SimAdService::Banner : public BannerView, public std::enable_shared_from_this<Banner> {
  public:
    explicit Banner(std::weak_ptr<SimAdService> sim) : sim_(std::move(sim)) {}

    void Load() override {
        auto sim = sim_.lock();
        if (!sim || destroyed_) return;
        ++sim->loads_[static_cast<size_t>(Format::Banner)];
        if (sim->banner.load == SimLoad::Held) {
            // Held weakly: a banner dropped before the release is skipped there.
            sim->heldBanners_.push_back(weak_from_this());
            return;
        }
        Answer(*sim, sim->banner.load);
    }
    // Only Ad and Error raise an event. The other answers, Neither included, leave the banner
    // waiting, as a banner has no callback for an empty answer.
    void Answer(SimAdService& sim, SimLoad answer) {
        std::weak_ptr<Banner> w = weak_from_this();
        if (answer == SimLoad::Ad) {
            sim.Deliver(sim.banner.thread, 0, [w] {
                auto b = w.lock();
                if (!b || b->destroyed_ || !b->onLoaded) return;
                auto fn = b->onLoaded;
                fn();
            });
        } else if (answer == SimLoad::Error) {
            sim.Deliver(sim.banner.thread, 0, [w] {
                auto b = w.lock();
                if (!b || b->destroyed_ || !b->onLoadFailed) return;
                auto fn = b->onLoadFailed;
                fn("No fill.");
            });
        }
    }
    void Show() override {
        auto sim = sim_.lock();
        if (!sim || destroyed_) return;
        ++sim->bannerShows_;
        // The strip appears on Show whether or not a load has been answered.
        sim->SetStrip(true);
    }
    void Hide() override {
        auto sim = sim_.lock();
        if (!sim || destroyed_) return;
        ++sim->bannerHides_;
        sim->SetStrip(false);
    }
    void Destroy() override {
        if (destroyed_) return;
        destroyed_ = true;
        onLoaded = nullptr;
        onLoadFailed = nullptr;
        if (auto sim = sim_.lock()) {
            ++sim->destroyed_;
            sim->SetStrip(false);
        }
    }
    std::optional<int> HeightInPixels() override {
        auto sim = sim_.lock();
        // Only the service is checked, so a destroyed banner still reports the scripted height.
        if (!sim) return std::nullopt;
        switch (sim->banner.height) {
            case SimQuery::Absent:
                return std::nullopt;
            case SimQuery::Value:
                return sim->banner.heightPx;
            case SimQuery::Throw:
                throw std::runtime_error("The banner's height is not known.");
        }
        return std::nullopt;
    }

  private:
    std::weak_ptr<SimAdService> sim_;
    bool destroyed_ = false;
};

// ---- the desktop placeholder ----------------------------------------------------------------------

namespace {
// These names are also how the open overlays are found again to be closed, so no other object may
// use them.
constexpr const char* kPlaceholderName = "AdPlaceholder";
constexpr const char* kStripName = "AdBannerStrip";

// Counts down on the placeholder and, for a rewarded video, reports the reward when the time is
// up. Closing earlier destroys the view, so no reward is reported.
class AdPlaceholderView : public Component {
  public:
    std::weak_ptr<SimAdService> sim;
    Text* countdown = nullptr;
    double remaining = 5;
    bool rewarded = false;
    bool earned = false;

    void Update() override {
        // Unscaled time keeps the countdown running while the game's time scale is zero.
        remaining -= Time::unscaledDeltaTime();
        if (remaining < 0) remaining = 0;
        if (countdown) {
            // Rounds up to whole seconds: 4.2 left gives 5.199 and shows "5 s", exactly 4 shows "4
            // s", and 0 gives 0.999, which becomes 0 and switches to the closing text.
            const int left = static_cast<int>(remaining + 0.999);
            countdown->SetText(left > 0 ? std::to_string(left) + " s"
                                        : (rewarded ? "Reward earned" : "Done"));
        }
        if (rewarded && !earned && remaining <= 0) {
            // Set before the call so that later frames, which also see zero remaining, do not earn
            // again.
            earned = true;
            if (auto s = sim.lock()) s->EarnShowing();
        }
    }
};

// Makes white text centred on an anchor at the parent's middle, with pos as the offset from there.
// The box is 900 by 160; callers needing another size change it on the returned object.
Object* Label(const std::string& name, Object* parent, const std::string& text, int size, Vec2 pos) {
    Object* o = CreateUIObject(name, parent);
    RectTransform* r = RectOf(o);
    r->SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
    r->SetSizeDelta({900, 160});
    r->SetAnchoredPosition(pos);
    Text* t = o->AddComponent<Text>();
    t->SetText(text);
    t->SetFontSize(size);
    t->SetAlignment(TextAnchor::MiddleCenter);
    t->SetColor({1, 1, 1, 1});
    return o;
}

Object* Overlay(const std::string& name, int order) {
    Object* root = CreateUIObject(name);
    root->AddComponent<CanvasScaler>();
    root->AddComponent<Canvas>()->SetSortingOrder(order);
    // Keeps the overlay through a scene change, so it goes away only when the service closes it.
    DontDestroyOnLoad(root);
    return root;
}
}  // namespace

void SimAdService::OpenPlaceholder(Ad* ad) {
    ClosePlaceholder();
    // Sorted above the banner strip's 29000, so a full-screen ad covers the strip too.
    Object* root = Overlay(kPlaceholderName, 30000);
    Object* bg = CreateUIObject("AdPlaceholderBg", root);
    RectOf(bg)->Stretch();
    bg->AddComponent<Image>()->SetColor({0.08f, 0.09f, 0.12f, 1});
    const bool rewarded = ad->format() == Format::Rewarded;
    Label("AdPlaceholderTitle", root, rewarded ? "Rewarded video" : "Advertisement", 72, {0, 220});
    Object* count = Label("AdPlaceholderSeconds", root, "", 96, {0, 0});
    Object* close = CreateUIObject("AdPlaceholderClose", root);
    RectTransform* r = RectOf(close);
    // Anchor and pivot both sit in the top right corner, so the offset below puts the button's own
    // corner 40 units in from the right and 60 down.
    r->SetAnchors({1, 1}, {1, 1});
    r->SetPivot({1, 1});
    r->SetSizeDelta({220, 110});
    r->SetAnchoredPosition({-40, -60});
    close->AddComponent<Image>()->SetColor({0.35f, 0.36f, 0.40f, 1});
    // The button and the view hold the service weakly; an overlay that outlives it does nothing
    // when pressed.
    std::weak_ptr<SimAdService> self = weak_from_this();
    close->AddComponent<Button>()->onClick.AddListener([self] {
        if (auto s = self.lock()) s->CloseShowing();
    });
    Label("AdPlaceholderCloseText", close, "Close", 48, {0, 0});
    // Child 0 is the label just added. It is cut to the button's size, since Label's default box
    // is far wider.
    RectOf(close->transform()->GetChild(0)->gameObject())->SetSizeDelta({220, 110});
    auto* view = root->AddComponent<AdPlaceholderView>();
    view->sim = self;
    view->countdown = count->GetComponent<Text>();
    view->remaining = placeholderSeconds;
    view->rewarded = rewarded;
    // Fills in the countdown text now, so the first drawn frame is not blank. The fields above
    // must be set before it.
    view->Update();
}

void SimAdService::ClosePlaceholder() {
    if (Object* o = Object::Find(kPlaceholderName)) Destroy(o);
}

void SimAdService::SetStrip(bool visible) {
    // Recorded even without a desktop, where no strip is drawn, so the state can still be read.
    bannerVisible_ = visible;
    if (!desktop_) return;
    Object* strip = Object::Find(kStripName);
    if (!visible) {
        if (strip) Destroy(strip);
        return;
    }
    // A repeated Show keeps the strip that is already up.
    if (strip) return;
    Object* root = Overlay(kStripName, 29000);
    Object* bar = CreateUIObject("AdBannerStripBar", root);
    RectTransform* r = RectOf(bar);
    // Anchored along the whole bottom edge: a width delta of 0 means the parent's full width, and
    // 150 is the height.
    r->SetAnchors({0, 0}, {1, 0});
    r->SetPivot({0.5f, 0});
    r->SetSizeDelta({0, 150});
    r->SetAnchoredPosition({0, 0});
    bar->AddComponent<Image>()->SetColor({0.55f, 0.56f, 0.58f, 1});
    Object* t = Label("AdBannerStripText", bar, "Banner ad", 44, {0, 0});
    RectOf(t)->SetSizeDelta({900, 150});
}

// ---- the service ----------------------------------------------------------------------------------

SimAdService::SimAdService() = default;

// A std::thread destroyed while still joinable ends the program, so the workers are joined first.
SimAdService::~SimAdService() { JoinWorkers(); }

std::shared_ptr<SimAdService> SimAdService::Install() {
    auto sim = std::make_shared<SimAdService>();
    std::weak_ptr<SimAdService> w = sim;
    // The frame hook holds the service weakly, so replacing it in Platform can free it; the hook
    // then does nothing.
    sim->pumpId_ = Engine::AddSystem(Phase::EarlyUpdate, [w] {
        if (auto s = w.lock()) s->Advance(Time::unscaledDeltaTime());
    });
    Platform::SetAds(sim);
    return sim;
}

std::shared_ptr<SimAdService> SimAdService::InstallDesktop(SimFill fill) {
    auto sim = Install();
    sim->desktop_ = true;
    sim->focusAroundShow = true;
    // An empty fill still answers, with neither ad nor error, so callers meet that case instead of
    // waiting.
    const SimLoad load = fill == SimFill::Fill      ? SimLoad::Ad
                         : fill == SimFill::Failure ? SimLoad::Error
                                                    : SimLoad::Neither;
    for (Format f : {Format::Rewarded, Format::Interstitial, Format::AppOpen}) {
        sim->script(f).load = load;
        sim->script(f).latency = 1;
        sim->script(f).show = SimShow::Placeholder;
    }
    // Banners have no empty answer, so both Failure and None become a load error here.
    sim->banner.load = fill == SimFill::Fill ? SimLoad::Ad : SimLoad::Error;
    return sim;
}

void SimAdService::RaiseEventsOnMainThread(Post post) {
    // With honourMainThread off the function is dropped, and events arrive on whichever thread
    // delivers them.
    if (honourMainThread) post_ = std::move(post);
}

void SimAdService::Start(std::function<void()> onStarted) {
    if (!onStarted) return;
    switch (start) {
        case SimStart::Inline:
            onStarted();
            break;
        case SimStart::Worker:
            // Kept in the list rather than detached, so JoinWorkers can wait for it.
            workers_.emplace_back(std::move(onStarted));
            break;
        case SimStart::Held:
            heldStarts_.push_back(std::move(onStarted));
            break;
        case SimStart::Never:
            break;
    }
}

void SimAdService::ReleaseStart(SimThread thread) {
    // The list is taken before any callback runs, so a callback that starts the service again adds
    // to a new list, not the one being walked.
    auto held = std::move(heldStarts_);
    heldStarts_.clear();
    // The last argument keeps the start completion out of the posting function.
    for (auto& fn : held) Deliver(thread, 0, std::move(fn), false);
}

void SimAdService::Load(Format format, const std::string& unitId, LoadAnswer answer) {
    const size_t i = static_cast<size_t>(format);
    ++loads_[i];
    lastUnit_[i] = unitId;
    // Lets a caller check which thread the load was requested on.
    lastLoadThread_[i] = std::this_thread::get_id();
    const FormatScript& s = script(format);
    if (s.load == SimLoad::Held) {
        heldLoads_[i].push_back(std::move(answer));
        return;
    }
    Answer(format, s.load, std::move(answer), s.thread, s.latency);
}

// Turns a scripted answer into a delivery. Load uses it with the script's own latency,
// ReleaseLoads with none.
void SimAdService::Answer(Format format, SimLoad answer, LoadAnswer done, SimThread thread, double latency) {
    if (!done) return;
    std::weak_ptr<SimAdService> w = weak_from_this();
    const FormatScript& s = script(format);
    switch (answer) {
        case SimLoad::Ad: {
            // Copied now, so changing the script while the answer is under way does not alter the
            // ad it brings.
            const bool canShow = s.canShow, again = s.canShowAgain;
            Deliver(thread, latency, [w, format, canShow, again, done] {
                auto sim = w.lock();
                if (!sim) return;
                // The ad is made at delivery, so created_ does not count answers still waiting,
                // and a service gone by then gives no answer.
                auto ad = std::make_shared<Ad>(w, format, canShow, again);
                ++sim->created_;
                done(ad, std::nullopt);
            });
            break;
        }
        case SimLoad::Error:
            Deliver(thread, latency, [done, e = s.error] { done(nullptr, e); });
            break;
        case SimLoad::Neither:
            Deliver(thread, latency, [done] { done(nullptr, std::nullopt); });
            break;
        case SimLoad::Held:
            // Releasing with Held queues the load again; ReleaseLoads has already taken the old
            // list, so its loop is not disturbed.
            heldLoads_[static_cast<size_t>(format)].push_back(std::move(done));
            break;
        case SimLoad::Never:
            break;
    }
}

void SimAdService::ReleaseLoads(Format format, SimLoad answer) {
    if (format == Format::Banner) {
        auto held = std::move(heldBanners_);
        heldBanners_.clear();
        for (auto& w : held)
            if (auto b = w.lock()) b->Answer(*this, answer);
        return;
    }
    const size_t i = static_cast<size_t>(format);
    auto held = std::move(heldLoads_[i]);
    heldLoads_[i].clear();
    // Released loads skip the latency but keep the scripted thread.
    for (auto& done : held) Answer(format, answer, std::move(done), script(format).thread, 0);
}

std::shared_ptr<BannerView> SimAdService::CreateBanner(const std::string& unitId, AdSize size,
                                                       BannerPosition position) {
    lastUnit_[static_cast<size_t>(Format::Banner)] = unitId;
    lastBannerSize_ = size;
    lastBannerPosition_ = position;
    // Banners count when created; full-screen ads count when their load is delivered.
    ++created_;
    return std::make_shared<Banner>(weak_from_this());
}

std::optional<AdSize> SimAdService::AdaptiveBannerSize(int widthDp) {
    switch (banner.adaptive) {
        case SimQuery::Absent:
            return std::nullopt;
        case SimQuery::Value:
            // The asked width is passed through: 360 gives a size 360 wide with the scripted
            // height, marked adaptive.
            return AdSize{widthDp, banner.adaptiveHeightDp, true};
        case SimQuery::Throw:
            throw std::runtime_error("Adaptive banner sizes are not available.");
    }
    return std::nullopt;
}

void SimAdService::Shown(Ad*) {
    if (focusAroundShow) Engine::SetFocus(false);
}

void SimAdService::Closed(Ad* ad) {
    if (showing_ == ad) {
        // Cleared before the notice goes out, so a closing handler may show another ad at once and
        // have it recorded, and a second press on the close button finds nothing to close.
        showing_ = nullptr;
        ClosePlaceholder();
    }
    Deliver(script(ad->format()).thread, 0, ad->Closing());
}

void SimAdService::EarnShowing() {
    // Nothing to earn once the ad has closed.
    if (!showing_) return;
    Deliver(script(showing_->format()).thread, 0, showing_->Earn());
}

void SimAdService::CloseShowing() {
    if (showing_) Closed(showing_);
}

// Runs fn after latency seconds, on the chosen thread. With event set and a posting function
// present, that thread only hands fn over. For example, at now_ 10 a latency of 1 on a worker is
// queued for 11; the Advance that reaches 11 starts the worker, which calls post.
void SimAdService::Deliver(SimThread thread, double latency, std::function<void()> fn, bool event) {
    if (!fn) return;
    std::function<void()> run = std::move(fn);
    // Wrapped before the delay is looked at, so a function posted later does not affect answers
    // already queued.
    if (event && post_) run = [post = post_, inner = std::move(run)] { post(inner); };
    if (latency > 0) {
        // Passes false because run is already wrapped; wrapping again would post it twice.
        timed_.push_back({now_ + latency, [this, thread, run] { Deliver(thread, 0, run, false); }});
        return;
    }
    if (thread == SimThread::Worker)
        workers_.emplace_back(std::move(run));
    else
        run();
}

void SimAdService::Advance(double seconds) {
    now_ += seconds;
    // Due callbacks are collected first and run afterwards, because they may queue more work and
    // so invalidate the iterator. What they add waits for the next call at the earliest.
    std::vector<std::function<void()>> due;
    for (auto it = timed_.begin(); it != timed_.end();) {
        // The small margin absorbs rounding: ten steps of 0.1 add up to just under 1, yet still
        // reach an entry due at 1.
        if (it->due <= now_ + 1e-9) {
            due.push_back(std::move(it->fn));
            it = timed_.erase(it);
        } else {
            ++it;
        }
    }
    for (auto& fn : due) fn();
}

void SimAdService::JoinWorkers() {
    // A worker may start another; join until none is left.
    while (!workers_.empty()) {
        auto w = std::move(workers_);
        workers_.clear();
        for (auto& t : w)
            if (t.joinable()) t.join();
    }
}

// ---- consent --------------------------------------------------------------------------------------

std::shared_ptr<SimConsentService> SimConsentService::Install() {
    auto sim = std::make_shared<SimConsentService>();
    std::weak_ptr<SimConsentService> w = sim;
    Engine::AddSystem(Phase::EarlyUpdate, [w] {
        if (auto s = w.lock()) s->Advance(Time::unscaledDeltaTime());
    });
    Platform::SetConsent(sim);
    return sim;
}

// The delay applies only to update requests; the form methods and ReleaseUpdate use Call directly.
void SimConsentService::Answer(std::function<void()> fn) {
    if (delay > 0) {
        // The thread is read when the delay ends, so changing it meanwhile affects the waiting
        // answer.
        timed_.emplace_back(now_ + delay, [this, fn] { Call(thread, fn); });
        return;
    }
    Call(thread, std::move(fn));
}

void SimConsentService::Advance(double seconds) {
    now_ += seconds;
    std::vector<std::function<void()>> due;
    for (auto it = timed_.begin(); it != timed_.end();) {
        if (it->first <= now_ + 1e-9) {
            // Collected before running, since an answer may ask for another update and add to
            // timed_.
            due.push_back(std::move(it->second));
            it = timed_.erase(it);
        } else {
            ++it;
        }
    }
    for (auto& fn : due) fn();
}

SimConsentService::~SimConsentService() { JoinWorkers(); }

void SimConsentService::Call(SimThread on, std::function<void()> fn) {
    if (on == SimThread::Worker)
        workers_.emplace_back(std::move(fn));
    else
        fn();
}

void SimConsentService::RequestUpdate(bool underAgeOfConsent, std::function<void(MaybeError)> answer) {
    // Counted and recorded before the outcome, so a request that throws still shows up.
    ++updates_;
    underAge_ = underAgeOfConsent;
    switch (update) {
        case Update::Ok:
            Answer([answer] { answer(std::nullopt); });
            break;
        case Update::Error:
            Answer([answer, e = error] { answer(e); });
            break;
        case Update::Throw:
            throw std::runtime_error("The consent service is not available.");
        case Update::Never:
            break;
        case Update::Held:
            // There is one slot: a second held request replaces the first, whose answer is then
            // never called.
            held_ = std::move(answer);
            break;
    }
}

void SimConsentService::ReleaseUpdate(SimThread on, MaybeError answer) {
    auto held = std::move(held_);
    // A moved-from std::function has no specified content, so it is emptied explicitly; a second
    // release then does nothing.
    held_ = nullptr;
    if (held) Call(on, [held, answer] { held(answer); });
}

void SimConsentService::LoadAndShowFormIfRequired(std::function<void(MaybeError)> answer) {
    ++forms_;
    switch (form) {
        case Form::Ok:
            Call(thread, [answer] { answer(std::nullopt); });
            break;
        case Form::Error:
            Call(thread, [answer] { answer(std::string("The consent form could not be shown.")); });
            break;
        case Form::Throw:
            throw std::runtime_error("The consent form is not available.");
    }
}

void SimConsentService::ShowPrivacyOptionsForm(std::function<void(MaybeError)> answer) {
    // Reports success whatever the form script says.
    Call(thread, [answer] { answer(std::nullopt); });
}

void SimConsentService::JoinWorkers() {
    while (!workers_.empty()) {
        // Each round takes the whole list; threads added meanwhile are joined in the next one.
        auto w = std::move(workers_);
        workers_.clear();
        for (auto& t : w)
            if (t.joinable()) t.join();
    }
}

}  // namespace eng::ads
