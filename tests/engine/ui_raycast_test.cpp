/*
 * Tests which UI objects lie under a screen point and which button a tap reaches. Each test builds
 * canvases with images at known places, then either lists the hits with HitsAt or sends a press
 * and release with Tap and counts the clicks. Points are given from the centre of the canvas and
 * turned into screen points by ScreenAt. HitsAt asks directly, without stepping the engine, so
 * changes to order, groups or activity must show at once; Tap needs a step for its input to be
 * handled.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/input/EventSystem.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "ui_helpers.h"

using namespace eng;
using uitest::UIFixture;

namespace {

class RaycastTest : public UIFixture {
  protected:
    // Names of the objects hit at a canvas point, top first, as the event system sees them.
    static std::vector<std::string> HitsAt(Vec2 fromCentre) {
        std::vector<std::string> out;
        // RaycastAll gives the topmost hit first and the order is kept. Hits without an object are
        // skipped, since their name cannot be read.
        for (const RaycastHit& h : EventSystem::RaycastAll(ScreenAt(fromCentre)))
            if (h.object) out.push_back(h.object->name());
        return out;
    }
    // Press and release are both injected before the single step, so a whole tap is handled within
    // one frame.
    static void Tap(Vec2 fromCentre) {
        Input::InjectPointerDown(ScreenAt(fromCentre));
        Input::InjectPointerUp(ScreenAt(fromCentre));
        Engine::Step(1.0 / 60);
    }
};

TEST_F(RaycastTest, LaterSiblingsAndHigherCanvasesAreOnTop) {
    Object* low = MakeCanvas("Low", 0);
    Object* high = MakeCanvas("High", 5);
    Object* back = MakeImage(low, "Back", {0, 0}, {400, 400});
    MakeImage(back, "BackChild", {0, 0}, {100, 100});
    MakeImage(low, "Front", {50, 0}, {100, 100});
    MakeImage(high, "Popup", {0, 0}, {60, 60});
    // Created first but sorted above: the sorting order wins over creation order.
    EXPECT_EQ(HitsAt({0, 0}), (std::vector<std::string>{"Popup", "Front", "BackChild", "Back"}));
    EXPECT_EQ(HitsAt({150, 150}), (std::vector<std::string>{"Back"}));
    EXPECT_TRUE(HitsAt({300, 0}).empty());

    // Moving a sibling last puts it (and its children) on top.
    EXPECT_EQ(HitsAt({40, 0}), (std::vector<std::string>{"Front", "BackChild", "Back"}));
    // The point x = 40 is outside Popup, which ends at 30, so only the order inside the low canvas
    // matters here.
    RectOf(back)->SetAsLastSibling();
    EXPECT_EQ(HitsAt({40, 0}), (std::vector<std::string>{"BackChild", "Back", "Front"}));
    // An order of -1 is below the low canvas's 0, so Popup falls behind everything else at the
    // centre.
    high->GetComponent<Canvas>()->SetSortingOrder(-1);
    EXPECT_EQ(HitsAt({0, 0}).back(), "Popup");
}

TEST_F(RaycastTest, NestedCanvasWithOverrideSortingSortsOnItsOwn) {
    Object* root = MakeCanvas("Root", 0);
    Object* other = MakeCanvas("Other", 3);
    MakeImage(other, "OtherImage", {0, 0}, {200, 200});
    Object* nested = CreateUIObject("Nested", root);
    RectOf(nested)->SetSizeDelta({200, 200});
    auto* nc = nested->AddComponent<Canvas>();
    MakeImage(nested, "NestedImage", {0, 0}, {100, 100});
    // Without the override the nested canvas sorts with its root at 0, below the 3 of the other
    // canvas. With the override its own order of 10 counts.
    EXPECT_EQ(HitsAt({0, 0}).front(), "OtherImage");
    nc->SetOverrideSorting(true);
    nc->SetSortingOrder(10);
    EXPECT_EQ(HitsAt({0, 0}).front(), "NestedImage");
}

// The flags and alpha describe Panel and its group, except parentBlocks, which is set on the group
// of the enclosing Outer. hit tells whether Panel is expected on top.
struct GateCase {
    const char* what;
    bool active, raycastTarget, blocks, ignoreParentGroups, parentBlocks;
    float alpha;
    bool hit;
};

class GateTable : public RaycastTest, public ::testing::WithParamInterface<GateCase> {};

TEST_P(GateTable, GroupsTargetsAndActivityDecideWhatTheRayHits) {
    const GateCase& c = GetParam();
    Object* canvas = MakeCanvas("Canvas");
    MakeImage(canvas, "Below", {0, 0}, {300, 300});
    Object* outer = CreateUIObject("Outer", canvas);
    auto* outerGroup = outer->AddComponent<CanvasGroup>();
    outerGroup->SetBlocksRaycasts(c.parentBlocks);
    Object* panel = MakeImage(outer, "Panel", {0, 0}, {100, 100});
    auto* group = panel->AddComponent<CanvasGroup>();
    group->SetBlocksRaycasts(c.blocks);
    group->SetAlpha(c.alpha);
    group->SetIgnoreParentGroups(c.ignoreParentGroups);
    panel->GetComponent<Image>()->SetRaycastTarget(c.raycastTarget);
    panel->SetActive(c.active);
    std::vector<std::string> hits = HitsAt({0, 0});
    // Below lies under the point in each case, so the list must have an entry. The assertion stops
    // the test here if it is empty, since front() and back() on an empty vector are undefined.
    ASSERT_FALSE(hits.empty());
    EXPECT_EQ(hits.front(), c.hit ? "Panel" : "Below") << c.what;
    // Whatever happens to Panel, the image behind it must still be found, so a gate closes for its
    // own object and not for the whole ray.
    EXPECT_EQ(hits.back(), "Below") << c.what;
}

// Each row after the first changes one setting of the plain case, except the last, which changes
// two: the parent group lets rays through, and Panel's own group ignores that and blocks again.
INSTANTIATE_TEST_SUITE_P(
    Gates, GateTable,
    ::testing::Values(GateCase{"plain", true, true, true, false, true, 1, true},
                      GateCase{"fully transparent still blocks", true, true, true, false, true, 0, true},
                      GateCase{"group lets rays through", true, true, false, false, true, 1, false},
                      GateCase{"not a raycast target", true, false, true, false, true, 1, false},
                      GateCase{"inactive", false, true, true, false, true, 1, false},
                      GateCase{"parent group lets rays through", true, true, true, false, false, 1, false},
                      GateCase{"ignoring the parent group", true, true, true, true, false, 1, true}),
    [](const auto& info) { return "case" + std::to_string(info.index); });

TEST_F(RaycastTest, MaskClipsHitsOutsideItsRectangle) {
    Object* canvas = MakeCanvas("Canvas");
    Object* viewport = CreateUIObject("Viewport", canvas);
    RectOf(viewport)->SetSizeDelta({100, 100});
    viewport->AddComponent<RectMask2D>();
    MakeImage(viewport, "Wide", {0, 0}, {400, 100});
    EXPECT_EQ(HitsAt({0, 0}), (std::vector<std::string>{"Wide"}));
    // The point is inside Wide, which reaches 200 to each side, but outside the viewport, which
    // ends at 50.
    EXPECT_TRUE(HitsAt({150, 0}).empty());
}

TEST_F(RaycastTest, TapClicksOnlyTheTopInteractableButton) {
    Object* canvas = MakeCanvas("Canvas");
    // The listeners hold references to these local counters, so no click may be delivered after
    // the test body has ended.
    int backClicks = 0, frontClicks = 0;
    Object* back = MakeImage(canvas, "BackButton", {0, 0}, {300, 300});
    back->AddComponent<Button>()->onClick.AddListener([&] { ++backClicks; });
    Object* front = MakeImage(canvas, "FrontButton", {0, 0}, {100, 100});
    auto* button = front->AddComponent<Button>();
    button->onClick.AddListener([&] { ++frontClicks; });

    Tap({0, 0});
    EXPECT_EQ(frontClicks, 1);
    EXPECT_EQ(backClicks, 0);
    EXPECT_TRUE(EventSystem::IsPointerOverGameObject(ScreenAt({0, 0})));

    // A button that is not interactable still takes the press: nothing behind it clicks.
    button->SetInteractable(false);
    Tap({0, 0});
    EXPECT_EQ(frontClicks, 1);
    EXPECT_EQ(backClicks, 0);

    // A disabled button component receives nothing.
    button->SetInteractable(true);
    button->SetEnabled(false);
    Tap({0, 0});
    EXPECT_EQ(frontClicks, 1);

    // A canvas group that is not interactable disables the buttons below it.
    button->SetEnabled(true);
    front->AddComponent<CanvasGroup>()->SetInteractable(false);
    Tap({0, 0});
    EXPECT_EQ(frontClicks, 1);
    EXPECT_FALSE(button->IsInteractable());

    // This point is outside the front button, which ends at 50, but inside the back one, which
    // ends at 150. A count of exactly 1 also shows that none of the four taps before it got
    // through to the back button.
    Tap({120, 120});
    EXPECT_EQ(backClicks, 1);
}

TEST_F(RaycastTest, DestroyedCanvasNoLongerAnswers) {
    Object* canvas = MakeCanvas("Canvas");
    MakeImage(canvas, "Image", {0, 0}, {100, 100});
    EXPECT_EQ(HitsAt({0, 0}).size(), 1u);
    Destroy(canvas);
    // Asked before a step has run: the objects must stop answering as soon as Destroy is called,
    // and still be gone after the step.
    EXPECT_TRUE(HitsAt({0, 0}).empty());
    Engine::Step(1.0 / 60);
    EXPECT_TRUE(HitsAt({0, 0}).empty());
}

}  // namespace
