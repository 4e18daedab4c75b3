// The map panel's drag: it follows the pointer and stays inside its frame, and a panel larger
// than its frame lands on one of the crossing limits at every step.
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "engine/input/Input.h"
#include "engine/ui/RectTransform.h"
#include "harbour/input/MapDragController.h"

namespace {

class MapDrag : public ::testing::Test {
  protected:
    void SetUp() override { eng::Engine::Reset(); }
    void TearDown() override { eng::Engine::Reset(); }

    // A frame of 400 x 300 and a panel of the given size in it, both pivoted in the middle; the
    // drag handler finds both itself when it starts.
    MapDragController* Build(eng::Vec2 panelSize) {
        eng::Object* frame = eng::CreateUIObject("Frame");
        eng::RectOf(frame)->SetSizeDelta({400, 300});
        eng::Object* panel = eng::CreateUIObject("Map", frame);
        eng::RectOf(panel)->SetSizeDelta(panelSize);
        auto* drag = panel->AddComponent<MapDragController>();
        eng::Engine::Step(1.0 / 60);
        return drag;
    }
    // Screen pixels have y down; the panel's moves are y up.
    static eng::PointerEventData At(eng::Vec2 bottomLeft) {
        eng::PointerEventData e;
        e.position = eng::Screen::FromBottomLeft(bottomLeft);
        return e;
    }
};

TEST_F(MapDrag, DragStepsStayInsideTheFrame) {
    struct Case {
        const char* name;
        eng::Vec2 panel;
        eng::Vec2 move;
        eng::Vec2 want;
    };
    // Small panel 200 x 100: it may move by +-100 across and +-100 up and down.
    // Large panel 600 x 500: min (100, 100) lies above max (-100, -100); min wins below it.
    const Case cases[] = {
        {"small, free move", {200, 100}, {30, -40}, {30, -40}},
        {"small, at the right edge", {200, 100}, {100, 0}, {100, 0}},
        {"small, past the right edge", {200, 100}, {250, 0}, {100, 0}},
        {"small, past the lower left", {200, 100}, {-180, -130}, {-100, -100}},
        {"small, past the top", {200, 100}, {0, 500}, {0, 100}},
        {"large, no move", {600, 500}, {0, 0}, {100, 100}},
        {"large, dragged left and down", {600, 500}, {-50, -300}, {100, 100}},
        {"large, dragged right and up", {600, 500}, {150, 300}, {-100, -100}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MapDragController* drag = Build(c.panel);
        ASSERT_TRUE(drag->mapRect);
        ASSERT_TRUE(drag->parentRect);
        const eng::Vec2 from{500, 900};
        drag->OnBeginDrag(At(from));
        drag->OnDrag(At(from + c.move));
        const eng::Vec2 got = drag->mapRect->anchoredPosition();
        EXPECT_FLOAT_EQ(got.x, c.want.x);
        EXPECT_FLOAT_EQ(got.y, c.want.y);
        drag->OnEndDrag(At(from + c.move));
        EXPECT_FLOAT_EQ(drag->mapRect->anchoredPosition().x, c.want.x);
        eng::Engine::Reset();
    }
}

TEST_F(MapDrag, EachDragStartsFromWhereThePanelIs) {
    MapDragController* drag = Build({200, 100});
    drag->OnBeginDrag(At({0, 0}));
    drag->OnDrag(At({60, 0}));
    drag->OnDrag(At({80, 0}));  // steps are measured from the drag's start, not the last step
    EXPECT_FLOAT_EQ(drag->mapRect->anchoredPosition().x, 80);
    drag->OnBeginDrag(At({500, 500}));
    drag->OnDrag(At({450, 500}));
    EXPECT_FLOAT_EQ(drag->mapRect->anchoredPosition().x, 30);
}

}  // namespace
