#include "app/Game.h"

#include <algorithm>
#include <memory>

#include "app/scenes/Scenes.h"
#include "data/config/GameTables.h"
#include "data/state/CurrencyManager.h"
#include "data/state/EarningManager.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/platform/Paths.h"
#include "engine/store/Prefs.h"
#include "engine/util/WallClock.h"
#include "framework/core/Features.h"
#include "framework/util/Localization.h"

namespace game {
namespace {
std::shared_ptr<eng::FakeWallClock> g_clock;
double g_clockAhead = 0;  // absence already added to the fake clock, not yet seen as a frame's delta
std::function<bool(const std::string&)> g_screenshot;
}  // namespace

void AdvanceWallClock(double seconds) {
    if (g_clock && seconds > 0) g_clock->Advance(seconds);
}

void ReturnAfter(double seconds) {
    if (!(seconds > 0)) return;
    // The first frame back carries the absence as its real delta; the clock has already moved
    // by it here, so that frame must not move it a second time.
    eng::Time::AddRealTime(seconds);
    if (g_clock) {
        g_clock->Advance(seconds);
        g_clockAhead += seconds;
    }
}

void SetScreenshotWriter(std::function<bool(const std::string&)> writer) { g_screenshot = std::move(writer); }

bool Screenshot(const std::string& path) {
    if (!g_screenshot) {
        eng::log::Warning("[Game] no drawing backend: screenshot " + path + " skipped");
        return false;
    }
    return g_screenshot(path);
}

bool Boot(const BootOptions& options) {
    eng::Engine::Reset();
    eng::log::SetEcho(options.echoLog);
    if (!options.dataDir.empty()) eng::paths::SetDataDir(options.dataDir);
    const std::string& dir = eng::paths::DataDir();
    eng::log::OpenFile(dir + "/harbour.log");
    eng::log::Info("[Game] data folder " + dir);
    if (options.clock) {
        // A fixed start that then moves with the frames, so a headless run is repeatable.
        g_clock = std::make_shared<eng::FakeWallClock>();
        g_clockAhead = 0;
        g_clock->Set(*options.clock);
        eng::WallClock::SetSource(g_clock);
        eng::Engine::AddSystem(eng::Phase::EndOfFrame, [] {
            if (!g_clock) return;
            const double frame = eng::Time::unscaledDeltaTime();
            const double already = std::min(g_clockAhead, frame);
            g_clockAhead -= already;
            g_clock->Advance(frame - already);
        });
    }
    std::vector<std::string> errors;
    if (!GameTables::LoadAll(GameTables::DefaultConfigDir(), &errors)) {
        eng::log::Error("[Game] the configuration tables could not be loaded; the game cannot start");
        return false;
    }
    // The stores exist before the first scene: the wallet reads them then.
    eng::Stores::Open(dir);
    eng::Engine::AddSystem(eng::Phase::Shutdown, [] { eng::Stores::SaveAll(); });
    // Statics that a previous run in this process may have left (tests boot many times).
    Localization::ResetStaticsForPlayMode();
    CurrencyManager::ResetStaticsForPlayMode();
    EarningManager::onEarningChanged.Clear();
    features::RunBootResets();
    // The wallet is read before the first scene loads.
    CurrencyManager::Load();
    RegisterScenes();
    eng::SceneManager::LoadScene("SceneLoading");
    features::RunAfterFirstScene();
    return true;
}

void Frame(double seconds) { eng::Engine::Step(seconds); }

void Shutdown() {
    // However the run ends (the window closed, the headless frames done, a script's last step),
    // the quit path runs once: everything still waiting in the write window is written and
    // committed before the scenes go.
    eng::Engine::Quit();
    eng::Engine::Shutdown();
    eng::Stores::Close();
    if (g_clock) {
        eng::WallClock::ResetSource();
        g_clock.reset();
    }
    eng::log::Info("[Game] stopped");
    eng::log::CloseFile();
}

}  // namespace game
