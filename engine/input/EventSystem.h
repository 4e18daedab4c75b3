#pragma once
// The event system: sends the primary pointer's press, release, click and drag to UI objects, and
// presses that miss the UI to world colliders.
//
// UI side. The UI registers raycasters: functions that take a screen point (pixels, top-left
// origin, y down) and return every UI object under it that takes the pointer, TOP FIRST. The UI
// decides what counts as a hit: raycastTarget graphics on active objects of enabled canvases, with
// canvas groups that do not block raycasts (or are not interactable, if it so wishes) left out;
// canvas order first, then hierarchy order (later siblings on top). Each hit names the object hit
// and its sort keys; when several raycasters answer, their hits are merged by (sortOrder, depth),
// higher on top, keeping each raycaster's own order for equal keys. A single raycaster's order is
// taken as it is.
//
// Handlers are components that implement the interfaces below (a Button is a component deriving
// from Cloneable<Button> and IPointerClickHandler). Only enabled components on active objects
// receive events. For a press at a point:
//   - the top hit is the pressed object; the press goes to the first object at or above it (walking
//     up the hierarchy) with a pointer-down handler: every such handler on that object gets
//     OnPointerDown. The click target is the first object at or above the hit with a click handler;
//     the drag target the first with a drag handler (it gets OnInitializePotentialDrag at once).
//   - moves: once the pointer has gone dragThreshold() pixels (10) from the press point, the drag
//     target gets OnBeginDrag, then OnDrag on that move and every later one; a drag cancels the click.
//   - release: OnPointerUp to the object that got the press; OnPointerClick to the click target
//     when the pointer is released over the same click target and no drag began; OnEndDrag to the
//     drag target if a drag began.
// Handlers run inside the Input phase, before Update.
//
// World side. A press that hits no UI object looks for world colliders (Physics2D::OverlapPoint at
// the press point's world position through the main camera, on worldLayerMask()). Among the
// colliders under the point, nearest the camera first (smaller z), then the one whose centre is
// nearest, the first with an IWorldPointerHandler on its object or above gets OnWorldPointerDown.
// That object then gets OnWorldPointerDrag every frame while the pointer is held (from the frame
// after the press, wherever the pointer is, on or off the collider) and OnWorldPointerUp on release,
// wherever that is. A press on the UI never reaches the world.
//
// Game code that reads Input directly asks IsPointerOverGameObject() to leave UI presses alone.
//
// Keyboard focus. At most one UI object has it: the one that takes typed text and the editing keys
// (Input::InjectText, Input::InjectKeyDown). A press on the UI hands it to the first object at or
// above the hit with a live ITextInputHandler that accepts it; any other press (on the UI elsewhere,
// on the world, on nothing) takes it away. The object losing it hears OnFocusLost before the one
// gaining it hears OnFocusGained, and both before the press's OnPointerDown. An object that is
// deactivated or destroyed loses the focus silently.
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Ref.h"

