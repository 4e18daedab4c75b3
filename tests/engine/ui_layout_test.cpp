/*
 * Tests how rectangles get their size and place from anchors, pivot, size delta and anchored
 * position, and how canvases, layout groups and a content fitter apply that. LayoutTest builds a
 * canvas with one centred panel, and the tests hang children below it and compare the results with
 * numbers worked out by hand. Local coordinates start at the parent's pivot with y up, so the
 * panel runs from (-200, -100) to (200, 100). Changes to groups, the camera or the screen are
 * followed by Canvas::UpdateAll() before anything is read, while plain rect setters are read back
 * at once.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/render/Camera.h"
#include "engine/ui/Layout.h"
#include "engine/ui/Text.h"
#include "ui_helpers.h"

using namespace eng;
using uitest::UIFixture;

namespace {

// The checks sit inside this helper, so a failure is reported at these lines and not at the
// caller's. Compare the printed values with the test's numbers to find the call.
void ExpectNear(Vec2 a, Vec2 b, float eps = 1e-3f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
}

// Both pointers are set anew for each test, since the framework builds a fresh fixture object per
// test. The base SetUp runs first, before any object is made.
class LayoutTest : public UIFixture {
  protected:
    // A 400 x 200 panel with its pivot at the centre, inside a canvas.
    void SetUp() override {
        UIFixture::SetUp();
        canvas = MakeCanvas("Canvas");
        panel = CreateUIObject("Panel", canvas);
        RectOf(panel)->SetSizeDelta({400, 200});
    }
    Object* canvas = nullptr;
    Object* panel = nullptr;
};

// One row of the table: the inputs given to the child and the results expected inside the 400 x
// 200 panel. Size is the anchor span times the panel size plus sizeDelta, and the local rect
// starts at minus pivot times size.
struct AnchorCase {
    const char* what;
    Vec2 anchorMin, anchorMax, pivot, anchoredPosition, sizeDelta;
    Rect expectRect;         // local rect
    Vec2 expectLocalCenter;  // local position of the pivot in the panel's space
};

class AnchorTable : public LayoutTest, public ::testing::WithParamInterface<AnchorCase> {};

TEST_P(AnchorTable, RectAndPositionFollowAnchorsAndPivot) {
    const AnchorCase& c = GetParam();
    Object* child = CreateUIObject("Child", panel);
    RectTransform* rt = RectOf(child);
    rt->SetAnchors(c.anchorMin, c.anchorMax);
    rt->SetPivot(c.pivot);
    rt->SetSizeDelta(c.sizeDelta);
    rt->SetAnchoredPosition(c.anchoredPosition);
    // Read only after the setters have run, because the rect depends on anchors, pivot and size
    // delta together. No canvas refresh comes between, so the setters must take effect by
    // themselves.
    Rect r = rt->rect();
    EXPECT_NEAR(r.x, c.expectRect.x, 1e-3f) << c.what;
    EXPECT_NEAR(r.y, c.expectRect.y, 1e-3f) << c.what;
    EXPECT_NEAR(r.width, c.expectRect.width, 1e-3f) << c.what;
    EXPECT_NEAR(r.height, c.expectRect.height, 1e-3f) << c.what;
    // The position is that of the pivot, not of the rect's middle. For the top-left case the
    // anchor is the panel corner (-200, 100), and adding (5, -5) gives (-195, 95).
    ExpectNear(rt->localPosition().xy(), c.expectLocalCenter);
}

// In the inset case the anchors span the whole panel, so the size is 400 - 20 by 200 - 20, and the
// centre pivot puts the rect's corner at (-190, -90). The strip spans only the width: 400 + 0
// wide, 0 + 30 high, hanging down from y = 100 because its pivot is at its top. Tests are named by
// index because gtest allows no spaces or punctuation in a parameter name.
INSTANTIATE_TEST_SUITE_P(Anchors, AnchorTable,
                         ::testing::Values(AnchorCase{"centred",
                                                      {0.5f, 0.5f},
                                                      {0.5f, 0.5f},
                                                      {0.5f, 0.5f},
                                                      {10, 20},
                                                      {50, 40},
                                                      {-25, -20, 50, 40},
                                                      {10, 20}},
                                           AnchorCase{"top-left corner, top-left pivot",
                                                      {0, 1},
                                                      {0, 1},
                                                      {0, 1},
                                                      {5, -5},
                                                      {50, 40},
                                                      {0, -40, 50, 40},
                                                      {-195, 95}},
                                           AnchorCase{"bottom-right, centre pivot",
                                                      {1, 0},
                                                      {1, 0},
                                                      {0.5f, 0.5f},
                                                      {-25, 20},
                                                      {50, 40},
                                                      {-25, -20, 50, 40},
                                                      {175, -80}},
                                           AnchorCase{"stretched with a 10 px inset",
                                                      {0, 0},
                                                      {1, 1},
                                                      {0.5f, 0.5f},
                                                      {0, 0},
                                                      {-20, -20},
                                                      {-190, -90, 380, 180},
                                                      {0, 0}},
                                           AnchorCase{"stretched across the top strip",
                                                      {0, 1},
                                                      {1, 1},
                                                      {0.5f, 1},
                                                      {0, 0},
                                                      {0, 30},
                                                      {-200, -30, 400, 30},
                                                      {0, 100}}),
                         [](const auto& info) { return "case" + std::to_string(info.index); });

TEST_F(LayoutTest, StretchedChildFollowsParentResizeAndKeepsAnchoredPosition) {
    Object* child = CreateUIObject("Child", panel);
    RectTransform* rt = RectOf(child);
    rt->SetAnchors({0, 0}, {1, 0});  // along the bottom edge
    rt->SetPivot({0.5f, 0});
    rt->SetSizeDelta({-40, 50});
    rt->SetAnchoredPosition({0, 10});
    // The panel is resized after the child was laid out, so the checks below prove that the child
    // follows: its width becomes 800 - 40 = 760 while the size delta stays as set.
    RectOf(panel)->SetSizeDelta({800, 600});
    EXPECT_NEAR(rt->rect().width, 760, 1e-3f);
    ExpectNear(rt->anchoredPosition(), {0, 10});
    // The bottom edge of a 600 high panel is at -300, and the child's pivot sits 10 above it.
    ExpectNear(rt->localPosition().xy(), {0, -300 + 10});

    // Offsets: the edges relative to the anchors.
    ExpectNear(rt->offsetMin(), {20, 10});
    // offsetMin is the anchored position minus pivot times size delta: (0 + 20, 10 - 0). offsetMax
    // adds the remaining share of the size delta: (0 - 20, 10 + 50).
    ExpectNear(rt->offsetMax(), {-20, 60});
    // Setting one offset must leave the opposite corner alone. The size delta becomes offsetMax
    // minus offsetMin, (-10 - 20, 80 - 10) = (-30, 70), which makes the rect 800 - 30 = 770 wide
    // and 70 high.
    rt->SetOffsetMax({-10, 80});
    EXPECT_NEAR(rt->rect().width, 770, 1e-3f);
    EXPECT_NEAR(rt->rect().height, 70, 1e-3f);
    ExpectNear(rt->offsetMin(), {20, 10});
}

TEST_F(LayoutTest, MovingInWorldSpaceMovesTheAnchoredPosition) {
    Object* child = CreateUIObject("Icon", panel);
    RectTransform* rt = RectOf(child);
    rt->SetAnchors({0, 0}, {0, 0});
    rt->SetPivot({0, 0});
    // The canvas maps 1920 reference pixels onto 2 x 5 world units.
    rt->SetPosition({1.0f, 0.5f, 0});
    Vec2 local = rt->localPosition().xy();
    // 1920 pixels over 10 units is 192 pixels a unit, so (1, 0.5) becomes (192, 96). The tolerance
    // is wider here because an error in world units grows 192 times in pixels.
    ExpectNear(local, {192, 96}, 0.01f);
    // The anchor is the panel's lower-left corner (-200, -100), so measuring from there adds 200
    // and 100 to the local position.
    ExpectNear(rt->anchoredPosition(), {192 + 200, 96 + 100}, 0.01f);
    Vec3 back = rt->position();
    EXPECT_NEAR(back.x, 1.0f, 1e-4f);
    EXPECT_NEAR(back.y, 0.5f, 1e-4f);
}

TEST_F(LayoutTest, ReparentingKeepsWorldOrAnchoredPositionAsAsked) {
    // A template laid out for the top-left corner keeps its anchored place in each copy.
    Object* tmpl = Object::CreateTemplate("Badge", std::make_unique<RectTransform>());
    RectOf(tmpl)->SetAnchors({0, 1}, {0, 1});
    RectOf(tmpl)->SetPivot({0, 1});
    RectOf(tmpl)->SetSizeDelta({40, 40});
    RectOf(tmpl)->SetAnchoredPosition({10, -10});
    Object* copy = Object::Instantiate(tmpl, panel->transform());
    ExpectNear(RectOf(copy)->anchoredPosition(), {10, -10});
    // The panel's top-left corner (-200, 100) plus (10, -10).
    ExpectNear(RectOf(copy)->localPosition().xy(), {-190, 90});

    // Keeping the world position moves the anchored position instead.
    Object* other = CreateUIObject("Other", canvas);
    RectOf(other)->SetAnchoredPosition({100, 0});
    // Taken before the reparenting, as it is the reference for the check that the copy did not
    // move.
    Vec3 world = RectOf(copy)->position();
    RectOf(copy)->SetParent(RectOf(other), true);
    EXPECT_NEAR(Vec3::Distance(RectOf(copy)->position(), world), 0, 1e-4f);
    // Other is 100 x 100 at x = 100: its top-left corner is at (50, 50) in the canvas.
    ExpectNear(RectOf(copy)->anchoredPosition(), {-190 - 50, 90 - 50});
    // With false the anchored position (-240, 40) is carried over unchanged, so the copy moves in
    // the world: it is now counted from the panel's corner instead of the corner of Other.
    RectOf(copy)->SetParent(RectOf(panel), false);
    ExpectNear(RectOf(copy)->anchoredPosition(), {-240, 40});
    ExpectNear(RectOf(copy)->localPosition().xy(), {-200 - 240, 100 + 40});

    // Created straight under a parent, a rect is placed at its anchors when the canvas refreshes.
    Object* raw = Object::Create("Raw", panel, std::make_unique<RectTransform>());
    RectOf(raw)->SetSizeDelta({10, 10});
    Object* rawChild = Object::Create("RawChild", raw, std::make_unique<RectTransform>());
    auto* rc = RectOf(rawChild);
    rc->SetPivot({0, 0});
    rc->SetAnchors({1, 1}, {1, 1});
    // The refresh is what places RawChild. Raw is 10 x 10 around its centre, so its upper-right
    // corner, where the child is anchored, lies at (5, 5).
    Canvas::UpdateAll();
    ExpectNear(rc->localPosition().xy(), {5, 5});
}

TEST_F(LayoutTest, ScreenCanvasCoversTheMainCameraView) {
    Object* camObj = Object::Create("Main Camera");
    // The object is tagged before the refresh, so that the canvas can find it as the main camera
    // and take its view.
    camObj->SetTag("MainCamera");
    Camera* cam = camObj->AddComponent<Camera>();
    cam->SetOrthographicSize(8);
    camObj->transform()->SetPosition({3, -2, -10});
    Canvas::UpdateAll();
    Vec3 corners[4];
    RectOf(canvas)->GetWorldCorners(corners);
    // Corner 0 is the lower left and corner 2 the upper right. The orthographic size is half the
    // view height, and half the width is 8 * 1080 / 1920 = 4.5, so the view runs from (-1.5, -10)
    // to (7.5, 6).
    EXPECT_NEAR(corners[0].x, 3 - 8 * 1080.f / 1920.f, 1e-3f);
    EXPECT_NEAR(corners[0].y, -2 - 8, 1e-3f);
    EXPECT_NEAR(corners[2].x, 3 + 8 * 1080.f / 1920.f, 1e-3f);
    EXPECT_NEAR(corners[2].y, -2 + 8, 1e-3f);
    // The view is 16 units high and is shared out over 1920 reference pixels.
    EXPECT_NEAR(canvas->GetComponent<Canvas>()->worldUnitsPerPixel(), 16.f / 1920.f, 1e-6f);
    // A world point of a scene object maps back onto the same screen point as the UI object placed there.
    RectOf(panel)->SetPosition({4, 1, 0});
    Vec2 s = Camera::MainWorldToScreen(RectOf(panel)->position());
    Vec2 expect = Camera::MainWorldToScreen({4, 1, 0});
    ExpectNear(s, expect, 0.01f);
}

TEST_F(LayoutTest, WiderScreenKeepsTheReferenceHeight) {
    Screen::SetSize(1440, 1920);  // 3:4, wider than the reference
    Canvas::UpdateAll();
    // The canvas size is in reference pixels, with the scale taken from the height: 1920 / 1920 =
    // 1 leaves 1440 across. Scaling by width instead would give 1080 x 1440.
    Vec2 size = canvas->GetComponent<Canvas>()->size();
    EXPECT_NEAR(size.x, 1440, 1e-3f);
    EXPECT_NEAR(size.y, 1920, 1e-3f);
    // Half the reference size in both directions: the scale drops to 0.5 and the canvas still
    // measures 540 / 0.5 by 960 / 0.5.
    Screen::SetSize(540, 960);
    Canvas::UpdateAll();
    size = canvas->GetComponent<Canvas>()->size();
    EXPECT_NEAR(size.x, 1080, 1e-3f);
    EXPECT_NEAR(size.y, 1920, 1e-3f);
    EXPECT_NEAR(canvas->GetComponent<Canvas>()->scaleFactor(), 0.5f, 1e-6f);
}

TEST_F(LayoutTest, VerticalGroupStacksChildrenWithPaddingAndSpacing) {
    auto* group = panel->AddComponent<VerticalLayoutGroup>();
    // The first two values are taken off the width, 400 - 10 - 10 = 380, and the third moves the
    // first row down by 20.
    group->padding = {10, 10, 20, 0};
    group->spacing = 5;
    group->childControlWidth = true;
    group->childControlHeight = false;
    group->childForceExpandWidth = true;
    std::vector<RectTransform*> kids;
    for (int i = 0; i < 3; ++i) {
        Object* k = CreateUIObject("Row" + std::to_string(i), panel);
        RectOf(k)->SetSizeDelta({50, 30});
        kids.push_back(RectOf(k));
    }
    // The expected places below count three rows only; the inactive object has no row of its own.
    Object* hidden = CreateUIObject("Hidden", panel);
    hidden->SetActive(false);
    Canvas::UpdateAll();
    // Top of the panel is +100; rows 30 high from y = 100 - 20, 5 apart, 380 wide.
    for (int i = 0; i < 3; ++i) {
        Rect r = kids[static_cast<size_t>(i)]->rect();
        // Adding the rect's centre to the pivot position gives the middle of the row whatever its
        // pivot is, so the check does not depend on the default pivot.
        Vec2 centre = kids[static_cast<size_t>(i)]->localPosition().xy() + r.center();
        EXPECT_NEAR(r.width, 380, 1e-3f);
        EXPECT_NEAR(r.height, 30, 1e-3f);
        EXPECT_NEAR(centre.x, 0, 1e-3f);
        // Half a row is 15 and a step is 30 + 5 = 35, so the centres are at 65, 30 and -5.
        EXPECT_NEAR(centre.y, 100 - 20 - 15 - 35.f * static_cast<float>(i), 1e-3f);
    }
}

TEST_F(LayoutTest, HorizontalGroupAlignsItsBlockAndFitterSizesToContent) {
    auto* group = panel->AddComponent<HorizontalLayoutGroup>();
    group->spacing = 10;
    group->childControlWidth = false;
    group->childControlHeight = false;
    group->childAlignment = TextAnchor::MiddleCenter;
    Object* a = CreateUIObject("A", panel);
    Object* b = CreateUIObject("B", panel);
    RectOf(a)->SetSizeDelta({100, 40});
    RectOf(b)->SetSizeDelta({60, 80});
    Canvas::UpdateAll();
    // Block of 170 centred in 400: starts at -85.
    EXPECT_NEAR(RectOf(a)->localPosition().x, -85 + 50, 1e-3f);
    // A takes 100 and the gap 10, so B starts at 25 and its centre is at 55. The children keep
    // their own sizes because the group controls neither width nor height.
    EXPECT_NEAR(RectOf(b)->localPosition().x, -85 + 110 + 30, 1e-3f);
    EXPECT_NEAR(RectOf(b)->localPosition().y, 0, 1e-3f);

    auto* fit = panel->AddComponent<ContentSizeFitter>();
    fit->horizontalFit = ContentSizeFitter::FitMode::PreferredSize;
    fit->verticalFit = ContentSizeFitter::FitMode::PreferredSize;
    Canvas::UpdateAll();
    // The fitter now shrinks the panel to its content: 100 + 10 + 60 across, and the taller
    // child's 80 in height.
    EXPECT_NEAR(RectOf(panel)->rect().width, 170, 1e-3f);
    EXPECT_NEAR(RectOf(panel)->rect().height, 80, 1e-3f);
}

TEST_F(LayoutTest, GridFillsRowsThenWrapsByWidth) {
    auto* grid = panel->AddComponent<GridLayoutGroup>();
    grid->cellSize = {100, 50};
    grid->spacing = {20, 10};
    std::vector<RectTransform*> cells;
    for (int i = 0; i < 5; ++i) cells.push_back(RectOf(CreateUIObject("Cell", panel)));
    Canvas::UpdateAll();
    // 400 wide: three columns of 100 with 20 between (340 wide).
    EXPECT_EQ(grid->ColumnCount(5, 400), 3);
    Vec2 topLeft{-200, 100};
    auto centreOf = [](RectTransform* r) { return r->localPosition().xy() + r->rect().center(); };
    ExpectNear(centreOf(cells[0]), topLeft + Vec2{50, -25});
    // Third column: two steps of 120 plus half a cell is 290. The next cell wraps to the second
    // row, 50 + 10 + 25 = 85 below the top.
    ExpectNear(centreOf(cells[2]), topLeft + Vec2{290, -25});
    ExpectNear(centreOf(cells[3]), topLeft + Vec2{50, -85});
    grid->constraint = GridLayoutGroup::Constraint::FixedColumnCount;
    grid->constraintCount = 2;
    Canvas::UpdateAll();
    // With two columns the third cell is the one that wraps, and five cells need three rows, hence
    // the preferred height of 170.
    ExpectNear(centreOf(cells[2]), topLeft + Vec2{50, -85});
    EXPECT_NEAR(grid->PreferredSize().y, 3 * 50 + 2 * 10, 1e-3f);
}

}  // namespace

// A canvas places the UI objects of its own tree that were never placed (made straight under a
// parent) and nothing else: a tree outside every canvas keeps them where they were made until it
// joins one, and an object placed once is moved by nobody but its own code afterwards.
TEST_F(LayoutTest, CanvasesPlaceOnlyTheirOwnUnplacedObjects) {
    Object* loose = Object::Create("Loose", nullptr, std::make_unique<RectTransform>());
    RectOf(loose)->SetPivot({0, 0});
    RectOf(loose)->SetSizeDelta({10, 10});
    Object* child = Object::Create("LooseChild", loose, std::make_unique<RectTransform>());
    auto* rc = RectOf(child);
    Canvas::UpdateAll();
    // No canvas is above this tree, so the refresh leaves the child at its starting position
    // although its anchors would put it elsewhere.
    ExpectNear(rc->localPosition().xy(), {0, 0});

    RectOf(loose)->SetParent(RectOf(panel), false);
    Canvas::UpdateAll();
    // Now the panel's canvas reaches the child and places it at the middle of its 10 x 10 parent.
    // The parent's pivot is its lower-left corner, so the middle is (5, 5).
    ExpectNear(rc->localPosition().xy(), {5, 5});
    rc->SetLocalPosition({1, 1, 0});
    Canvas::UpdateAll();
    ExpectNear(rc->localPosition().xy(), {1, 1});
    // The position set by hand survives the refresh, and the anchored position is worked back from
    // it: 1 - 5 = -4.
    ExpectNear(rc->anchoredPosition(), {-4, -4});
}
