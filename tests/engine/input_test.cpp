// Pointer input, UI hit testing and dispatch (through a fake raycaster), and world presses.
#include "engine/input/Input.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "engine/input/EventSystem.h"
#include "engine/physics/Physics2D.h"
#include "engine/render/Camera.h"

using namespace eng;

namespace {

using Log = std::vector<std::string>;

// Writes every event it gets as "object:Event".
class Recorder : public Component,
                 public IPointerDownHandler,
                 public IPointerUpHandler,
                 public IPointerClickHandler,
                 public IInitializePotentialDragHandler,
                 public IBeginDragHandler,
                 public IDragHandler,
                 public IEndDragHandler,
                 public IWorldPointerHandler {
  public:
    // Without drags the component still implements the drag interfaces and still receives those
    // events; it just leaves them out of the log. The log must outlive the component.
    explicit Recorder(Log* log, bool drags = false) : log_(log), drags_(drags) {}
    void OnPointerDown(const PointerEventData&) override { Put("Down"); }
    void OnPointerUp(const PointerEventData&) override { Put("Up"); }
    void OnPointerClick(const PointerEventData&) override { Put("Click"); }
    void OnInitializePotentialDrag(const PointerEventData&) override {
        if (drags_) Put("InitDrag");
    }
    void OnBeginDrag(const PointerEventData& d) override {
        // The position is cut to whole pixels, which keeps the expected strings free of decimals.
        if (drags_) Put("BeginDrag@" + std::to_string(int(d.position.x)));
    }
    void OnDrag(const PointerEventData& d) override {
        if (drags_) Put("Drag@" + std::to_string(int(d.position.x)));
    }
    void OnEndDrag(const PointerEventData&) override {
        if (drags_) Put("EndDrag");
    }
    void OnWorldPointerDown(Vec3 w) override {
        // Points are stored in the order of the logged world events, so the two lists can be
        // compared index by index.
        world.push_back(w);
        Put("WorldDown");
    }
    void OnWorldPointerDrag(Vec3 w) override {
        world.push_back(w);
        Put("WorldDrag");
    }
    void OnWorldPointerUp(Vec3 w) override {
        world.push_back(w);
        Put("WorldUp");
    }
    std::vector<Vec3> world;

  private:
    void Put(const std::string& what) { log_->push_back(name() + ":" + what); }
    Log* log_;
    bool drags_;
};

// Only click handling: a button.
class ClickOnly : public Component, public IPointerClickHandler {
  public:
    explicit ClickOnly(Log* log) : log_(log) {}
    void OnPointerClick(const PointerEventData&) override { log_->push_back(name() + ":Click"); }

  private:
    Log* log_;
};

// A stand-in for the UI: screen rectangles on canvases, top-down like the real raycaster.
struct FakeUI {
    struct Box {
        // The reference turns false once its object is destroyed, so a box may outlast its object
        // without producing hits.
        Ref<Object> object;
        float x0, y0, x1, y1;
        int canvasOrder;
        bool blocksRaycasts = true;  // what a canvas group would switch off
    };
    std::vector<Box> boxes;  // later boxes on the same canvas are drawn on top
    // Returns the index of the new box, by which a test can change it later. Boxes must not be
    // removed or reordered, since the index also decides which one is on top.
    int Add(Object* o, float x0, float y0, float x1, float y1, int canvasOrder) {
        boxes.push_back({o, x0, y0, x1, y1, canvasOrder});
        return static_cast<int>(boxes.size()) - 1;
    }
    // One raycaster per canvas order, as each canvas registers its own.
    int Register(int canvasOrder) {
        // The lambda keeps the address of this FakeUI, so the FakeUI must stay alive and in place
        // while frames run or raycasts are made. Boxes are read at each call, so later changes to
        // them take effect without registering again.
        return EventSystem::AddRaycaster([this, canvasOrder](Vec2 p) {
            std::vector<RaycastHit> out;
            // Runs backwards so that the box added last, which is drawn on top, comes first among
            // the hits.
            for (int i = static_cast<int>(boxes.size()) - 1; i >= 0; --i) {
                const Box& b = boxes[static_cast<size_t>(i)];
                if (b.canvasOrder != canvasOrder || !b.blocksRaycasts || !b.object) continue;
                if (!b.object->activeInHierarchy()) continue;
                // Edges count as inside, so a point on a shared border hits both neighbours.
                if (p.x < b.x0 || p.x > b.x1 || p.y < b.y0 || p.y > b.y1) continue;
                RaycastHit h;
                h.object = b.object.get();
                h.sortOrder = canvasOrder;
                // The index grows with drawing order, so a greater depth means nearer the top
                // within one canvas.
                h.depth = i;
                out.push_back(h);
            }
            return out;
        });
    }
};

class InputTest : public ::testing::Test {
  protected:
    void SetUp() override {
        Engine::Reset();
        Screen::SetSize(1080, 1920);
        Object* cam = Object::Create("Main Camera");
        cam->SetTag("MainCamera");
        // Ten units in front of the plane z = 0, on which the world tests press.
        cam->transform()->SetPosition({0, 0, -10});
        cam->AddComponent<Camera>();
    }
    void TearDown() override {
        Engine::Reset();
        Screen::SetSize(1080, 1920);
    }
    static void Frame() { Engine::Step(1.0 / 60); }
    // Queues press and release together, so both are handled in the one frame that follows, in
    // that order.
    static void Tap(Vec2 p) {
        Input::InjectPointerDown(p);
        Input::InjectPointerUp(p);
        Frame();
    }
    Log log;
};

}  // namespace

