#pragma once
// Routines: C++20 coroutines driven by the frame loop.
//
//   eng::Routine Blink(Object* o) {
//       co_await eng::WaitForSeconds(0.5f);      // game time, follows the time scale
//       co_await eng::WaitForSecondsRealtime(1); // real time
//       co_await eng::NextFrame();
//       co_await eng::WaitForEndOfFrame();
//       co_await eng::WaitUntil([&] { return ready; });
//       co_await Other();                        // a nested routine; resumes when it ends
//   }
//   handle = component->StartCoroutine(Blink(o));
//
// A routine never resumes in the frame in which it waited (except for the end-of-frame wait,
// which resumes in the same frame's end-of-frame step). It stops when its component's object is
// deactivated or destroyed, or through its handle.
#include <coroutine>
#include <exception>
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>

namespace eng {

class Component;

enum class WaitKind { Frame, Seconds, RealSeconds, EndOfFrame, Until, Nested };

struct WaitState {
    WaitKind kind = WaitKind::Frame;
    double until = 0;  // target game or real time
    std::function<bool()> condition;
    long long frame = 0;  // frame in which the wait began
};

class Routine {
  public:
    struct promise_type;
    using Handle = std::coroutine_handle<promise_type>;

    struct FinalAwaiter {
        bool await_ready() noexcept { return false; }
        std::coroutine_handle<> await_suspend(Handle h) noexcept;
        void await_resume() noexcept {}
    };

    struct promise_type {
        WaitState wait;
        Handle child{};
        Handle parent{};
        std::exception_ptr error;
        Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { error = std::current_exception(); }
    };

    Routine() = default;
    explicit Routine(Handle h) : h_(h) {}
    Routine(Routine&& o) noexcept : h_(o.h_) { o.h_ = {}; }
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            if (h_) h_.destroy();
            h_ = o.h_;
            o.h_ = {};
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() {
        if (h_) h_.destroy();
    }

    Handle handle() const { return h_; }
    Handle release() {
        Handle h = h_;
        h_ = {};
        return h;
    }
    bool valid() const { return static_cast<bool>(h_); }

    // Awaiting a routine runs it nested: it starts at once and the caller resumes when it ends.
    bool await_ready() const noexcept { return !h_ || h_.done(); }
    std::coroutine_handle<> await_suspend(std::coroutine_handle<promise_type> parent) noexcept;
    void await_resume();

  private:
    Handle h_{};
};

// A handle to a started routine. Copies refer to the same routine.
class RoutineHandle {
  public:
    RoutineHandle() = default;
    bool IsRunning() const;
    void Stop();
    explicit operator bool() const { return IsRunning(); }
    struct State;
    explicit RoutineHandle(std::shared_ptr<State> s) : state_(std::move(s)) {}
    const std::shared_ptr<State>& state() const { return state_; }

  private:
    std::shared_ptr<State> state_;
};

namespace detail {
// Awaiters fill the wait of the routine that is suspending.
struct WaitAwaiter {
    WaitState wait;
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<Routine::promise_type> h) noexcept;
    void await_resume() const noexcept {}
};
}  // namespace detail

detail::WaitAwaiter NextFrame();
detail::WaitAwaiter WaitForSeconds(float seconds);
detail::WaitAwaiter WaitForSecondsRealtime(float seconds);
detail::WaitAwaiter WaitForEndOfFrame();
// A wait condition is polled once a frame from the scheduler; it may stop its own routine or
// deactivate or destroy its owner, and the routine then ends without resuming.
//
// g++ 12 destroys a lambda written inside a co_await expression twice, so a condition whose
// captures own something (a shared pointer, a Tween, a string) is refused there at compile time;
// name it first, which every compiler gets right:
//   auto done = [t] { return !t.IsActive(); };  co_await eng::WaitUntil(done);
// Conditions that own nothing (captures by reference, `this`, plain values) may be written inline.
template <class F>
concept WaitCondition = std::is_invocable_r_v < bool,
        std::remove_cvref_t<F>
& > &&(std::is_lvalue_reference_v<F> || std::is_trivially_destructible_v<std::remove_cvref_t<F>> ||
       std::is_same_v<std::remove_cvref_t<F>, std::function<bool()>>);

namespace detail {
detail::WaitAwaiter MakeWaitUntil(std::function<bool()> condition);
detail::WaitAwaiter MakeWaitWhile(std::function<bool()> condition);
}  // namespace detail

template <class F>
requires WaitCondition<F> detail::WaitAwaiter WaitUntil(F&& condition) {
    return detail::MakeWaitUntil(std::function<bool()>(std::forward<F>(condition)));
}
template <class F>
requires WaitCondition<F> detail::WaitAwaiter WaitWhile(F&& condition) {
    return detail::MakeWaitWhile(std::function<bool()>(std::forward<F>(condition)));
}

// Diagnostics: routines not yet finished or stopped, and timed calls (Invoke) not yet done or
// cancelled, over every component.
int LiveRoutineCount();
int LiveInvokeCount();

}  // namespace eng
