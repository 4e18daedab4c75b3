/*
 * Runs coroutines and delayed calls from the frame loop. Starting a routine puts a shared State in
 * one process-wide list and runs its first stretch at once; each wait is then written into the
 * promise of the frame that suspends, where RunRoutines polls it. Nested routines form a parent
 * and child chain, and only the innermost frame is polled and resumed. Timed calls sit in a second
 * list walked by RunInvokes. Stopping or cancelling marks an entry, and CleanupRoutines erases
 * marked ones later, so it must not be called from inside either walk.
 */
#include "engine/core/Routine.h"

#include <algorithm>
#include <limits>

#include "engine/core/Engine.h"
#include "engine/core/Internals.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Time.h"

namespace eng {

struct RoutineHandle::State {
    Routine routine;
    Ref<Component> owner;
    // Compared by address only and not dereferenced, so it still matches after the owner Ref has
    // begun to read as null.
    const Component* ownerKey = nullptr;
    bool stopped = false;
    // True while the routine's code or its wait condition is on the stack. The frame must not be
    // destroyed then, so Stop only sets the stopped flag and leaves the rest to the runner.
    bool running = false;
    bool finished = false;
};

namespace {
std::vector<std::shared_ptr<RoutineHandle::State>>& Routines() {
    static std::vector<std::shared_ptr<RoutineHandle::State>> v;
    return v;
}

struct InvokeEntry {
    int id;
    Ref<Component> owner;
    const Component* ownerKey;
    std::function<void()> fn;
    double due;
    float rate;
    bool repeating;
    bool cancelled = false;
};
std::vector<std::shared_ptr<InvokeEntry>>& Invokes() {
    static std::vector<std::shared_ptr<InvokeEntry>> v;
    return v;
}
int g_nextInvoke = 1;

// Both flags are set before the frame is destroyed, so a local's destructor that calls Stop on the
// same routine returns early and does not destroy the frame a second time.
void Finish(RoutineHandle::State& s) {
    if (s.finished) return;
    s.finished = true;
    s.stopped = true;
    // Destroying the root frame destroys every nested frame it holds.
    s.routine = Routine();
}

// Resumes the innermost frame of a routine and deals with what it did.
void Resume(RoutineHandle::State& s, Routine::Handle frame) {
    s.running = true;
    // The name is taken before resuming because the routine may destroy its owner.
    Component* owner = s.owner.get();
    std::string ownerName = owner ? owner->TypeName() : std::string("routine");
    frame.resume();
    s.running = false;
    Routine::Handle root = s.routine.handle();
    if (!root) return;
    // The root is tested even when a nested frame was resumed: a nested routine that ends hands
    // control straight to its parent, so one resume call can run up to the end of the root. An
    // exception no frame caught arrives here through Routine::await_resume, level by level.
    if (root.done()) {
        if (root.promise().error) {
            try {
                std::rethrow_exception(root.promise().error);
            } catch (const std::exception& e) {
                log::Error("[Engine] " + ownerName + " routine failed: " + e.what());
            } catch (...) {
                log::Error("[Engine] " + ownerName + " routine failed");
            }
        }
        Finish(s);
        return;
    }
    // A stop requested from inside the routine could only set the flag; the frame is suspended now
    // and can be destroyed.
    if (s.stopped) Finish(s);
}

// End-of-frame waits pass only in the end-of-frame step and the other kinds only in the ordinary
// one. The frame test makes a wait begun in frame 10 eligible from frame 11, even with zero
// seconds.
bool Ready(const WaitState& w, bool endOfFrame) {
    if (w.kind == WaitKind::EndOfFrame) return endOfFrame;
    if (endOfFrame) return false;
    if (Time::frameCount() <= w.frame) return false;
    switch (w.kind) {
        case WaitKind::Frame:
            return true;
        case WaitKind::Seconds:
            return Time::timeAsDouble() >= w.until;
        case WaitKind::RealSeconds:
            return Time::realtimeSinceStartup() >= w.until;
        case WaitKind::Until: {
            bool ok = false;
            try {
                // An empty condition counts as met. One that throws a standard exception does too,
                // so the routine moves on and does not log the same error every frame.
                ok = !w.condition || w.condition();
            } catch (const std::exception& e) {
                log::Error(std::string("[Engine] routine wait condition failed: ") + e.what());
                ok = true;
            }
            return ok;
        }
        default:
            return false;
    }
}
}  // namespace

// ---------------------------------------------------------------- coroutine plumbing
std::coroutine_handle<> Routine::FinalAwaiter::await_suspend(Handle h) noexcept {
    // Returning the parent's handle resumes it within the same resume call. The child link is
    // cleared first, since the nested frame is over and the scheduler's walk must end at the
    // parent. A root has no parent, so control goes back to Resume.
    Handle parent = h.promise().parent;
    if (parent) {
        parent.promise().child = {};
        return parent;
    }
    return std::noop_coroutine();
}

// Links the frames both ways and starts the nested one immediately by returning its handle. The
// Nested kind is only a marker: the scheduler looks at the innermost frame's wait.
std::coroutine_handle<> Routine::await_suspend(std::coroutine_handle<promise_type> parent) noexcept {
    h_.promise().parent = parent;
    parent.promise().child = h_;
    parent.promise().wait.kind = WaitKind::Nested;
    return h_;
}

// Rethrows a nested failure inside the awaiting frame, which may catch it. An empty routine skips
// suspension and arrives here directly, hence the handle test.
void Routine::await_resume() {
    if (h_ && h_.promise().error) std::rethrow_exception(h_.promise().error);
}

// For the two timed kinds, until comes in as a duration and becomes a target time. The count
// starts at the co_await: 0.5 seconds awaited at game time 12.0 gives 12.5.
void detail::WaitAwaiter::await_suspend(std::coroutine_handle<Routine::promise_type> h) noexcept {
    WaitState w = wait;
    w.frame = Time::frameCount();
    if (w.kind == WaitKind::Seconds) w.until = Time::timeAsDouble() + w.until;
    if (w.kind == WaitKind::RealSeconds) w.until = Time::realtimeSinceStartup() + w.until;
    h.promise().wait = std::move(w);
}

detail::WaitAwaiter NextFrame() { return {WaitState{WaitKind::Frame, 0, {}, 0}}; }
detail::WaitAwaiter WaitForSeconds(float seconds) { return {WaitState{WaitKind::Seconds, seconds, {}, 0}}; }
detail::WaitAwaiter WaitForSecondsRealtime(float seconds) {
    return {WaitState{WaitKind::RealSeconds, seconds, {}, 0}};
}
detail::WaitAwaiter WaitForEndOfFrame() { return {WaitState{WaitKind::EndOfFrame, 0, {}, 0}}; }
detail::WaitAwaiter detail::MakeWaitUntil(std::function<bool()> condition) {
    return {WaitState{WaitKind::Until, 0, std::move(condition), 0}};
}
detail::WaitAwaiter detail::MakeWaitWhile(std::function<bool()> condition) {
    // Stored as an Until wait with the condition negated, so Ready has a single polling case.
    return {WaitState{WaitKind::Until, 0, [c = std::move(condition)] { return !c(); }, 0}};
}

// ---------------------------------------------------------------- handles
bool RoutineHandle::IsRunning() const { return state_ && !state_->finished && !state_->stopped; }

void RoutineHandle::Stop() {
    if (!state_ || state_->finished) return;
    state_->stopped = true;
    if (!state_->running) Finish(*state_);
}

// ---------------------------------------------------------------- component side
RoutineHandle Component::StartCoroutine(Routine routine) {
    if (!routine.valid()) return {};
    // On refusal the parameter still owns the frame, which is destroyed unstarted on return.
    if (!object_ || destroyed_ || !object_->activeInHierarchy()) {
        log::Error("Coroutine couldn't be started because the game object '" + name() + "' is inactive!");
        return {};
    }
    auto s = std::make_shared<RoutineHandle::State>();
    s->routine = std::move(routine);
    s->owner = Ref<Component>(this);
    s->ownerKey = this;
    // Listed before the first resume so that StopAllCoroutines called from the routine's opening
    // code finds it. If that code ends without waiting, the returned handle already reads as not
    // running.
    Routines().push_back(s);
    Resume(*s, s->routine.handle());
    return RoutineHandle(s);
}

void Component::StopCoroutine(RoutineHandle& handle) { handle.Stop(); }

void Component::StopAllCoroutines() { EngineInternals::StopRoutinesOf(this); }

// A negative delay counts as zero. Even then the function is not called here but by RunInvokes,
// once game time reaches due.
int Component::Invoke(std::function<void()> fn, float delay) {
    auto e =
        std::make_shared<InvokeEntry>(InvokeEntry{g_nextInvoke++, Ref<Component>(this), this, std::move(fn),
                                                  Time::timeAsDouble() + std::max(0.f, delay), 0, false});
    Invokes().push_back(e);
    return e->id;
}

int Component::InvokeRepeating(std::function<void()> fn, float delay, float rate) {
    auto e =
        std::make_shared<InvokeEntry>(InvokeEntry{g_nextInvoke++, Ref<Component>(this), this, std::move(fn),
                                                  Time::timeAsDouble() + std::max(0.f, delay), rate, true});
    Invokes().push_back(e);
    return e->id;
}

// Entries are marked, not erased, because a callback may cancel while RunInvokes is walking the
// list.
void Component::CancelInvoke(int id) {
    for (auto& e : Invokes())
        if (e->id == id) e->cancelled = true;
}

void Component::CancelInvoke() { EngineInternals::StopInvokesOf(this); }

// A one-shot entry is marked cancelled before its function runs, so it no longer counts inside its
// own callback.
bool Component::IsInvoking() const {
    for (auto& e : Invokes())
        if (e->ownerKey == this && !e->cancelled && e->owner) return true;
    return false;
}

// ---------------------------------------------------------------- runner
void EngineInternals::StopRoutinesOf(const Component* c) {
    for (auto& s : Routines()) {
        if (s->ownerKey != c || s->finished) continue;
        s->stopped = true;
        // A routine that calls StopAllCoroutines on its own component is only flagged and finishes
        // when it next suspends; its idle siblings are destroyed here.
        if (!s->running) Finish(*s);
    }
}

void EngineInternals::StopInvokesOf(const Component* c) {
    for (auto& e : Invokes())
        if (e->ownerKey == c) e->cancelled = true;
}

void EngineInternals::RunRoutines(bool endOfFrame) {
    auto& all = Routines();
    // The count is fixed up front, so routines started during this pass wait for the next one.
    // Indexing and the shared_ptr copy keep the walk valid when such a start reallocates the list.
    size_t n = all.size();
    for (size_t i = 0; i < n; ++i) {
        std::shared_ptr<RoutineHandle::State> s = all[i];
        if (s->finished || s->stopped) continue;
        Component* owner = s->owner.get();
        // An inactive owner ends the routine for good; activating the object again does not revive
        // it.
        if (!owner || !owner->gameObject()->activeInHierarchy()) {
            Finish(*s);
            continue;
        }
        Routine::Handle frame = s->routine.handle();
        while (frame.promise().child) frame = frame.promise().child;
        // A wait condition lives in the routine's frame and may stop its routine, deactivate or
        // destroy its owner: the frame is kept until the condition has returned, and then the
        // routine finishes without resuming.
        s->running = true;
        const bool ready = Ready(frame.promise().wait, endOfFrame);
        s->running = false;
        owner = s->owner.get();
        if (s->stopped || !owner || !owner->gameObject()->activeInHierarchy()) {
            Finish(*s);
            continue;
        }
        if (!ready) continue;
        Resume(*s, frame);
    }
}

void EngineInternals::RunInvokes() {
    auto& all = Invokes();
    size_t n = all.size();
    double now = Time::timeAsDouble();
    for (size_t i = 0; i < n; ++i) {
        std::shared_ptr<InvokeEntry> e = all[i];
        if (e->cancelled) continue;
        Component* owner = e->owner.get();
        if (!owner) {
            e->cancelled = true;
            continue;
        }
        if (now < e->due) continue;
        if (e->repeating) {
            // With rate 0.5 and due 10.0, a call at 10.1 is next due at 10.5, which keeps the
            // rhythm. After a stall until 12.0 it is due at 12.0, so missed calls do not pile up.
            e->due = std::max(e->due + std::max(0.f, e->rate), now);
            // Without a positive rate the call repeats on each pass in which game time has
            // advanced.
            if (e->rate <= 0) e->due = now + 1e-9;
        } else {
            // Marked before the call, so a one-shot entry cannot fire twice.
            e->cancelled = true;
        }
        Engine::Guard(owner, "Invoke", e->fn);
    }
}

void EngineInternals::CleanupRoutines() {
    auto& r = Routines();
    r.erase(std::remove_if(r.begin(), r.end(), [](auto& s) { return s->finished; }), r.end());
    auto& inv = Invokes();
    inv.erase(std::remove_if(inv.begin(), inv.end(), [](auto& e) { return e->cancelled; }), inv.end());
}

// Skips the running test that Stop makes, so it must not be reached from inside a routine or a
// wait condition. Handles held elsewhere share the State and read as not running.
void EngineInternals::ResetRoutines() {
    for (auto& s : Routines()) Finish(*s);
    Routines().clear();
    Invokes().clear();
}

bool EngineInternals::HasRoutines() {
    for (auto& s : Routines())
        if (!s->finished) return true;
    for (auto& e : Invokes())
        if (!e->cancelled) return true;
    return false;
}

// Gives real seconds until something may be due: zero means poll every frame, infinity means
// nothing is coming. Game time 10 with a target of 12 at scale 0.5 gives 4.
double EngineInternals::SecondsUntilDue() {
    constexpr double kNever = std::numeric_limits<double>::infinity();
    const double scale = Time::timeScale();
    // Game-time waits pass at the time scale; a stopped clock never brings them due.
    auto gameSeconds = [scale](double until) {
        double left = until - Time::timeAsDouble();
        if (left <= 0) return 0.0;
        return scale > 0 ? left / scale : kNever;
    };
    double soonest = kNever;
    for (const auto& s : Routines()) {
        if (s->finished || s->stopped) continue;
        Routine::Handle frame = s->routine.handle();
        if (!frame) continue;
        while (frame.promise().child) frame = frame.promise().child;
        const WaitState& w = frame.promise().wait;
        switch (w.kind) {
            case WaitKind::Seconds:
                soonest = std::min(soonest, gameSeconds(w.until));
                break;
            case WaitKind::RealSeconds:
                soonest = std::min(soonest, std::max(0.0, w.until - Time::realtimeSinceStartup()));
                break;
            default:
                // The remaining kinds have no target time and need polling, and nothing can be
                // sooner than zero.
                return 0;
        }
    }
    for (const auto& e : Invokes())
        if (!e->cancelled && e->owner) soonest = std::min(soonest, gameSeconds(e->due));
    return soonest;
}

int LiveRoutineCount() {
    int n = 0;
    for (const auto& s : Routines())
        if (!s->finished && !s->stopped) ++n;
    return n;
}

// An entry whose owner has died still counts until RunInvokes marks it.
int LiveInvokeCount() {
    int n = 0;
    for (const auto& e : Invokes())
        if (!e->cancelled) ++n;
    return n;
}

}  // namespace eng
