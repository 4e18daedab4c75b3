#pragma once
// Playthrough scripts: a plain text list of steps, one a line; '#' starts a comment.
//
//   wait SECONDS                     let the game run
//   tap X Y | tap @NAME              a press and release at a screen point or on a named object
//   drag X1 Y1 X2 Y2 [SECONDS]       press, move, release (also: drag @FROM @TO [SECONDS])
//   swipe X1 Y1 X2 Y2 ... [over S]   press, move through the points, release
//   pause | resume [AWAY_SECONDS]    the app goes to the background and comes back
//   focus out | focus in             the app loses or regains focus without a pause (an overlay)
//   back                             the back key
//   quit                             ask the game to quit
//   screenshot FILE                  write the current frame as a PNG
//   print KEY                        print a stored value as JSON
//   state                            print what the player sees as one line of JSON (for programs
//                                    that play the game step by step)
//   open DIALOG                      open a dialog by its type's name (e.g. "open PopupRate")
//   type TEXT                        type the rest of the line into the focused text field
//   key enter | key backspace        confirm or erase in the focused text field
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Math.h"

struct ScriptPoint {
    eng::Vec2 screen;
    std::string object;  // when set, the point is the object's position on screen
};

struct ScriptStep {
    enum class Kind {
        Wait,
        Tap,
        Drag,
        Swipe,
        Pause,
        Resume,
        Focus,
        Back,
        Quit,
        Screenshot,
        Print,
        Open,
        Type,
        Key,
        State
    };
    Kind kind = Kind::Wait;
    int line = 0;
    double seconds = 0;
    std::vector<ScriptPoint> points;
    // file, stored key or dialog type name; "in" or "out" for a focus step; the text typed; "enter" or
    // "backspace" for a key step
    std::string text;
    int dialogType = 0;
};

// The ranges of a step's numbers: times (wait, drag and swipe times, time away) from 0 to one day;
// points within the 1080 x 1920 view.
constexpr double kMaxStepSeconds = 86400;
constexpr double kViewWidth = 1080;
constexpr double kViewHeight = 1920;

// Parses a script; on the first bad line returns nullopt with "line N: what was expected", naming
// the word that was found when it was a number out of its range.
// Lines are numbered from `firstLine` (a script read line by line numbers each line as read).
std::optional<std::vector<ScriptStep>> ParseScript(const std::string& text, std::string& error,
                                                   int firstLine = 1);
