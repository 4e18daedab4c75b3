#pragma once
// A callable with an identity: (receiving object, operation). Two handlers are equal when both
// match, so a listener can remove exactly what it registered. A handler bound to a component or
// object is skipped once its target is destroyed, so a forgotten removal never calls a dead object.
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "engine/core/Ref.h"

template <class... Args>
class Handler {
  public:
    Handler() = default;

    // A member function of a tracked target (component, object).
    template <class C, class R>
    static Handler Of(C* target, R (C::*method)(Args...)) {
        Handler h;
        h.target_ = target;
        h.op_ = MethodKey(method);
        if constexpr (std::is_base_of_v<eng::Tracked, C>) h.life_ = target->lifeline();
        h.fn_ = [target, method](Args... a) { (target->*method)(std::forward<Args>(a)...); };
        return h;
    }
    // Any callable under an explicit operation name.
    template <class C, class F>
    static Handler Named(C* target, std::string op, F&& fn) {
        Handler h;
        h.target_ = target;
        h.op_ = std::move(op);
        if constexpr (std::is_base_of_v<eng::Tracked, C>) h.life_ = target->lifeline();
        h.fn_ = std::forward<F>(fn);
        return h;
    }

    bool operator==(const Handler& o) const { return target_ == o.target_ && op_ == o.op_; }
    explicit operator bool() const { return static_cast<bool>(fn_); }
    bool TargetAlive() const { return !life_ || life_->alive; }
    void operator()(Args... a) const {
        if (fn_ && TargetAlive()) fn_(std::forward<Args>(a)...);
    }
    const void* target() const { return target_; }

  private:
    template <class M>
    static std::string MethodKey(M method) {
        std::string key(sizeof(M), '\0');
        std::memcpy(key.data(), &method, sizeof(M));
        return key;
    }

    const void* target_ = nullptr;
    std::string op_;
    std::shared_ptr<eng::Lifeline> life_;
    std::function<void(Args...)> fn_;
};
