/*
 * Lays out and handles a GUI that the caller describes anew each frame, between BeginFrame and
 * EndFrame. Calls place themselves through a stack of groups, each with a cursor, react to the
 * pointer at once and record elements in screen coordinates. Sizes passed in are layout units,
 * which scale_ turns into screen units. Only the press, drag and pointer state carries over
 * between frames, matched to controls by call order, so a control must keep its place in that
 * order from press to release. Emit and Text read the recorded elements, which last until the next
 * BeginFrame.
 */
#include "engine/ui/ImmediateGui.h"

#include <algorithm>
#include <cmath>

#include "engine/input/Input.h"
#include "engine/render/Render.h"
#include "engine/render/RenderBackend.h"
#include "engine/ui/TextLayout.h"

namespace eng {

GuiPointer GuiPointer::FromInput() {
    GuiPointer p;
    p.position = Input::mousePosition();
    p.down = Input::GetMouseButtonDown(0);
    p.held = Input::GetMouseButton(0);
    p.up = Input::GetMouseButtonUp(0);
    return p;
}

void ImmediateGui::BeginFrame(const GuiPointer& pointer, int screenWidth, int screenHeight) {
    // Saved before pointer_ is replaced, so a drag can measure its movement since the last frame.
    lastPointer_ = pointer_.position;
    pointer_ = pointer;
    if (pointer.down) {
        pressPoint_ = pointer.position;
        // Without this the first movement would include the jump from wherever the pointer was
        // before the press.
        lastPointer_ = pointer.position;
        activeControl_ = -1;
        scrollPressed_ = -1;
        scrollDragging_ = -1;
    }
    screenW_ = screenWidth;
    screenH_ = screenHeight;
    groups_.clear();
    scrolls_.clear();
    elements_.clear();
    clips_.clear();
    // Numbering restarts each frame, so the same sequence of calls gets the same ids again.
    nextControl_ = 0;
    nextScroll_ = 0;
}

void ImmediateGui::EndFrame() {
    // Cleared here and not in BeginFrame, because on the frame of release the controls still need
    // to know what was pressed or dragged.
    if (!pointer_.held) {
        activeControl_ = -1;
        scrollPressed_ = -1;
        scrollDragging_ = -1;
    }
    groups_.clear();
    scrolls_.clear();
}

GuiRect ImmediateGui::ToScreen(float x, float y, float w, float h) const {
    return {x * scale_, y * scale_, w * scale_, h * scale_};
}

// Reserves the next slot in the innermost group, in layout units, and returns it in screen units.
// A column moves its cursor down by the height; a row moves it right by the width and remembers
// its tallest item in extent. The gap goes before an item, and only after an earlier one, so none
// trails at the end.
GuiRect ImmediateGui::Place(float width, float height) {
    if (groups_.empty()) {
        // Outside any area: the whole screen is the column.
        Group g;
        g.width = static_cast<float>(screenW_) / scale_;
        groups_.push_back(g);
        areaBottom_ = static_cast<float>(screenH_) / scale_;
    }
    Group& g = groups_.back();
    GuiRect r;
    if (g.horizontal) {
        if (g.placed) g.cursor += kGap;
        r = {g.x + g.cursor, g.y, width, height};
        g.cursor += width;
        g.extent = std::max(g.extent, height);
    } else {
        if (g.placed) g.cursor += kGap;
        r = {g.x, g.y + g.cursor, width, height};
        g.cursor += height;
    }
    g.placed = true;
    return ToScreen(r.x, r.y, r.w, r.h);
}

bool ImmediateGui::Visible(const GuiRect& r) const {
    const int clip = CurrentClip();
    if (clip < 0) return true;
    const GuiRect& c = clips_[clip];
    return r.x < c.x + c.w && r.x + r.w > c.x && r.y < c.y + c.h && r.y + r.h > c.y;
}

// The position is absolute and the enclosing group's cursor does not move. areaBottom_ is where a
// scroll view begun inside will end.
void ImmediateGui::BeginArea(float x, float y, float width, float height) {
    Group g;
    g.x = x;
    g.y = y;
    g.width = width;
    g.clip = CurrentClip();
    groups_.push_back(g);
    areaBottom_ = y + height;
    Element e;
    e.kind = Element::Kind::Area;
    e.rect = ToScreen(x, y, width, height);
    e.clip = g.clip;
    elements_.push_back(e);
}

void ImmediateGui::EndArea() {
    if (!groups_.empty()) groups_.pop_back();
}

void ImmediateGui::BeginHorizontal() {
    Group row;
    if (!groups_.empty()) {
        Group& parent = groups_.back();
        if (parent.placed) {
            parent.cursor += kGap;
            parent.placed = false;  // the gap is taken; the row places itself at EndHorizontal
        }
        row.x = parent.horizontal ? parent.x + parent.cursor : parent.x;
        row.y = parent.horizontal ? parent.y : parent.y + parent.cursor;
        row.width = parent.width;
        row.clip = parent.clip;
    }
    row.horizontal = true;
    groups_.push_back(row);
}

// Charges the finished row to its parent as a single item. Buttons 30 and 50 high in a row move a
// parent column down by 50; a parent row moves right by the width used.
void ImmediateGui::EndHorizontal() {
    // A row begun outside any group has no parent to advance, so the stack is simply emptied.
    if (groups_.size() < 2) {
        groups_.clear();
        return;
    }
    const Group row = groups_.back();
    groups_.pop_back();
    Group& parent = groups_.back();
    if (parent.horizontal) {
        parent.cursor += row.cursor;
        parent.extent = std::max(parent.extent, row.extent);
    } else {
        parent.cursor += row.extent;
    }
    parent.placed = true;
}

// Opens a view that takes all the height left in the area, and a content group shifted up by the
// scroll offset. The caller owns scroll and must keep it alive until EndScrollView, which writes
// to it through the stored pointer.
void ImmediateGui::BeginScrollView(Vec2& scroll) {
    const int id = nextScroll_++;
    float x = 0, y = 0, width = static_cast<float>(screenW_) / scale_;
    if (!groups_.empty()) {
        Group& g = groups_.back();
        if (g.placed) g.cursor += kGap;
        x = g.x;
        y = g.y + g.cursor;
        width = g.width;
    }
    const float height = std::max(0.0f, areaBottom_ - y);
    if (!groups_.empty()) {
        // The parent pays for the view here, not for its content, whose height is still unknown.
        groups_.back().cursor += height;
        groups_.back().placed = true;
    }
    ScrollState st;
    st.scroll = &scroll;
    st.view = ToScreen(x, y, width, height);
    // Dragging the content scrolls it; a press that moves far enough stops being a click.
    if (pointer_.down && st.view.Contains(pointer_.position)) scrollPressed_ = id;
    // When nested views both contain the press, the inner one claims it last and so gets the drag.
    // Only vertical movement counts, and no second view can start while one is dragging.
    if (scrollPressed_ == id && pointer_.held && scrollDragging_ < 0 &&
        std::fabs(pointer_.position.y - pressPoint_.y) > kDragThreshold) {
        scrollDragging_ = id;
        // Takes the press away from a button under the pointer, so the release will not click it.
        activeControl_ = -1;
        // Counts the distance covered before the threshold too. With the press at y 300, the
        // pointer now at 280 and a scale of 2, scroll.y grows by 10.
        lastPointer_ = pressPoint_;
    }
    if (scrollDragging_ == id) scroll.y -= (pointer_.position.y - lastPointer_.y) / scale_;
    // Only the lower bound can be applied now; the upper one needs the content height and waits
    // for EndScrollView.
    if (scroll.y < 0) scroll.y = 0;
    GuiRect clipRect = st.view;
    // A nested view shows only where it overlaps the outer clip; with no overlap the size stops at
    // zero instead of going negative.
    if (const int outer = CurrentClip(); outer >= 0) {
        const GuiRect& o = clips_[outer];
        const float x0 = std::max(clipRect.x, o.x), y0 = std::max(clipRect.y, o.y);
        const float x1 = std::min(clipRect.x + clipRect.w, o.x + o.w),
                    y1 = std::min(clipRect.y + clipRect.h, o.y + o.h);
        clipRect = {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
    }
    clips_.push_back(clipRect);
    st.clip = static_cast<int>(clips_.size()) - 1;
    Element e;
    e.kind = Element::Kind::ScrollView;
    e.rect = st.view;
    e.clip = CurrentClip();
    elements_.push_back(e);

    Group content;
    content.x = x;
    content.y = y - scroll.y;
    // Room for the scrollbar is kept even when no thumb is drawn, so the content's width, and with
    // it the wrapping, does not depend on its height.
    content.width = std::max(0.0f, width - kScrollbar);
    content.clip = st.clip;
    st.contentTop = content.y;
    // Taken before the push, so it is the index of the content group itself.
    st.groupDepth = groups_.size();
    groups_.push_back(content);
    scrolls_.push_back(st);
}

void ImmediateGui::EndScrollView() {
    if (scrolls_.empty()) return;
    ScrollState st = scrolls_.back();
    scrolls_.pop_back();
    float contentHeight = 0;
    if (groups_.size() > st.groupDepth) {
        // The content group's cursor is the total height laid out. The resize then drops that
        // group along with any left open inside it.
        contentHeight = groups_[st.groupDepth].cursor;
        groups_.resize(st.groupDepth);
    }
    const float viewHeight = st.view.h / scale_;
    const float maxScroll = std::max(0.0f, contentHeight - viewHeight);
    // The content has already been placed with the old offset, so a correction here shows in its
    // position from the next frame.
    if (st.scroll->y > maxScroll) st.scroll->y = maxScroll;
    if (contentHeight > viewHeight && contentHeight > 0) {
        Element thumb;
        thumb.kind = Element::Kind::ScrollThumb;
        // A view of 300 over content of 1200 scrolled by 600 gives frac 0.25 and top 0.5: a thumb
        // 75 high, starting 150 down. At the largest scroll, 900, its end meets the bottom of the
        // view.
        const float frac = viewHeight / contentHeight;
        const float top = st.scroll->y / contentHeight;
        thumb.rect = {st.view.x + st.view.w - kScrollbar * scale_ * 0.8f, st.view.y + st.view.h * top,
                      kScrollbar * scale_ * 0.6f, st.view.h * frac};
        thumb.clip = st.clip;
        elements_.push_back(thumb);
    }
}

void ImmediateGui::Space(float units) {
    if (groups_.empty()) Place(0, 0);
    // Moves along the group's direction and leaves placed alone, so the usual gap before the next
    // item comes on top.
    groups_.back().cursor += units;
}

void ImmediateGui::Label(const std::string& text, float fontSize) {
    // Place is called only to open the full-screen column; resetting placed spares the first label
    // a leading gap.
    if (groups_.empty()) Place(0, 0), groups_.back().placed = false;
    const Group& g = groups_.back();
    RenderBackend& metrics = Render::backend();
    const float px = fontSize * scale_;
    // Layout runs in screen units, hence the scaling here and the division before Place. In a
    // column the label wraps at and takes the full width; in a row it takes its measured width.
    const float wrap = g.horizontal ? 0 : g.width * scale_;
    TextLayoutResult l = LayoutText(ParseRichText(text, textColor, false), px, wrap, 1, metrics);
    // Text with no laid-out lines still goes through the loop once and can leave an empty element.
    if (l.lines.empty()) l.lines.emplace_back();
    const float width = g.horizontal ? l.width / scale_ : g.width;
    const GuiRect r = Place(width, l.height() / scale_);
    for (size_t i = 0; i < l.lines.size(); ++i) {
        std::string line;
        float lineWidth = 0;
        for (const LaidRun& run : l.lines[i].runs) {
            line += run.text;
            lineWidth = std::max(lineWidth, run.x + run.width);
        }
        Element e;
        e.kind = Element::Kind::Label;
        e.rect = {r.x, r.y + l.lineHeight * static_cast<float>(i), lineWidth, l.lineHeight};
        e.text = std::move(line);
        e.fontSize = px;
        e.clip = CurrentClip();
        // Lines wholly outside the clip are dropped, though their space stays reserved, so Text()
        // also leaves them out.
        if (Visible(e.rect)) elements_.push_back(std::move(e));
    }
}

bool ImmediateGui::Button(const std::string& text, float width, float height, float fontSize) {
    // The id is taken before any visibility test, so a button scrolled out of view does not shift
    // the ids of those after it.
    const int id = nextControl_++;
    if (groups_.empty()) Place(0, 0), groups_.back().placed = false;
    // A width of zero or less means the full width of the group.
    const float w = width > 0 ? width : groups_.back().width;
    const GuiRect r = Place(w, height);
    const int clip = CurrentClip();
    bool inside = r.Contains(pointer_.position);
    // The part of a button cut off by its scroll view does not react to the pointer.
    if (clip >= 0) inside = inside && clips_[clip].Contains(pointer_.position);
    if (pointer_.down && inside && scrollDragging_ < 0) activeControl_ = id;
    // A click needs the press and the release on the same button with no drag between. Both may
    // arrive in one frame, since the press is handled just above.
    const bool clicked = pointer_.up && inside && activeControl_ == id && scrollDragging_ < 0;
    if (clicked) activeControl_ = -1;
    if (Visible(r)) {
        Element e;
        e.kind = Element::Kind::Button;
        e.rect = r;
        e.text = text;
        e.fontSize = fontSize * scale_;
        e.clip = clip;
        // Stays set while the button is held, even if the pointer slides off it.
        e.pressed = activeControl_ == id && pointer_.held;
        elements_.push_back(std::move(e));
    }
    return clicked;
}

std::string ImmediateGui::Text() const {
    std::string out;
    for (const Element& e : elements_)
        if (e.kind == Element::Kind::Label) {
            if (!out.empty()) out += '\n';
            out += e.text;
        }
    return out;
}

void ImmediateGui::Emit(DrawList& list) const {
    // Also guards the divisions by the screen size that follow.
    if (elements_.empty() || screenW_ <= 0 || screenH_ <= 0) return;
    // Maps the laid-out screen to the list's size: a list 960 wide for a screen of 1920 gives kx
    // 0.5.
    const float kx = static_cast<float>(list.width) / static_cast<float>(screenW_);
    const float ky = static_cast<float>(list.height) / static_cast<float>(screenH_);
    std::vector<int> clipIds(clips_.size(), -1);
    for (size_t i = 0; i < clips_.size(); ++i) {
        const GuiRect& c = clips_[i];
        // Elements hold indices into clips_, while drawing needs the ids this list hands out; -1
        // stays "no clip".
        clipIds[i] = list.AddClip({c.x * kx, c.y * ky, (c.x + c.w) * kx, (c.y + c.h) * ky});
    }
    auto clipOf = [&](int c) { return c >= 0 ? clipIds[c] : -1; };
    auto quad = [&](const GuiRect& r, Color color, int clip) {
        uint32_t base = 0;
        list.BeginMesh(nullptr, false, clipOf(clip), base);
        const float x0 = r.x * kx, y0 = r.y * ky, x1 = (r.x + r.w) * kx, y1 = (r.y + r.h) * ky;
        list.vertices.push_back({{x0, y0}, {0, 0}, color});
        list.vertices.push_back({{x1, y0}, {1, 0}, color});
        list.vertices.push_back({{x1, y1}, {1, 1}, color});
        list.vertices.push_back({{x0, y1}, {0, 1}, color});
        list.AddTriangle(base, 0, 1, 2);
        list.AddTriangle(base, 0, 2, 3);
    };
    auto text = [&](const std::string& s, float fontSize, float x, float y, float w, float h, int clip) {
        if (s.empty() || w <= 0) return;
        TextRun run;
        run.text = s;
        run.fontSize = fontSize * ky;
        run.color = textColor;
        run.corners[0] = {x * kx, y * ky};
        run.corners[1] = {(x + w) * kx, y * ky};
        run.corners[2] = {(x + w) * kx, (y + h) * ky};
        run.corners[3] = {x * kx, (y + h) * ky};
        list.AddText(std::move(run), clipOf(clip));
    };
    RenderBackend& metrics = Render::backend();
    // Drawn in the order recorded, so an area lies behind its controls and a thumb over its
    // content.
    for (const Element& e : elements_) {
        switch (e.kind) {
            case Element::Kind::Area:
                quad(e.rect, areaColor, e.clip);
                break;
            case Element::Kind::ScrollView:
                break;
            case Element::Kind::ScrollThumb:
                quad(e.rect, buttonHoverColor, e.clip);
                break;
            case Element::Kind::Button: {
                const bool hover = e.rect.Contains(pointer_.position);
                quad(e.rect, e.pressed ? buttonPressedColor : hover ? buttonHoverColor : buttonColor, e.clip);
                // Capped at the button's width, so a long caption starts at the left edge instead
                // of spilling out on both sides.
                const float w = std::min(metrics.MeasureText(e.text, e.fontSize), e.rect.w);
                const float h = metrics.LineHeight(e.fontSize);
                text(e.text, e.fontSize, e.rect.x + (e.rect.w - w) * 0.5f, e.rect.y + (e.rect.h - h) * 0.5f,
                     w, h, e.clip);
                break;
            }
            case Element::Kind::Label:
                // Measured again by the backend that draws, so text keeps its natural size even
                // when the frame was laid out with other metrics (a headless run's screenshot).
                text(e.text, e.fontSize, e.rect.x, e.rect.y, metrics.MeasureText(e.text, e.fontSize),
                     e.rect.h, e.clip);
                break;
        }
    }
}

}  // namespace eng