TEST_F(InputTest, FrameFlagsFollowTheEvents) {
    Frame();
    EXPECT_FALSE(Input::GetMouseButtonDown(0));
    Input::InjectPointerDown({100, 200});
    EXPECT_FALSE(Input::GetMouseButtonDown(0));  // events wait for the next Input phase
    Frame();
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    EXPECT_TRUE(Input::GetMouseButton(0));
    // Pointer 0 stands for button 0 only; a touch does not set the others.
    EXPECT_FALSE(Input::GetMouseButton(1));
    EXPECT_EQ(Input::mousePosition(), Vec2(100, 200));
    EXPECT_EQ(Input::touchCount(), 1);
    EXPECT_TRUE(Engine::IsAnimating());  // a held pointer keeps the frames coming
    Input::InjectPointerMove({150, 220});
    Input::InjectPointerDown({900, 900}, 1);  // a second finger: ignored
    Input::InjectPointerMove({901, 901}, 1);
    Frame();
    EXPECT_FALSE(Input::GetMouseButtonDown(0));
    EXPECT_TRUE(Input::GetMouseButton(0));
    // The position is that of the first finger; had the second one been followed, it would read
    // (901, 901).
    EXPECT_EQ(Input::mousePosition(), Vec2(150, 220));
    // The second finger lifts first, which must not release the button held by pointer 0. The next
    // event does that and also moves the position to (160, 230).
    Input::InjectPointerUp({900, 900}, 1);
    Input::InjectPointerUp({160, 230});
    Input::InjectBackKey();
    Frame();
    EXPECT_TRUE(Input::GetMouseButtonUp(0));
    EXPECT_FALSE(Input::GetMouseButton(0));
    EXPECT_TRUE(Input::GetKeyDown(Key::Escape));
    EXPECT_EQ(Input::mousePosition(), Vec2(160, 230));
    // Nothing was injected for this frame, so the flags that last one frame drop and, with no
    // pointer held, the engine reports that it is idle.
    Frame();
    EXPECT_FALSE(Input::GetMouseButtonUp(0));
    EXPECT_FALSE(Input::GetKeyDown(Key::Escape));
    EXPECT_FALSE(Engine::IsAnimating());
    // A tap inside one frame still reads as a press and a release.
    Tap({10, 10});
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    EXPECT_TRUE(Input::GetMouseButtonUp(0));
    EXPECT_FALSE(Input::GetMouseButton(0));
}

