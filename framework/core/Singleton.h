#pragma once
// One long-lived manager per class: the first instance to wake registers itself, a later duplicate
// removes its whole object, and a persistent instance survives scene loads.
#include <string>

#include "engine/core/Log.h"
#include "engine/core/Object.h"

template <class T>
class Singleton : public eng::Component {
  public:
    bool _IsPersistent = false;
    bool verboseDebug = false;

    // The registered instance, or null when none is registered or it has been destroyed.
    static T* Instance() { return instance_.get(); }
    static bool HasInstance() { return instance_.get() != nullptr; }

    // Registers the first active instance found in the loaded scenes when none is registered yet.
    static T* InstanceAwake() {
        if (!instance_) instance_ = eng::Ref<T>(eng::Object::FindObjectOfType<T>());
        return instance_.get();
    }

    void mDebug(const std::string& txt) const {
        if (verboseDebug) eng::log::Info(txt);
    }

    void Awake() override {
        T* self = static_cast<T*>(this);
        if (!instance_) {
            instance_ = eng::Ref<T>(self);
        } else if (instance_.get() != self) {
            eng::Destroy(gameObject());
            return;
        }
        if (_IsPersistent) eng::DontDestroyOnLoad(instance_->gameObject());
    }

    void OnDestroy() override {
        if (_IsPersistent) return;
        if (instance_.get() == static_cast<T*>(this)) instance_.reset();
    }

    // For tests that rebuild the world.
    static void ResetInstance() { instance_.reset(); }

  private:
    static inline eng::Ref<T> instance_;
};
