/*
 * Lays out a label's text in its rectangle and turns the result into text quads for the draw list.
 * Layout() picks the font size, wraps and truncates, and keeps the result in cache_; drawnRect and
 * EmitLines both read it, so measured and drawn blocks agree. Canvas labels come in through Emit
 * and world labels through EmitWorldLabel, and both meet in EmitLines. World labels also join one
 * process-wide list when enabled and leave it when disabled or destroyed.
 */
#include "engine/ui/Text.h"

#include <cmath>

#include "engine/render/Render.h"
#include "engine/render/RenderBackend.h"
#include "engine/ui/RectTransform.h"

namespace eng {
namespace {
// Never freed: labels destroyed while the process exits still unlist themselves.
std::vector<const Text*>& LiveLabels() {
    static auto* v = new std::vector<const Text*>();
    return *v;
}
long long g_labelSerial = 0;
}  // namespace

// The copy (a clone of a template) is not listed until it is enabled itself.
Text::Text(const Text& o)
    : Cloneable<Text, Graphic>(o),
      text_(o.text_),
      fontSize_(o.fontSize_),
      alignment_(o.alignment_),
      bestFit_(o.bestFit_),
      minSize_(o.minSize_),
      maxSize_(o.maxSize_),
      hOverflow_(o.hOverflow_),
      vOverflow_(o.vOverflow_),
      richText_(o.richText_),
      lineSpacing_(o.lineSpacing_),
      worldBox_(o.worldBox_) {}

// The list holds raw pointers, so a label destroyed while listed must take itself out; after
// OnDisable this does nothing.
Text::~Text() { UnlistLabel(); }

bool Text::isWorldLabel() const { return gameObject() && !rectTransform(); }

void Text::OnEnable() {
    // The slot check keeps a second call from listing the label twice or changing its serial.
    if (labelSlot_ >= 0 || !isWorldLabel()) return;
    auto& v = LiveLabels();
    labelSlot_ = static_cast<int>(v.size());
    labelSerial_ = ++g_labelSerial;
    v.push_back(this);
}

void Text::OnDisable() { UnlistLabel(); }

// Removes in constant time by moving the last entry into the freed slot, so the list keeps no
// order. With three labels, removing slot 0 moves the label of slot 2 there and updates its index.
// Our own slot is cleared last because this label may itself be that last entry.
void Text::UnlistLabel() {
    if (labelSlot_ < 0) return;
    auto& v = LiveLabels();
    const Text* last = v.back();
    v[static_cast<size_t>(labelSlot_)] = last;
    const_cast<Text*>(last)->labelSlot_ = labelSlot_;
    v.pop_back();
    labelSlot_ = -1;
}

const std::vector<const Text*>& Text::LiveWorldLabels() { return LiveLabels(); }

void Text::SetBestFitRange(int minSize, int maxSize) {
    // The minimum is settled first because the maximum is clamped to it: (20, 5) becomes 20 to 20.
    minSize_ = minSize < 1 ? 1 : minSize;
    maxSize_ = maxSize < minSize_ ? minSize_ : maxSize;
}

std::string Text::plainText() const {
    std::string out;
    for (auto& s : ParseRichText(text_, color(), richText_)) out += s.text;
    return out;
}

TextLayoutResult Text::LayoutAt(float size, float wrapWidth) const {
    return LayoutText(ParseRichText(text_, drawColor(), richText_), size, wrapWidth, lineSpacing_,
                      Render::backend());
}

float Text::preferredWidth() const { return LayoutAt(static_cast<float>(fontSize_), 0).width; }

float Text::preferredHeight() const {
    RectTransform* rt = rectTransform();
    float w = (rt && wrap()) ? rt->rect().width : 0;
    return LayoutAt(static_cast<float>(fontSize_), w).height();
}

Rect Text::LayoutRect(bool& boxed) const {
    if (RectTransform* rt = rectTransform()) {
        boxed = true;
        return rt->rect();
    }
    // Both sides must be positive for the box to count. A box of 200 by 60 gives a rectangle
    // starting at -100, -30.
    boxed = worldBox_.x > 0 && worldBox_.y > 0;
    return boxed ? Rect{-worldBox_.x * 0.5f, -worldBox_.y * 0.5f, worldBox_.x, worldBox_.y} : Rect{};
}

const TextLayoutResult& Text::Layout() const {
    bool boxed = false;
    const Rect r = LayoutRect(boxed);
    // A world label without a box has no rectangle to wrap, fit or truncate to.
    const bool wrapping = boxed && wrap();
    const bool fitting = boxed && bestFit_;
    const bool truncating = boxed && vOverflow_ == VerticalOverflow::Truncate;
    // Setters don't invalidate the cache, so a new setting that affects layout must join both the
    // comparison and the copy below. Colour is part of the key because the laid-out runs store it.
    // The returned reference points into this cache, and a later call with changed inputs
    // overwrites it.
    Cache& c = cache_;
    const void* backend = &Render::backend();
    Color col = drawColor();
    if (c.text == text_ && c.fontSize == fontSize_ && c.w == r.width && c.h == r.height &&
        c.bestFit == fitting && c.minSize == minSize_ && c.maxSize == maxSize_ && c.wrap == wrapping &&
        c.truncate == truncating && c.rich == richText_ && c.lineSpacing == lineSpacing_ && c.color == col &&
        c.backend == backend)
        return c.layout;
    c.text = text_;
    c.fontSize = fontSize_;
    c.w = r.width;
    c.h = r.height;
    c.bestFit = fitting;
    c.minSize = minSize_;
    c.maxSize = maxSize_;
    c.wrap = wrapping;
    c.truncate = truncating;
    c.rich = richText_;
    c.lineSpacing = lineSpacing_;
    c.color = col;
    c.backend = backend;

    float wrapWidth = wrapping ? r.width : 0;
    if (fitting) {
        // The largest size whose layout fits the rectangle both ways; the minimum when none does.
        auto fits = [&](int size) {
            TextLayoutResult l = LayoutAt(static_cast<float>(size), wrapWidth);
            return l.height() <= r.height + 0.01f && l.width <= r.width + 0.01f;
        };
        // Binary search over whole sizes, relying on larger sizes failing once a smaller one does.
        // For 10 to 40 it tries 25, then 33 if that fits or 17 if not.
        int lo = minSize_, hi = maxSize_, best = minSize_;
        while (lo <= hi) {
            int mid = (lo + hi) / 2;
            if (fits(mid)) {
                best = mid;
                lo = mid + 1;
            } else {
                hi = mid - 1;
            }
        }
        c.layout = LayoutAt(static_cast<float>(best), wrapWidth);
    } else {
        c.layout = LayoutAt(static_cast<float>(fontSize_), wrapWidth);
    }
    if (c.truncate && c.layout.lineHeight > 0) {
        // The allowance keeps a line that ends exactly on the edge from being lost to rounding.
        // Height 100 with line height 30 gives 3 lines.
        size_t fit = static_cast<size_t>(std::floor((r.height + 0.01f) / c.layout.lineHeight));
        if (fit < 1) fit = 1;  // a label always shows its first line
        if (c.layout.lines.size() > fit) c.layout.lines.resize(fit);
    }
    return c.layout;
}

int Text::effectiveFontSize() const { return static_cast<int>(Layout().fontSize); }

Rect Text::drawnRect() const {
    bool boxed = false;
    const Rect r = LayoutRect(boxed);
    if (text_.empty()) return {r.center().x, r.center().y, 0, 0};
    const TextLayoutResult& l = Layout();
    const int a = static_cast<int>(alignment_);
    // TextAnchor runs row by row, three to a row, so LowerCenter (7) gives column 1, row 2.
    // Reordering the enum would break this and EmitLines.
    const int col = a % 3, row = a / 3;
    const float h = l.height(), w = l.width;
    const float top = row == 0 ? r.yMax() : row == 1 ? r.center().y + h * 0.5f : r.yMin() + h;
    const float left = col == 0 ? r.xMin() : col == 1 ? r.center().x - w * 0.5f : r.xMax() - w;
    return {left, top - h, w, h};
}

void Text::Emit(UIEmitContext& ctx) const {
    RectTransform* rt = rectTransform();
    if (rt) EmitLines(ctx, rt->rect());
}

void Text::EmitWorldLabel(DrawList& list, const View& view, int clip) const {
    if (!isWorldLabel()) return;
    UIEmitContext ctx;
    ctx.list = &list;
    ctx.view = view;
    const float unit = 1 / kWorldLabelPixelsPerUnit;
    Affine pixels;
    pixels.a = pixels.d = unit;
    ctx.toWorld = pixels.Then(Affine::Of(transform()));
    ctx.clip = clip;
    // The length of (a, b) is the scale without the rotation. At object scale 2 and 50 screen
    // pixels per world unit, 0.02 * 50 gives 1.
    ctx.pixelsPerLocalUnit =
        std::sqrt(ctx.toWorld.a * ctx.toWorld.a + ctx.toWorld.b * ctx.toWorld.b) * view.pixelsPerUnit();
    bool boxed = false;
    EmitLines(ctx, LayoutRect(boxed));
}

void Text::EmitLines(UIEmitContext& ctx, const Rect& r) const {
    if (text_.empty()) return;
    float alpha = ctx.alpha;
    if (drawColor().a * alpha <= 0) return;
    const TextLayoutResult& l = Layout();
    int a = static_cast<int>(alignment_);
    int col = a % 3, row = a / 3;
    float blockH = l.height();
    float top = row == 0 ? r.yMax() : row == 1 ? r.center().y + blockH * 0.5f : r.yMin() + blockH;
    for (size_t i = 0; i < l.lines.size(); ++i) {
        const LaidLine& line = l.lines[i];
        float y1 = top - l.lineHeight * static_cast<float>(i);
        float y0 = y1 - l.lineHeight;
        // Each line is aligned by its own width: in a rectangle 200 wide centred on 0, a centred
        // line of 120 starts at -60.
        float x = col == 0 ? r.xMin() : col == 1 ? r.center().x - line.width * 0.5f : r.xMax() - line.width;
        for (const LaidRun& run : line.runs) {
            if (run.text.empty()) continue;
            TextRun tr;
            tr.text = run.text;
            tr.fontSize = l.fontSize * ctx.pixelsPerLocalUnit;
            tr.color = run.color;
            // The context's alpha is applied here, outside the layout, so a change in it leaves
            // the cached layout valid.
            tr.color.a *= alpha;
            float x0 = x + run.x, x1 = x0 + run.width;
            Vec2 local[4] = {{x0, y1}, {x1, y1}, {x1, y0}, {x0, y0}};
            for (int k = 0; k < 4; ++k) tr.corners[k] = ctx.view.WorldToScreen(ctx.toWorld.Apply(local[k]));
            ctx.list->AddText(std::move(tr), ctx.clip);
        }
    }
}

}  // namespace eng
