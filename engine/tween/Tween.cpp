/*
 * Animates values over time: tweens live in shared cores that one engine system steps, while
 * handles only point at them. Each step turns elapsed time into a position past the delay, then a
 * loop and a fraction, then eased progress, which goes to a setter or, for a sequence, moves a
 * timeline that seeks its nested tweens along the same path. Start values are read when a tween
 * first plays, not when it is made, and a sequence must be filled by then. Ending a tween only
 * marks it killed; the manager drops it after its update loop. A target is followed through its
 * lifeline, and an update that finds the lifeline ended drops the tween without callbacks.
 */
#include "engine/tween/Tween.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Time.h"

namespace eng {
namespace detail {

// One struct serves both kinds: a tweener fills capture and apply, a sequence fills entries, and
// Goto picks by isSequence. Handles, sequence entries and the manager's lists share it, so it
// outlives a dropped handle.
struct TweenCore {
    bool isSequence = false;

    // Settings.
    float delay = 0;
    // Fixed when a tweener is made, but a sequence's grows with what is added to it. Zero is valid
    // and lands on the end at the first step.
    double duration = 0;  // one loop
    int loops = 1;        // -1: endless
    LoopType loopType = LoopType::Restart;
    Ease ease = kDefaultEase;
    // Wins over ease while set, which is why choosing a plain ease clears it.
    std::shared_ptr<AnimationCurve> curve;
    bool unscaled = false;
    bool relative = false;
    std::function<void()> onStart, onUpdate, onStepComplete, onComplete, onKill;

    // The target: compared by address, trusted only while its lifeline holds.
    const Tracked* target = nullptr;
    // Null means there is no lifetime to follow, and TargetAlive then answers true.
    std::shared_ptr<Lifeline> life;

    // State.
    double elapsed = 0;   // since it was made, delay included (top level only)
    double position = 0;  // since the delay ran out, within [0, full duration]
    // The loop of the last Goto. The next one compares against it to find loop crossings.
    long long loopIndex = 0;
    bool started = false;
    bool killed = false;
    bool completed = false;
    bool paused = false;
    // Set when a sequence takes the tween in and not cleared again. From then on the sequence
    // alone moves it: the manager drops it, and Kill or Complete on its own handle do nothing.
    bool nested = false;
    bool childDone = false;  // inside a sequence: reached its end in the current pass

    // A tweener reads its start values, then maps eased progress onto its target.
    std::function<void(bool relative)> capture;
    std::function<void(float eased)> apply;

    // A sequence's timeline.
    struct Entry {
        double at = 0;
        std::shared_ptr<TweenCore> tween;
        std::function<void()> callback;
        bool fired = false;
    };
    // Kept in the order of adding, not sorted by time. A forward step that passes several entries
    // visits them in this order.
    std::vector<Entry> entries;
    // Where Join places its tween. Only Append moves it; inserts, intervals and callbacks leave it
    // alone.
    double lastAppendAt = 0;
    double local = 0;  // the timeline position applied last

