/*
 * Queues injected pointer, key and text events and works through them in order once per Input
 * phase. The phase clears the previous phase's flags, records each accepted event in the shared
 * state that the query methods read, and forwards it to the event system, followed by one
 * per-frame call. One pointer is followed at a time. Injecting or Install() registers the phase
 * with the engine, again after Engine::Reset. The screen size kept here drives the conversions
 * between pixel, viewport and bottom-left coordinates.
 */
#include "engine/input/Input.h"

#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "engine/input/EventSystem.h"

namespace eng {

// ---------------------------------------------------------------- Screen
namespace {
int g_width = Screen::kReferenceWidth;
int g_height = Screen::kReferenceHeight;
float g_dpi = 160;
}  // namespace

int Screen::width() { return g_width; }
int Screen::height() { return g_height; }
void Screen::SetSize(int width, int height) {
    // At least 1, so ToViewport never divides by zero.
    g_width = width > 0 ? width : 1;
    g_height = height > 0 ? height : 1;
}
float Screen::dpi() { return g_dpi; }
void Screen::SetDpi(float dpi) { g_dpi = dpi > 0 ? dpi : g_dpi; }

// The y axis flips: on a 1000 pixel high screen, y 250 from the top becomes 0.75.
Vec2 Screen::ToViewport(Vec2 s) {
    return {s.x / static_cast<float>(g_width), 1.f - s.y / static_cast<float>(g_height)};
}
Vec2 Screen::FromViewport(Vec2 v) {
    return {v.x * static_cast<float>(g_width), (1.f - v.y) * static_cast<float>(g_height)};
}
Vec2 Screen::ToBottomLeft(Vec2 s) { return {s.x, static_cast<float>(g_height) - s.y}; }
Vec2 Screen::FromBottomLeft(Vec2 b) { return {b.x, static_cast<float>(g_height) - b.y}; }

// ---------------------------------------------------------------- Input
namespace {

constexpr int kProbeId = 0x494e50;  // the input system's animating probe

enum class EventKind { Down, Move, Up, Key, Text };

struct Event {
    EventKind kind;
    Vec2 position;
    int pointerId;
    Key key;
    std::string text;
};

struct InputState {
    std::vector<Event> queue;
    Ref<Object> sentinel;  // a template: Engine::Reset frees it, which tells us to start afresh
    int systemId = 0;
    bool held = false;
    int heldId = 0;
    Vec2 position{};
    bool downThisFrame = false;
    bool upThisFrame = false;
    unsigned keysThisFrame = 0;  // a bit per Key
    std::string textThisFrame;
};

// Key values must stay below the bit width of unsigned for this shift to be defined.
unsigned KeyBit(Key k) { return 1u << static_cast<unsigned>(k); }

InputState& S() {
    static InputState s;
    return s;
}

void RunInputPhase();

void EnsureInstalled() {
    InputState& s = S();
    // While the sentinel lives the system and probe are registered; returning here keeps them from
    // being added twice.
    if (s.sentinel) return;
    // The pointer position outlives a reset, so mousePosition() does not jump to the origin.
    Vec2 keep = s.position;
    s = InputState{};
    s.position = keep;
    s.sentinel = Object::CreateTemplate("[Input]");
    s.systemId = Engine::AddSystem(Phase::Input, [] { RunInputPhase(); });
    // A held pointer keeps frames coming: drags run every frame, moving or not.
    Engine::SetAnimatingProbe(kProbeId, [] { return S().held || !S().queue.empty(); });
}

void RunInputPhase() {
    InputState& s = S();
    s.downThisFrame = s.upThisFrame = false;
    s.keysThisFrame = 0;
    s.textThisFrame.clear();
    std::vector<Event> events;
    // Swapping empties the queue before any handler runs: events injected by a handler wait for
    // the next phase, and the loop's own vector is never resized under it.
    events.swap(s.queue);
    bool pressed = false;
    for (const Event& e : events) {
        switch (e.kind) {
            case EventKind::Down:
                // Ignored without noting its id, so its moves and release fail the id tests below
                // and leave the held pointer alone.
                if (s.held) break;  // a second finger
                s.held = true;
                s.heldId = e.pointerId;
                s.position = e.position;
                s.downThisFrame = true;
                pressed = true;
                detail::EventSystemPointerDown(e.position);
                break;
            case EventKind::Move:
                // With nothing held, a move from any pointer still updates the position; the event
                // system hears only moves of the held pointer.
                if (s.held && e.pointerId != s.heldId) break;
                s.position = e.position;
                if (s.held) detail::EventSystemPointerMove(e.position);
                break;
            case EventKind::Up:
                if (!s.held || e.pointerId != s.heldId) break;
                // A press and release in one phase leave held false with both frame flags set, so
                // GetMouseButtonDown and GetMouseButtonUp are true while GetMouseButton is not.
                s.held = false;
                s.position = e.position;
                s.upThisFrame = true;
                detail::EventSystemPointerUp(e.position);
                break;
            case EventKind::Key:
                s.keysThisFrame |= KeyBit(e.key);
                detail::EventSystemKey(e.key);
                break;
            case EventKind::Text:
                s.textThisFrame += e.text;
                detail::EventSystemText(e.text);
                break;
        }
    }
    detail::EventSystemFrame(pressed, s.position);
}

void Push(Event e) {
    EnsureInstalled();
    S().queue.push_back(std::move(e));
}

}  // namespace

void Input::Install() { EnsureInstalled(); }

void Input::InjectPointerDown(Vec2 screen, int pointerId) {
    Push({EventKind::Down, screen, pointerId, Key::Escape, {}});
}
void Input::InjectPointerMove(Vec2 screen, int pointerId) {
    Push({EventKind::Move, screen, pointerId, Key::Escape, {}});
}
void Input::InjectPointerUp(Vec2 screen, int pointerId) {
    Push({EventKind::Up, screen, pointerId, Key::Escape, {}});
}
void Input::InjectBackKey() { InjectKeyDown(Key::Escape); }
void Input::InjectKeyDown(Key key) { Push({EventKind::Key, {}, 0, key, {}}); }
void Input::InjectText(const std::string& utf8) {
    if (!utf8.empty()) Push({EventKind::Text, {}, 0, Key::Escape, utf8});
}

bool Input::GetMouseButtonDown(int button) { return button == 0 && S().sentinel && S().downThisFrame; }
bool Input::GetMouseButton(int button) { return button == 0 && S().sentinel && S().held; }
bool Input::GetMouseButtonUp(int button) { return button == 0 && S().sentinel && S().upThisFrame; }
Vec2 Input::mousePosition() { return S().position; }
int Input::touchCount() { return S().sentinel && S().held ? 1 : 0; }
bool Input::GetKeyDown(Key key) { return S().sentinel && (S().keysThisFrame & KeyBit(key)) != 0; }
const std::string& Input::inputString() {
    // Returned by reference, so the empty result needs storage that outlives the call.
    static const std::string none;
    return S().sentinel ? S().textThisFrame : none;
}
bool Input::textInputWanted() { return EventSystem::focusedObject() != nullptr; }

}  // namespace eng