TEST_F(InputTest, FlagsAreSeenByUpdateOfThatFrame) {
    struct Reader : Component {
        int downs = 0, ups = 0;
        void Update() override {
            downs += Input::GetMouseButtonDown(0) ? 1 : 0;
            ups += Input::GetMouseButtonUp(0) ? 1 : 0;
        }
    };
    auto* r = Object::Create("reader")->AddComponent<Reader>();
    // An idle frame first; then the press and the release are each followed by two frames. A flag
    // that lasted beyond its own frame would be counted twice.
    Frame();
    Input::InjectPointerDown({1, 1});
    Frame();
    Frame();
    Input::InjectPointerUp({1, 1});
    Frame();
    Frame();
    EXPECT_EQ(r->downs, 1);
    EXPECT_EQ(r->ups, 1);
}

TEST_F(InputTest, TopHitTakesThePressWalkingUpToItsHandler) {
    FakeUI ui;
    ui.Register(0);
    ui.Register(5);
    // Canvas 0: a panel with a button; the button's label (no handler) lies over it.
    Object* panel = Object::Create("panel");
    panel->AddComponent<Recorder>(&log);
    Object* button = Object::Create("button", panel);
    button->AddComponent<Recorder>(&log);
    Object* label = Object::Create("label", button);
    ui.Add(panel, 0, 0, 1080, 1920, 0);
    ui.Add(button, 100, 100, 300, 200, 0);
    ui.Add(label, 120, 120, 280, 180, 0);
    // Canvas 5 (drawn above canvas 0): a popup over the right half.
    Object* popup = Object::Create("popup");
    popup->AddComponent<Recorder>(&log);
    ui.Add(popup, 540, 0, 1080, 1920, 5);

    std::vector<RaycastHit> hits = EventSystem::RaycastAll({600, 150});
    ASSERT_EQ(hits.size(), 2u);
    // The canvas order decides before the order within a canvas. The button does not appear, as it
    // ends at x = 300.
    EXPECT_EQ(hits[0].object.get(), popup);
    EXPECT_EQ(hits[1].object.get(), panel);

    Tap({150, 150});  // on the label: the button above it handles it
    EXPECT_EQ(log, (Log{"button:Down", "button:Up", "button:Click"}));
    log.clear();
    Tap({700, 150});
    EXPECT_EQ(log, (Log{"popup:Down", "popup:Up", "popup:Click"}));
    log.clear();
    // Released off the button: up, but no click.
    Input::InjectPointerDown({150, 150});
    Frame();
    // x = 400 is off the button and on the panel. The panel handles clicks too but gets none,
    // because the press belonged to the button.
    Input::InjectPointerUp({400, 150});
    Frame();
    EXPECT_EQ(log, (Log{"button:Down", "button:Up"}));
    // The pointer is up by now, yet its last position still lies over the panel.
    EXPECT_TRUE(EventSystem::IsPointerOverGameObject());
}

TEST_F(InputTest, GroupThatDoesNotBlockLetsThePressThrough) {
    FakeUI ui;
    ui.Register(0);
    Object* back = Object::Create("back");
    back->AddComponent<ClickOnly>(&log);
    Object* veil = Object::Create("veil");
    veil->AddComponent<ClickOnly>(&log);
    ui.Add(back, 0, 0, 500, 500, 0);
    // Added after the other box with the same rectangle, so the veil covers it completely and
    // takes the first tap.
    int v = ui.Add(veil, 0, 0, 500, 500, 0);
    Tap({50, 50});
    EXPECT_EQ(log, Log{"veil:Click"});
    log.clear();
    // Changes the stored box directly; the raycaster sees it at the next tap.
    ui.boxes[static_cast<size_t>(v)].blocksRaycasts = false;
    Tap({50, 50});
    EXPECT_EQ(log, Log{"back:Click"});
    // A handler that is switched off does not count; nothing above it handles the click.
    log.clear();
    back->GetComponent<ClickOnly>()->SetEnabled(false);
    Tap({50, 50});
    EXPECT_TRUE(log.empty());
}

