#pragma once
// Drives the running game as a player does: taps, drags and swipes through the real input path,
// the app going to the background and back, the back key. Scripts and end-to-end tests share it.
#include <string>
#include <vector>

#include "app/cli/Script.h"
#include "engine/core/Math.h"
#include "engine/input/Input.h"

namespace game::drive {

constexpr double kFrame = 1.0 / 60.0;

// Runs frames of kFrame until `seconds` of real time have passed (at least one frame when > 0).
void Wait(double seconds);
void Frames(int n);

// The screen point of a named active object (UI or world), or nothing when there is none.
bool ScreenPointOf(const std::string& objectName, eng::Vec2& out);
bool Resolve(const ScriptPoint& p, eng::Vec2& out);

void Tap(eng::Vec2 screen);
// Press, move in steps over `seconds`, release.
void Drag(eng::Vec2 from, eng::Vec2 to, double seconds = 0.5);
void Swipe(const std::vector<eng::Vec2>& points, double seconds = 0.3);
// The app goes to the background; Resume brings it back after `awaySeconds` of real and wall time.
void Pause();
void Resume(double awaySeconds = 0);
// Focus lost and regained without a pause, as when a system overlay or a full-screen ad comes up.
void FocusOut();
void FocusIn();
void Back();
// Types text into the field with the keyboard focus, then runs a frame.
void TypeText(const std::string& text);
// Presses an editing key (Return confirms, Backspace erases), then runs a frame.
void PressKey(eng::Key key);

// Runs a parsed script; stops at the first step that cannot be carried out, with its line number.
bool RunScript(const std::vector<ScriptStep>& steps, std::string& error);

}  // namespace game::drive
