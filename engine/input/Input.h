#pragma once
// Pointer and key input, frame by frame.
//
// One primary pointer: the mouse or the first finger down (mouse and touch play alike). Further
// touches are ignored until the primary one lifts. Positions are screen pixels of the game view
// with the origin at the top-left corner and y growing downwards, as the window system reports
// them; Screen converts to viewport and bottom-left forms, Camera converts to world.
//
// Events are injected (by the window's event loop, the headless harness, scripts and tests) and
// queued; the engine's Input phase, at the start of each frame, first clears the previous frame's
// "down/up this frame" flags and then plays the queued events in order: it updates the state read
// below and hands each pointer event to the EventSystem (UI press/click/drag and world picking).
// So an event injected between two frames is seen by the whole next frame, and a press and release
// injected together still read as one GetMouseButtonDown and one GetMouseButtonUp (a tap).
// While the pointer is held (or events wait), Engine::IsAnimating() reads true, so a window loop
// that idles on a still screen keeps stepping through a press.
//
// Text: typed characters (UTF-8, as the window's text events or an on-screen keyboard give them)
// and the editing keys are queued with the pointer events and played in the same order, so a
// press on a text field, the characters typed into it and the confirm key reach it as they came.
// They go to the UI object that has the keyboard focus (EventSystem::focusedObject()).
#include <string>

#include "engine/core/Math.h"

namespace eng {

// Escape is the phone's back key; Backspace erases in a text field; Return confirms it.
enum class Key { Escape, Backspace, Return };

// The game view's size in pixels: set by the window (the letterboxed game area, not the whole
// window) or the harness. Default 1080 x 1920, the UI's reference size. It is configuration, so
// Engine::Reset leaves it as it is.
class Screen {
  public:
    static constexpr int kReferenceWidth = 1080;
    static constexpr int kReferenceHeight = 1920;

    static int width();
    static int height();
    static void SetSize(int width, int height);
    static float dpi();
    static void SetDpi(float dpi);

    // Screen pixels (top-left origin, y down) <-> viewport (0..1, bottom-left origin, y up).
    static Vec2 ToViewport(Vec2 screen);
    static Vec2 FromViewport(Vec2 viewport);
    // Screen pixels with the origin moved to the bottom-left corner, y up.
    static Vec2 ToBottomLeft(Vec2 screen);
    static Vec2 FromBottomLeft(Vec2 bottomLeft);
};

class Input {
  public:
    // Hooks the Input phase into the frame. Injecting installs it (again after Engine::Reset),
    // so calling this is optional.
    static void Install();

    // `pointerId` tells fingers apart: a press with another id while one is held is ignored, as
    // are its moves and release. The mouse is pointer 0.
    static void InjectPointerDown(Vec2 screen, int pointerId = 0);
    static void InjectPointerMove(Vec2 screen, int pointerId = 0);
    static void InjectPointerUp(Vec2 screen, int pointerId = 0);
    // The phone's back key (Escape on a desktop).
    static void InjectBackKey();
    static void InjectKeyDown(Key key);
    // Characters typed (UTF-8); an empty text is ignored.
    static void InjectText(const std::string& utf8);

    // Button 0 is the primary pointer; other buttons never read as pressed.
    static bool GetMouseButtonDown(int button);  // pressed this frame
    static bool GetMouseButton(int button);      // held at the end of this frame's events
    static bool GetMouseButtonUp(int button);    // released this frame
    static Vec2 mousePosition();                 // the last known pointer position
    static int touchCount();                     // 1 while the pointer is held, else 0
    static bool GetKeyDown(Key key);             // pressed this frame
    static const std::string& inputString();     // the characters typed this frame
    // Whether something wants typed text now (a text field has the focus): the window turns the
    // system's text input (and an on-screen keyboard) on and off by it.
    static bool textInputWanted();
};

}  // namespace eng
