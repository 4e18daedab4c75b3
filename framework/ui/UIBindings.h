#pragma once
// Everything a screen binds while it is shown: run-time click listeners on its buttons, handlers on
// the event bus and subscriptions to the one-second tick channels. Each is recorded as it is bound,
// and Clear() drops them all in one call (a dialog or cell calls it from its disable step), so a
// screen closed and opened again hears each click, post and tick once, and nothing while closed.
//
// A bus handler or a tick already bound is taken off before it is bound again, so a second bind
// never doubles it. The event bus keeps its delivery rule: a handler rebound while a post is being
// delivered first hears the next post. A copy (a cell cloned from its template) starts with nothing
// bound; it binds its own. Whatever is still bound when the holder goes is dropped then.
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Ref.h"
#include "framework/core/ActionEventDispatcher.h"
#include "framework/core/TimeManager.h"

namespace eng {
class Button;
}  // namespace eng

class UIBindings {
  public:
    UIBindings() = default;
    UIBindings(const UIBindings&) {}
    UIBindings& operator=(const UIBindings&) { return *this; }
    ~UIBindings() { Clear(); }

    // Runs `fn` at each click of `button` (nothing when the button is missing).
    void Click(const eng::Ref<eng::Button>& button, std::function<void()> fn);
    // Runs `fn` (a member of `owner`'s class or of a base) on `owner` at each click of `button`.
    template <class T, class Base>
    void Click(const eng::Ref<eng::Button>& button, T* owner, void (Base::*fn)()) {
        Click(button, std::function<void()>([owner, fn] { (owner->*fn)(); }));
    }

    // Registers `handler` on the event bus under `id`.
    void Listen(ActionEnums::ActionID id, const ActionHandler& handler);
    // Registers `self`'s member `fn` under `id`.
    template <class C, class Base>
    void Listen(C* self, ActionEnums::ActionID id, void (Base::*fn)(const ActionArgs&)) {
        Listen(id, ActionHandler::Of(static_cast<Base*>(self), fn));
    }

    // Subscribes `handler` to the tick channel (nothing without a clock).
    void Tick(const std::string& channel, const TimeHandler& handler);
    // Subscribes `self`'s member `fn` to the tick channel.
    template <class C, class Base>
    void Tick(C* self, const std::string& channel, void (Base::*fn)(double)) {
        Tick(channel, TimeHandler::Of(static_cast<Base*>(self), fn));
    }

    // Drops every click listener (from the buttons still there), bus handler and tick recorded.
    void Clear();
    bool empty() const { return clicks_.empty() && events_.empty() && ticks_.empty(); }

  private:
    struct ClickBound {
        eng::Ref<eng::Button> button;
        int listener = 0;
    };
    struct EventBound {
        ActionEnums::ActionID id;
        ActionHandler handler;
    };
    struct TickBound {
        std::string channel;
        TimeHandler handler;
    };
    std::vector<ClickBound> clicks_;
    std::vector<EventBound> events_;
    std::vector<TickBound> ticks_;
};
