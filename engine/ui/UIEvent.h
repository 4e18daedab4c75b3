#pragma once
// A list of callbacks on a widget (a button's onClick, a toggle's onValueChanged).
//
// Two kinds of listener: those bound when the widget is built ("persistent": they belong to the
// widget's setup, are copied into clones of a template and survive RemoveAllListeners) and those
// added at run time (dropped by RemoveAllListeners, not copied into clones). A persistent
// listener may take the widget's object as its first argument, so that a clone calls into its
// own object rather than the template's.
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Engine.h"

namespace eng {

class Object;

template <class... Args>
class UIEvent {
  public:
    using Fn = std::function<void(Args...)>;
    using SelfFn = std::function<void(Object*, Args...)>;

    // Run-time listener; returns an id for RemoveListener.
    int AddListener(Fn fn) {
        int id = next_++;
        listeners_.push_back({id, false, std::move(fn), nullptr});
        return id;
    }
    // Build-time listeners.
    int AddPersistentListener(Fn fn) {
        int id = next_++;
        listeners_.push_back({id, true, std::move(fn), nullptr});
        return id;
    }
    int AddPersistentListener(SelfFn fn) {
        int id = next_++;
        listeners_.push_back({id, true, nullptr, std::move(fn)});
        return id;
    }
    void RemoveListener(int id) {
        for (auto it = listeners_.begin(); it != listeners_.end(); ++it)
            if (it->id == id) {
                listeners_.erase(it);
                return;
            }
    }
    // Removes the run-time listeners; persistent ones stay.
    void RemoveAllListeners() {
        std::vector<Entry> keep;
        for (auto& e : listeners_)
            if (e.persistent) keep.push_back(e);
        listeners_ = std::move(keep);
    }
    int listenerCount() const { return static_cast<int>(listeners_.size()); }
    int persistentCount() const {
        int n = 0;
        for (auto& e : listeners_) n += e.persistent ? 1 : 0;
        return n;
    }

    // Calls every listener in the order added; a failing listener is logged and the rest run.
    void Invoke(Object* self, const std::string& owner, Args... args) const {
        std::vector<Entry> copy = listeners_;
        for (auto& e : copy) {
            Engine::Guard(owner, "listener", [&] {
                if (e.fn)
                    e.fn(args...);
                else if (e.selfFn)
                    e.selfFn(self, args...);
            });
        }
    }

    // What a clone of the widget keeps.
    UIEvent CloneForCopy() const {
        UIEvent out;
        out.next_ = next_;
        for (auto& e : listeners_)
            if (e.persistent) out.listeners_.push_back(e);
        return out;
    }

  private:
    struct Entry {
        int id;
        bool persistent;
        Fn fn;
        SelfFn selfFn;
    };
    std::vector<Entry> listeners_;
    int next_ = 1;
};

}  // namespace eng
