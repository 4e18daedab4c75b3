/*
 * Turns script steps into injected input and stepped frames, so a script goes through the same
 * input calls as a player's hand. An input helper injects an event and then runs frames for the
 * game to take it in, while the pause and focus helpers run no frames and take effect on whatever
 * frames come next. RunScript looks up a step's screen points just before it carries the step out,
 * so objects moved by earlier steps are found where they are now. No state is kept here between
 * calls: the input queue, the clock and the quit request belong to the engine.
 */
#include "app/Driver.h"

#include <cmath>
#include <cstdio>
#include <functional>

#include "app/Game.h"
#include "app/PlayerView.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/store/Prefs.h"
#include "engine/util/Json.h"
#include "framework/ui/UIManager.h"

namespace game::drive {

// Asks for a quit before each frame, so a long wait ends early once the game wants to close. Zero
// or a negative count runs nothing.
void Frames(int n) {
    for (int i = 0; i < n && !eng::Engine::quitRequested(); ++i) game::Frame(kFrame);
}

// Rounds to the nearest whole frame: 0.51 s is 30.6 frames and runs 31, while 0.001 s rounds to 0
// and is raised to 1.
void Wait(double seconds) {
    // Written as a negated test so that NaN returns here too, as zero and negative times do.
    if (!(seconds > 0)) return;
    // At most a day in one wait, as scripts allow: the frame count stays far within an int.
    Frames(std::max(1, static_cast<int>(std::lround(std::min(seconds, 86400.0) / kFrame))));
}

// On false `out` keeps its old value, so callers must test the result before using the point.
bool ScreenPointOf(const std::string& objectName, eng::Vec2& out) {
    eng::Object* o = eng::Object::Find(objectName);
    if (!o) return false;
    out = eng::Camera::MainWorldToScreen(o->transform()->position());
    return true;
}

bool Resolve(const ScriptPoint& p, eng::Vec2& out) {
    if (p.object.empty()) {
        out = p.screen;
        return true;
    }
    return ScreenPointOf(p.object, out);
}

// The frame between press and release puts them in separate frames; the last frame lets the game
// act on the release.
void Tap(eng::Vec2 screen) {
    eng::Input::InjectPointerDown(screen);
    Frames(1);
    eng::Input::InjectPointerUp(screen);
    Frames(1);
}

// With corners (0,0), (30,0), (30,10) and 4 frames, the lengths are 0, 30, 40 and the pace is 10 a
// frame: the finger goes to (10,0), (20,0), then the corner (30,0), and ends at (30,10). Each
// corner takes a frame of its own, so a swipe lasts a little longer than `seconds`. A single point
// gives a plain tap.
void Swipe(const std::vector<eng::Vec2>& points, double seconds) {
    if (points.empty()) return;
    // At least two steps, so even a swipe of zero seconds passes through a midpoint.
    const int frames = std::max(2, static_cast<int>(std::lround(seconds / kFrame)));
    // Walk the polyline at an even pace, a point a frame, and touch every corner on the way: a
    // finger sweeping through given points passes over each of them, whatever the frame rate.
    std::vector<float> lengths{0};
    for (size_t i = 1; i < points.size(); ++i)
        lengths.push_back(lengths.back() + eng::Vec2::Distance(points[i - 1], points[i]));
    const float total = lengths.back();
    eng::Input::InjectPointerDown(points.front());
    Frames(1);
    size_t next = 1;  // the next corner not yet touched
    for (int f = 1; f <= frames; ++f) {
        const float d = total * static_cast<float>(f) / static_cast<float>(frames);
        // A loop rather than a single test, since one step can pass several close corners;
        // repeated points have equal lengths and are consumed here as well.
        while (next < points.size() && lengths[next] <= d) {
            eng::Input::InjectPointerMove(points[next]);
            Frames(1);
            ++next;
        }
        // Nothing is left to interpolate towards once the last corner is touched, and `next` would
        // index past the end.
        if (next >= points.size()) continue;
        const float segLen = lengths[next] - lengths[next - 1];
        const float t = segLen > 0 ? (d - lengths[next - 1]) / segLen : 1.0f;
        eng::Input::InjectPointerMove(points[next - 1] + (points[next] - points[next - 1]) * eng::Clamp01(t));
        Frames(1);
    }
    // Releases on the exact last point, whatever rounding the float distances picked up.
    eng::Input::InjectPointerUp(points.back());
    Frames(1);
}

void Drag(eng::Vec2 from, eng::Vec2 to, double seconds) { Swipe({from, to}, seconds); }

// Focus goes before the pause, and Resume undoes the two in reverse order.
void Pause() {
    eng::Engine::SetFocus(false);
    eng::Engine::SetPaused(true);
}

// The absence is added before the pause is lifted, so the first frame afterwards already carries
// it.
void Resume(double awaySeconds) {
    if (awaySeconds > 0) {
        game::ReturnAfter(awaySeconds);
    }
    eng::Engine::SetPaused(false);
    eng::Engine::SetFocus(true);
}

void FocusOut() { eng::Engine::SetFocus(false); }

void FocusIn() { eng::Engine::SetFocus(true); }

void Back() {
    eng::Input::InjectBackKey();
    Frames(1);
}

void TypeText(const std::string& text) {
    eng::Input::InjectText(text);
    Frames(1);
}

void PressKey(eng::Key key) {
    eng::Input::InjectKeyDown(key);
    Frames(1);
}

namespace {
// A stored value as JSON: a stored JSON object or array as it is, any other text as a JSON string,
// numbers and switches as themselves; null when nothing is stored.
std::string JsonOfStored(const std::string& key) {
    // The secure store wins when both hold the key; the plain one is only a fallback.
    auto value = eng::Stores::Secure().Get(key);
    if (!value) value = eng::Stores::Plain().Get(key);
    if (!value) return "null";
    eng::json::Json j;
    if (const auto* text = std::get_if<std::string>(&*value)) {
        // With exceptions turned off, text that is not JSON comes back as a discarded value.
        // Stored text such as 12 parses as a number, but is still printed as the string "12".
        eng::json::Json parsed = eng::json::Json::parse(*text, nullptr, false);
        if (!parsed.is_discarded() && (parsed.is_object() || parsed.is_array())) return *text;
        j = *text;
    } else {
        std::visit([&j](const auto& v) { j = v; }, *value);
    }
    return j.dump(-1, ' ', false, eng::json::Json::error_handler_t::replace);
}
}  // namespace

bool RunScript(const std::vector<ScriptStep>& steps, std::string& error) {
    using K = ScriptStep::Kind;
    for (const ScriptStep& st : steps) {
        // A quit request ends the script as a success; the remaining steps are dropped.
        if (eng::Engine::quitRequested()) break;
        std::vector<eng::Vec2> pts;
        // All points are resolved before any input is sent, so a missing object cannot leave a
        // gesture half done.
        for (const ScriptPoint& p : st.points) {
            eng::Vec2 v;
            if (!Resolve(p, v)) {
                error = "line " + std::to_string(st.line) + ": no active object named '" + p.object + "'";
                return false;
            }
            pts.push_back(v);
        }
        switch (st.kind) {
            case K::Wait:
                Wait(st.seconds);
                break;
            case K::Tap:
                // Points are indexed unchecked: a Tap step must carry at least one and a Drag step
                // at least two.
                Tap(pts[0]);
                break;
            case K::Drag:
                Drag(pts[0], pts[1], st.seconds);
                break;
            case K::Swipe:
                Swipe(pts, st.seconds);
                break;
            case K::Pause:
                Pause();
                break;
            case K::Resume:
                Resume(st.seconds);
                break;
            case K::Focus:
                if (st.text == "in")
                    FocusIn();
                else
                    FocusOut();
                break;
            case K::Back:
                Back();
                break;
            case K::Quit:
                eng::Engine::Quit();
                break;
            case K::Screenshot:
                // Also fails when no screenshot writer is installed, which stops the script.
                if (!game::Screenshot(st.text)) {
                    error = "line " + std::to_string(st.line) + ": the screenshot '" + st.text +
                            "' could not be written";
                    return false;
                }
                break;
            case K::Print:
                std::printf("%s\n", JsonOfStored(st.text).c_str());
                std::fflush(stdout);  // read live by whoever runs the script
                break;
            case K::State:
                std::printf("%s\n", PlayerStateJson().c_str());
                std::fflush(stdout);
                break;
            case K::Type:
                TypeText(st.text);
                break;
            case K::Key:
                // Any text other than "enter" presses Backspace.
                PressKey(st.text == "enter" ? eng::Key::Return : eng::Key::Backspace);
                break;
            case K::Open:
                // Without a UI manager the script stops with an error, but a rating prompt that
                // stays closed only logs a warning and the script goes on.
                if (UIManager* ui = UIManager::Instance()) {
                    const auto type = static_cast<GameData::E_Activity>(st.dialogType);
                    // The rating prompt opens as the game opens it: the showing counted, and not
                    // at all once the player has made their choice.
                    if (type != GameData::E_Activity::PopupRate)
                        ui->ShowDialogByType(type);
                    else if (!ui->ShowPopupRateDialog())
                        eng::log::Warning("[Script] line " + std::to_string(st.line) +
                                          ": the rating prompt stays closed: the player has already chosen");
                } else {
                    error = "line " + std::to_string(st.line) + ": no dialogs to open " + st.text + " in";
                    return false;
                }
                break;
        }
    }
    return true;
}

}  // namespace game::drive
