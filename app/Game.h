#pragma once
// Boots the game the same way for the program and for the end-to-end tests: data folder, log,
// stores, wall clock, scenes, then the loading scene.
#include <functional>
#include <optional>
#include <string>

namespace game {

struct BootOptions {
    std::string dataDir;             // empty: the user's data folder
    std::optional<long long> clock;  // fixed start of the wall clock (UTC seconds); it then follows frames
    bool echoLog = true;
};

// False when the configuration tables do not load: the game cannot start (the errors are logged).
bool Boot(const BootOptions& options);
// Runs one frame of the given real time.
void Frame(double seconds = 1.0 / 60.0);
// Moves the wall clock on (the app was away); only with a fixed clock.
void AdvanceWallClock(double seconds);
// A return from the background after `seconds`: real time and the fake wall clock move once.
void ReturnAfter(double seconds);
// Screenshots need a drawing backend; the program installs one, headless tests have none.
void SetScreenshotWriter(std::function<bool(const std::string&)> writer);
bool Screenshot(const std::string& path);
// Tears the scenes down and commits and closes the stores.
void Shutdown();

}  // namespace game
