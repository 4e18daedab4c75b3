#pragma once
// A small immediate-mode interface for debug panels: the code that draws a control in a frame
// also asks it whether it was used, and keeps no widget objects between frames.
//
//     gui.BeginFrame(eng::GuiPointer::FromInput(), eng::Screen::width(), eng::Screen::height());
//     gui.SetScale(2);
//     gui.BeginArea(10, 10, 300, 400);
//     if (gui.Button("Reset", 100, 40)) Reset();
//     gui.BeginScrollView(scroll);
//     gui.Label("a long text wraps at the width of its column");
//     gui.EndScrollView();
//     gui.EndArea();
//     gui.EndFrame();
//
// Units are interface units; the scale maps them to screen pixels (origin top-left, y down).
// Controls stack downwards inside an area with a gap of 4 units, or side by side inside a
// horizontal group. A button answers true once, on the frame the pointer is released over it
// after being pressed over it. A scroll view fills the rest of its area, clips what it holds and
// scrolls when dragged (the scroll position is the caller's, clamped to the content). What a frame
// laid out is kept, so a render overlay can draw it (Emit) and tests can read it (elements).
#include <string>
#include <vector>

#include "engine/core/Math.h"

namespace eng {

class DrawList;

struct GuiRect {
    float x = 0, y = 0, w = 0, h = 0;
    bool Contains(Vec2 p) const { return p.x >= x && p.x < x + w && p.y >= y && p.y < y + h; }
};

// The pointer as one frame sees it, in screen pixels.
struct GuiPointer {
    Vec2 position;
    bool down = false;  // pressed this frame
    bool held = false;  // held at the end of this frame
    bool up = false;    // released this frame
    static GuiPointer FromInput();
};

class ImmediateGui {
  public:
    static constexpr float kGap = 4;
    static constexpr float kScrollbar = 10;
    static constexpr float kDragThreshold = 8;  // screen pixels before a press becomes a scroll

    struct Element {
        enum class Kind { Area, ScrollView, ScrollThumb, Button, Label };
        Kind kind = Kind::Label;
        GuiRect rect;        // screen pixels
        std::string text;    // a button's caption, one line of a label
        float fontSize = 0;  // screen pixels
        int clip = -1;       // index into clips(), -1 for none
        bool pressed = false;
    };

    void BeginFrame(const GuiPointer& pointer, int screenWidth, int screenHeight);
    void EndFrame();

    void SetScale(float scale) { scale_ = scale > 0 ? scale : 1; }
    float scale() const { return scale_; }

    void BeginArea(float x, float y, float width, float height);
    void EndArea();
    // Fills the rest of the current area; `scroll` is the offset of the content (y down).
    void BeginScrollView(Vec2& scroll);
    void EndScrollView();
    void BeginHorizontal();
    void EndHorizontal();

    // A wrapped label as wide as its column.
    void Label(const std::string& text, float fontSize = 16);
    // A button of a size (width 0: as wide as its column); true on the frame it is clicked.
    bool Button(const std::string& text, float width, float height, float fontSize = 16);
    void Space(float units);

    const std::vector<Element>& elements() const { return elements_; }
    const std::vector<GuiRect>& clips() const { return clips_; }
    // The labels' lines of the last frame joined by newlines, for tests and logs.
    std::string Text() const;
    // Draws the last frame's elements into a frame, mapping screen pixels to its output pixels.
    void Emit(DrawList& list) const;

    Color textColor{0.95f, 0.95f, 0.95f, 1};
    Color areaColor{0.08f, 0.1f, 0.14f, 0.82f};
    Color buttonColor{0.27f, 0.31f, 0.38f, 0.95f};
    Color buttonHoverColor{0.35f, 0.4f, 0.48f, 0.95f};
    Color buttonPressedColor{0.18f, 0.45f, 0.7f, 1};

  private:
    struct Group {
        float x = 0, y = 0, width = 0;  // interface units, screen-space origin / scale
        float cursor = 0;               // next free offset along the group's direction
        float extent = 0;               // the row's height (horizontal) or the used height
        bool horizontal = false;
        int clip = -1;
        GuiRect clipRect;  // screen pixels, when clip >= 0
        bool placed = false;
    };
    struct ScrollState {
        Vec2* scroll = nullptr;
        GuiRect view;  // screen pixels
        float contentTop = 0;
        int clip = -1;
        size_t groupDepth = 0;
    };
    GuiRect Place(float width, float height);
    GuiRect ToScreen(float x, float y, float w, float h) const;
    int CurrentClip() const { return groups_.empty() ? -1 : groups_.back().clip; }
    bool Visible(const GuiRect& r) const;

    GuiPointer pointer_;
    Vec2 lastPointer_;
    Vec2 pressPoint_;
    int screenW_ = 0, screenH_ = 0;
    float scale_ = 1;
    std::vector<Group> groups_;
    std::vector<ScrollState> scrolls_;
    std::vector<Element> elements_;
    std::vector<GuiRect> clips_;
    float areaBottom_ = 0;  // interface units
    int nextControl_ = 0;
    int activeControl_ = -1;   // the button being pressed
    int scrollDragging_ = -1;  // the scroll view being dragged
    int scrollPressed_ = -1;   // the scroll view the press started in
    int nextScroll_ = 0;
};

}  // namespace eng
