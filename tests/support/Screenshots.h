#pragma once
// Where tests put the pictures they take of the game. With HARBOUR_SCREENSHOT_DIR set (to
// docs/screenshots when the committed pictures are refreshed) they are kept there; otherwise they go
// to a folder of the test's own.
#include <cstdlib>
#include <string>

namespace screenshots {

// The folder pictures are kept in, or null when they are not kept.
inline const char* KeptDir() {
    const char* dir = std::getenv("HARBOUR_SCREENSHOT_DIR");
    return dir && *dir ? dir : nullptr;
}

// The picture `name` in the kept folder, or else in `fallback`.
inline std::string Path(const std::string& fallback, const std::string& name) {
    const char* kept = KeptDir();
    return (kept ? std::string(kept) : fallback) + "/" + name;
}

}  // namespace screenshots