TEST_F(InputTest, DragBeginsPastTheThresholdAndCancelsTheClick) {
    FakeUI ui;
    ui.Register(0);
    Object* list = Object::Create("list");
    list->AddComponent<Recorder>(&log, true);
    // The cell handles clicks only, so presses and drags that start on it pass up to its parent,
    // the list, while clicks stay with the cell.
    Object* cell = Object::Create("cell", list);
    cell->AddComponent<ClickOnly>(&log);
    ui.Add(list, 0, 0, 1080, 1000, 0);
    ui.Add(cell, 0, 0, 1080, 200, 0);

    Input::InjectPointerDown({100, 100});
    Frame();
    // The potential drag is announced together with the press, before the pointer has moved at
    // all.
    EXPECT_EQ(log, (Log{"list:Down", "list:InitDrag"}));
    Input::InjectPointerMove({105, 100});  // inside the threshold
    Frame();
    EXPECT_EQ(log.size(), 2u);
    // 20 pixels from the press point crosses the threshold. The drag begins at this position, and
    // a drag event for the same move follows right after.
    Input::InjectPointerMove({120, 100});
    Input::InjectPointerMove({140, 100});
    Frame();
    Input::InjectPointerUp({140, 100});
    Frame();
    // Up comes before EndDrag, and the cell gets no click although the pointer is still over it
    // when released.
    EXPECT_EQ(log, (Log{"list:Down", "list:InitDrag", "list:BeginDrag@120", "list:Drag@120", "list:Drag@140",
                        "list:Up", "list:EndDrag"}));

    // A small wobble still clicks the cell.
    log.clear();
    Input::InjectPointerDown({100, 100});
    // About 7.2 pixels from the press point (6 across, 4 down), which is still inside the
    // threshold.
    Input::InjectPointerMove({106, 104});
    Input::InjectPointerUp({106, 104});
    Frame();
    EXPECT_EQ(log, (Log{"list:Down", "list:InitDrag", "list:Up", "cell:Click"}));
}

TEST_F(InputTest, HandlerThatDestroysItsObjectDuringThePress) {
    struct SelfDestruct : Component, IPointerDownHandler {
        // Destroys at once and not at the end of the frame, so the pressed object is already gone
        // while the rest of the queue is handled.
        void OnPointerDown(const PointerEventData&) override { DestroyImmediate(gameObject()); }
    };
    FakeUI ui;
    ui.Register(0);
    Object* o = Object::Create("boom");
    o->AddComponent<SelfDestruct>();
    ui.Add(o, 0, 0, 100, 100, 0);
    Input::InjectPointerDown({10, 10});
    // 50 pixels is enough to begin a drag, so both the move and the release have to cope with a
    // target that no longer exists.
    Input::InjectPointerMove({60, 10});
    Input::InjectPointerUp({60, 10});
    Frame();
    Frame();
    EXPECT_FALSE(EventSystem::isPointerHeld());
    // The box is still in the list, but its reference is now empty and it gives no hit.
    EXPECT_TRUE(EventSystem::RaycastAll({10, 10}).empty());
}

TEST_F(InputTest, WorldPressDragsEveryFrameOffTheColliderAndReleasesWherever) {
    Object* ship = Object::Create("ship");
    ship->transform()->SetPosition({1, 2, 0});
    ship->AddComponent<BoxCollider2D>();
    auto* rec = ship->AddComponent<Recorder>(&log);
    // Computed through the camera, so the pixels stay right if the view changes.
    Vec2 onShip = Camera::MainWorldToScreen({1, 2, 0});
    Vec2 away = Camera::MainWorldToScreen({-3, -4, 0});

    Input::InjectPointerDown(onShip);
    Frame();
    EXPECT_EQ(log, Log{"ship:WorldDown"});
    EXPECT_EQ(EventSystem::worldPressedObject(), ship);
    Input::InjectPointerMove(away);
    Frame();
    Frame();  // no event this frame: the drag still runs
    Frame();
    Input::InjectPointerUp(away);
    Frame();
    // One drag for the frame with the move and one for each of the two frames without events. The
    // release frame adds only the up.
    EXPECT_EQ(log,
              (Log{"ship:WorldDown", "ship:WorldDrag", "ship:WorldDrag", "ship:WorldDrag", "ship:WorldUp"}));
    ASSERT_EQ(rec->world.size(), 5u);
    EXPECT_NEAR(rec->world[0].x, 1, 1e-3f);
    EXPECT_NEAR(rec->world[0].y, 2, 1e-3f);
    // The last point is where the pointer was released, not the ship's position; the ship itself
    // never moves.
    EXPECT_NEAR(rec->world[4].x, -3, 1e-3f);
    EXPECT_NEAR(rec->world[4].y, -4, 1e-3f);
    EXPECT_FLOAT_EQ(rec->world[4].z, 0);

    // A press beside the collider reaches nothing.
    log.clear();
    Tap(away);
    EXPECT_TRUE(log.empty());
}

