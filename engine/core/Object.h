#pragma once
// Scene objects, components and transforms: the component model the game is written against.
//
// Hook order: when an object first becomes active in the hierarchy of a live scene, each of its
// components runs Awake and then (when enabled) OnEnable, synchronously inside the call that
// activated it; Start runs once before the component's first Update. Deactivation runs OnDisable
// synchronously and stops the component's routines. Destroy is deferred to the end of the frame,
// but the object reads as absent through every Ref at once and runs no further hook.
#include <any>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeinfo>
#include <unordered_map>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"

namespace eng {

class Object;
class Transform;
class Scene;
class Collider2D;

class Component : public Tracked {
  public:
    Component() = default;
    Component(const Component& o);
    Component& operator=(const Component&) = delete;
    ~Component() override;

    Object* gameObject() const { return object_; }
    Transform* transform() const;
    const std::string& name() const;
    const std::string& tag() const;
    bool CompareTag(std::string_view tag) const;

    bool enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    // Enabled, awake and on an object that is active in the hierarchy of a live scene.
    bool isActiveAndEnabled() const { return live_; }

    template <class T>
    T* GetComponent() const;
    template <class T>
    T* GetComponentInChildren(bool includeInactive = true) const;
    template <class T>
    T* GetComponentInParent() const;

    // The class name used in log lines.
    std::string TypeName() const;

    // Routines: C++20 coroutines owned by this component. A routine runs synchronously up to its
    // first wait. None can start on an inactive object (an error is logged and the handle is empty).
    RoutineHandle StartCoroutine(Routine routine);
    void StopCoroutine(RoutineHandle& handle);
    void StopAllCoroutines();

    // Timed calls in game time, kept beside the routines; they die with the component.
    int Invoke(std::function<void()> fn, float delay);
    int InvokeRepeating(std::function<void()> fn, float delay, float rate);
    void CancelInvoke(int id);
    void CancelInvoke();
    bool IsInvoking() const;

    // Named messages (SendMessage): register a receiver for a name.
    void ReceiveMessage(const std::string& name, std::function<void(const std::any&)> fn);

    // Clone support: components that live in templates derive from Cloneable<Self>.
    virtual std::unique_ptr<Component> Clone() const { return nullptr; }

    // Hooks.
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnApplicationPause(bool /*paused*/) {}
    virtual void OnApplicationFocus(bool /*focused*/) {}
    virtual void OnApplicationQuit() {}

    // The per-frame and contact hooks a component overrides (Update, LateUpdate, FixedUpdate,
    // OnTriggerEnter2D, OnTriggerStay2D, OnTriggerExit2D) are declared below, private here. Most
    // components override none of them: the first call of an empty default tells the engine so,
    // and it stops calling that hook on that component, so a frame visits only the components
    // with work in it. Being private, the defaults cannot be called from an override.
    enum Hook : unsigned char {
        kHookUpdate = 1,
        kHookLateUpdate = 2,
        kHookFixedUpdate = 4,
        kHookTriggerEnter = 8,
        kHookTriggerStay = 16,
        kHookTriggerExit = 32,
    };
    // Whether the engine has learnt that this component's override of a hook is the empty default.
    bool idle(Hook hook) const { return (idleHooks_ & hook) != 0; }

  private:
    virtual void Update() { idleHooks_ |= kHookUpdate; }
    virtual void LateUpdate() { idleHooks_ |= kHookLateUpdate; }
    virtual void FixedUpdate() { idleHooks_ |= kHookFixedUpdate; }
    virtual void OnTriggerEnter2D(Collider2D* /*other*/) { idleHooks_ |= kHookTriggerEnter; }
    virtual void OnTriggerStay2D(Collider2D* /*other*/) { idleHooks_ |= kHookTriggerStay; }
    virtual void OnTriggerExit2D(Collider2D* /*other*/) { idleHooks_ |= kHookTriggerExit; }

