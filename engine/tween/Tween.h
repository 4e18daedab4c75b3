#pragma once
// Tweens: values that animate over time, and sequences of them.
//
//   eng::Tweens::Move(transform, {2, 3, 0}, 0.4f).SetEase(eng::Ease::OutBack).SetDelay(0.2f)
//       .OnComplete([] { ... });
//   eng::Sequence s = eng::Tweens::CreateSequence();
//   s.Append(eng::Tweens::Scale(t, 1.2f, 0.1f)).Append(eng::Tweens::Scale(t, 1.f, 0.1f))
//    .Join(eng::Tweens::Fade(image, 0, 0.1f)).AppendCallback([] { ... });
//
// Timing. Tweens advance once a frame in the engine's Tweens phase (after Update and the routines,
// before LateUpdate), by Time::deltaTime, or by Time::unscaledDeltaTime when SetUpdate(true) (real
// time) was asked. A tween made before that phase moves in the same frame by the whole frame's
// delta; one made inside a tween callback starts moving in the next frame. A tween reads its start
// value when it starts, i.e. when its delay has run out, not when it is made. Defaults: ease
// OutQuad (sequences, punches and shakes: Linear), no delay, one loop, game time.
//
// Loops: SetLoops(n) plays n times, -1 forever; Restart jumps back to the start value, Yoyo plays
// every second loop backwards. The delay is waited once, before the first loop.
//
// Targets and lifetime. A tween belongs to a target, the Object or Component whose life bounds it
// (the transform for moves, the graphic for fades). It keeps only a lifeline of it: once the
// target is destroyed the tween stops at once and silently (no callback of any kind runs) and it
// never touches the destroyed object again. Kill, Complete and IsTweening find tweens by that
// target (exactly that one: killing an object's tweens does not reach its transform's).
//
// Ending a tween:
//   - it finishes: OnStepComplete, OnComplete, then OnKill;
//   - Kill(false): stops where it is, OnKill runs;
//   - Kill(true): jumps to the end, OnComplete and OnKill run;
//   - Tweens::Complete(target): jumps to the end and runs NO callback at all (nor those of a
//     sequence's callbacks or nested tweens); for endless loops, the end of the current loop;
//   - the target is destroyed: stops, no callback.
// A finished tween is gone: its handle reads !IsActive() and every call on it does nothing.
//
// Sequences hold tweens on a timeline: Append puts one at the current end, Join at the start of
// the last appended one, Insert at a time; AppendInterval adds empty time; AppendCallback and
// InsertCallback call a function when the playhead passes their time going forward. A tween that
// goes into a sequence is driven by it alone (its own delay counts as lead time inside the
// sequence; endless loops are played once). A sequence's duration is fixed by what was added
// before it started; add nothing after that. Nested tweens' OnStart/OnUpdate/OnComplete run as
// the sequence passes them; a Restart loop of the sequence rewinds them to their start values.
//
// Everything here is for the main thread only.
#include <concepts>
#include <cstdint>
#include <functional>
#include <memory>
#include <type_traits>

#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/tween/Ease.h"
#include "engine/tween/IFadeable.h"

namespace eng {

class Transform;

enum class LoopType { Restart, Yoyo };
// Fast turns the short way round (350 -> 10 goes through 0); FastBeyond360 goes by the numbers.
enum class RotateMode { Fast, FastBeyond360 };

namespace detail {
struct TweenCore;
}

template <class V>
concept TweenValue =
    std::same_as<V, float> || std::same_as<V, Vec2> || std::same_as<V, Vec3> || std::same_as<V, Color>;

// A handle to a tween (copies refer to the same tween). Setters chain and should be called right
// after the tween is made; on an empty or finished handle they do nothing.
class Tween {
  public:
    Tween() = default;

    Tween& SetEase(Ease ease);
    Tween& SetEase(const AnimationCurve& curve);  // the curve maps 0..1 progress to 0..1 value
    Tween& SetDelay(float seconds);
    Tween& SetLoops(int loops, LoopType type = LoopType::Restart);
    // true: runs on real (unscaled) time, so it plays on while the game is paused by timeScale 0.
    Tween& SetUpdate(bool ignoreTimeScale);
    // The end value is an offset from the start value.
    Tween& SetRelative(bool relative = true);
    // The object whose life bounds this tween and by which Kill/Complete/IsTweening find it.
    Tween& SetTarget(const Tracked* target);
    Tween& OnStart(std::function<void()> fn);
    Tween& OnUpdate(std::function<void()> fn);
    Tween& OnStepComplete(std::function<void()> fn);  // the end of every loop
    Tween& OnComplete(std::function<void()> fn);
    Tween& OnKill(std::function<void()> fn);
    Tween& Pause();
    Tween& Play();