TEST_F(InputTest, PressOnTheUIDoesNotReachTheWorld) {
    Object* ship = Object::Create("ship");
    // The ship lies at the origin, exactly behind the bar that is placed below, so only the bar
    // can keep the press from it.
    ship->AddComponent<CircleCollider2D>()->SetRadius(1);
    ship->AddComponent<Recorder>(&log);
    Vec2 p = Camera::MainWorldToScreen({0, 0, 0});

    FakeUI ui;
    ui.Register(0);
    Object* bar = Object::Create("bar");  // a graphic with no handler still takes the press
    ui.Add(bar, p.x - 50, p.y - 50, p.x + 50, p.y + 50, 0);
    Input::InjectPointerDown(p);
    Frame();
    EXPECT_TRUE(EventSystem::IsPointerOverGameObject());
    // A second frame with the pointer held shows that no world drag starts either.
    Frame();
    Input::InjectPointerUp(p);
    Frame();
    EXPECT_TRUE(log.empty());

    // An inactive object gives no hit, so the same tap now reaches the ship.
    bar->SetActive(false);
    Tap(p);
    EXPECT_EQ(log, (Log{"ship:WorldDown", "ship:WorldUp"}));
    EXPECT_FALSE(EventSystem::IsPointerOverGameObject());
}

// All three boxes cover the origin: x from -2 to 2 for back and ignored, -0.5 to 1.5 for front.
// Seen from z -10 the ignored one at -5 is nearest and would win if its layer were not left out,
// so front at -1 takes the press ahead of back at 1.
TEST_F(InputTest, WorldPressPicksTheColliderNearestTheCamera) {
    Object* back = Object::Create("back");
    back->transform()->SetPosition({0, 0, 1});
    back->AddComponent<BoxCollider2D>()->SetSize({4, 4});
    back->AddComponent<Recorder>(&log);
    Object* front = Object::Create("front");
    front->transform()->SetPosition({0.5f, 0, -1});
    front->AddComponent<BoxCollider2D>()->SetSize({2, 2});
    front->AddComponent<Recorder>(&log);
    Object* ignored = Object::Create("ignored");
    ignored->SetLayer(Layers::kIgnoreRaycast);
    ignored->transform()->SetPosition({0, 0, -5});
    ignored->AddComponent<BoxCollider2D>()->SetSize({4, 4});
    ignored->AddComponent<Recorder>(&log);
    Tap(Camera::MainWorldToScreen({0, 0, 0}));
    EXPECT_EQ(log, (Log{"front:WorldDown", "front:WorldUp"}));
}

TEST_F(InputTest, RaycasterLapsesWithItsOwnerAndResetDropsRegistrations) {
    Object* owner = Object::Create("canvas");
    Object* hit = Object::Create("hit");
    EventSystem::AddRaycaster(
        [hit](Vec2) {
            RaycastHit h;
            h.object = hit;
            return std::vector<RaycastHit>{h};
        },
        owner);
    EXPECT_EQ(EventSystem::RaycastAll({1, 1}).size(), 1u);
    // The hit object still exists, so the empty result comes from the registration ending with its
    // owner.
    DestroyImmediate(owner);
    EXPECT_TRUE(EventSystem::RaycastAll({1, 1}).empty());

    // Registered without an owner, so nothing but the reset ends it.
    EventSystem::AddRaycaster([](Vec2) { return std::vector<RaycastHit>{}; });
    Engine::Reset();
    int calls = 0;
    EventSystem::AddRaycaster([&calls](Vec2) {
        ++calls;
        return std::vector<RaycastHit>{};
    });
    EventSystem::RaycastAll({1, 1});
    // Registration works again after a reset, and one raycast calls the new raycaster exactly
    // once.
    EXPECT_EQ(calls, 1);
}
