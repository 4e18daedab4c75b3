#include "framework/core/ActionEventDispatcher.h"

#include <algorithm>
#include <stdexcept>

#include "engine/core/Log.h"
#include "framework/core/ActionPayloads.h"

namespace {
std::string Line(const char* text, const std::string& key) {
    std::string s(text);
    auto at = s.find("{0}");
    if (at != std::string::npos) s.replace(at, 3, key);
    return s;
}
}  // namespace

ActionEventDispatcher* ActionEventDispatcher::RegisterEvent(ActionEnums::ActionID actionID,
                                                            const ActionHandler& action) {
    const std::string& key = ActionEnums::GetActionString(actionID);
    ParamOut = _PoolEvent.Add(key, action);
    mDebug(Line("[Action Manager] Register the new event with ID: {0}", key));
    return this;
}

ActionEventDispatcher* ActionEventDispatcher::RemoveEvent(ActionEnums::ActionID actionID,
                                                          const ActionHandler& action) {
    const std::string& key = ActionEnums::GetActionString(actionID);
    const std::vector<ActionHandler>* left = _PoolEvent.Remove(key, action);
    if (!left) {
        mDebug(Line("[Action Manager] Not Found the event with ID: {0}", key));
        return this;
    }
    ParamOut = *left;  // the key is kept even when its list is empty; the next post deletes it
    mDebug(Line("[Action Manager] Remove the event with ID: {0}", key));
    return this;
}

ActionEventDispatcher* ActionEventDispatcher::PostEvent(ActionEnums::ActionID actionID,
                                                        const ActionArgs& param) {
    const std::string& key = ActionEnums::GetActionString(actionID);
    if (checkPayloads && !ActionPayloads::Matches(actionID, param)) {
        const std::string line =
            Line("[Action Manager] The payload posted with ID {0} is not of its declared type", key);
        eng::log::Error(line);
        // Loud on purpose: the poster learns of it at once, as from a failing handler.
        throw std::invalid_argument(line);
    }
    auto it = _PoolEvent.map().find(key);
    if (it == _PoolEvent.map().end()) return this;
    if (it->second.empty()) {
        _PoolEvent.Erase(key);
        return this;
    }
    // The list as it stands when the post begins, less what a handler removes meanwhile: a list
    // that a handler refills rebinds its cells, and a cell bound to another row by then must not
    // take this delivery. Registrations made during the delivery count from the next post.
    _PoolEvent.Deliver(key, param);
    mDebug(Line("[Action Manager] Post the event with ID: {0}", key));
    return this;
}

ActionEventDispatcher* ActionEventDispatcher::Clear() {
    _PoolEvent.Clear();
    return this;
}

namespace {
ActionEventDispatcher* Dispatcher() {
    ActionEventDispatcher* d = ActionEventDispatcher::InstanceAwake();
    if (!d) eng::log::Error("[Action Event] Action Event Dispatcher Is Null!");
    return d;
}
}  // namespace

ActionEventDispatcher* ActionManagerExtension::RegisterActionEvent(const void*,
                                                                   ActionEnums::ActionID actionID,
                                                                   const ActionHandler& callback) {
    ActionEventDispatcher* d = Dispatcher();
    return d ? d->RegisterEvent(actionID, callback) : nullptr;
}

ActionEventDispatcher* ActionManagerExtension::RemoveActionEvent(const void*, ActionEnums::ActionID actionID,
                                                                 const ActionHandler& callback) {
    // Listeners take their handlers off as they are disabled, and at shutdown the dispatcher may
    // be gone before them: with no dispatcher there is nothing left to remove, which is no fault.
    ActionEventDispatcher* d = ActionEventDispatcher::Instance();
    return d ? d->RemoveEvent(actionID, callback) : nullptr;
}

ActionEventDispatcher* ActionManagerExtension::PostActionEvent(const void*, ActionEnums::ActionID actionID,
                                                               const ActionArgs& param) {
    ActionEventDispatcher* d = Dispatcher();
    return d ? d->PostEvent(actionID, param) : nullptr;
}
