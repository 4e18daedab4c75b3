// Texts on world objects (a ship's level on its badge, a berth's price): drawn by the frame among
// the world sprites, right after the sprite they sit on, at sprite-pixel sizes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Text.h"
#include "ui_helpers.h"

using namespace eng;
using uitest::UIFixture;

namespace {

// Builds world sprites with texts parented to them and reads back the order in which a frame draws
// both. The badges share the "Ground" layer, so among them the sorting order decides.
class WorldLabelTest : public UIFixture {
  protected:
    void SetUp() override {
        UIFixture::SetUp();
        SortingLayers::Reset();
        SortingLayers::Register("Ground", 1);
    }
    void TearDown() override {
        SortingLayers::Reset();
        UIFixture::TearDown();
    }
    static Object* Badge(const std::string& name, Vec2 pos, int order) {
        Object* o = Object::Create(name);
        o->transform()->SetPosition({pos.x, pos.y, 0});
        auto* sr = o->AddComponent<SpriteRenderer>();
        sr->SetSprite(Sprite::CreateBlank(name, 100, 100));
        sr->SetSortingLayerName("Ground");
        sr->SetSortingOrder(order);
        return o;
    }
    // The text goes on a child object with no sprite of its own and is given no layer or order:
    // its place in the frame comes from the sprite above it in the hierarchy.
    static Text* Label(Object* parent, const std::string& text, int size = 40) {
        Object* o = Object::Create(text, parent);
        auto* t = o->AddComponent<Text>();
        t->SetText(text);
        t->SetFontSize(size);
        t->SetAlignment(TextAnchor::MiddleCenter);
        return t;
    }
    // Draw order: sprite names and label texts.
    static std::vector<std::string> Drawn() {
        std::vector<std::string> out;
        const DrawList& f = Render::BuildFrame();
        for (const DrawCommand& c : f.commands) {
            // A text command carries an index into the frame's list of texts, while a sprite
            // command points at its sprite; anything else is left out.
            if (c.kind == DrawCommand::Kind::Text)
                out.push_back(f.texts[static_cast<size_t>(c.text)].text);
            else if (c.sprite)
                out.push_back(c.sprite->name());
        }
        return out;
    }
};

TEST_F(WorldLabelTest, LabelDrawsRightAfterItsSpriteAndUnderWhatCoversIt) {
    Object* ship = Badge("ship", {0, 0}, 4);
    Label(Badge("badge", {0, 0}, 5), "12");
    Badge("marker", {0, 0}, 6);
    Badge("behind", {0, 0}, 1);
    Label(ship, "on ship");
    // No sprite stands above this label, so it has no place among the sorted ones and draws after
    // them all.
    Object* loose = Object::Create("Loose");
    Label(loose, "over all");
    EXPECT_EQ(Drawn(),
              (std::vector<std::string>{"behind", "ship", "on ship", "badge", "12", "marker", "over all"}));

    // Hidden with its object, back when shown; a label whose sprite is hidden moves to the next host.
    ship->SetActive(false);
    EXPECT_EQ(Drawn(), (std::vector<std::string>{"behind", "badge", "12", "marker", "over all"}));
    ship->SetActive(true);
    // Unlike the deactivation above, this hides the sprite but leaves the object and its label
    // active. No other sprite stands above the label, so it joins the ones drawn last.
    ship->GetComponent<SpriteRenderer>()->SetEnabled(false);
    EXPECT_EQ(Drawn(), (std::vector<std::string>{"behind", "badge", "12", "marker", "over all", "on ship"}));
}

TEST_F(WorldLabelTest, LabelIsSizedInSpritePixelsAndCentredOnItsObject) {
    Object* badge = Badge("badge", {1, -2}, 5);
    badge->transform()->SetLocalScale({2, 2, 1});
    Label(badge, "7", 30);
    const DrawList& f = Render::BuildFrame();
    ASSERT_EQ(f.texts.size(), 1u);
    const TextRun& run = f.texts[0];
    // 1 unit = 192 px with the default camera; 30 sprite pixels at scale 2 are 0.6 units.
    EXPECT_NEAR(run.fontSize, 0.6f * 192, 0.5f);
    // Corners 0 and 2 are opposite each other, so their midpoint is the centre of the text.
    Vec2 centre = (run.corners[0] + run.corners[2]) * 0.5f;
    Vec2 want = View::Current().WorldToScreen({1, -2});
    EXPECT_NEAR(centre.x, want.x, 0.5f);
    EXPECT_NEAR(centre.y, want.y, 0.5f);
}

TEST_F(WorldLabelTest, ALabelGivenABoxShrinksToFitItStillCentredAndUnboxedOnesKeepTheirSize) {
    Object* badge = Badge("badge", {0, 0}, 5);
    // Two digits at 30 are 33 sprite pixels wide (0.55 em each in the null backend).
    Text* level = Label(badge, "20", 30);
    EXPECT_EQ(level->effectiveFontSize(), 30);
    EXPECT_NEAR(level->drawnRect().width, 33, 1e-2f);
    // The box alone doesn't shrink anything: best fit is switched on as well, with 30 as its upper
    // limit so the text can't grow past its set size.
    level->SetWorldBox({24, 24});
    level->SetBestFit(true);
    level->SetBestFitRange(8, 30);
    // Height is the tighter side. At 21 the digits would be 23.1 wide and still fit, but at the
    // same proportions the line would be 25.2 high, over the box's 24.
    EXPECT_EQ(level->effectiveFontSize(), 20);  // 2 x 0.55 x 20 = 22 wide, 24 high
    const Rect drawn = level->drawnRect();
    EXPECT_LE(drawn.width, 24.01f);
    EXPECT_NEAR(drawn.center().x, 0, 1e-3f);
    EXPECT_NEAR(drawn.center().y, 0, 1e-3f);
    const DrawList& f = Render::BuildFrame();
    ASSERT_EQ(f.texts.size(), 1u);
    const Vec2 centre = (f.texts[0].corners[0] + f.texts[0].corners[2]) * 0.5f;
    const Vec2 want = View::Current().WorldToScreen({0, 0});
    EXPECT_NEAR(centre.x, want.x, 0.5f);
    EXPECT_NEAR(centre.y, want.y, 0.5f);
    // Its clone keeps the box.
    Object* copy = Object::Instantiate(badge);
    EXPECT_EQ(copy->GetComponentInChildren<Text>()->worldBox(), (Vec2{24, 24}));
}

// The template carries a sprite and a label too, but must not draw or count as live itself. Both
// clones lie at the same place with the same order, so the expected list also shows that each text
// stays with its own sprite instead of both texts following both sprites.
TEST_F(WorldLabelTest, ClonesOfALabelTemplateDrawOnceEachAndDestroyedOnesNotAtAll) {
    Object* tpl = Object::CreateTemplate("BadgeTpl");
    auto* sr = tpl->AddComponent<SpriteRenderer>();
    sr->SetSprite(Sprite::CreateBlank("badge", 100, 100));
    Label(tpl, "5");
    Object* a = Object::Instantiate(tpl);
    Object* b = Object::Instantiate(tpl);
    EXPECT_EQ(Drawn(), (std::vector<std::string>{"badge", "5", "badge", "5"}));
    Destroy(a);
    // The frame is read after a step, so that the destroyed clone has been removed by then.
    Engine::Step(1.0 / 60);
    EXPECT_EQ(Drawn(), (std::vector<std::string>{"badge", "5"}));
    Destroy(b);
    Engine::Step(1.0 / 60);
    EXPECT_TRUE(Drawn().empty());
    // The template still exists here with its text, so an empty list means that templates are kept
    // out of it.
    EXPECT_TRUE(Text::LiveWorldLabels().empty());
}

// A text under a canvas is drawn by the canvas. Were it also listed as a world label it could be
// drawn twice, so the test expects "Title" exactly once.
TEST_F(WorldLabelTest, CanvasTextsAreNotWorldLabels) {
    Object* canvas = MakeCanvas("Canvas");
    Object* o = CreateUIObject("Title", canvas);
    RectOf(o)->SetSizeDelta({400, 100});
    o->AddComponent<Text>()->SetText("Title");
    EXPECT_FALSE(o->GetComponent<Text>()->isWorldLabel());
    EXPECT_TRUE(Text::LiveWorldLabels().empty());
    EXPECT_EQ(Drawn(), (std::vector<std::string>{"Title"}));
}

}  // namespace