    void Kill(bool complete = false);
    // Jumps to the end; OnComplete and OnKill run unless withCallbacks is false.
    void Complete(bool withCallbacks = true);

    bool IsActive() const;   // not finished, killed or dropped with its target
    bool IsPlaying() const;  // active and not paused
    bool IsComplete() const;
    float Duration(bool includeLoops = true) const;  // without the delay; -1 for endless loops
    float Elapsed() const;                           // time since the delay ran out
    const Tracked* target() const;
    explicit operator bool() const { return IsActive(); }
    bool operator==(const Tween& o) const { return core_ == o.core_; }

    // For routines: co_await tween.WaitForCompletion(); resumes once the tween is no longer active.
    detail::WaitAwaiter WaitForCompletion() const;

    // The generic tween: drives `setter` from the value `getter` reads at the start to `end`.
    template <TweenValue V>
    static Tween To(const Tracked* target, std::type_identity_t<std::function<V()>> getter,
                    std::type_identity_t<std::function<void(V)>> setter, V end, float duration);

  protected:
    friend class Sequence;
    friend struct TweenAccess;
    explicit Tween(std::shared_ptr<detail::TweenCore> core) : core_(std::move(core)) {}
    std::shared_ptr<detail::TweenCore> core_;
};

class Sequence : public Tween {
  public:
    Sequence() = default;
    static Sequence Create();

    Sequence& Append(const Tween& tween);
    Sequence& Join(const Tween& tween);
    Sequence& Insert(float atSeconds, const Tween& tween);
    Sequence& AppendInterval(float seconds);
    Sequence& AppendCallback(std::function<void()> fn);
    Sequence& InsertCallback(float atSeconds, std::function<void()> fn);

    Sequence& SetEase(Ease ease) {
        Tween::SetEase(ease);
        return *this;
    }
    Sequence& SetEase(const AnimationCurve& curve) {
        Tween::SetEase(curve);
        return *this;
    }
    Sequence& SetDelay(float seconds) {
        Tween::SetDelay(seconds);
        return *this;
    }
    Sequence& SetLoops(int loops, LoopType type = LoopType::Restart) {
        Tween::SetLoops(loops, type);
        return *this;
    }
    Sequence& SetUpdate(bool ignoreTimeScale) {
        Tween::SetUpdate(ignoreTimeScale);
        return *this;
    }
    Sequence& SetTarget(const Tracked* target) {
        Tween::SetTarget(target);
        return *this;
    }
    Sequence& OnStart(std::function<void()> fn) {
        Tween::OnStart(std::move(fn));
        return *this;
    }
    Sequence& OnUpdate(std::function<void()> fn) {
        Tween::OnUpdate(std::move(fn));
        return *this;
    }
    Sequence& OnStepComplete(std::function<void()> fn) {
        Tween::OnStepComplete(std::move(fn));
        return *this;
    }
    Sequence& OnComplete(std::function<void()> fn) {
        Tween::OnComplete(std::move(fn));
        return *this;
    }
    Sequence& OnKill(std::function<void()> fn) {
        Tween::OnKill(std::move(fn));
        return *this;
    }
    Sequence& Pause() {
        Tween::Pause();
        return *this;
    }
    Sequence& Play() {
        Tween::Play();
        return *this;
    }

  private:
    explicit Sequence(std::shared_ptr<detail::TweenCore> core) : Tween(std::move(core)) {}
};

template <class T>
concept AlphaTarget = std::derived_from<T, Tracked> && requires(T& t, const T& ct, float a) {
    { ct.alpha() } -> std::convertible_to<float>;
    t.SetAlpha(a);
};
template <class T>
concept ColorTarget = std::derived_from<T, Tracked> && requires(T& t, const T& ct, Color c) {
    { ct.color() } -> std::convertible_to<Color>;
    t.SetColor(c);
};
template <class T>
concept FillTarget = std::derived_from<T, Tracked> && requires(T& t, const T& ct, float a) {
    { ct.fillAmount() } -> std::convertible_to<float>;
    t.SetFillAmount(a);
};

class Tweens {
  public:
    // Hooks the tween update into the frame. Every function below installs it on first use (and
    // again after Engine::Reset), so calling this is optional.
    static void Install();

