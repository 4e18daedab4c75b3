// The harbour program: a window by default, or a headless run for automation.
#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

#include "app/Driver.h"
#include "app/Game.h"
#include "app/cli/Options.h"
#include "app/cli/Script.h"
#include "data/config/ConfigLoader.h"
#include "data/config/GameTables.h"
#include "engine/core/Engine.h"
#include "engine/platform/AdsSim.h"
#include "engine/platform/sdl/SdlNotifications.h"
#include "engine/render/sdl/Window.h"
#include "engine/util/Random.h"
#include "engine/util/WallClock.h"
#include "framework/core/Features.h"
#include "services/notifications/NotificationKitConfig.h"

namespace {
constexpr int kShotWidth = 540;
constexpr int kShotHeight = 960;

int CheckData() {
    // The buttons the features registered for the main screen need their feature rows.
    DataCheckOptions options;
    for (features::Column c : {features::Column::Left, features::Column::Right, features::Column::TopBar})
        for (const features::ButtonEntry* b : features::Buttons(c))
            if (b && b->unlocks) options.shownFeatures.push_back(b->type);
    DataCheckResult result = CheckGameData(GameTables::DefaultConfigDir(), options);
    for (const std::string& e : result.errors) std::fprintf(stderr, "%s\n", e.c_str());
    if (!result.ok()) {
        std::fprintf(stderr, "configuration tables: %zu errors\n", result.errors.size());
        return 1;
    }
    std::printf("configuration tables: ok\n");
    return 0;
}

// Reads steps from standard input a line at a time and runs each line's steps before reading the
// next, so a program on the other end can read what a step printed before it chooses the next.
// A bad line stops the run as a bad line of a script file does.
int RunStandardInput() {
    std::string line, error;
    for (int lineNo = 1; !eng::Engine::quitRequested() && std::getline(std::cin, line); ++lineNo) {
        auto steps = ParseScript(line, error, lineNo);
        if (!steps) {
            std::fprintf(stderr, "harbour: -: %s\n", error.c_str());
            return 2;
        }
        if (!game::drive::RunScript(*steps, error)) {
            std::fprintf(stderr, "harbour: -: %s\n", error.c_str());
            return 2;
        }
    }
    return 0;
}

bool LoadScript(const std::string& path, std::vector<ScriptStep>& steps) {
    std::string text, error;
    if (!ReadScriptFile(path, text, error)) {
        std::fprintf(stderr, "harbour: %s\n", error.c_str());
        return false;
    }
    auto parsed = ParseScript(text, error);
    if (!parsed) {
        std::fprintf(stderr, "harbour: %s: %s\n", path.c_str(), error.c_str());
        return false;
    }
    steps = std::move(*parsed);
    return true;
}
}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    std::string error;
    auto options = ParseOptions(args, error);
    if (!options) {
        std::fprintf(stderr, "harbour: %s\n%s", error.c_str(), UsageText().c_str());
        return 2;
    }
    if (options->help) {
        std::printf("%s", UsageText().c_str());
        return 0;
    }
    if (options->checkData) return CheckData();

    std::vector<ScriptStep> steps;
    const bool fromInput = options->script == "-";
    if (!options->script.empty() && !fromInput && !LoadScript(options->script, steps)) return 2;
    if (!options->dataDir.empty() && !CheckDataDir(options->dataDir, error)) {
        std::fprintf(stderr, "harbour: %s\n", error.c_str());
        return 2;
    }

    // Desktop notifications and the picture codec for exported notification pictures.
    eng::sdl::InstallNotifications();
    NotificationKit::NotificationKitConfigAsset::SetTestMenuSwitch(options->notificationTestMenu);
    // Seeded before the boot, which already draws (the player id of a new save).
    if (options->seed && options->headless) eng::Random::Seed(*options->seed);
    game::BootOptions boot;
    boot.dataDir = options->dataDir;
    boot.clock = options->clock;
    // Headless frames run faster than real time: the game's clock moves with them (and with a
    // script's `resume`) from now when no start was given, as it does from --clock.
    if (options->headless && !boot.clock) boot.clock = eng::WallClock::UtcNow();
    boot.fps = options->fps;
    // Headless runs have nobody to ask whether to play on without saving.
    boot.refuseUnsaved = options->headless;
    if (!game::Boot(boot)) {
        std::fprintf(stderr, "harbour: %s\n", game::BootError().c_str());
        return 1;
    }
    // The desktop's advertising and consent services are simulations: a placeholder for full-screen
    // ads, a grey strip for the banner, the fill chosen on the command line.
    eng::ads::SimAdService::InstallDesktop(options->ads);
    eng::ads::SimConsentService::Install();
    game::SetScreenshotWriter(
        [](const std::string& path) { return eng::sdl::RenderOffscreen(kShotWidth, kShotHeight, path); });

    int status = 0;
    if (options->headless) {
        if (fromInput) {
            status = RunStandardInput();
        } else if (!steps.empty() && !game::drive::RunScript(steps, error)) {
            std::fprintf(stderr, "harbour: %s: %s\n", options->script.c_str(), error.c_str());
            status = 2;
        }
        int frames = options->frames >= 0 ? options->frames : (steps.empty() && !fromInput ? 600 : 0);
        game::drive::Frames(frames);
        if (status == 0 && !options->screenshot.empty() && !game::Screenshot(options->screenshot)) status = 1;
    } else {
        if (!steps.empty() || fromInput)
            std::fprintf(stderr, "harbour: scripts run with --headless; ignoring %s\n",
                         options->script.c_str());
        eng::sdl::WindowOptions window;
        if (options->frames >= 0) window.maxFrames = options->frames;
        if (options->renderer == "software") window.renderer = eng::sdl::RendererChoice::Software;
        if (options->renderer == "accelerated") window.renderer = eng::sdl::RendererChoice::Accelerated;
        window.redrawChanged = options->redrawChanged;
        status = eng::sdl::RunWindow(window);
    }
    game::Shutdown();
    if (!game::RunError().empty()) {
        // Saves that began to fail mid-run: a headless run has nobody to tell but its caller.
        std::fprintf(stderr, "harbour: %s\n", game::RunError().c_str());
        if (status == 0) status = 1;
    }
    return status;
}
