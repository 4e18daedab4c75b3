/*
 * Carries actions from other threads to the main thread through one locked queue. Run executes at
 * once on the captured thread and otherwise appends; Drain takes the actions out one by one and
 * runs them where it is called. Until Capture is called no thread counts as the main one, so
 * everything is queued.
 */
#include "services/ads/MainThreadDispatcher.h"

#include <atomic>
#include <deque>
#include <exception>
#include <mutex>
#include <string>
#include <thread>

#include "engine/core/Log.h"

namespace {
struct Queue {
    std::mutex lock;
    std::deque<MainThreadDispatcher::Action> actions;
};
// A function-local static is built on first use, and the language makes that construction
// thread-safe, so any thread may be the first caller.
Queue& Q() {
    static Queue q;
    return q;
}
// A default id means "not captured yet".
std::atomic<std::thread::id> g_mainThreadId{};

std::string FailureText(std::exception_ptr e) {
    try {
        std::rethrow_exception(e);
    } catch (const std::exception& x) {
        return x.what();
    } catch (...) {
        return "unknown failure";
    }
}
}  // namespace

void MainThreadDispatcher::Capture() { g_mainThreadId.store(std::this_thread::get_id()); }

bool MainThreadDispatcher::IsMainThread() {
    const std::thread::id main = g_mainThreadId.load();
    return main != std::thread::id() && main == std::this_thread::get_id();
}

void MainThreadDispatcher::Run(Action action) {
    if (!action) return;
    if (IsMainThread()) {
        action();
        return;
    }
    std::lock_guard<std::mutex> hold(Q().lock);
    Q().actions.push_back(std::move(action));
}

void MainThreadDispatcher::Drain() {
    for (;;) {
        // The action is moved out under the lock but runs after the inner block has released it.
        Action next;
        {
            std::lock_guard<std::mutex> hold(Q().lock);
            if (Q().actions.empty()) return;
            next = std::move(Q().actions.front());
            Q().actions.pop_front();
        }
        try {
            next();
        } catch (...) {
            eng::log::Error("[AdsKit] 主线程回调抛异常：" + FailureText(std::current_exception()));
        }
    }
}

void MainThreadDispatcher::ResetStatics() {
    g_mainThreadId.store(std::thread::id());
    // Declared outside the locked block so that destructors of captured objects run without the
    // lock and may call Run.
    std::deque<Action> dropped;
    {
        std::lock_guard<std::mutex> hold(Q().lock);
        dropped.swap(Q().actions);
    }
    // The dropped actions are destroyed outside the lock.
}

size_t MainThreadDispatcher::Pending() {
    std::lock_guard<std::mutex> hold(Q().lock);
    return Q().actions.size();
}
