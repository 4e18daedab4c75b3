#pragma once
// A UI text label: font size, colour, nine-way alignment, wrapping, best fit (the largest size
// between minSize and maxSize that fits the rectangle), simple rich colour tags
// (<color=#rrggbb>..</color>) and its measured preferred size. Fonts are the system's; metrics
// come from the drawing backend (deterministic in the null backend).
//
// A Text on an object without a RectTransform is a world label (a ship's level, a berth's price
// or timer): no canvas draws it; the frame draws it among the world sprites, right after the
// nearest sprite on its object or above it (on top of the world when there is none). Its font
// size is in sprite pixels (kWorldLabelPixelsPerUnit to a world unit at scale 1) and its
// alignment places the text block against the object's position (MiddleCenter centres it on
// it). It has no rectangle to wrap, truncate or best-fit to unless it is given a box
// (SetWorldBox, in sprite pixels, centred on the object): then it fits that box as a UI label
// fits its rectangle (the picture under a level number, the plate under a timer).
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/TextLayout.h"

namespace eng {

enum class TextAnchor {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight
};

class DrawList;

class Text : public Cloneable<Text, Graphic> {
  public:
    static constexpr float kWorldLabelPixelsPerUnit = 100;

    Text() = default;
    Text(const Text& o);
    ~Text() override;

    enum class HorizontalOverflow { Wrap, Overflow };
    enum class VerticalOverflow { Truncate, Overflow };

    const std::string& text() const { return text_; }
    void SetText(std::string t) { text_ = std::move(t); }
    int fontSize() const { return fontSize_; }
    void SetFontSize(int s) { fontSize_ = s < 1 ? 1 : s; }
    TextAnchor alignment() const { return alignment_; }
    void SetAlignment(TextAnchor a) { alignment_ = a; }
    bool bestFit() const { return bestFit_; }
    void SetBestFit(bool b) { bestFit_ = b; }
    int minSize() const { return minSize_; }
    int maxSize() const { return maxSize_; }
    void SetBestFitRange(int minSize, int maxSize);
    HorizontalOverflow horizontalOverflow() const { return hOverflow_; }
    void SetHorizontalOverflow(HorizontalOverflow o) { hOverflow_ = o; }
    VerticalOverflow verticalOverflow() const { return vOverflow_; }
    void SetVerticalOverflow(VerticalOverflow o) { vOverflow_ = o; }
    // Shorthand: wrapping on (Wrap) or off (Overflow).
    bool wrap() const { return hOverflow_ == HorizontalOverflow::Wrap; }
    void SetWrap(bool w) { hOverflow_ = w ? HorizontalOverflow::Wrap : HorizontalOverflow::Overflow; }
    bool richText() const { return richText_; }
    void SetRichText(bool r) { richText_ = r; }
    Vec2 worldBox() const { return worldBox_; }
    void SetWorldBox(Vec2 size) { worldBox_ = size; }
    float lineSpacing() const { return lineSpacing_; }
    void SetLineSpacing(float s) { lineSpacing_ = s; }

    // Width of the text on one line per paragraph at fontSize (tags removed), in local units.
    float preferredWidth() const;
    // Height of the text wrapped to the current rectangle's width at fontSize.
    float preferredHeight() const;
    Vec2 preferredSize() const override { return {preferredWidth(), preferredHeight()}; }
    // The size actually drawn: fontSize, or the best-fit size when best fit is on.
    int effectiveFontSize() const;
    // The layout as drawn in the current rectangle (lines past the bottom dropped when truncating).
    const TextLayoutResult& Layout() const;
    // The block of lines as drawn, in the rectangle's local units: placed by the alignment and
    // wider or taller than the rectangle when even the smallest best-fit size overflows it. Empty
    // (zero size, at the rectangle's centre) for an empty text.
    Rect drawnRect() const;
    // Text without rich tags.
    std::string plainText() const;

    void Emit(UIEmitContext& ctx) const override;

    void OnEnable() override;
    void OnDisable() override;
    // True on an object without a RectTransform (see above).
    bool isWorldLabel() const;
    // Live world labels, in no particular order; `labelSerial` orders labels enabled earlier first.
    static const std::vector<const Text*>& LiveWorldLabels();
    long long labelSerial() const { return labelSerial_; }
    // Appends a world label to a frame at its transform.
    void EmitWorldLabel(DrawList& list, const View& view, int clip) const;

  private:
    // The rectangle laid out in: the UI rectangle, a world label's box, or none.
    Rect LayoutRect(bool& boxed) const;
    void EmitLines(UIEmitContext& ctx, const Rect& r) const;
    void UnlistLabel();
    TextLayoutResult LayoutAt(float size, float wrapWidth) const;
    std::string text_;
    int fontSize_ = 40;
    TextAnchor alignment_ = TextAnchor::UpperLeft;
    bool bestFit_ = false;
    int minSize_ = 10, maxSize_ = 40;
    HorizontalOverflow hOverflow_ = HorizontalOverflow::Wrap;
    VerticalOverflow vOverflow_ = VerticalOverflow::Truncate;
    bool richText_ = true;
    float lineSpacing_ = 1;
    Vec2 worldBox_{0, 0};

    struct Cache {
        std::string text;
        int fontSize = -1, minSize = 0, maxSize = 0;
        float w = -1, h = -1, lineSpacing = 0;
        bool bestFit = false, wrap = false, truncate = false, rich = false;
        Color color;
        const void* backend = nullptr;
        TextLayoutResult layout;
    };
    mutable Cache cache_;
    int labelSlot_ = -1;  // index in the live world labels, -1 when not listed
    long long labelSerial_ = 0;
};

}  // namespace eng
