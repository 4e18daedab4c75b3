/*
 * Drives the frame and the application-wide events, with its state kept in one function-local
 * EngineState. Step sets the clock, then alternates registered systems, picked by Phase, with
 * passes over the component lists held by EngineInternals. During a pass those lists may gain
 * entries at the end or null slots, but nothing shifts until they are compacted late in Step, so
 * the passes can walk them by index. Hooks and systems run inside guards that turn an exception
 * into a log line. Nothing here takes a lock, so concurrent calls would race on the shared state.
 */
#include "engine/core/Engine.h"

#include <algorithm>
#include <map>
#include <vector>

#include "engine/core/Internals.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"

namespace eng {
namespace {
struct System {
    int id;
    Phase phase;
    std::function<void()> fn;
};
// Ids count up from 1 and Reset leaves nextSystem alone, so an id kept from before a Reset cannot
// remove a system added after it.
struct EngineState {
    std::vector<System> systems;
    int nextSystem = 1;
    bool paused = false;
    bool quit = false;
    double fixedAccumulator = 0;
    std::map<int, std::function<bool()>> probes;
};
EngineState& E() {
    static EngineState e;
    return e;
}

void RunPhase(Phase phase) {
    // Works on a copy because a system may add or remove systems while it runs. One added now
    // waits for the next pass of its phase; one removed now still runs if this pass had already
    // picked it up.
    std::vector<System> copy;
    for (auto& s : E().systems)
        if (s.phase == phase) copy.push_back(s);
    for (auto& s : copy) Engine::Guard(std::string("Engine"), "system", s.fn);
}

// Calls a hook on every live component, in the order they were enabled; components enabled
// during the pass wait for the next frame, those disabled during it are skipped.
template <class F>
void ForLive(const char* what, F&& hook, bool requireStarted) {
    auto& list = EngineInternals::LiveList();
    size_t n = list.size();
    for (size_t i = 0; i < n; ++i) {
        Component* c = list[i];
        if (!c || !c->isActiveAndEnabled()) continue;
        if (requireStarted && !EngineInternals::Started(c)) continue;
        Engine::Guarded(c, what, [&] { hook(c); });
    }
}

// The same for a per-frame hook, over the components that have one: a component whose hook runs
// the empty default leaves the list for good.
template <class F>
void ForHook(EngineInternals::LiveKind kind, Component::Hook bit, const char* what, F&& hook) {
    auto& list = EngineInternals::LiveList(kind);
    size_t n = list.size();
    for (size_t i = 0; i < n; ++i) {
        Component* c = list[i];
        if (!c || !c->isActiveAndEnabled() || !EngineInternals::Started(c)) continue;
        Engine::Guarded(c, what, [&] { hook(c); });
        // The list may have grown (and moved) during the call; the component may be gone.
        if (i < list.size() && list[i] == c && c->idle(bit)) EngineInternals::DropIdle(c, kind);
    }
}
}  // namespace

bool EngineInternals::Started(const Component* c) { return c->started_; }

void Engine::Failed(const Component* owner, const char* what, const char* error) {
    std::string who = owner ? owner->TypeName() + " on '" + owner->name() + "'" : std::string("?");
    log::Error("[Engine] " + who + " " + what + " failed" +
               (error ? std::string(": ") + error : std::string()));
}

void Engine::Guard(const Component* owner, const char* what, const std::function<void()>& fn) {
    Guarded(owner, what, fn);
}

void Engine::Guard(const std::string& owner, const char* what, const std::function<void()>& fn) {
    try {
        fn();
    } catch (const std::exception& e) {
        log::Error("[Engine] " + owner + " " + what + " failed: " + e.what());
    } catch (...) {
        log::Error("[Engine] " + owner + " " + what + " failed");
    }
}

void Engine::Step(double realSeconds) {
    Time::BeginFrame(realSeconds);
    RunPhase(Phase::Input);
    SceneManager::ProcessPending();
    // Must come before the per-frame hooks, because ForHook passes over components that have not
    // started.
    EngineInternals::RunStarts();
    RunPhase(Phase::EarlyUpdate);
    // The fixed-rate step, for the few components that use it.
    auto& st = E();
    st.fixedAccumulator += Time::deltaTime();
    // At most five fixed steps run per frame. With a fixed step of 0.02 and a frame of 0.25, five
    // steps use 0.1; the 0.15 left is more than one step and is dropped below, so a stall is not
    // caught up over later frames.
    for (int i = 0; i < 5 && st.fixedAccumulator >= Time::fixedDeltaTime(); ++i) {
        st.fixedAccumulator -= Time::fixedDeltaTime();
        ForHook(EngineInternals::kLiveFixedUpdate, Component::kHookFixedUpdate, "FixedUpdate",
                [](Component* c) { c->FixedUpdate(); });
    }
    if (st.fixedAccumulator > Time::fixedDeltaTime()) st.fixedAccumulator = 0;
    ForHook(EngineInternals::kLiveUpdate, Component::kHookUpdate, "Update",
            [](Component* c) { c->Update(); });
    EngineInternals::RunRoutines(false);
    EngineInternals::RunInvokes();
    RunPhase(Phase::Tweens);
    ForHook(EngineInternals::kLiveLateUpdate, Component::kHookLateUpdate, "LateUpdate",
            [](Component* c) { c->LateUpdate(); });
    RunPhase(Phase::Physics);
    RunPhase(Phase::Render);
    EngineInternals::RunRoutines(true);
    RunPhase(Phase::EndOfFrame);
    EngineInternals::FlushDestroys();
    // Closing the holes shifts the indexes the passes walk by, so this waits until the passes and
    // the destroys are over.
    EngineInternals::CompactLiveList();
    EngineInternals::CleanupRoutines();
}

void Engine::Run(double seconds, double step) {
    if (step <= 0) step = 1.0 / 60.0;
    // Rounds to the nearest whole frame: with a step of 1/60, 1 second gives 60 frames and 0.02
    // seconds gives int(1.2 + 0.5) = 1.
    int frames = static_cast<int>(seconds / step + 0.5);
    for (int i = 0; i < frames && !E().quit; ++i) Step(step);
}

int Engine::AddSystem(Phase phase, std::function<void()> fn) {
    int id = E().nextSystem++;
    E().systems.push_back({id, phase, std::move(fn)});
    return id;
}

void Engine::RemoveSystem(int id) {
    auto& v = E().systems;
    v.erase(std::remove_if(v.begin(), v.end(), [id](auto& s) { return s.id == id; }), v.end());
}

void Engine::SetPaused(bool paused) {
    E().paused = paused;
    ForLive(
        "OnApplicationPause", [paused](Component* c) { c->OnApplicationPause(paused); }, false);
}

bool Engine::isPaused() { return E().paused; }

void Engine::SetFocus(bool focused) {
    ForLive(
        "OnApplicationFocus", [focused](Component* c) { c->OnApplicationFocus(focused); }, false);
}

void Engine::Quit() {
    if (E().quit) return;
    ForLive(
        "OnApplicationQuit", [](Component* c) { c->OnApplicationQuit(); }, false);
    // Set after the hooks have run, so they still read quitRequested() as false.
    E().quit = true;
}

bool Engine::quitRequested() { return E().quit; }

void Engine::Shutdown() {
    // The scenes go and the queued destroys are flushed before the shutdown systems run, so the
    // OnDestroy hooks of this flush come before any of those systems.
    SceneManager::UnloadAll();
    EngineInternals::FlushDestroys();
    EngineInternals::CompactLiveList();
    RunPhase(Phase::Shutdown);
}

void Engine::Reset() {
    // Unlike Shutdown, this drops the systems without running their Shutdown phase.
    SceneManager::UnloadAll();
    EngineInternals::FlushDestroys();
    EngineInternals::Templates().clear();
    EngineInternals::CompactLiveList();
    EngineInternals::StartQueue().clear();
    EngineInternals::ResetRoutines();
    EngineInternals::ResetScenes();
    auto& st = E();
    st.systems.clear();
    st.probes.clear();
    st.paused = false;
    st.quit = false;
    st.fixedAccumulator = 0;
    Time::Reset();
}

bool Engine::IsAnimating() {
    // Stops at the first probe that answers true, so a probe cannot count on being asked on every
    // call.
    for (auto& [id, probe] : E().probes)
        if (probe && probe()) return true;
    return false;
}

double Engine::SecondsUntilDue() { return EngineInternals::SecondsUntilDue(); }

void Engine::SetAnimatingProbe(int id, std::function<bool()> probe) {
    if (probe)
        E().probes[id] = std::move(probe);
    else
        E().probes.erase(id);
}

}  // namespace eng