namespace eng {

class Object;
enum class Key;

struct RaycastHit {
    Ref<Object> object;  // the UI object hit
    int sortOrder = 0;   // its canvas's sorting order; higher is on top
    int depth = 0;       // its draw order within the canvas; higher is on top
    Vec3 worldPosition{};
};

struct PointerEventData {
    int pointerId = 0;
    Vec2 position{};       // now, screen pixels
    Vec2 delta{};          // since the previous pointer event
    Vec2 pressPosition{};  // where the press began
    double pressTime = 0;  // Time::realtimeSinceStartup() at the press
    bool dragging = false;
    bool eligibleForClick = false;
    RaycastHit pointerPressRaycast;    // the top hit at the press
    RaycastHit pointerCurrentRaycast;  // the top hit at this event
    Ref<Object> rawPointerPress;       // the object hit at the press
    Ref<Object> pointerPress;          // the object that took the press
    Ref<Object> pointerClick;          // the click target found at the press
    Ref<Object> pointerDrag;           // the drag target found at the press
};

class IPointerDownHandler {
  public:
    virtual ~IPointerDownHandler() = default;
    virtual void OnPointerDown(const PointerEventData& data) = 0;
};
class IPointerUpHandler {
  public:
    virtual ~IPointerUpHandler() = default;
    virtual void OnPointerUp(const PointerEventData& data) = 0;
};
class IPointerClickHandler {
  public:
    virtual ~IPointerClickHandler() = default;
    virtual void OnPointerClick(const PointerEventData& data) = 0;
};
// Sent to the drag target at the press, before any drag: a scroll view stops its inertia here.
class IInitializePotentialDragHandler {
  public:
    virtual ~IInitializePotentialDragHandler() = default;
    virtual void OnInitializePotentialDrag(const PointerEventData& data) = 0;
};
class IBeginDragHandler {
  public:
    virtual ~IBeginDragHandler() = default;
    virtual void OnBeginDrag(const PointerEventData& data) = 0;
};
class IDragHandler {
  public:
    virtual ~IDragHandler() = default;
    virtual void OnDrag(const PointerEventData& data) = 0;
};
class IEndDragHandler {
  public:
    virtual ~IEndDragHandler() = default;
    virtual void OnEndDrag(const PointerEventData& data) = 0;
};

// World presses on colliders; positions are world points (z = 0) through the main camera.
class IWorldPointerHandler {
  public:
    virtual ~IWorldPointerHandler() = default;
    virtual void OnWorldPointerDown(Vec3 /*world*/) {}
    virtual void OnWorldPointerDrag(Vec3 /*world*/) {}
    virtual void OnWorldPointerUp(Vec3 /*world*/) {}
};

// Takes the keyboard focus (a text field).
class ITextInputHandler {
  public:
    virtual ~ITextInputHandler() = default;
    virtual bool AcceptsFocus() const { return true; }
    virtual void OnFocusGained() {}
    virtual void OnFocusLost() {}
    virtual void OnTextInput(const std::string& utf8) = 0;
    virtual void OnKeyInput(Key key) = 0;
};

class EventSystem {
  public:
    using Raycaster = std::function<std::vector<RaycastHit>(Vec2 screen)>;

    // Registers a raycaster; with an owner, it lapses when the owner is destroyed. Returns an id for
    // RemoveRaycaster. Engine::Reset drops every registration (register again after it, e.g. from
    // the canvas's OnEnable).
    static int AddRaycaster(Raycaster raycaster, const Tracked* owner = nullptr);
    static void RemoveRaycaster(int id);

    // Every UI hit at a screen point, top first.
    static std::vector<RaycastHit> RaycastAll(Vec2 screen);
    // Whether the top hit at the pointer (or at a given point) is a UI object.
    static bool IsPointerOverGameObject();
    static bool IsPointerOverGameObject(Vec2 screen);

    static float dragThreshold();
    static void SetDragThreshold(float pixels);
    // Layers that world presses look at (default: all but layer 2, "Ignore Raycast").
    static int worldLayerMask();
    static void SetWorldLayerMask(int mask);

    // The press in progress, if any (for inspection).
    static bool isPointerHeld();
    static bool isDragging();
    static Object* pressedObject();       // the UI object that took the press
    static Object* worldPressedObject();  // the world object that took the press

    // The object with the keyboard focus, or null.
    static Object* focusedObject();
    // Moves the focus from code (null takes it away), with the callbacks of a press. An object
    // without a handler that accepts the focus gets none.
    static void SetFocusedObject(Object* o);
    // Forgets the focus when `o` has it, without callbacks (its handler is going away).
    static void DropFocus(const Object* o);
};

namespace detail {
// Called by the Input phase for each pointer event and once per frame after them.
void EventSystemPointerDown(Vec2 screen);
void EventSystemPointerMove(Vec2 screen);
void EventSystemPointerUp(Vec2 screen);
void EventSystemFrame(bool pressedThisFrame, Vec2 pointer);
// Typed text and editing keys, for the focused object.
void EventSystemText(const std::string& utf8);
void EventSystemKey(Key key);
}  // namespace detail

}  // namespace eng
