// The harbour program: a window by default, or a headless run for automation.
#include <cstdio>
#include <string>
#include <vector>

#include "app/Game.h"
#include "app/cli/Options.h"
#include "data/config/ConfigLoader.h"
#include "data/config/GameTables.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/platform/Paths.h"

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
    if (options->checkData) {
        DataCheckResult result = CheckGameData(GameTables::DefaultConfigDir());
        for (const std::string& e : result.errors) std::fprintf(stderr, "%s\n", e.c_str());
        if (!result.ok()) {
            std::fprintf(stderr, "configuration tables: %zu errors\n", result.errors.size());
            return 1;
        }
        std::printf("configuration tables: ok\n");
        return 0;
    }

    game::BootOptions boot;
    boot.dataDir = options->dataDir;
    boot.clock = options->clock;
    if (!game::Boot(boot)) return 1;
    int frames = options->frames >= 0 ? options->frames : 600;
    for (int i = 0; i < frames && !eng::Engine::quitRequested(); ++i) game::Frame(1.0 / 60.0);
    game::Shutdown();
    return 0;
}
