#pragma once
// Text layout shared by Text and the backends' tests: rich colour tags, word wrapping (CJK text
// breaks between any two characters) and measurement through the drawing backend.
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"

namespace eng {

class RenderBackend;

struct StyledSpan {
    std::string text;
    Color color;
};

// Splits `<color=#rrggbb>..</color>` (also #rrggbbaa, nested) into spans of one colour; <b>, <i>
// and their closing tags are dropped; anything else stays as text. Without rich text the whole
// text is one span.
std::vector<StyledSpan> ParseRichText(std::string_view text, Color base, bool rich);

struct LaidRun {
    std::string text;
    Color color;
    float x = 0;  // from the line's left edge
    float width = 0;
};
struct LaidLine {
    std::vector<LaidRun> runs;
    float width = 0;
};
struct TextLayoutResult {
    std::vector<LaidLine> lines;
    float fontSize = 0;
    float lineHeight = 0;
    float width = 0;  // widest line
    float height() const { return lineHeight * static_cast<float>(lines.size()); }
};

// Lays text out at `fontSize`; wrapWidth <= 0 keeps every paragraph on one line.
TextLayoutResult LayoutText(const std::vector<StyledSpan>& spans, float fontSize, float wrapWidth,
                            float lineSpacing, RenderBackend& metrics);

}  // namespace eng
