/*
 * Measures and places rectangles in two walks over a tree, started by RebuildLayout. FitTree lets
 * fitters resize their own rectangles, then ArrangeTree lets groups position their children
 * through LayoutGroup::Place. Both lean on PreferredLayoutSize, which asks an object's group,
 * graphics and LayoutElement; row and column groups ask it of their children in turn, so a
 * measurement can run down several nested levels. A shared count of enabled groups and fitters
 * lets a rebuild stop early when there are none.
 */
#include "engine/ui/Layout.h"

#include <algorithm>
#include <cmath>

#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIKinds.h"

namespace eng {
namespace {
// Counts groups and fitters over all trees. LayoutElements are left out because they have an
// effect only when a group or a fitter reads them.
int g_layoutComponents = 0;

// The first enabled, live element wins. The kind bit replaces a dynamic_cast, so it must be set
// only on components that really are LayoutElements; GroupOf and FitTree rely on their bits in the
// same way.
const LayoutElement* ElementOf(const Object* o) {
    const auto& comps = o->components();
    for (size_t i = 1; i < comps.size(); ++i)
        if ((UIKindOf(comps[i].get()) & kUILayoutElement) && comps[i]->enabled() && comps[i]->IsAlive())
            return static_cast<const LayoutElement*>(comps[i].get());
    return nullptr;
}

bool Ignored(const Object* o) {
    const LayoutElement* e = ElementOf(o);
    return e && e->ignoreLayout;
}

const LayoutGroup* GroupOf(const Object* o) {
    const auto& comps = o->components();
    for (size_t i = 1; i < comps.size(); ++i)
        if ((UIKindOf(comps[i].get()) & kUILayoutGroup) && comps[i]->enabled() && comps[i]->IsAlive())
            return static_cast<const LayoutGroup*>(comps[i].get());
    return nullptr;
}

void FitTree(Transform* t) {
    Object* o = t->gameObject();
    if (!o->activeSelf()) return;
    // Children go first, so that a fitter here measures sizes its descendants have already
    // settled. An inactive object ends the walk for its whole subtree.
    for (Transform* c : t->children()) FitTree(c);
    const auto& comps = o->components();
    for (size_t i = 1; i < comps.size(); ++i)
        if ((UIKindOf(comps[i].get()) & kUIFitter) && comps[i]->enabled() && comps[i]->IsAlive()) {
            static_cast<ContentSizeFitter*>(comps[i].get())->Fit();
            break;
        }
}

void ArrangeTree(Transform* t) {
    Object* o = t->gameObject();
    if (!o->activeSelf()) return;
    // Runs before the descent because it may resize the children, whose own groups then arrange
    // inside the new rectangles.
    if (const LayoutGroup* g = GroupOf(o)) const_cast<LayoutGroup*>(g)->Arrange();
    for (Transform* c : t->children()) ArrangeTree(c);
}
}  // namespace

Vec2 PreferredLayoutSize(const Object* o) {
    // -1 marks an axis nobody has spoken for yet. A group and the graphics combine by the larger
    // value per axis: a group of 120 x 40 with a graphic of 80 x 50 gives 120 x 50.
    Vec2 out{-1, -1};
    if (const LayoutGroup* g = GroupOf(o)) out = g->PreferredSize();
    const auto& comps = o->components();
    for (size_t i = 1; i < comps.size(); ++i)
        if ((UIKindOf(comps[i].get()) & kUIGraphic) && comps[i]->enabled()) {
            Vec2 p = static_cast<const Graphic*>(comps[i].get())->preferredSize();
            out.x = std::max(out.x, p.x);
            out.y = std::max(out.y, p.y);
        }
    if (const LayoutElement* e = ElementOf(o)) {
        // The element's preferred size replaces what was measured, and its minimum is applied
        // afterwards as a floor: preferred 100 with minimum 110 gives 110. Negative values mean
        // unset.
        if (e->preferredWidth >= 0) out.x = e->preferredWidth;
        if (e->preferredHeight >= 0) out.y = e->preferredHeight;
        if (e->minWidth >= 0) out.x = std::max(out.x, e->minWidth);
        if (e->minHeight >= 0) out.y = std::max(out.y, e->minHeight);
    }
    // Nothing to say: the rectangle as it stands.
    if (out.x < 0 || out.y < 0) {
        const RectTransform* rt = RectOf(o);
        Vec2 size = rt ? rt->rect().size() : Vec2{0, 0};
        if (out.x < 0) out.x = size.x;
        if (out.y < 0) out.y = size.y;
    }
    return out;
}

// Only the LayoutElement counts here; children and graphics add nothing, so an axis without a
// minimum is 0.
Vec2 MinLayoutSize(const Object* o) {
    Vec2 out{0, 0};
    if (const LayoutElement* e = ElementOf(o)) {
        if (e->minWidth >= 0) out.x = e->minWidth;
        if (e->minHeight >= 0) out.y = e->minHeight;
    }
    return out;
}

// ---------------------------------------------------------------- LayoutGroup
LayoutGroup::LayoutGroup(const LayoutGroup& o)
    : Component(o), padding(o.padding), childAlignment(o.childAlignment) {}

void LayoutGroup::OnEnable() {
    // counted_ lets each component add at most one, however often it is enabled. It isn't copied,
    // so a copy counts only after its own OnEnable.
    if (!counted_) ++g_layoutComponents;
    counted_ = true;
}
void LayoutGroup::OnDisable() {
    if (counted_) --g_layoutComponents;
    counted_ = false;
}
// Takes a group that is destroyed while still enabled out of the count.
LayoutGroup::~LayoutGroup() { LayoutGroup::OnDisable(); }

std::vector<RectTransform*> LayoutGroup::LayoutChildren() const {
    std::vector<RectTransform*> out;
    // The order of the children is the order in which groups place them. Plain Transforms have no
    // rectangle and are passed over.
    for (Transform* t : transform()->children()) {
        Object* o = t->gameObject();
        if (!o->activeSelf() || o->isDestroyed() || Ignored(o)) continue;
        if (auto* rt = dynamic_cast<RectTransform*>(t)) out.push_back(rt);
    }
    return out;
}

void LayoutGroup::Place(RectTransform* child, float x, float yFromTop, Vec2 size, bool setW, bool setH) {
    // Both anchors on the parent's top-left corner leave no anchor span, so from here on the size
    // delta is the size itself.
    child->SetAnchors({0, 1}, {0, 1});
    Vec2 sd = child->sizeDelta();
    if (setW) sd.x = size.x;
    if (setH) sd.y = size.y;
    child->SetSizeDelta(sd);
    // Read back because an axis the group doesn't control keeps the child's own size.
    Vec2 s = child->rect().size();
    Vec2 p = child->pivot();
    // Converts a top-left corner into a pivot position with y up: x 10, 20 from the top, size 100
    // x 40 and a centred pivot give (60, -40).
    child->SetAnchoredPosition({x + s.x * p.x, -(yFromTop + s.y * (1 - p.y))});
}

// ---------------------------------------------------------------- row / column
Vec2 HorizontalOrVerticalLayoutGroup::PreferredSize() const {
    // Sizes add up along the main axis and the largest one counts across it. A row of widths 50,
    // 60 and 70 with spacing 10 and padding 5 on each side needs 180 + 20 + 10 = 210. Without
    // children only the padding remains.
    auto kids = LayoutChildren();
    float main = 0, cross = 0;
    for (RectTransform* k : kids) {
        Vec2 p = PreferredLayoutSize(k->gameObject());
        float m = vertical_ ? p.y : p.x, c = vertical_ ? p.x : p.y;
        main += m;
        cross = std::max(cross, c);
    }
    if (!kids.empty()) main += spacing * static_cast<float>(kids.size() - 1);
    Vec2 pad{padding.left + padding.right, padding.top + padding.bottom};
    return vertical_ ? Vec2{cross + pad.x, main + pad.y} : Vec2{main + pad.x, cross + pad.y};
}

void HorizontalOrVerticalLayoutGroup::Arrange() {
    RectTransform* self = RectOf(this);
    if (!self) return;
    auto kids = LayoutChildren();
    if (kids.empty()) return;
    Rect r = self->rect();
    float availMain =
        vertical_ ? r.height - padding.top - padding.bottom : r.width - padding.left - padding.right;
    float availCross =
        vertical_ ? r.width - padding.left - padding.right : r.height - padding.top - padding.bottom;
    // From here on the work is in main and cross terms, so one body serves both rows and columns.
    bool controlMain = vertical_ ? childControlHeight : childControlWidth;
    bool controlCross = vertical_ ? childControlWidth : childControlHeight;
    bool expandMain = vertical_ ? childForceExpandHeight : childForceExpandWidth;
    bool expandCross = vertical_ ? childForceExpandWidth : childForceExpandHeight;

    std::vector<float> mainSize(kids.size()), crossSize(kids.size()), flex(kids.size());
    // Starts with the gaps between children; the return on an empty list above keeps size() - 1
    // from wrapping.
    float total = spacing * static_cast<float>(kids.size() - 1), flexSum = 0;
    for (size_t i = 0; i < kids.size(); ++i) {
        Object* o = kids[i]->gameObject();
        Vec2 pref = controlMain || controlCross ? PreferredLayoutSize(o) : kids[i]->rect().size();
        Vec2 cur = kids[i]->rect().size();
        mainSize[i] = controlMain ? (vertical_ ? pref.y : pref.x) : (vertical_ ? cur.y : cur.x);
        float prefCross = vertical_ ? pref.x : pref.y;
        crossSize[i] = controlCross ? (expandCross ? availCross : prefCross) : (vertical_ ? cur.x : cur.y);
        const LayoutElement* e = ElementOf(o);
        float f = e ? (vertical_ ? e->flexibleHeight : e->flexibleWidth) : -1;
        // A positive flexible value is the child's weight. Unset or 0 falls back to weight 1 under
        // force expand, and otherwise to no share of the leftover.
        flex[i] = f > 0 ? f : (expandMain ? 1.f : 0.f);
        flexSum += flex[i];
        total += mainSize[i];
    }
    float leftover = availMain - total;
    // Shares spare room by weight: 300 available for sizes 50 and 100 with weights 1 and 2 leaves
    // 150, giving 100 and 200. Children are never shrunk when room is short.
    if (controlMain && leftover > 0 && flexSum > 0) {
        for (size_t i = 0; i < kids.size(); ++i) mainSize[i] += leftover * flex[i] / flexSum;
        total = availMain;
        leftover = 0;
    }
    // Reads the alignment as a 3 x 3 table stored row by row, so TextAnchor must keep that order:
    // value 5 is column 2, row 1, giving factors 1 across and 0.5 down.
    int a = static_cast<int>(childAlignment);
    int col = a % 3, row = a / 3;
    // Where the block starts along the main axis, and where each child sits across it.
    float mainAlign = vertical_ ? static_cast<float>(row) * 0.5f : static_cast<float>(col) * 0.5f;
    float crossAlign = vertical_ ? static_cast<float>(col) * 0.5f : static_cast<float>(row) * 0.5f;
    // Children that overflow start at the padding, whatever the alignment, and run past the far
    // edge.
    float pos = (vertical_ ? padding.top : padding.left) + std::max(0.f, leftover) * mainAlign;
    for (size_t i = 0; i < kids.size(); ++i) {
        // Not clamped, unlike the main axis: a child of 140 centred in 100 starts 20 before the
        // padding edge and overhangs both sides equally.
        float crossOff = (vertical_ ? padding.left : padding.top) + (availCross - crossSize[i]) * crossAlign;
        if (vertical_)
            Place(kids[i], crossOff, pos, {crossSize[i], mainSize[i]}, controlCross, controlMain);
        else
            Place(kids[i], pos, crossOff, {mainSize[i], crossSize[i]}, controlMain, controlCross);
        pos += mainSize[i] + spacing;
    }
}

// ---------------------------------------------------------------- grid
int GridLayoutGroup::ColumnCount(int children, float width) const {
    // Every path returns at least 1, because the callers divide by the result.
    if (children <= 0) return 1;
    switch (constraint) {
        case Constraint::FixedColumnCount:
            return std::max(1, constraintCount);
        case Constraint::FixedRowCount: {
            int rows = std::max(1, constraintCount);
            // Rounds up so that the children fit in the given rows: 7 children in 3 rows need 3
            // columns.
            return std::max(1, (children + rows - 1) / rows);
        }
        case Constraint::Flexible:
            break;
    }
    float inner = width - padding.left - padding.right;
    // The last column has no gap after it, so one spacing is added to the width: 320 with cells of
    // 100 and spacing 10 gives 330 / 110 = 3. The small constant keeps rounding from losing a
    // column that fits exactly. Cell width plus spacing must be above zero.
    int cols = static_cast<int>(std::floor((inner + spacing.x + 0.001f) / (cellSize.x + spacing.x)));
    return std::clamp(cols, 1, children);
}

Vec2 GridLayoutGroup::PreferredSize() const {
    int n = static_cast<int>(LayoutChildren().size());
    int cols;
    // Only a flexible grid depends on its current width; the fixed constraints never read the
    // argument, so 0 will do.
    if (constraint == Constraint::Flexible) {
        RectTransform* self = RectOf(this);
        cols = ColumnCount(n, self ? self->rect().width : 0);
    } else {
        cols = ColumnCount(n, 0);
    }
    int rows = n == 0 ? 0 : (n + cols - 1) / cols;
    // An empty grid still asks for the width of one cell, though its height is the padding alone.
    int c = std::min(cols, std::max(n, 1));
    float w = padding.left + padding.right + static_cast<float>(c) * cellSize.x +
              static_cast<float>(std::max(0, c - 1)) * spacing.x;
    float h = padding.top + padding.bottom + static_cast<float>(rows) * cellSize.y +
              static_cast<float>(std::max(0, rows - 1)) * spacing.y;
    return {w, h};
}

void GridLayoutGroup::Arrange() {
    RectTransform* self = RectOf(this);
    if (!self) return;
    auto kids = LayoutChildren();
    if (kids.empty()) return;
    Rect r = self->rect();
    int n = static_cast<int>(kids.size());
    int cols = ColumnCount(n, r.width);
    int rows = (n + cols - 1) / cols;
    // The block is only as wide as the columns in use, so 2 children in a 4-column grid are
    // aligned as a pair.
    int usedCols = std::min(cols, n);
    float blockW = static_cast<float>(usedCols) * cellSize.x + static_cast<float>(usedCols - 1) * spacing.x;
    float blockH = static_cast<float>(rows) * cellSize.y + static_cast<float>(rows - 1) * spacing.y;
    int a = static_cast<int>(childAlignment);
    float ax = static_cast<float>(a % 3) * 0.5f, ay = static_cast<float>(a / 3) * 0.5f;
    float x0 = padding.left + std::max(0.f, r.width - padding.left - padding.right - blockW) * ax;
    float y0 = padding.top + std::max(0.f, r.height - padding.top - padding.bottom - blockH) * ay;
    for (int i = 0; i < n; ++i) {
        // Fills row by row: with 3 columns, index 4 lands in column 1, row 1.
        int cx = i % cols, cy = i / cols;
        Place(kids[static_cast<size_t>(i)], x0 + static_cast<float>(cx) * (cellSize.x + spacing.x),
              y0 + static_cast<float>(cy) * (cellSize.y + spacing.y), cellSize, true, true);
    }
}

// ---------------------------------------------------------------- fitter
void ContentSizeFitter::OnEnable() {
    if (!counted_) ++g_layoutComponents;
    counted_ = true;
}
void ContentSizeFitter::OnDisable() {
    if (counted_) --g_layoutComponents;
    counted_ = false;
}
ContentSizeFitter::~ContentSizeFitter() { ContentSizeFitter::OnDisable(); }

void ContentSizeFitter::Fit() {
    RectTransform* rt = RectOf(this);
    if (!rt) return;
    if (horizontalFit == FitMode::Unconstrained && verticalFit == FitMode::Unconstrained) return;
    if (horizontalFit != FitMode::Unconstrained) {
        Vec2 s = horizontalFit == FitMode::PreferredSize ? PreferredLayoutSize(gameObject())
                                                         : MinLayoutSize(gameObject());
        rt->SetSizeWithCurrentAnchors(RectTransform::Axis::Horizontal, s.x);
    }
    // The height may depend on the width just set (wrapped text).
    if (verticalFit != FitMode::Unconstrained) {
        // Measured again after the width is applied; a flexible grid on this object may now have
        // another column count and so another height.
        Vec2 s = verticalFit == FitMode::PreferredSize ? PreferredLayoutSize(gameObject())
                                                       : MinLayoutSize(gameObject());
        rt->SetSizeWithCurrentAnchors(RectTransform::Axis::Vertical, s.y);
    }
}

void RebuildLayout(Transform* root) {
    if (!root) return;
    // Comes before the early return because new rectangles need placing even where no group or
    // fitter is enabled.
    RectTransform::SyncUnder(root);
    if (g_layoutComponents <= 0) return;
    FitTree(root);
    ArrangeTree(root);
}

}  // namespace eng
