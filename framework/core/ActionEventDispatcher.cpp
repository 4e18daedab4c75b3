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
    auto it = _PoolEvent.find(key);
    ParamOut = it == _PoolEvent.end() ? std::vector<ActionHandler>{} : it->second;
    ParamOut.push_back(action);
    _PoolEvent[key] = ParamOut;
    mDebug(Line("[Action Manager] Register the new event with ID: {0}", key));
    return this;
}

ActionEventDispatcher* ActionEventDispatcher::RemoveEvent(ActionEnums::ActionID actionID,
                                                          const ActionHandler& action) {
    const std::string& key = ActionEnums::GetActionString(actionID);
    auto it = _PoolEvent.find(key);
    if (it == _PoolEvent.end()) {
        mDebug(Line("[Action Manager] Not Found the event with ID: {0}", key));
        return this;
    }
    ParamOut = it->second;
    for (auto r = ParamOut.rbegin(); r != ParamOut.rend(); ++r) {
        if (*r == action) {
            ParamOut.erase(std::next(r).base());
            break;
        }
    }
    it->second = ParamOut;  // kept even when empty; the next post deletes it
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
    auto it = _PoolEvent.find(key);
    if (it == _PoolEvent.end()) return this;
    if (it->second.empty()) {
        _PoolEvent.erase(it);
        return this;
    }
    // The list as it stands when the post begins: changes made by handlers count from the next post.
    std::vector<ActionHandler> handlers = it->second;
    for (const ActionHandler& h : handlers) h(param);
    mDebug(Line("[Action Manager] Post the event with ID: {0}", key));
    return this;
}

ActionEventDispatcher* ActionEventDispatcher::Clear() {
    _PoolEvent.clear();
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
    ActionEventDispatcher* d = Dispatcher();
    return d ? d->RemoveEvent(actionID, callback) : nullptr;
}

ActionEventDispatcher* ActionManagerExtension::PostActionEvent(const void*, ActionEnums::ActionID actionID,
                                                               const ActionArgs& param) {
    ActionEventDispatcher* d = Dispatcher();
    return d ? d->PostEvent(actionID, param) : nullptr;
}
