// The immediate-mode interface: layout in an area at a scale, buttons that answer once on the
// frame they are clicked, wrapped labels, and a scroll view that clips and scrolls when dragged.
#include <gtest/gtest.h>

#include <functional>

#include "engine/input/Input.h"
#include "engine/render/Render.h"
#include "engine/render/RenderBackend.h"
#include "engine/ui/ImmediateGui.h"

namespace {

using eng::GuiPointer;
using eng::ImmediateGui;
using Kind = ImmediateGui::Element::Kind;

constexpr int kW = 1080, kH = 1920;

GuiPointer At(float x, float y, bool down = false, bool held = false, bool up = false) {
    GuiPointer p;
    p.position = {x, y};
    p.down = down;
    p.held = held;
    p.up = up;
    return p;
}

class ImmediateGuiTest : public ::testing::Test {
  protected:
    void SetUp() override { eng::Render::UseNullBackend(); }
    // One frame of a panel: an area at (10, 10) 200 wide, 300 high, at scale 2, a button on top.
    bool Frame(const GuiPointer& p, const std::function<void()>& body = {}) {
        gui.BeginFrame(p, kW, kH);
        gui.SetScale(2);
        gui.BeginArea(10, 10, 200, 300);
        const bool clicked = gui.Button("Go", 100, 40);
        if (body) body();
        gui.EndArea();
        gui.EndFrame();
        return clicked;
    }
    const ImmediateGui::Element* First(Kind kind) const {
        for (const auto& e : gui.elements())
            if (e.kind == kind) return &e;
        return nullptr;
    }
    ImmediateGui gui;
};

TEST_F(ImmediateGuiTest, PlacesControlsDownwardsInScreenPixelsAtTheScale) {
    Frame(At(0, 0), [&] {
        gui.Space(10);
        gui.BeginHorizontal();
        gui.Button("a", 50, 30);
        gui.Button("b", 50, 30);
        gui.EndHorizontal();
        gui.Label("after the row");
    });
    std::vector<eng::GuiRect> buttons;
    for (const auto& e : gui.elements())
        if (e.kind == Kind::Button) buttons.push_back(e.rect);
    ASSERT_EQ(buttons.size(), 3u);
    EXPECT_FLOAT_EQ(buttons[0].x, 20);
    EXPECT_FLOAT_EQ(buttons[0].y, 20);
    EXPECT_FLOAT_EQ(buttons[0].w, 200);
    EXPECT_FLOAT_EQ(buttons[0].h, 80);
    // 10 + 40 + space 10 + gap 4 = 64 units down, side by side 4 units apart.
    EXPECT_FLOAT_EQ(buttons[1].y, 2 * 64);
    EXPECT_FLOAT_EQ(buttons[2].x, buttons[1].x + 2 * 54);
    EXPECT_FLOAT_EQ(buttons[2].y, buttons[1].y);
    const auto* label = First(Kind::Label);
    ASSERT_NE(label, nullptr);
    EXPECT_FLOAT_EQ(label->rect.y, 2 * (64 + 30 + 4));
    EXPECT_FLOAT_EQ(label->fontSize, 32);
}

TEST_F(ImmediateGuiTest, AButtonAnswersOnceOnTheFrameItIsClicked) {
    const float x = 60, y = 50;  // inside "Go"
    struct Step {
        const char* what;
        GuiPointer pointer;
        bool clicked;
    };
    const Step taps[] = {
        {"hovering", At(x, y), false},
        {"press and release in one frame", At(x, y, true, false, true), true},
        {"the frame after", At(x, y), false},
        {"press", At(x, y, true, true), false},
        {"held", At(x, y, false, true), false},
        {"released over it", At(x, y, false, false, true), true},
        {"after the release", At(x, y), false},
        {"press again", At(x, y, true, true), false},
        {"released outside", At(900, 900, false, false, true), false},
        {"press outside", At(900, 900, true, true), false},
        {"released over it after an outside press", At(x, y, false, false, true), false},
    };
    for (const Step& s : taps) EXPECT_EQ(Frame(s.pointer), s.clicked) << s.what;
}

TEST_F(ImmediateGuiTest, LabelsWrapAtTheirColumnWidth) {
    // The null backend measures 0.55 em a letter: at 16 units x scale 2, "word " is 88 pixels,
    // so a 400-pixel column holds four words a line.
    Frame(At(0, 0), [&] { gui.Label("word word word word word word word word word"); });
    std::vector<const ImmediateGui::Element*> lines;
    for (const auto& e : gui.elements())
        if (e.kind == Kind::Label) lines.push_back(&e);
    ASSERT_GE(lines.size(), 2u);
    for (const auto* l : lines) EXPECT_LE(l->rect.w, 400.0f);
    EXPECT_FLOAT_EQ(lines[1]->rect.y - lines[0]->rect.y, eng::Render::backend().LineHeight(32));
    EXPECT_EQ(gui.Text().find("word word"), 0u);
    // Chinese text wraps between any two characters.
    Frame(At(0, 0), [&] { gui.Label("点按钮后一分钟内触发点按钮后一分钟内触发点按钮后一分钟内触发"); });
    int chinese = 0;
    for (const auto& e : gui.elements()) chinese += e.kind == Kind::Label;
    EXPECT_EQ(chinese, 3) << "30 characters of 32 pixels in a 400-pixel column: 12 a line";
}

TEST_F(ImmediateGuiTest, TheScrollViewClipsItsContentAndScrollsWhenDragged) {
    eng::Vec2 scroll;
    int clicks = 0;
    auto body = [&] {
        gui.BeginScrollView(scroll);
        for (int i = 0; i < 20; ++i)
            if (gui.Button("row", 0, 40)) ++clicks;
        gui.EndScrollView();
    };
    // The view fills the area below the top button: units 54..310, pixels 108..620.
    Frame(At(0, 0), body);
    const auto* view = First(Kind::ScrollView);
    ASSERT_NE(view, nullptr);
    EXPECT_FLOAT_EQ(view->rect.y, 108);
    EXPECT_FLOAT_EQ(view->rect.h, 512);
    int visible = 0;
    for (const auto& e : gui.elements())
        if (e.kind == Kind::Button && e.clip >= 0) ++visible;
    EXPECT_LT(visible, 20) << "rows below the view are not drawn";
    EXPECT_NE(First(Kind::ScrollThumb), nullptr);

    // A row under the view's bottom edge cannot be clicked.
    Frame(At(100, 700, true, false, true), body);
    EXPECT_EQ(clicks, 0);
    // Dragging up by 200 pixels scrolls the content by 100 units; the press is no click.
    Frame(At(100, 500, true, true), body);
    for (float y = 480; y >= 300; y -= 20) Frame(At(100, y, false, true), body);
    Frame(At(100, 300, false, false, true), body);
    EXPECT_FLOAT_EQ(scroll.y, 100);
    EXPECT_EQ(clicks, 0);
    // A tap on a row after scrolling clicks it.
    Frame(At(100, 130, true, false, true), body);
    EXPECT_EQ(clicks, 1);
    // Scrolling stops at the content's end.
    scroll.y = 10000;
    Frame(At(0, 0), body);
    const float content = 20 * 40 + 19 * 4;
    EXPECT_FLOAT_EQ(scroll.y, content - 256);
}

TEST_F(ImmediateGuiTest, EmitsOnTopInTheFramesOutputPixels) {
    Frame(At(0, 0), [&] { gui.Label("hello"); });
    eng::DrawList list;
    list.width = kW / 2;
    list.height = kH / 2;
    gui.Emit(list);
    ASSERT_FALSE(list.texts.empty());
    const eng::TextRun& label = list.texts.back();
    EXPECT_EQ(label.text, "hello");
    EXPECT_FLOAT_EQ(label.fontSize, 16) << "32 screen pixels on a half-size frame";
    EXPECT_FLOAT_EQ(label.corners[0].x, 10);
    // The overlay hook hands the frame to it after everything else.
    const int id = eng::Render::AddOverlay([this](eng::DrawList& l) { gui.Emit(l); });
    const eng::DrawList& frame = eng::Render::BuildFrame();
    EXPECT_EQ(frame.texts.back().text, "hello");
    eng::Render::RemoveOverlay(id);
    EXPECT_TRUE(eng::Render::BuildFrame().texts.empty());
}

}  // namespace
