#pragma once
// The in-process event bus: handlers register under an action id, any code posts the id with an
// argument array, and the handlers run at once, on the poster's stack, in registration order. A
// handler removed while a post is being delivered gets no more of it, and one registered (or
// registered again) meanwhile first hears the next post.
#include <any>
#include <initializer_list>
#include <map>
#include <string>
#include <vector>

#include "framework/core/ActionEnums.h"
#include "framework/core/Handler.h"
#include "framework/core/HandlerPool.h"
#include "framework/core/Singleton.h"

// The argument array of a post. A post may pass no array at all (`ActionArgs::None()`), which
// handlers that read nothing still receive; `hasArray()` tells the two apart.
class ActionArgs {
  public:
    ActionArgs() = default;  // an empty array
    ActionArgs(std::initializer_list<std::any> values) : values_(values) {}
    explicit ActionArgs(std::vector<std::any> values) : values_(std::move(values)) {}
    static ActionArgs None() {
        ActionArgs a;
        a.present_ = false;
        return a;
    }
    bool hasArray() const { return present_; }
    size_t size() const { return values_.size(); }
    bool empty() const { return values_.empty(); }
    const std::any& operator[](size_t i) const { return values_.at(i); }
    // The element at `i` as T, or `fallback` when it is absent or of another type.
    template <class T>
    T Get(size_t i, T fallback = T{}) const {
        if (i >= values_.size()) return fallback;
        if (const T* p = std::any_cast<T>(&values_[i])) return *p;
        return fallback;
    }
    template <class T>
    bool Is(size_t i) const {
        return i < values_.size() && values_[i].type() == typeid(T);
    }
    const std::vector<std::any>& values() const { return values_; }

  private:
    std::vector<std::any> values_;
    bool present_ = true;
};

using ActionHandler = Handler<const ActionArgs&>;

class ActionEventDispatcher : public Singleton<ActionEventDispatcher> {
  public:
    // Every build refuses a post whose payload does not fit the layout its id declares
    // (ActionPayloads): it is logged as an error, reaches no handler and throws
    // std::invalid_argument to the poster. The check costs a few type comparisons a post.
    static inline bool checkPayloads = true;

    ActionEventDispatcher* RegisterEvent(ActionEnums::ActionID actionID, const ActionHandler& action);
    ActionEventDispatcher* RemoveEvent(ActionEnums::ActionID actionID, const ActionHandler& action);
    ActionEventDispatcher* PostEvent(ActionEnums::ActionID actionID, const ActionArgs& param);
    ActionEventDispatcher* Clear();

    const std::map<std::string, std::vector<ActionHandler>>& pool() const { return _PoolEvent.map(); }

  private:
    HandlerPool<ActionHandler> _PoolEvent;
    std::vector<ActionHandler> ParamOut;
};

// The wrappers every feature calls; the calling component is not used.
struct ActionManagerExtension {
    static ActionEventDispatcher* RegisterActionEvent(const void* caller, ActionEnums::ActionID actionID,
                                                      const ActionHandler& callback);
    static ActionEventDispatcher* RemoveActionEvent(const void* caller, ActionEnums::ActionID actionID,
                                                    const ActionHandler& callback);
    static ActionEventDispatcher* PostActionEvent(const void* caller, ActionEnums::ActionID actionID,
                                                  const ActionArgs& param = ActionArgs());
};