    friend class Object;
    friend class Engine;
    friend struct EngineInternals;
    friend struct PhysicsAccess;
    Object* object_ = nullptr;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool live_ = false;  // OnEnable ran and OnDisable has not
    bool destroyed_ = false;
    bool inStartQueue_ = false;
    bool silenced_ = false;  // destroyed during its own Awake: runs no further hook
    unsigned char idleHooks_ = 0;
    // Places in the engine's lists of live components: every one, and those with an Update,
    // LateUpdate or FixedUpdate to run (EngineInternals::LiveList).
    int liveIndex_[4] = {-1, -1, -1, -1};
    std::unordered_map<std::string, std::function<void(const std::any&)>> messages_;
};

// Components that can be cloned with their object derive from Cloneable<Self> (or
// Cloneable<Self, Base> for a deeper base); the copy constructor does the work and every Ref to
// something inside the cloned template is pointed at the copy.
template <class Self, class Base = Component>
class Cloneable : public Base {
  public:
    using Base::Base;
    std::unique_ptr<Component> Clone() const override {
        return std::make_unique<Self>(static_cast<const Self&>(*this));
    }
};

class Transform : public Cloneable<Transform> {
  public:
    Transform() = default;
    Transform(const Transform& o);

    Transform* parent() const { return parent_; }
    void SetParent(Transform* parent, bool worldPositionStays = true);
    int childCount() const { return static_cast<int>(children_.size()); }
    Transform* GetChild(int index) const;
    const std::vector<Transform*>& children() const { return children_; }
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    void SetAsLastSibling() { SetSiblingIndex(1 << 30); }
    // Finds a descendant by name or by a path "a/b/c" of child names; includes inactive children.
    Transform* Find(std::string_view path) const;
    Transform* root() const;
    bool IsChildOf(const Transform* other) const;

    Vec3 localPosition() const { return localPosition_; }
    void SetLocalPosition(Vec3 p) {
        localPosition_ = p;
        Changed();
    }
    Vec3 localEulerAngles() const { return localEuler_; }
    void SetLocalEulerAngles(Vec3 e) {
        localEuler_ = e;
        Changed();
    }
    Vec3 localScale() const { return localScale_; }
    void SetLocalScale(Vec3 s) {
        localScale_ = s;
        Changed();
    }

    Vec3 position() const;
    void SetPosition(Vec3 world);
    Vec3 eulerAngles() const;
    void SetEulerAngles(Vec3 world);
    Vec3 lossyScale() const;

    Vec3 TransformPoint(Vec3 local) const;
    Vec3 InverseTransformPoint(Vec3 world) const;

    // Bumped on every change of this transform; renderers and physics read it to skip work.
    unsigned version() const { return version_; }

  protected:
    virtual void Changed() { ++version_; }

  private:
    friend class Object;
    friend struct EngineInternals;
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;
    Vec3 localPosition_{};
    Vec3 localEuler_{};
    Vec3 localScale_{1, 1, 1};
    unsigned version_ = 0;
};

class Object : public Tracked {
  public:
    // Creates an object under `parent` (in the parent's scene), else at the root of the scene being
    // built, else of the active scene. `transform` replaces the plain Transform (UI objects).
    static Object* Create(const std::string& name, Object* parent = nullptr,
                          std::unique_ptr<Transform> transform = nullptr);
    static Object* Create(const std::string& name, Transform* parent) {
        return Create(name, parent ? parent->gameObject() : nullptr);
    }
    // Creates a template: an object outside every scene that never runs hooks; clone it with
    // Instantiate.
    static Object* CreateTemplate(const std::string& name, std::unique_ptr<Transform> transform = nullptr);

    // Clones an object with its children and components; Refs inside the template are remapped to
    // the copy. The copy goes under `parent` (or the scene's root) at the given world position.
    static Object* Instantiate(const Object* original, Transform* parent = nullptr);
    static Object* Instantiate(const Object* original, Vec3 position, Transform* parent = nullptr);

    ~Object() override;
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    const std::string& name() const { return name_; }
    void SetName(const std::string& n) { name_ = n; }
    const std::string& tag() const { return tag_; }
    void SetTag(const std::string& t) { tag_ = t; }
    bool CompareTag(std::string_view t) const { return tag_ == t; }
    int layer() const { return layer_; }
    void SetLayer(int l) { layer_ = l; }

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const;
    void SetActive(bool active);

    Transform* transform() const { return transform_; }
    Scene* scene() const { return scene_; }
    bool isTemplate() const { return isTemplate_; }
    bool isDestroyed() const { return destroyed_; }

