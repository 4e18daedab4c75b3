#pragma once
// State shared by the core's translation units. Not for use outside engine/core.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Scene.h"

namespace eng {

struct EngineInternals {
    // Components that are awake, enabled and on an active object of a live scene, in the order
    // they were enabled: every one (kLiveAll), and those of them whose Update, LateUpdate or
    // FixedUpdate has not shown itself to be the empty default. Slots of components that went dead
    // or idle are null until the frame's compaction.
    enum LiveKind { kLiveAll = 0, kLiveUpdate = 1, kLiveLateUpdate = 2, kLiveFixedUpdate = 3 };
    static std::vector<Component*>& LiveList(LiveKind kind = kLiveAll);
    // Takes a component off one of the hook lists once its hook proved empty.
    static void DropIdle(Component* c, LiveKind kind);
    static std::vector<Ref<Component>>& StartQueue();
    static std::vector<Object*>& PendingObjects();  // roots of destroyed subtrees
    static std::vector<Component*>& PendingComponents();
    static std::vector<std::unique_ptr<Object>>& Templates();
    static std::vector<std::unique_ptr<Scene>>& DeadScenes();
    static Object*& AwakeningObject();

    static void SetLive(Component* c, bool live);
    // Brings the hooks of a subtree in line with its activity: Awake/OnEnable for what became
    // active, OnDisable (and routines stopped) for what became inactive.
    static void RefreshActivation(Object* o);
    static void Enable(Component* c);
    static void Disable(Component* c);
    static void DestroyComponent(Component* c);
    static void RunStarts();
    static bool Started(const Component* c);
    static void FlushDestroys();
    static void CompactLiveList();
    // Moves a subtree's ownership into another scene (or to the template store when null).
    static void MoveSubtree(Object* o, Scene* to);
    static std::unique_ptr<Object> TakeOwnership(Object* o);
    static void DestroySubtreeMark(Object* o);
    static Object* NewTemplateObject(const std::string& name);
    static void SetActiveSelfQuiet(Object* o, bool active);
    static void AttachForClone(Object* o, std::unique_ptr<Component> c, bool asTransform);
    static void LinkChild(Transform* parent, Transform* child);
    // Takes a transform out of its parent's children (or its scene's roots).
    static void Unlink(Transform* t);

    static void AddRoot(Scene* scene, Transform* t);
    static void SetSceneLoaded(Scene* scene, bool loaded);
    static void ResetScenes();

    // Routines (Routine.cpp).
    static void StopRoutinesOf(const Component* c);
    static void StopInvokesOf(const Component* c);
    static void RunRoutines(bool endOfFrame);
    static void RunInvokes();
    static void CleanupRoutines();
    static void ResetRoutines();
    static bool HasRoutines();
    // Real seconds until the next routine wake-up or timed call is due: 0 when one looks again
    // every frame (next frame, end of frame, a condition), infinity when none waits.
    static double SecondsUntilDue();
};

}  // namespace eng
