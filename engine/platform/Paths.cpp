/*
 * Resolves the data and assets folders on demand and keeps each in a function-local static string,
 * where empty means not resolved yet. A setter fills the same slot, so it overrides the
 * environment lookup, and setting an empty string makes the next getter resolve again.
 */
#include "engine/platform/Paths.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

#ifndef HARBOUR_ASSETS_DIR
#define HARBOUR_ASSETS_DIR "assets"
#endif

namespace eng::paths {
namespace {
std::string& DataSlot() {
    static std::string dir;
    return dir;
}
std::string& AssetsSlot() {
    static std::string dir;
    return dir;
}
}  // namespace

bool MakeDirs(const std::string& dir) {
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    // The check decides the result, since create_directories returns false for a folder that
    // already existed.
    return std::filesystem::is_directory(dir, ec);
}

// DataDir returns a reference to this same string, so references taken earlier see the new folder
// too.
void SetDataDir(const std::string& dir) {
    DataSlot() = dir;
    MakeDirs(dir);
}

const std::string& DataDir() {
    std::string& dir = DataSlot();
    if (dir.empty()) {
        // A variable that is set but empty counts as unset and falls through to the next choice.
        if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) {
            dir = std::string(xdg) + "/harbour";
        } else if (const char* home = std::getenv("HOME"); home && *home) {
            dir = std::string(home) + "/.local/share/harbour";
        } else {
            dir = "harbour-data";
        }
        MakeDirs(dir);
    }
    return dir;
}

void SetAssetsDir(const std::string& dir) { AssetsSlot() = dir; }

const std::string& AssetsDir() {
    std::string& dir = AssetsSlot();
    if (dir.empty()) {
        const char* env = std::getenv("HARBOUR_ASSETS");
        dir = (env && *env) ? env : HARBOUR_ASSETS_DIR;
    }
    return dir;
}

}  // namespace eng::paths