    bool TargetAlive() const { return !life || life->alive; }
    bool Endless() const { return loops < 0; }
    // Endless is stored as -1 loops, so it must be caught before the product, which would be
    // negative. Infinity makes later "reached the end" tests fail by themselves.
    double FullDuration() const {
        if (Endless()) return std::numeric_limits<double>::infinity();
        return duration * loops;
    }
    double Span() const { return delay + FullDuration(); }
};

}  // namespace detail

using detail::TweenCore;

namespace {

constexpr int kProbeId = 0x54574e;  // the tween system's animating probe

struct Manager {
    std::vector<std::shared_ptr<TweenCore>> active;
    std::vector<std::shared_ptr<TweenCore>> pending;  // made during the update; join after it
    bool updating = false;
    int systemId = 0;
    Ref<Object> sentinel;  // a template: Engine::Reset frees it, which tells us to start afresh
    uint32_t seed = 20240601u;
    std::mt19937 rng{20240601u};
};

Manager& M() {
    static Manager m;
    return m;
}

void UpdateAll();

// Runs again whenever the sentinel is gone, so the system and the probe are added once per engine
// lifetime. Tweens from before are dropped without callbacks, and the generator returns to its
// fixed seed so shakes repeat from run to run.
void EnsureInstalled() {
    Manager& m = M();
    if (m.sentinel) return;
    m.active.clear();
    m.pending.clear();
    m.updating = false;
    m.seed = 20240601u;
    m.rng.seed(m.seed);
    m.sentinel = Object::CreateTemplate("[Tweens]");
    m.systemId = Engine::AddSystem(Phase::Tweens, [] { UpdateAll(); });
    Engine::SetAnimatingProbe(kProbeId, [] { return Tweens::IsAnimating(); });
}

// Installs first, because installing empties both lists and would discard a tween added before it.
// One made by a callback during the update waits in pending and takes its first step in the next
// update.
void Register(const std::shared_ptr<TweenCore>& c) {
    EnsureInstalled();
    Manager& m = M();
    (m.updating ? m.pending : m.active).push_back(c);
}

void Call(const TweenCore& c, const std::function<void()>& fn) {
    if (!fn) return;
    std::function<void()> copy = fn;  // the callback may replace itself
    // The cast reads the target object itself, so the lifeline has to be checked first. A dead
    // target, no target, or one that is not a component takes the plain label below.
    const Component* owner = c.TargetAlive() ? dynamic_cast<const Component*>(c.target) : nullptr;
    if (owner)
        Engine::Guard(owner, "tween callback", copy);
    else
        Engine::Guard(std::string("Tween"), "callback", copy);
}

// The input is progress within one loop, so a curve is read over 0 to 1 whatever the tween's
// duration.
float EaseValue(const TweenCore& c, double t) {
    float f = static_cast<float>(t);
    if (c.curve) return c.curve->Evaluate(f);
    return Evaluate(c.ease, f);
}

void Goto(TweenCore& c, double p, bool silent);

// A sequence has no capture, so this only flags it and reports the start. Its nested tweens
// capture on their own first seek, so a second move in a sequence begins where the first one left
// the target.
void Start(TweenCore& c, bool silent) {
    c.started = true;
    if (c.capture) {
        // Called through a copy, so the function being run stays whole even if the tween's own
        // member changes meanwhile.
        auto capture = c.capture;
        Engine::Guard(std::string("Tween"), "start", [&] { capture(c.relative); });
    }
    if (!silent) Call(c, c.onStart);
}

// Moves a nested tween to `q` seconds after the point where it sits in its sequence.
void SeekChild(TweenCore& c, double q, bool silent) {
    if (c.killed) return;
    if (!c.TargetAlive()) {
        c.killed = true;
        return;
    }
    // Before its delay has run out a child that never played is left untouched, while one that did
    // shows its start value again. Negative q, from a timeline moving back past the entry, ends up
    // here too.
    if (q < c.delay) {
        if (c.started) Goto(c, 0, silent);
        c.childDone = false;
        return;
    }
    if (!c.started) {
        Start(c, silent);
        if (c.killed || !c.TargetAlive()) return;
    }
    // With delay 0.5, duration 1 and 2 loops, full is 2: q = 1.75 gives position 1.25, and q = 3
    // gives 2.5, which counts as done and is held at 2.
    double full = c.FullDuration();
    double p = q - c.delay;
    bool done = p >= full;
    Goto(c, done ? full : p, silent);
    if (c.killed || !c.TargetAlive()) return;
    if (!silent) Call(c, c.onUpdate);
    // A finished child may be sought again, so childDone limits the completion callbacks to one
    // set per pass. The child is not marked killed or completed, since the sequence may loop and
    // play it again; its onKill does not run here.
    if (done && !c.childDone) {
        c.childDone = true;
        if (!silent) {
            Call(c, c.onStepComplete);
            Call(c, c.onComplete);
        }
    } else if (!done) {
        c.childDone = false;
    }
}

// Plays a sequence's timeline from `from` to `to` (seconds within one loop).
void SeqMove(TweenCore& s, double from, double to, bool silent) {
    // The reference and the indexes hold through callbacks because each method that adds entries
    // refuses once the sequence has started.
    auto& es = s.entries;
    if (to >= from) {
        for (size_t i = 0; i < es.size() && !s.killed; ++i) {
            auto& e = es[i];
            if (!e.tween) {
                // Tests only the end of the step and leaves "once per pass" to fired. A test
                // against from as well would miss a callback at time 0, where the first step
                // begins.
                if (!e.fired && e.at <= to) {
                    e.fired = true;
                    if (!silent) Call(s, e.callback);
                }
                continue;
            }
            TweenCore& c = *e.tween;
            if (to < e.at) continue;
            // Skips a child only if the step begins past its end and it has already got there. One
            // at 1 with span 0.5 is still sought by a step from 0.9 to 2, so a long frame cannot
            // jump over it.
            if (from > e.at + c.Span() && c.childDone) continue;
            SeekChild(c, to - e.at, silent);
        }
    } else {
        // Runs in reverse so that when several children drive the same value, the earliest entry
        // writes last and its value stands.
        for (size_t n = es.size(); n-- > 0 && !s.killed;) {
            auto& e = es[n];
            if (!e.tween) {
                // Moving backwards does not call callbacks; it only rearms those the timeline has
                // moved back before, for the next forward pass.
                if (e.at > to) e.fired = false;
                continue;
            }
            TweenCore& c = *e.tween;
            // A child that never played and lies ahead of the step has nothing to undo. The next
            // test leaves alone a child whose end is still behind the new position.
            if (from < e.at && !c.started) continue;
            if (to > e.at + c.Span()) continue;
            SeekChild(c, to - e.at, silent);
        }
    }
}

// Back to the start of the timeline: nested tweens show their start values again, callbacks fire
// again on the next pass.
void SeqRewind(TweenCore& s, bool silent) {
    // Also goes from last to first, so the value left on a shared target is the start value of the
    // earliest tween.
    auto& es = s.entries;
    for (size_t n = es.size(); n-- > 0 && !s.killed;) {
        auto& e = es[n];
        e.fired = false;
        if (!e.tween) continue;
        TweenCore& c = *e.tween;
        if (c.started && !c.killed && c.TargetAlive()) Goto(c, 0, silent);
        c.childDone = false;
    }
    s.local = 0;
}

void SeqSeek(TweenCore& s, double to, long long prevLoop, long long loop, bool silent) {
    // A back ease can overshoot, so the wanted time may lie outside the timeline: 1.1 times a
    // duration of 2 asks for 2.2 and gets 2.
    to = std::clamp(to, 0.0, s.duration);
    double from = s.local;
    if (loop != prevLoop) {
        if (s.loopType == LoopType::Restart) {
            // Plays what is left of the old loop before rewinding, so callbacks and child ends
            // near its end are not lost when a frame straddles the seam.
            SeqMove(s, from, s.duration, silent);
            if (s.killed) return;
            SeqRewind(s, silent);
            from = 0;
        } else {
            // An odd loop was running backwards and finishes at 0, an even one at the full
            // duration. With duration 2, going from 1.9 to position 2.3 is loop 1 at local 0.85,
            // so the timeline plays 1.9 to 2 and then 2 to 1.7.
            double edge = (prevLoop % 2 == 1) ? 0 : s.duration;
            SeqMove(s, from, edge, silent);
            from = edge;
        }
        if (s.killed) return;
    }
    SeqMove(s, from, to, silent);
    s.local = to;
}

// Puts a tween at `p` seconds past its delay and applies the value there.
void Goto(TweenCore& c, double p, bool silent) {
    double full = c.FullDuration();
    p = std::clamp(p, 0.0, full);
    long long loop = 0;
    // Stays 1 for a zero duration, which therefore shows its end at once instead of dividing by
    // zero.
    double frac = 1;
    if (c.duration > 0) {
        double q = p / c.duration;
        loop = static_cast<long long>(std::floor(q));
        frac = q - static_cast<double>(loop);
        // The exact end belongs to the last loop, not to the start of one more. With duration 2
        // and 3 loops, position 5 is loop 2 at 0.5, while position 6 computes as loop 3 at 0 and
        // becomes loop 2 at 1.
        if (!c.Endless() && loop >= c.loops) {
            loop = c.loops - 1;
            frac = 1;
        }
    } else {
        // Zero duration counts as being in the last loop, so a yoyo of 2 loops still ends on its
        // start value, as a timed one would.
        loop = c.Endless() ? 0 : c.loops - 1;
    }
    // The fraction is mirrored before easing, so the way back retraces the same eased values in
    // reverse.
    bool backwards = c.loopType == LoopType::Yoyo && (loop % 2 == 1);
    double local = backwards ? 1 - frac : frac;
    float eased = EaseValue(c, local);
    long long prevLoop = c.loopIndex;
    // Loop and position are stored before anything is applied, so a callback that asks for Elapsed
    // during this step gets the new position.
    c.loopIndex = loop;
    c.position = p;
    if (c.isSequence) {
        SeqSeek(c, eased * c.duration, prevLoop, loop, silent);
    } else if (c.apply && c.TargetAlive()) {
        auto& apply = c.apply;
        Engine::Guard(std::string("Tween"), "update", [&] { apply(eased); });
    }
    // Reports loop seams only: a duration of 0.1 and a step of 1 second can give ten calls, and
    // the cap stops a tiny duration from flooding. The last loop's end is not a seam, because loop
    // stops at loops - 1; Finish or SeekChild reports that one.
    if (!silent && loop > prevLoop) {
        long long crossings = std::min<long long>(loop - prevLoop, 64);
        for (long long i = 0; i < crossings && !c.killed && c.TargetAlive(); ++i) Call(c, c.onStepComplete);
    }
}

// Marks a tween ended; with callbacks, runs the end-of-tween ones.
void Finish(TweenCore& c, bool callbacks) {
    if (c.killed) return;
    // Marked before the callbacks run, so one that kills or completes this same tween finds it
    // ended and does not run them again.
    c.killed = true;
    c.completed = true;
    if (!callbacks) return;
    Call(c, c.onStepComplete);
    Call(c, c.onComplete);
    Call(c, c.onKill);
}

void CompleteCore(TweenCore& c, bool callbacks) {
    if (c.killed) return;
    if (!c.TargetAlive()) {
        c.killed = true;
        return;
    }
    // A tween that has not played yet must still read its start, since a relative end is computed
    // from it. Any delay left is skipped.
    if (!c.started) {
        Start(c, !callbacks);
        if (c.killed || !c.TargetAlive()) return;
    }
    // Endless loops end with the loop they are in.
    if (c.Endless()) c.loops = static_cast<int>(std::min<long long>(c.loopIndex + 1, 1 << 30));
    // An endless tween in loop index 3 has just been given 4 loops, so with duration 2 this goes
    // to 8. A yoyo with an even loop count ends on its start value.
    Goto(c, c.FullDuration(), !callbacks);
    if (!c.TargetAlive()) {
        c.killed = true;
        return;
    }
    Finish(c, callbacks);
}

// With complete, the end callbacks run and onKill comes last, through Finish. Without it the value
// stays where it is and only onKill runs, provided the target is alive.
void KillCore(TweenCore& c, bool complete) {
    if (c.killed) return;
    if (complete) {
        CompleteCore(c, true);
        return;
    }
    c.killed = true;
    if (c.TargetAlive()) Call(c, c.onKill);
}

// Callbacks and setters may kill the tween or destroy its target, so both are checked again after
// each stage before going on.
void UpdateOne(TweenCore& c, double dt) {
    if (c.killed || c.paused || c.nested) return;
    if (!c.TargetAlive()) {
        c.killed = true;
        return;
    }
    c.elapsed += dt;
    if (c.elapsed < c.delay) return;
    if (!c.started) {
        Start(c, false);
        if (c.killed) return;
        if (!c.TargetAlive()) {
            c.killed = true;
            return;
        }
    }
    // Time beyond the delay is carried into the tween: with delay 0.5 and elapsed 0.6 the first
    // step already stands at 0.1.
    double p = c.elapsed - c.delay;
    bool done = !c.Endless() && p >= c.FullDuration();
    Goto(c, done ? c.FullDuration() : p, false);
    if (c.killed) return;
    if (!c.TargetAlive()) {
        c.killed = true;
        return;
    }
    Call(c, c.onUpdate);
    if (c.killed) return;
    if (done) Finish(c, true);
}

void UpdateAll() {
    Manager& m = M();
    m.updating = true;
    const double gameDt = Time::deltaTime();
    const double realDt = Time::unscaledDeltaTime();
    for (size_t i = 0; i < m.active.size(); ++i) {
        std::shared_ptr<TweenCore> c = m.active[i];  // held: a callback may kill or drop it
        UpdateOne(*c, c->unscaled ? realDt : gameDt);
    }
    m.updating = false;
    auto gone = [](const std::shared_ptr<TweenCore>& c) { return c->killed || c->nested; };
    // Removal waits until the loop is over, so ending a tween inside a callback does not shift the
    // indexes. Nested tweens leave the list as well, since their sequence's entries now hold them.
    m.active.erase(std::remove_if(m.active.begin(), m.active.end(), gone), m.active.end());
    for (auto& c : m.pending)
        if (!gone(c)) m.active.push_back(c);
    m.pending.clear();
}

// The address alone is not enough: a new object may sit where a dead one was, so the lifeline must
// also exist and hold.
bool Matches(const TweenCore& c, const Tracked* target) {
    return !c.killed && !c.nested && c.target == target && c.life && c.life->alive;
}

// Every live top-level tween, as a snapshot: ending one may run callbacks that make or end others.
std::vector<std::shared_ptr<TweenCore>> Snapshot() {
    Manager& m = M();
    std::vector<std::shared_ptr<TweenCore>> out;
    out.reserve(m.active.size() + m.pending.size());
    for (auto& c : m.active)
        if (!c->killed && !c->nested) out.push_back(c);
    for (auto& c : m.pending)
        if (!c->killed && !c->nested) out.push_back(c);
    return out;
}

void SetTargetOf(TweenCore& c, const Tracked* target) {
    c.target = target;
    c.life = target ? target->lifeline() : nullptr;
}

// A tweener over a target: `capture` reads the start, `apply` writes eased progress.
Tween MakeTweener(const Tracked* target, float duration, std::function<void(bool)> capture,
                  std::function<void(float)> apply, Ease ease = kDefaultEase);

template <class V>
V LerpV(const V& a, const V& b, float t);
// Not clamped, so a back ease carries past the end: from 0 to 10 at 1.1 gives 11.
template <>
float LerpV(const float& a, const float& b, float t) {
    return a + (b - a) * t;
}
template <>
Vec2 LerpV(const Vec2& a, const Vec2& b, float t) {
    return a + (b - a) * t;
}
template <>
Vec3 LerpV(const Vec3& a, const Vec3& b, float t) {
    return Vec3::Lerp(a, b, t);
}
template <>
Color LerpV(const Color& a, const Color& b, float t) {
    return Color::Lerp(a, b, t);
}

template <class V>
V AddV(const V& a, const V& b) {
    return a + b;
}
template <>
Color AddV(const Color& a, const Color& b) {
    return {a.r + b.r, a.g + b.g, a.b + b.b, a.a + b.a};
}

// Brings a difference of angles into -180 to 180, the shorter way round: 270 becomes -90, and -450
// becomes -90.
float WrapAngle(float d) {
    d = std::fmod(d, 360.f);
    if (d > 180) d -= 360;
    if (d < -180) d += 360;
    return d;
}

}  // namespace

struct TweenAccess {
    static Tween Wrap(std::shared_ptr<TweenCore> c) { return Tween(std::move(c)); }
};

namespace {
// Registering makes the tween play without further calls, and the manager's reference keeps it
// going if the caller drops the handle. A negative duration becomes 0.
Tween MakeTweener(const Tracked* target, float duration, std::function<void(bool)> capture,
                  std::function<void(float)> apply, Ease ease) {
    auto c = std::make_shared<TweenCore>();
    c->duration = std::max(0.f, duration);
    c->ease = ease;
    c->capture = std::move(capture);
    c->apply = std::move(apply);
    SetTargetOf(*c, target);
    Register(c);
    return TweenAccess::Wrap(std::move(c));
}

// A transform's value as a getter/setter pair, so the move, scale and rotate tweens share one path.
struct Channel {
    std::function<Vec3(const Transform*)> get;
    std::function<void(Transform*, Vec3)> set;
};
Channel WorldPosition() {
    return {[](const Transform* t) { return t->position(); },
            [](Transform* t, Vec3 v) { t->SetPosition(v); }};
}
Channel LocalPosition() {
    return {[](const Transform* t) { return t->localPosition(); },
            [](Transform* t, Vec3 v) { t->SetLocalPosition(v); }};
}
Channel LocalScale() {
    return {[](const Transform* t) { return t->localScale(); },
            [](Transform* t, Vec3 v) { t->SetLocalScale(v); }};
}
Channel WorldEuler() {
    return {[](const Transform* t) { return t->eulerAngles(); },
            [](Transform* t, Vec3 v) { t->SetEulerAngles(v); }};
}
Channel LocalEuler() {
    return {[](const Transform* t) { return t->localEulerAngles(); },
            [](Transform* t, Vec3 v) { t->SetLocalEulerAngles(v); }};
}

// A null transform gives an empty handle, on which the settings do nothing. The lambdas hold a
// bare pointer, so the transform is also passed as the target to stop the tween when it goes.
Tween ChannelTo(Transform* t, const Channel& ch, Vec3 end, float duration) {
    if (!t) return {};
    return Tween::To<Vec3>(
        t, [t, get = ch.get] { return get(t); }, [t, set = ch.set](Vec3 v) { set(t, v); }, end, duration);
}

// One axis of a channel; the other axes keep whatever they hold at each step.
Tween AxisTo(Transform* t, const Channel& ch, int axis, float end, float duration) {
    if (!t) return {};
    // Returns a reference, so the same helper reads the axis in the getter and writes it in the
    // setter.
    auto comp = [axis](Vec3& v) -> float& { return axis == 0 ? v.x : (axis == 1 ? v.y : v.z); };
    return Tween::To<float>(
        t,
        [t, get = ch.get, comp] {
            Vec3 v = get(t);
            return comp(v);
        },
        [t, get = ch.get, set = ch.set, comp](float x) {
            // Read afresh at each step, so MoveX and MoveY can run on one transform together
            // without undoing each other.
            Vec3 v = get(t);
            comp(v) = x;
            set(t, v);
        },
        end, duration);
}

Tween RotateTo(Transform* t, const Channel& ch, Vec3 end, float duration, RotateMode mode) {
    if (!t) return {};
    struct St {
        Vec3 start, to;
    };
    // Shared because std::function copies its lambda, and Start runs such a copy: what capture
    // writes must reach the state that apply reads.
    auto st = std::make_shared<St>();
    return MakeTweener(
        t, duration,
        [t, st, end, mode, get = ch.get](bool relative) {
            st->start = get(t);
            // A relative turn is taken as given, so 720 makes two full turns in either mode.
            if (relative) {
                st->to = st->start + end;
            } else if (mode == RotateMode::Fast) {
                // From 350 to 10 the difference of -340 wraps to 20, so the turn goes on to 370
                // instead of back through 180.
                Vec3 d = end - st->start;
                st->to = st->start + Vec3{WrapAngle(d.x), WrapAngle(d.y), WrapAngle(d.z)};
            } else {
                st->to = end;
            }
        },
        [t, st, set = ch.set](float e) { set(t, Vec3::Lerp(st->start, st->to, e)); });
}

Tween PunchTo(Transform* t, const Channel& ch, Vec3 punch, float duration, int vibrato, float elasticity) {
    if (!t) return {};
    auto start = std::make_shared<Vec3>();
    // Vibrato counts half swings per second: 10 over 0.5 seconds gives 5. The whole number makes
    // the sine zero at the end, and at least two means it swings both ways.
    const float halfSwings = std::max(2.f, std::round(static_cast<float>(std::max(vibrato, 1)) * duration));
    const float elastic = Clamp01(elasticity);
    return MakeTweener(
        t, duration, [t, start, get = ch.get](bool) { *start = get(t); },
        [t, start, punch, halfSwings, elastic, set = ch.set](float e) {
            constexpr float kPi = 3.14159265358979323846f;
            // With 5 half swings, e = 0.1 is the first peak at 0.9 of the punch. At e = 0.3 the
            // swing is negative, and elasticity 0.5 makes it -0.35; elasticity 0 removes the swing
            // behind the start.
            float wave = std::sin(kPi * halfSwings * e);
            if (wave < 0) wave *= elastic;
            set(t, *start + punch * ((1 - e) * wave));
        },
        Ease::Linear);
}

Tween ShakeTo(Transform* t, const Channel& ch, float duration, Vec3 strength, int vibrato, float randomness,
              bool fadeOut) {
    if (!t) return {};
    struct St {
        Vec3 start;
        std::vector<Vec3> points;
    };
    auto st = std::make_shared<St>();
    const int jumps =
        std::max(2, static_cast<int>(std::round(static_cast<float>(std::max(vibrato, 1)) * duration)));
    const float spread = Clamp(randomness, 0, 180);
    return MakeTweener(
        t, duration,
        [t, st, strength, jumps, spread, fadeOut, get = ch.get](bool) {
            st->start = get(t);
            // The first and last points stay zero, so the shake leaves from the start value and
            // returns to it. The points are drawn once, when the tween starts, so further loops
            // replay the same path.
            st->points.assign(static_cast<size_t>(jumps) + 1, Vec3{});
            auto& rng = M().rng;
            std::uniform_real_distribution<float> full(0, 360), turn(-spread, spread), unit(-1, 1);
            float angle = full(rng);
            for (int i = 1; i < jumps; ++i) {
                // With 5 jumps the fading strengths are 0.8, 0.6, 0.4 and 0.2.
                float fade = fadeOut ? 1 - static_cast<float>(i) / static_cast<float>(jumps) : 1;
                float a = angle * kDegToRad;
                st->points[static_cast<size_t>(i)] = {std::cos(a) * strength.x * fade,
                                                      std::sin(a) * strength.y * fade,
                                                      unit(rng) * strength.z * fade};
                // Half a turn throws the next point to the opposite side; the random part, up to
                // spread degrees either way, keeps it off a single line.
                angle += 180 + turn(rng);
            }
        },
        [t, st, jumps, set = ch.set](float e) {
            if (st->points.empty()) return;
            float s = Clamp01(e) * static_cast<float>(jumps);
            // At e = 1, s equals jumps, so the index is held one lower and f becomes 1, which
            // lands on the last point without reading past it.
            int i = std::min(static_cast<int>(s), jumps - 1);
            float f = s - static_cast<float>(i);
            Vec3 off =
                Vec3::Lerp(st->points[static_cast<size_t>(i)], st->points[static_cast<size_t>(i) + 1], f);
            set(t, st->start + off);
        },
        Ease::Linear);
}

}  // namespace

// ---------------------------------------------------------------- Tween handle
template <TweenValue V>
Tween Tween::To(const Tracked* target, std::type_identity_t<std::function<V()>> getter,
                std::type_identity_t<std::function<void(V)>> setter, V end, float duration) {
    // An empty function would fail only later, when the tween plays, so it is refused here with an
    // empty handle.
    if (!getter || !setter) {
        log::Error("[Tween] To needs a getter and a setter");
        return {};
    }
    struct St {
        V start{}, to{}, end{};
        std::function<V()> get;
        std::function<void(V)> set;
    };
    auto st = std::make_shared<St>();
    st->end = end;
    st->get = std::move(getter);
    st->set = std::move(setter);
    return MakeTweener(
        target, duration,
        [st](bool relative) {
            st->start = st->get();
            st->to = relative ? AddV(st->start, st->end) : st->end;
        },
        [st](float e) {
            // The ends are exact: a finished tween leaves precisely its end value.
            st->set(e == 1 ? st->to : (e == 0 ? st->start : LerpV(st->start, st->to, e)));
        });
}

// The template body lives in this source file, so other files can link only against the four types
// instantiated here.
template Tween Tween::To<float>(const Tracked*, std::type_identity_t<std::function<float()>>,
                                std::type_identity_t<std::function<void(float)>>, float, float);
template Tween Tween::To<Vec2>(const Tracked*, std::type_identity_t<std::function<Vec2()>>,
                               std::type_identity_t<std::function<void(Vec2)>>, Vec2, float);
template Tween Tween::To<Vec3>(const Tracked*, std::type_identity_t<std::function<Vec3()>>,
                               std::type_identity_t<std::function<void(Vec3)>>, Vec3, float);
template Tween Tween::To<Color>(const Tracked*, std::type_identity_t<std::function<Color()>>,
                                std::type_identity_t<std::function<void(Color)>>, Color, float);

namespace {
// Settings only take on a live tween.
TweenCore* Live(const std::shared_ptr<TweenCore>& c) { return c && !c->killed ? c.get() : nullptr; }
}  // namespace

Tween& Tween::SetEase(Ease ease) {
    if (auto* c = Live(core_)) {
        c->ease = ease;
        c->curve.reset();
    }
    return *this;
}
Tween& Tween::SetEase(const AnimationCurve& curve) {
    if (auto* c = Live(core_)) c->curve = std::make_shared<AnimationCurve>(curve);
    return *this;
}
// Set delay and loops before adding a tween to a sequence: its span is measured at that moment,
// and later changes do not move the entries that follow.
Tween& Tween::SetDelay(float seconds) {
    if (auto* c = Live(core_)) c->delay = std::max(0.f, seconds);
    return *this;
}
Tween& Tween::SetLoops(int loops, LoopType type) {
    if (auto* c = Live(core_)) {
        // Any negative count is stored as -1, and 0 becomes one loop.
        c->loops = loops < 0 ? -1 : std::max(1, loops);
        c->loopType = type;
    }
    return *this;
}
Tween& Tween::SetUpdate(bool ignoreTimeScale) {
    // Only the manager reads this, for top-level tweens; a nested one follows its sequence's
    // clock.
    if (auto* c = Live(core_)) c->unscaled = ignoreTimeScale;
    return *this;
}
Tween& Tween::SetRelative(bool relative) {
    // Read once, when the tween starts. Changing it later has no effect on the values already
    // captured.
    if (auto* c = Live(core_)) c->relative = relative;
    return *this;
}
Tween& Tween::SetTarget(const Tracked* target) {
    // Changes whose lifetime is followed and which object Kill finds it by. The getter and setter
    // captured earlier stay as they are.
    if (auto* c = Live(core_)) SetTargetOf(*c, target);
    return *this;
}
Tween& Tween::OnStart(std::function<void()> fn) {
    if (auto* c = Live(core_)) c->onStart = std::move(fn);
    return *this;
}
Tween& Tween::OnUpdate(std::function<void()> fn) {
    if (auto* c = Live(core_)) c->onUpdate = std::move(fn);
    return *this;
}
Tween& Tween::OnStepComplete(std::function<void()> fn) {
    if (auto* c = Live(core_)) c->onStepComplete = std::move(fn);
    return *this;
}
Tween& Tween::OnComplete(std::function<void()> fn) {
    if (auto* c = Live(core_)) c->onComplete = std::move(fn);
    return *this;
}
Tween& Tween::OnKill(std::function<void()> fn) {
    if (auto* c = Live(core_)) c->onKill = std::move(fn);
    return *this;
}
Tween& Tween::Pause() {
    // Checked only in the manager's update, so pausing a nested tween does not hold it back; pause
    // the sequence instead.
    if (auto* c = Live(core_)) c->paused = true;
    return *this;
}
Tween& Tween::Play() {
    if (auto* c = Live(core_)) c->paused = false;
    return *this;
}

void Tween::Kill(bool complete) {
    if (!core_ || core_->nested) return;
    // A callback may reassign or destroy this very handle, so a local reference keeps the core
    // until the call returns.
    auto keep = core_;
    KillCore(*keep, complete);
}

void Tween::Complete(bool withCallbacks) {
    if (!core_ || core_->nested) return;
    auto keep = core_;
    CompleteCore(*keep, withCallbacks);
}

bool Tween::IsActive() const { return core_ && !core_->killed && core_->TargetAlive(); }
// Also true while the delay is still running.
bool Tween::IsPlaying() const { return IsActive() && !core_->paused; }
bool Tween::IsComplete() const { return core_ && core_->completed; }
float Tween::Duration(bool includeLoops) const {
    if (!core_) return 0;
    if (!includeLoops) return static_cast<float>(core_->duration);
    // Endless reports -1 in place of infinity. The delay is not part of either result.
    return core_->Endless() ? -1.f : static_cast<float>(core_->FullDuration());
}
float Tween::Elapsed() const { return core_ ? static_cast<float>(core_->position) : 0; }
const Tracked* Tween::target() const { return core_ && core_->TargetAlive() ? core_->target : nullptr; }

// Holds the core itself, so the wait works after the handle is gone. It ends on a kill or a dead
// target as well as on completion, and at once for an empty handle.
detail::WaitAwaiter Tween::WaitForCompletion() const {
    auto c = core_;
    auto playing = [c] { return c && !c->killed && c->TargetAlive(); };
    return WaitWhile(playing);
}

// ---------------------------------------------------------------- Sequence
Sequence Sequence::Create() {
    // Registered straight away, so it should be filled before the next update: one still empty has
    // zero duration and completes on its first step.
    auto c = std::make_shared<TweenCore>();
    c->isSequence = true;
    // The eased value is the timeline position, so Linear keeps entries at the times they were
    // given; another ease would bend the whole timeline.
    c->ease = Ease::Linear;
    Register(c);
    return Sequence(std::move(c));
}

namespace {
// Takes a tween into a sequence; false (with a warning) when it cannot go in.
bool Adopt(TweenCore* s, const std::shared_ptr<TweenCore>& t) {
    if (!s) return false;
    if (s->started) {
        log::Warning("[Tween] a sequence cannot change once it has started");
        return false;
    }
    if (!t || t->killed) return false;
    if (t->nested || t.get() == s) {
        log::Warning("[Tween] a tween can be in one sequence only");
        return false;
    }
    // An endless span would make the sequence's duration infinite and leave no place for the next
    // Append.
    if (t->Endless()) {
        log::Warning("[Tween] an endless tween inside a sequence plays once");
        t->loops = 1;
    }
    t->nested = true;
    t->elapsed = 0;
    return true;
}
}  // namespace

Sequence& Sequence::Append(const Tween& tween) {
    TweenCore* s = Live(core_);
    if (!Adopt(s, tween.core_)) return *this;
    // Starts at the current end: after tweens of 1 and 0.5 seconds, the second sits at 1 and the
    // duration is 1.5. A Join of 2 seconds then also sits at 1 and stretches it to 3, where the
    // next Append begins.
    double at = s->duration;
    s->entries.push_back({at, tween.core_, nullptr, false});
    s->lastAppendAt = at;
    s->duration = std::max(s->duration, at + tween.core_->Span());
    return *this;
}

Sequence& Sequence::Join(const Tween& tween) {
    TweenCore* s = Live(core_);
    if (!Adopt(s, tween.core_)) return *this;
    double at = s->lastAppendAt;
    s->entries.push_back({at, tween.core_, nullptr, false});
    s->duration = std::max(s->duration, at + tween.core_->Span());
    return *this;
}

Sequence& Sequence::Insert(float atSeconds, const Tween& tween) {
    TweenCore* s = Live(core_);
    if (!Adopt(s, tween.core_)) return *this;
    // May overlap other entries or lie past the end, in which case the gap becomes part of the
    // sequence.
    double at = std::max(0.f, atSeconds);
    s->entries.push_back({at, tween.core_, nullptr, false});
    s->duration = std::max(s->duration, at + tween.core_->Span());
    return *this;
}

Sequence& Sequence::AppendInterval(float seconds) {
    TweenCore* s = Live(core_);
    if (!s || s->started) return *this;
    // Adds no entry, only time, so an interval at the very end still holds up completion or the
    // next loop.
    s->duration += std::max(0.f, seconds);
    return *this;
}

Sequence& Sequence::AppendCallback(std::function<void()> fn) {
    TweenCore* s = Live(core_);
    if (!s || s->started || !fn) return *this;
    // Takes no time itself, so a tween appended next begins at the same moment.
    s->entries.push_back({s->duration, nullptr, std::move(fn), false});
    return *this;
}

Sequence& Sequence::InsertCallback(float atSeconds, std::function<void()> fn) {
    TweenCore* s = Live(core_);
    if (!s || s->started || !fn) return *this;
    double at = std::max(0.f, atSeconds);
    s->entries.push_back({at, nullptr, std::move(fn), false});
    // A callback past the last tween lengthens the sequence, since the timeline would otherwise
    // stop before reaching it.
    s->duration = std::max(s->duration, at);
    return *this;
}

// ---------------------------------------------------------------- Tweens
void Tweens::Install() { EnsureInstalled(); }

Tween Tweens::Move(Transform* t, Vec3 end, float duration) {
    return ChannelTo(t, WorldPosition(), end, duration);
}
Tween Tweens::MoveX(Transform* t, float end, float duration) {
    return AxisTo(t, WorldPosition(), 0, end, duration);
}
Tween Tweens::MoveY(Transform* t, float end, float duration) {
    return AxisTo(t, WorldPosition(), 1, end, duration);
}
Tween Tweens::MoveZ(Transform* t, float end, float duration) {
    return AxisTo(t, WorldPosition(), 2, end, duration);
}
Tween Tweens::LocalMove(Transform* t, Vec3 end, float duration) {
    return ChannelTo(t, LocalPosition(), end, duration);
}
Tween Tweens::LocalMoveX(Transform* t, float end, float duration) {
    return AxisTo(t, LocalPosition(), 0, end, duration);
}
Tween Tweens::LocalMoveY(Transform* t, float end, float duration) {
    return AxisTo(t, LocalPosition(), 1, end, duration);
}
Tween Tweens::LocalMoveZ(Transform* t, float end, float duration) {
    return AxisTo(t, LocalPosition(), 2, end, duration);
}
Tween Tweens::Scale(Transform* t, Vec3 end, float duration) {
    return ChannelTo(t, LocalScale(), end, duration);
}
Tween Tweens::Scale(Transform* t, float end, float duration) {
    // One number scales all three axes, z included.
    return ChannelTo(t, LocalScale(), Vec3{end, end, end}, duration);
}
Tween Tweens::ScaleX(Transform* t, float end, float duration) {
    return AxisTo(t, LocalScale(), 0, end, duration);
}
Tween Tweens::ScaleY(Transform* t, float end, float duration) {
    return AxisTo(t, LocalScale(), 1, end, duration);
}
Tween Tweens::Rotate(Transform* t, Vec3 endEuler, float duration, RotateMode mode) {
    return RotateTo(t, WorldEuler(), endEuler, duration, mode);
}
Tween Tweens::LocalRotate(Transform* t, Vec3 endEuler, float duration, RotateMode mode) {
    return RotateTo(t, LocalEuler(), endEuler, duration, mode);
}

Tween Tweens::PunchScale(Transform* t, Vec3 punch, float duration, int vibrato, float elasticity) {
    return PunchTo(t, LocalScale(), punch, duration, vibrato, elasticity);
}
Tween Tweens::PunchPosition(Transform* t, Vec3 punch, float duration, int vibrato, float elasticity) {
    return PunchTo(t, LocalPosition(), punch, duration, vibrato, elasticity);
}
Tween Tweens::PunchRotation(Transform* t, Vec3 punch, float duration, int vibrato, float elasticity) {
    return PunchTo(t, LocalEuler(), punch, duration, vibrato, elasticity);
}
Tween Tweens::ShakePosition(Transform* t, float duration, Vec3 strength, int vibrato, float randomness,
                            bool fadeOut) {
    return ShakeTo(t, LocalPosition(), duration, strength, vibrato, randomness, fadeOut);
}
Tween Tweens::ShakePosition(Transform* t, float duration, float strength, int vibrato, float randomness,
                            bool fadeOut) {
    // A single strength shakes x and y only; z keeps its start value.
    return ShakeTo(t, LocalPosition(), duration, {strength, strength, 0}, vibrato, randomness, fadeOut);
}
Tween Tweens::ShakeScale(Transform* t, float duration, Vec3 strength, int vibrato, float randomness,
                         bool fadeOut) {
    return ShakeTo(t, LocalScale(), duration, strength, vibrato, randomness, fadeOut);
}
Tween Tweens::ShakeScale(Transform* t, float duration, float strength, int vibrato, float randomness,
                         bool fadeOut) {
    return ShakeTo(t, LocalScale(), duration, {strength, strength, 0}, vibrato, randomness, fadeOut);
}

Tween Tweens::Fade(IFadeable* target, float endAlpha, float duration) {
    if (!target) return {};
    // Looks for the lifetime side of the same object. Without one the tween still runs, but
    // Tweens::Kill cannot find it, so the caller must keep the object alive or end the tween
    // through its handle.
    const auto* tracked = dynamic_cast<const Tracked*>(target);
    if (!tracked) log::Warning("[Tween] fading something that is not an object: nothing bounds its life");
    return Tween::To<float>(
        tracked, [target] { return target->GetAlpha(); }, [target](float a) { target->SetAlpha(a); },
        endAlpha, duration);
}

Tween Tweens::Value(const Tracked* owner, float from, float to, float duration,
                    std::function<void(float)> onValue) {
    if (!onValue) return {};
    // The start is a constant, so nothing is read back from the owner, which may be null. With
    // SetRelative the end becomes from plus to.
    return Tween::To<float>(
        owner, [from] { return from; }, std::move(onValue), to, duration);
}

int Tweens::Kill(const Tracked* target, bool complete) {
    if (!target) return 0;
    EnsureInstalled();
    int n = 0;
    for (auto& c : Snapshot()) {
        // Tested again for each tween, since the callbacks of an earlier one may have ended or
        // adopted a later one in the snapshot.
        if (!Matches(*c, target)) continue;
        KillCore(*c, complete);
        ++n;
    }
    return n;
}

int Tweens::Complete(const Tracked* target) {
    if (!target) return 0;
    EnsureInstalled();
    int n = 0;
    for (auto& c : Snapshot()) {
        if (!Matches(*c, target)) continue;
        // Silent: targets get their end values, but no callbacks run, onKill included.
        CompleteCore(*c, false);
        ++n;
    }
    return n;
}

bool Tweens::IsTweening(const Tracked* target) {
    if (!target) return false;
    EnsureInstalled();
    for (auto& c : Snapshot())
        if (Matches(*c, target)) return true;
    return false;
}

void Tweens::KillAll(bool complete) {
    EnsureInstalled();
    for (auto& c : Snapshot()) KillCore(*c, complete);
}

// Paused and delayed tweens count too; a sequence counts as one.
int Tweens::ActiveCount() {
    EnsureInstalled();
    int n = 0;
    for (auto& c : Snapshot())
        if (c->TargetAlive()) ++n;
    return n;
}

bool Tweens::IsAnimating() {
    Manager& m = M();
    // Answers false before installation instead of installing, so merely asking adds no system.
    // Paused tweens do not count as moving, but ones waiting out a delay do.
    if (!m.sentinel) return false;
    auto moving = [](const std::shared_ptr<TweenCore>& c) {
        return !c->killed && !c->nested && !c->paused && c->TargetAlive();
    };
    return std::any_of(m.active.begin(), m.active.end(), moving) ||
           std::any_of(m.pending.begin(), m.pending.end(), moving);
}

void Tweens::SetRandomSeed(uint32_t seed) {
    // Must come first: installing afterwards would put the default seed back over this one.
    EnsureInstalled();
    M().seed = seed;
    M().rng.seed(seed);
}

}  // namespace eng
