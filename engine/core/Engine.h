#pragma once
// The frame loop. Each Step runs, in order: input, scene activation, Awake/OnEnable/Start of new
// components, the fixed-rate step, Update, routines and timed calls that are due, tweens,
// LateUpdate, physics contacts, render, end-of-frame routines, deferred destroys.
// Failures inside any hook, routine step, timed call or callback are caught here and logged with
// the component's name; they never stop the loop.
#include <exception>
#include <functional>
#include <string>

namespace eng {

class Component;

enum class Phase { Input, EarlyUpdate, Tweens, Physics, Render, EndOfFrame, Shutdown };

class Engine {
  public:
    // Runs one frame of `realSeconds` real time.
    static void Step(double realSeconds);
    // Runs frames of a fixed step until `seconds` of real time have passed.
    static void Run(double seconds, double step = 1.0 / 60.0);

    // Systems of the other engine parts hook into the frame at their phase, in registration order.
    static int AddSystem(Phase phase, std::function<void()> fn);
    static void RemoveSystem(int id);

    // Application lifecycle, delivered to every live component.
    static void SetPaused(bool paused);
    static bool isPaused();
    static void SetFocus(bool focused);
    // Delivers OnApplicationQuit and asks the loop to end.
    static void Quit();
    static bool quitRequested();
    // Tears every scene down (OnDisable, OnDestroy) and runs the shutdown systems.
    static void Shutdown();
    // Clears every scene, system and timer: a fresh engine, for tests.
    static void Reset();

    // Runs `fn` with failures caught and logged under the component's name.
    static void Guard(const Component* owner, const char* what, const std::function<void()>& fn);
    static void Guard(const std::string& owner, const char* what, const std::function<void()>& fn);
    // The same for any callable, without wrapping it in a std::function: for the calls made for
    // every component every frame.
    template <class F>
    static void Guarded(const Component* owner, const char* what, F&& fn) {
        try {
            fn();
        } catch (const std::exception& e) {
            Failed(owner, what, e.what());
        } catch (...) {
            Failed(owner, what, nullptr);
        }
    }
    // Logs a failure caught by a guard (`error` may be null).
    static void Failed(const Component* owner, const char* what, const char* error);
    // True while something moves on its own: a system's probe reports activity (a running
    // tween, a held pointer, particles, a flung list). A routine or timed call that only waits
    // does not count: the window loop sleeps until it is due (SecondsUntilDue).
    static bool IsAnimating();
    static void SetAnimatingProbe(int id, std::function<bool()> probe);
    // Real seconds until the next routine wake-up or timed call (Invoke) is due: 0 when a
    // routine looks again every frame (next frame, end of frame, a condition), infinity when
    // nothing waits.
    static double SecondsUntilDue();
};

}  // namespace eng
