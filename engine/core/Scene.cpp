/*
 * Builds scenes by running registered builder functions, tracks which are loaded and which one is
 * active, and tears them down. Everything shares the single SceneState returned by S(). LoadScene
 * works at once, while asynchronous requests wait in pending until ProcessPending advances them
 * and calls LoadScene or UnloadNow itself. Callers hold integer handles that are looked up on each
 * use, so a handle to an unloaded scene finds nothing. Unloaded scenes move to DeadScenes because
 * their objects are freed later.
 */
#include "engine/core/Scene.h"

#include <algorithm>
#include <map>

#include "engine/core/Engine.h"
#include "engine/core/Internals.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"

namespace eng {
namespace {
struct SceneState {
    std::map<std::string, SceneManager::Builder> builders;
    std::vector<std::unique_ptr<Scene>> scenes;  // loaded, in load order
    std::unique_ptr<Scene> keepAlive;
    // Points into scenes and owns nothing; null when no scene is active.
    Scene* active = nullptr;
    // A stack, since a builder may itself load another scene; the innermost build is at the back.
    std::vector<Scene*> building;
    std::vector<std::shared_ptr<AsyncOperation>> pending;
    std::map<int, std::function<void(const std::string&, const std::string&)>> listeners;
    int nextListener = 1;
    // Starts at 1 so that the 0 in a default SceneHandle matches no scene.
    int nextHandle = 1;
};
SceneState& S() {
    static SceneState s;
    return s;
}

void Notify(const std::string& name, const std::string& what) {
    log::Info("[Scene] " + name + " " + what);
    // Listeners may add or remove listeners while being called, so a copy is walked. One removed
    // during the round can still receive this notice.
    auto copy = S().listeners;
    for (auto& [id, fn] : copy)
        Engine::Guard(std::string("SceneManager"), "scene listener", [&] { fn(name, what); });
}

Scene* FindByHandle(int handle) {
    auto& s = S();
    if (s.keepAlive && s.keepAlive->handle() == handle) return s.keepAlive.get();
    for (auto& sc : s.scenes)
        if (sc->handle() == handle) return sc.get();
    return nullptr;
}

void Teardown(Scene* scene) {
    std::vector<Object*> roots = scene->GetRootGameObjects();
    for (Object* o : roots) Destroy(o);
}

void UnloadNow(Scene* scene) {
    auto& s = S();
    auto it = std::find_if(s.scenes.begin(), s.scenes.end(), [&](auto& p) { return p.get() == scene; });
    // The keep-alive scene is not in this list, so it is left alone here, as is a scene already
    // unloaded.
    if (it == s.scenes.end()) return;
    std::string name = scene->name();
    Teardown(scene);
    EngineInternals::SetSceneLoaded(scene, false);
    // The scene's objects are freed with the frame's destroys; keep it until then.
    EngineInternals::DeadScenes().push_back(std::move(*it));
    s.scenes.erase(it);
    // The earliest loaded scene that remains takes over: with A, B and C loaded and B active,
    // unloading B makes A active.
    if (s.active == scene) s.active = s.scenes.empty() ? nullptr : s.scenes.front().get();
    // Sent last, so a listener that queries the manager already finds the scene gone.
    Notify(name, "unloaded");
}
}  // namespace

void EngineInternals::SetSceneLoaded(Scene* scene, bool loaded) { scene->loaded_ = loaded; }

std::vector<Object*> Scene::GetRootGameObjects() const {
    std::vector<Object*> out;
    for (Transform* t : roots_) out.push_back(t->gameObject());
    return out;
}

namespace {
// The parent is visited before its children. The child list is copied after fn has run, so
// children that fn adds to this object are visited too. Since t is read again after the call, fn
// must not free the object on the spot.
void VisitTree(Transform* t, const std::function<void(Object*)>& fn) {
    fn(t->gameObject());
    std::vector<Transform*> kids = t->children();
    for (Transform* c : kids) VisitTree(c, fn);
}
}  // namespace

void Scene::Visit(const std::function<void(Object*)>& fn) const {
    std::vector<Transform*> roots = roots_;
    for (Transform* t : roots) VisitTree(t, fn);
}

bool SceneHandle::IsValid() const { return FindByHandle(handle_) != nullptr; }
bool SceneHandle::isLoaded() const {
    Scene* s = FindByHandle(handle_);
    return s && s->isLoaded();
}
std::string SceneHandle::name() const {
    Scene* s = FindByHandle(handle_);
    return s ? s->name() : std::string();
}
Scene* SceneHandle::get() const { return FindByHandle(handle_); }

void SceneManager::RegisterBuilder(const std::string& name, Builder builder) {
    // Registering a name again replaces its builder.
    S().builders[name] = std::move(builder);
}
bool SceneManager::HasBuilder(const std::string& name) { return S().builders.count(name) > 0; }

Scene* SceneManager::DontDestroyOnLoadScene() {
    auto& s = S();
    // Created on first use and kept outside scenes, which is why single loads and sceneCount pass
    // it by.
    if (!s.keepAlive) {
        s.keepAlive = std::make_unique<Scene>();
        s.keepAlive->name_ = "DontDestroyOnLoad";
        s.keepAlive->handle_ = s.nextHandle++;
        s.keepAlive->loaded_ = true;
    }
    return s.keepAlive.get();
}

Scene* SceneManager::CreationScene() {
    auto& s = S();
    // A scene under construction comes first, so objects made by an additive builder land in their
    // own scene even while another one is active.
    if (!s.building.empty()) return s.building.back();
    if (s.active) return s.active;
    if (!s.scenes.empty()) return s.scenes.front().get();
    // Nothing loaded yet: an untitled scene takes loose objects (tests create objects this way).
    auto sc = std::make_unique<Scene>();
    sc->name_ = "Untitled";
    sc->handle_ = s.nextHandle++;
    sc->loaded_ = true;
    s.active = sc.get();
    // Being an ordinary entry in the list, the untitled scene is unloaded by the next single load.
    s.scenes.push_back(std::move(sc));
    return s.active;
}

SceneHandle SceneManager::LoadScene(const std::string& name, LoadSceneMode mode) {
    auto& s = S();
    auto it = s.builders.find(name);
    // Checked before anything is unloaded, so an unknown name leaves the current scenes in place.
    if (it == s.builders.end()) {
        log::Error("[Scene] Scene '" + name + "' couldn't be loaded: no builder is registered");
        return {};
    }
    if (mode == LoadSceneMode::Single) {
        // The pointers are gathered first because UnloadNow erases from the list being read.
        std::vector<Scene*> old;
        for (auto& sc : s.scenes) old.push_back(sc.get());
        for (Scene* sc : old) UnloadNow(sc);
        s.active = nullptr;
    }
    auto scene = std::make_unique<Scene>();
    scene->name_ = name;
    scene->handle_ = s.nextHandle++;
    Scene* raw = scene.get();
    s.scenes.push_back(std::move(scene));
    s.building.push_back(raw);
    // Copied so that a builder which registers its own name again does not replace the function
    // while it runs.
    Builder builder = it->second;
    Engine::Guard(std::string("SceneManager"), ("build " + name).c_str(), [&] { builder(*raw); });
    s.building.pop_back();
    // Set only after the builder returns, which keeps SceneManager::Visit and SetActiveScene away
    // from a half-built scene.
    raw->loaded_ = true;
    if (!s.active || mode == LoadSceneMode::Single) s.active = raw;
    // Listeners hear of the load before the activation below, so they must not count on it having
    // run.
    Notify(name, "loaded");
    // Activation: every Awake/OnEnable of the scene runs now; Starts follow before the next Update.
    std::vector<Transform*> roots = raw->roots_;
    // Activating one root may destroy or add others, hence the copy of the list and the test on
    // each root.
    for (Transform* t : roots)
        if (t->IsAlive()) EngineInternals::RefreshActivation(t->gameObject());
    return SceneHandle(raw->handle_);
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(const std::string& name, LoadSceneMode mode) {
    auto op = std::make_shared<AsyncOperation>();
    op->name_ = name;
    op->mode_ = mode;
    if (!HasBuilder(name)) {
        log::Error("[Scene] Scene '" + name + "' couldn't be loaded: no builder is registered");
        // A failed request comes back already done with an invalid scene, so a caller polling
        // isDone does not wait for ever.
        op->done_ = true;
        op->progress_ = 1;
        return op;
    }
    S().pending.push_back(op);
    return op;
}

std::shared_ptr<AsyncOperation> SceneManager::UnloadSceneAsync(SceneHandle scene) {
    auto op = std::make_shared<AsyncOperation>();
    op->unload_ = true;
    op->scene_ = scene;
    Scene* sc = scene.get();
    // An invalid scene, the keep-alive one, or one already queued for unloading gives a finished
    // operation. The unloading_ flag set below is what prevents queuing a scene twice.
    if (!sc || sc == S().keepAlive.get() || sc->unloading_) {
        op->done_ = true;
        op->progress_ = 1;
        return op;
    }
    sc->unloading_ = true;
    op->name_ = sc->name();
    S().pending.push_back(op);
    return op;
}

void SceneManager::ProcessPending() {
    auto& s = S();
    if (s.pending.empty()) return;
    // Builders and callbacks may queue more operations and reallocate pending, so a copy is
    // walked.
    auto ops = s.pending;
    std::vector<std::shared_ptr<AsyncOperation>> keep;
    for (auto& op : ops) {
        if (op->done_) continue;
        // Loading takes a few frames and then waits at 0.9 until activation is allowed; the scene
        // is built and activated here, at the frame boundary.
        if (op->progress_ >= 0.9f && (op->unload_ || op->allow_)) {
            if (op->unload_) {
                // Looked up again by handle, since a single load may have removed the scene in the
                // meantime; the operation then simply completes.
                if (Scene* sc = op->scene_.get()) UnloadNow(sc);
            } else {
                op->scene_ = LoadScene(op->name_, op->mode_);
            }
            // The state is final before the callbacks run, so they see a finished operation.
            op->progress_ = 1;
            op->done_ = true;
            auto callbacks = op->completed_;
            for (auto& fn : callbacks) Engine::Guard(std::string("SceneManager"), "load completed", fn);
            continue;
        }
        op->frames_++;
        // The first step gives 0.45 and the second 0.9; the third does the work, or a later one if
        // activation is held back. Unloads take the same steps but ignore the activation flag.
        op->progress_ = op->frames_ >= 2 ? 0.9f : 0.45f;
        keep.push_back(op);
    }
    // Operations queued by callbacks during this step stay queued.
    for (auto& op : s.pending)
        if (std::find(ops.begin(), ops.end(), op) == ops.end()) keep.push_back(op);
    s.pending = std::move(keep);
}

SceneHandle SceneManager::GetActiveScene() {
    auto& s = S();
    return s.active ? SceneHandle(s.active->handle()) : SceneHandle();
}

bool SceneManager::SetActiveScene(SceneHandle scene) {
    Scene* sc = scene.get();
    if (!sc || !sc->isLoaded() || sc == S().keepAlive.get()) return false;
    S().active = sc;
    return true;
}

SceneHandle SceneManager::GetSceneByName(const std::string& name) {
    // When several scenes share a name, the earliest loaded one is returned.
    for (auto& sc : S().scenes)
        if (sc->name() == name) return SceneHandle(sc->handle());
    return {};
}

int SceneManager::sceneCount() { return static_cast<int>(S().scenes.size()); }

// Indexes follow load order and shift down when an earlier scene is unloaded.
SceneHandle SceneManager::GetSceneAt(int index) {
    auto& s = S();
    if (index < 0 || index >= static_cast<int>(s.scenes.size())) return {};
    return SceneHandle(s.scenes[index]->handle());
}

int SceneManager::AddSceneListener(std::function<void(const std::string&, const std::string&)> fn) {
    // Ids rise from 1 and are not reused, and the map's ordering means listeners are called in the
    // order they were added.
    int id = S().nextListener++;
    S().listeners[id] = std::move(fn);
    return id;
}
void SceneManager::RemoveSceneListener(int id) { S().listeners.erase(id); }

std::vector<Scene*> SceneManager::LiveScenes() {
    std::vector<Scene*> out;
    auto& s = S();
    if (s.keepAlive) out.push_back(s.keepAlive.get());
    for (auto& sc : s.scenes) out.push_back(sc.get());
    return out;
}

void SceneManager::Visit(const std::function<void(Object*)>& fn) {
    // LiveScenes returns a fresh vector, so fn may load a scene without upsetting this loop.
    for (Scene* sc : LiveScenes())
        if (sc->isLoaded()) sc->Visit(fn);
}

void SceneManager::UnloadAll() {
    auto& s = S();
    std::vector<Scene*> old;
    for (auto& sc : s.scenes) old.push_back(sc.get());
    for (Scene* sc : old) UnloadNow(sc);
    if (s.keepAlive) {
        // The keep-alive scene is torn down separately because UnloadNow would not find it, and no
        // unloaded notice is sent. Moving the pointer out leaves it null, so a later request
        // creates a new one.
        Teardown(s.keepAlive.get());
        EngineInternals::DeadScenes().push_back(std::move(s.keepAlive));
    }
    s.active = nullptr;
    s.pending.clear();
}

// Expects UnloadAll to have run: handles are numbered from 1 again, and a scene still loaded could
// share its number with a new one.
void EngineInternals::ResetScenes() {
    auto& s = S();
    s.builders.clear();
    s.listeners.clear();
    s.building.clear();
    s.nextHandle = 1;
}

}  // namespace eng
