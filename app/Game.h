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
    // A store that cannot be written stops the boot (headless runs: nothing would be kept). When
    // false, the game starts in memory and the player is asked first (the store notice pop-up).
    bool refuseUnsaved = false;
    bool fps = false;  // the frame-rate overlay, kept across scenes
};

// False when the game cannot start: the configuration tables do not load, another copy of the game
// holds the data folder, or (with refuseUnsaved) the store cannot be written. BootError() then says
// why, for the console; the errors are logged too.
bool Boot(const BootOptions& options);
const std::string& BootError();
// What the player is told about the save at this start (damaged data kept aside, a lost key, a
// store that cannot be written), in the current language; empty when all is well. The main screen
// shows it once in the confirm pop-up, as soon as the harbour is up.
std::string StoreNoticeText();
// Notices that arrive later in the run (a save that starts failing, a value found damaged when
// first read) are told the same way in a pop-up of their own, once the one before has closed; the
// text is then that pop-up's. A pop-up asks (OK plays on, Cancel quits) only when the game cannot
// save; otherwise it has OK alone.
// True once that pop-up has been shown in this run.
bool StoreNoticeShown();
// Why a run that refuses to play unsaved (headless) stopped or failed after it started: its saves
// began to fail. Empty while all is well; main then ends with exit status 1.
const std::string& RunError();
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
