#pragma once
// Lifetime tracking: every object and component carries a lifeline that is cut the moment it is
// destroyed, so a Ref<T> held anywhere reads as absent at once and never dangles.
#include <cstddef>
#include <memory>
#include <type_traits>

namespace eng {

struct Lifeline {
    bool alive = true;
};

class Tracked {
  public:
    Tracked() : life_(std::make_shared<Lifeline>()) {}
    // A copy is a new thing with its own life.
    Tracked(const Tracked&) : life_(std::make_shared<Lifeline>()) {}
    Tracked& operator=(const Tracked&) { return *this; }
    virtual ~Tracked() { life_->alive = false; }

    bool IsAlive() const { return life_->alive; }
    const std::shared_ptr<Lifeline>& lifeline() const { return life_; }

  protected:
    void CutLifeline() { life_->alive = false; }

  private:
    std::shared_ptr<Lifeline> life_;
};

namespace detail {
// While a template is being cloned, every Ref copied into the clone registers here so that
// references inside the template can be pointed at their counterparts in the copy.
void RegisterRefForRemap(void* ref, void (*fix)(void* ref));
void UnregisterRefForRemap(void* ref);
bool CloneInProgress();
Tracked* RemapTracked(Tracked* old);
}  // namespace detail

template <class T>
class Ref {
  public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* p) : ptr_(p) {
        if (p) life_ = static_cast<const Tracked*>(p)->lifeline();
    }
    Ref(const Ref& o) : ptr_(o.ptr_), life_(o.life_) { MaybeRegister(); }
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& o) : Ref(o.get()) {}
    Ref& operator=(const Ref& o) {
        ptr_ = o.ptr_;
        life_ = o.life_;
        return *this;
    }
    ~Ref() {
        if (registered_) detail::UnregisterRefForRemap(this);
    }

    T* get() const { return (life_ && life_->alive) ? ptr_ : nullptr; }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    bool operator==(const Ref& o) const { return get() == o.get(); }
    bool operator==(const T* p) const { return get() == p; }
    bool operator==(std::nullptr_t) const { return get() == nullptr; }
    void reset() {
        ptr_ = nullptr;
        life_.reset();
    }

  private:
    void MaybeRegister() {
        if (ptr_ && detail::CloneInProgress()) {
            registered_ = true;
            detail::RegisterRefForRemap(this, &Ref::Fix);
        }
    }
    static void Fix(void* self) {
        auto* r = static_cast<Ref*>(self);
        r->registered_ = false;
        Tracked* mapped =
            detail::RemapTracked(static_cast<Tracked*>(const_cast<std::remove_const_t<T>*>(r->ptr_)));
        if (!mapped) return;
        T* typed = dynamic_cast<T*>(mapped);
        if (!typed) return;
        r->ptr_ = typed;
        r->life_ = mapped->lifeline();
    }

    T* ptr_ = nullptr;
    std::shared_ptr<Lifeline> life_;
    bool registered_ = false;
};

}  // namespace eng
