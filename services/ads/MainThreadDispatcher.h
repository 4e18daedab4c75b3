#pragma once
// The bridge from the advertising and consent services' own threads to the main thread: a
// first-in-first-out queue of actions behind the game's only lock. Other threads append; the ads
// kit drains it once a frame. On the main thread itself (once captured) an action runs at once.
//
// The lock is held only to append one action, remove one, or clear the queue; no action runs
// under it, so an action may itself call Run without deadlock, and one appended during a drain
// runs in the same drain.
#include <functional>

class MainThreadDispatcher {
  public:
    using Action = std::function<void()>;

    // The calling thread becomes the main thread.
    static void Capture();
    // An empty action is ignored. On the captured main thread the action runs inside Run (its
    // failure reaches the caller); on any other thread, or before Capture, it is queued.
    static void Run(Action action);
    // Runs every queued action on the calling thread, in queue order; a failing one is logged
    // ("[AdsKit] 主线程回调抛异常：" and its text) and the rest still run.
    static void Drain();
    // True on the captured main thread.
    static bool IsMainThread();
    // Forgets the main thread and empties the queue (at every start of the game).
    static void ResetStatics();
    // Actions waiting, for tests.
    static size_t Pending();
};
