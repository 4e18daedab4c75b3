/*
 * Records each click listener, bus handler and tick subscription as it is bound, so that Clear can
 * undo exactly those. Bus handlers and ticks are recorded once however often they are bound; each
 * Click call adds a further listener.
 */
#include "framework/ui/UIBindings.h"

#include <algorithm>
#include <utility>

#include "engine/ui/Button.h"

void UIBindings::Click(const eng::Ref<eng::Button>& button, std::function<void()> fn) {
    if (eng::Button* b = button.get()) clicks_.push_back({button, b->onClick.AddListener(std::move(fn))});
}

void UIBindings::Listen(ActionEnums::ActionID id, const ActionHandler& handler) {
    ActionManagerExtension::RemoveActionEvent(this, id, handler);
    ActionManagerExtension::RegisterActionEvent(this, id, handler);
    // The handler has just been bound afresh, but its record may be there already; without this
    // test the list would grow at each rebind.
    const bool known = std::any_of(events_.begin(), events_.end(),
                                   [&](const EventBound& e) { return e.id == id && e.handler == handler; });
    if (!known) events_.push_back({id, handler});
}

void UIBindings::Tick(const std::string& channel, const TimeHandler& handler) {
    TimeManager* clock = TimeManager::Instance();
    // Nothing is recorded either, so a caller must bind again once a clock exists.
    if (!clock) return;
    clock->UnRegisterTimeUpdate(channel, handler);
    clock->RegisterTimeUpdate(channel, handler);
    const bool known = std::any_of(ticks_.begin(), ticks_.end(), [&](const TickBound& t) {
        return t.channel == channel && t.handler == handler;
    });
    if (!known) ticks_.push_back({channel, handler});
}

void UIBindings::Clear() {
    for (ClickBound& c : clicks_)
        if (eng::Button* b = c.button.get()) b->onClick.RemoveListener(c.listener);
    clicks_.clear();
    // At shutdown the bus or the clock may be gone before the screen: then nothing is left to drop.
    if (!events_.empty() && ActionEventDispatcher::Instance())
        for (const EventBound& e : events_) ActionManagerExtension::RemoveActionEvent(this, e.id, e.handler);
    events_.clear();
    if (TimeManager* clock = TimeManager::Instance(); clock && !ticks_.empty())
        for (const TickBound& t : ticks_) clock->UnRegisterTimeUpdate(t.channel, t.handler);
    // With all three lists empty a second Clear does nothing, as when the destructor follows a
    // screen's own call.
    ticks_.clear();
}