    // Moves: world position or local position, whole or per axis. The target is the transform.
    static Tween Move(Transform* t, Vec3 end, float duration);
    static Tween MoveX(Transform* t, float end, float duration);
    static Tween MoveY(Transform* t, float end, float duration);
    static Tween MoveZ(Transform* t, float end, float duration);
    static Tween LocalMove(Transform* t, Vec3 end, float duration);
    static Tween LocalMoveX(Transform* t, float end, float duration);
    static Tween LocalMoveY(Transform* t, float end, float duration);
    static Tween LocalMoveZ(Transform* t, float end, float duration);
    // Local scale.
    static Tween Scale(Transform* t, Vec3 end, float duration);
    static Tween Scale(Transform* t, float end, float duration);
    static Tween ScaleX(Transform* t, float end, float duration);
    static Tween ScaleY(Transform* t, float end, float duration);
    // Euler angles in degrees (world or local).
    static Tween Rotate(Transform* t, Vec3 endEuler, float duration, RotateMode mode = RotateMode::Fast);
    static Tween LocalRotate(Transform* t, Vec3 endEuler, float duration, RotateMode mode = RotateMode::Fast);

    // Punches go toward `punch` (an offset from the start) and swing back to rest, `vibrato`
    // half-swings per second, the swings past the rest point scaled by `elasticity` (0..1).
    // Position and rotation are local.
    static Tween PunchScale(Transform* t, Vec3 punch, float duration, int vibrato = 10, float elasticity = 1);
    static Tween PunchPosition(Transform* t, Vec3 punch, float duration, int vibrato = 10,
                               float elasticity = 1);
    static Tween PunchRotation(Transform* t, Vec3 punch, float duration, int vibrato = 10,
                               float elasticity = 1);
    // Shakes jump between random offsets of up to `strength` per axis, `vibrato` jumps per second,
    // each turned from the opposite of the last by up to `randomness` degrees, shrinking to nothing
    // over the tween when `fadeOut`; they end at the start value. Position is local. The offsets come
    // from a seeded source (SetRandomSeed), so runs repeat.
    static Tween ShakePosition(Transform* t, float duration, Vec3 strength = {1, 1, 0}, int vibrato = 10,
                               float randomness = 90, bool fadeOut = true);
    static Tween ShakePosition(Transform* t, float duration, float strength, int vibrato = 10,
                               float randomness = 90, bool fadeOut = true);
    static Tween ShakeScale(Transform* t, float duration, Vec3 strength = {1, 1, 0}, int vibrato = 10,
                            float randomness = 90, bool fadeOut = true);
    static Tween ShakeScale(Transform* t, float duration, float strength, int vibrato = 10,
                            float randomness = 90, bool fadeOut = true);

    // Fades: anything implementing IFadeable, anything with alpha()/SetAlpha (a canvas group) or
    // with color()/SetColor (images, texts, sprites: only the alpha of the colour moves).
    static Tween Fade(IFadeable* target, float endAlpha, float duration);
    template <class T>
    requires AlphaTarget<T>
    static Tween Fade(T* target, float endAlpha, float duration) {
        return Tween::To<float>(
            target, [target] { return static_cast<float>(target->alpha()); },
            [target](float a) { target->SetAlpha(a); }, endAlpha, duration);
    }
    template <class T>
    requires(ColorTarget<T> && !AlphaTarget<T>) static Tween Fade(T* target, float endAlpha, float duration) {
        return Tween::To<float>(
            target, [target] { return static_cast<Color>(target->color()).a; },
            [target](float a) {
                Color c = target->color();
                c.a = a;
                target->SetColor(c);
            },
            endAlpha, duration);
    }
    template <class T>
    requires ColorTarget<T>
    static Tween ColorTo(T* target, Color end, float duration) {
        return Tween::To<Color>(
            target, [target] { return static_cast<Color>(target->color()); },
            [target](Color c) { target->SetColor(c); }, end, duration);
    }
    template <class T>
    requires FillTarget<T>
    static Tween FillAmount(T* target, float end, float duration) {
        return Tween::To<float>(
            target, [target] { return static_cast<float>(target->fillAmount()); },
            [target](float v) { target->SetFillAmount(v); }, end, duration);
    }

    // A plain number from `from` to `to`, handed to `onValue` every frame (and at the start).
    // `owner` bounds its life (may be null: then only Kill through the handle stops it).
    static Tween Value(const Tracked* owner, float from, float to, float duration,
                       std::function<void(float)> onValue);

    static Sequence CreateSequence() { return Sequence::Create(); }

    // By target (see the header comment). Kill and Complete return how many tweens they ended.
    static int Kill(const Tracked* target, bool complete = false);
    static int Complete(const Tracked* target);
    static bool IsTweening(const Tracked* target);
    static void KillAll(bool complete = false);
    // Live top-level tweens and sequences (nested ones are counted in their sequence).
    static int ActiveCount();
    // Something is moving: an active, unpaused tween. Also reported to Engine::IsAnimating.
    static bool IsAnimating();
    // The seed of the shakes' random offsets; back to the default after Engine::Reset.
    static void SetRandomSeed(uint32_t seed);
};

}  // namespace eng
