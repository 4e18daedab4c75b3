#pragma once
// A class-wide event of the state managers (the wallet's balance events, the income rate's change):
// subscribers are handlers with an identity, so a listener removes exactly what it added.
#include <iterator>
#include <vector>

#include "framework/core/Handler.h"

template <class... Args>
class StateEvent {
  public:
    using Listener = Handler<Args...>;

    void Add(const Listener& h) { listeners_.push_back(h); }
    // Removes the last occurrence; nothing when absent.
    void Remove(const Listener& h) {
        for (auto it = listeners_.rbegin(); it != listeners_.rend(); ++it) {
            if (*it == h) {
                listeners_.erase(std::next(it).base());
                return;
            }
        }
    }
    bool HasListeners() const { return !listeners_.empty(); }
    size_t size() const { return listeners_.size(); }
    void Clear() { listeners_.clear(); }
    // Calls the listeners registered when the call starts, in the order they were added.
    void Invoke(Args... args) const {
        const std::vector<Listener> copy = listeners_;
        for (const auto& h : copy) h(args...);
    }

  private:
    std::vector<Listener> listeners_;
};