    template <class T, class... Args>
    T* AddComponent(Args&&... args) {
        return static_cast<T*>(AttachComponent(std::make_unique<T>(std::forward<Args>(args)...)));
    }
    template <class T>
    T* GetComponent() const {
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroyed_) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroyed_) out.push_back(t);
        return out;
    }
    template <class T, class... Args>
    T* GetOrAddComponent(Args&&... args) {
        if (T* t = GetComponent<T>()) return t;
        return AddComponent<T>(std::forward<Args>(args)...);
    }
    // Depth first, this object first; inactive children are included unless asked otherwise.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = true) const {
        if (!includeInactive && !activeInHierarchy()) return nullptr;
        if (T* t = GetComponent<T>()) return t;
        for (Transform* c : transform_->children())
            if (T* t = c->gameObject()->GetComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = true) const {
        std::vector<T*> out;
        CollectInChildren<T>(out, includeInactive);
        return out;
    }
    template <class T>
    T* GetComponentInParent() const {
        for (const Object* o = this; o;
             o = o->transform_->parent() ? o->transform_->parent()->gameObject() : nullptr)
            if (T* t = o->GetComponent<T>()) return t;
        return nullptr;
    }
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    // Sends a named message to every component of this object that receives it; true when one did.
    // With `requireReceiver`, an unanswered message is logged as an error.
    bool SendMessage(const std::string& message, const std::any& arg = {}, bool requireReceiver = false);

    // Finds the first active component of class T over the loaded scenes, in load order, then
    // hierarchy order (depth first).
    template <class T>
    static T* FindObjectOfType() {
        T* found = nullptr;
        VisitLive([&](Object* o) {
            if (found || !o->activeInHierarchy()) return;
            found = o->GetComponent<T>();
        });
        return found;
    }
    template <class T>
    static std::vector<T*> FindObjectsOfType(bool includeInactive = false) {
        std::vector<T*> out;
        VisitLive([&](Object* o) {
            if (!includeInactive && !o->activeInHierarchy()) return;
            for (T* t : o->GetComponents<T>()) out.push_back(t);
        });
        return out;
    }
    // Finds an active object by name over the loaded scenes.
    static Object* Find(std::string_view name);
    static std::vector<Object*> FindGameObjectsWithTag(std::string_view tag);

    // Visits every object of every loaded scene, in load order, depth first.
    static void VisitLive(const std::function<void(Object*)>& fn);

  private:
    friend class Component;
    friend class Transform;
    friend class Scene;
    friend class SceneManager;
    friend struct EngineInternals;
    explicit Object(const std::string& name);

    Component* AttachComponent(std::unique_ptr<Component> c);
    template <class T>
    void CollectInChildren(std::vector<T*>& out, bool includeInactive) const {
        if (!includeInactive && !activeInHierarchy()) return;
        for (T* t : GetComponents<T>()) out.push_back(t);
        for (Transform* c : transform_->children())
            c->gameObject()->template CollectInChildren<T>(out, includeInactive);
    }

    std::string name_;
    std::string tag_ = "Untagged";
    int layer_ = 0;
    bool activeSelf_ = true;
    bool destroyed_ = false;
    bool isTemplate_ = false;
    Scene* scene_ = nullptr;
    Transform* transform_ = nullptr;
    std::vector<std::unique_ptr<Component>> components_;
};

// Deferred destruction: the object (with its children) or component reads as absent at once and
// is freed at the end of the frame.
void Destroy(Object* object);
void Destroy(Component* component);
// Destroys after a delay in game time.
void Destroy(Object* object, float delay);
// Frees at once; for the few places that cannot wait for the end of the frame.
void DestroyImmediate(Object* object);
// Keeps a root object (or the root of the given object) across single scene loads.
void DontDestroyOnLoad(Object* object);

template <class T>
T* Component::GetComponent() const {
    return object_ ? object_->GetComponent<T>() : nullptr;
}
template <class T>
T* Component::GetComponentInChildren(bool includeInactive) const {
    return object_ ? object_->GetComponentInChildren<T>(includeInactive) : nullptr;
}
template <class T>
T* Component::GetComponentInParent() const {
    return object_ ? object_->GetComponentInParent<T>() : nullptr;
}

}  // namespace eng
