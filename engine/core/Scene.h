#pragma once
// Scenes are built in code: a builder per scene name creates the scene's objects. Loading is
// single (replacing every scene but the keep-alive one) or additive, synchronous or asynchronous.
// An asynchronous load reports progress up to 0.9 and, while activation is held back, waits there;
// once allowed, the scene is built and activated at the next frame boundary and the operation is
// done. Unloading is asynchronous too.
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace eng {

class Object;
class Transform;

class Scene {
  public:
    const std::string& name() const { return name_; }
    int handle() const { return handle_; }
    bool isLoaded() const { return loaded_; }
    const std::vector<Transform*>& roots() const { return roots_; }
    std::vector<Object*> GetRootGameObjects() const;
    // The objects of the scene, depth first in hierarchy order.
    void Visit(const std::function<void(Object*)>& fn) const;

  private:
    friend class Object;
    friend class Transform;
    friend class SceneManager;
    friend struct EngineInternals;
    std::string name_;
    int handle_ = 0;
    bool loaded_ = false;
    bool unloading_ = false;
    std::vector<std::unique_ptr<Object>> objects_;  // owned, every depth
    std::vector<Transform*> roots_;
};

// A light handle to a scene that reads as invalid once the scene is gone.
class SceneHandle {
  public:
    SceneHandle() = default;
    explicit SceneHandle(int handle) : handle_(handle) {}
    bool IsValid() const;
    bool isLoaded() const;
    std::string name() const;
    int handle() const { return handle_; }
    Scene* get() const;
    bool operator==(const SceneHandle&) const = default;

  private:
    int handle_ = 0;
};

enum class LoadSceneMode { Single, Additive };

class AsyncOperation {
  public:
    float progress() const { return progress_; }
    bool isDone() const { return done_; }
    bool allowSceneActivation() const { return allow_; }
    void SetAllowSceneActivation(bool allow) { allow_ = allow; }
    SceneHandle scene() const { return scene_; }
    void OnCompleted(std::function<void()> fn) { completed_.push_back(std::move(fn)); }

  private:
    friend class SceneManager;
    float progress_ = 0;
    bool done_ = false;
    bool allow_ = true;
    bool unload_ = false;
    LoadSceneMode mode_ = LoadSceneMode::Single;
    std::string name_;
    SceneHandle scene_;
    int frames_ = 0;
    std::vector<std::function<void()>> completed_;
};

class SceneManager {
  public:
    using Builder = std::function<void(Scene&)>;
    static void RegisterBuilder(const std::string& name, Builder builder);
    static bool HasBuilder(const std::string& name);

    // Builds and activates at once; a single load first unloads every other scene.
    static SceneHandle LoadScene(const std::string& name, LoadSceneMode mode = LoadSceneMode::Single);
    static std::shared_ptr<AsyncOperation> LoadSceneAsync(const std::string& name,
                                                          LoadSceneMode mode = LoadSceneMode::Single);
    static std::shared_ptr<AsyncOperation> UnloadSceneAsync(SceneHandle scene);

    static SceneHandle GetActiveScene();
    static bool SetActiveScene(SceneHandle scene);
    static SceneHandle GetSceneByName(const std::string& name);
    static int sceneCount();  // loaded scenes, not counting the keep-alive one
    static SceneHandle GetSceneAt(int index);
    // Listeners of scene changes: (scene name, "loaded" | "unloaded").
    static int AddSceneListener(std::function<void(const std::string&, const std::string&)> fn);
    static void RemoveSceneListener(int id);

    // Engine internals.
    static Scene* DontDestroyOnLoadScene();
    static Scene* CreationScene();  // the scene new root objects go to
    static void ProcessPending();   // advances async operations: the frame's scene step
    static void Visit(const std::function<void(Object*)>& fn);  // every loaded scene
    static void UnloadAll();                                    // engine shutdown
    static std::vector<Scene*> LiveScenes();
};

}  // namespace eng
