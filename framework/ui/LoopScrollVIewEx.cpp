/*
 * Snaps a recycling list to a cell when a drag ends. OnBeginDrag keeps the start point, and
 * OnEndDrag turns the movement since then into a direction along the list's axis. StepToNearest
 * sets a probe point for that direction, finds the content child closest to it, maps that child to
 * its list index and hands it to LoopScrollTo, which records the index and scrolls. The snap needs
 * a RecyclingList and a ScrollRect on this same object.
 */
#include "framework/ui/LoopScrollVIewEx.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RecyclingList.h"
#include "engine/ui/ScrollRect.h"
#include "engine/util/Concat.h"

namespace {
std::string Text(float v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.2f", static_cast<double>(v));
    return buf;
}
std::string Text(eng::Vec2 v) { return eng::Concat("(", Text(v.x), ", ", Text(v.y), ")"); }
std::string Text(eng::Vec3 v) { return eng::Concat("(", Text(v.x), ", ", Text(v.y), ", ", Text(v.z), ")"); }
// Screen points with y up, as the snapping rules read directions.
eng::Vec2 Up(eng::Vec2 screen) { return eng::Screen::ToBottomLeft(screen); }
}  // namespace

void LoopScrollVIewEx::LoopScrollTo(int target, float seconds) {
    auto* list = GetComponent<eng::RecyclingList>();
    if (!list || list->totalCount() <= 0) return;
    // The clamp keeps stepping past an end on the last valid cell: with 5 cells, next from index 4
    // asks for 5 and gets 4.
    index = std::clamp(target, 0, list->totalCount() - 1);
    list->ScrollToCell(index, seconds);
}

void LoopScrollVIewEx::OnBeginDrag(const eng::PointerEventData& data) {
    _dragStartPosition = Up(data.position);
}

void LoopScrollVIewEx::OnDrag(const eng::PointerEventData&) {}

void LoopScrollVIewEx::OnEndDrag(const eng::PointerEventData& data) {
    // Both points have y up, so a drag from x 300 to 220 gives -80 and a downward drag gives a
    // negative y. A movement of zero counts as the negative direction.
    const eng::Vec2 delta = Up(data.position) - _dragStartPosition;
    eng::log::Debug("delta:" + Text(delta));
    auto* list = GetComponent<eng::RecyclingList>();
    if (!list) return;
    if (list->direction == eng::RecyclingList::Direction::Horizontal)
        StepToHorizontalNearestElement(delta.x <= 0);
    else
        StepToVerticalNearestElement(delta.y <= 0);
}

void LoopScrollVIewEx::OnPointerDown(const eng::PointerEventData&) { eng::log::Debug("OnPointerDown"); }

void LoopScrollVIewEx::OnPointerUp(const eng::PointerEventData&) { eng::log::Debug("OnPointerUp"); }

eng::Vec2 LoopScrollVIewEx::ProbePoint(eng::Vec2 viewMax, float half, bool towardFirst, bool horizontal) {
    // With cells 90 wide, half is 45: the inset is 15 toward the first cell and 75 the other way,
    // which moves the probe one cell further in.
    const float inset = towardFirst ? half / 3 : 5 * half / 3;
    return horizontal ? eng::Vec2{viewMax.x - inset, viewMax.y} : eng::Vec2{viewMax.x, viewMax.y - inset};
}

void LoopScrollVIewEx::StepToHorizontalNearestElement(bool moveLeft) { StepToNearest(moveLeft, true); }

void LoopScrollVIewEx::StepToVerticalNearestElement(bool moveUp) { StepToNearest(moveUp, false); }

void LoopScrollVIewEx::StepToNearest(bool toward, bool horizontal) {
    eng::RectTransform* view = eng::RectOf(this);
    if (!view) return;
    auto* list = GetComponent<eng::RecyclingList>();
    auto* scroll = GetComponent<eng::ScrollRect>();
    eng::RectTransform* content = scroll ? scroll->content() : nullptr;
    // An empty list has nothing to snap to.
    if (!list || !content || content->childCount() == 0) return;

    const eng::Rect r = view->rect();
    eng::RectTransform* first = eng::RectOf(content->GetChild(0)->gameObject());
    // The first child's size stands for all cells. Without a rect it is zero, and the probe falls
    // on the view's corner itself.
    const eng::Vec2 firstSize = first ? first->rect().size() : eng::Vec2{};
    const float half = (horizontal ? firstSize.x : firstSize.y) / 2;
    const eng::Vec2 probe = ProbePoint(r.max(), half, toward, horizontal);
    eng::log::Debug("-------dragPos:" + Text(probe));
    // The probe is local to the view while the children's positions are read in world space, so it
    // is converted before distances are compared.
    const eng::Vec3 world = view->TransformPoint(eng::Vec3(probe));
    eng::log::Debug("-------chidlSize:" + Text(half) + ",dragPos:" + Text(probe) +
                    ",worldPosition:" + Text(world));

    eng::Transform* nearest = nullptr;
    float best = 0;
    for (int i = 0; i < content->childCount(); ++i) {
        eng::Transform* child = content->GetChild(i);
        const float d = eng::Vec2::Distance(child->position().xy(), world.xy());
        eng::log::Debug("index:" + std::to_string(i) + "-------distance:" + Text(d));
        // The null test admits the first child whatever its distance; after that the strict
        // comparison keeps the earlier child on a tie.
        if (!nearest || d < best) {
            nearest = child;
            best = d;
        }
    }
    // The winner's list index: the cell the list shows there. A child that is no live cell of the
    // list has no index, and the snap does nothing.
    int cellIndex = -1;
    // A child's place under the content is not used as its list index, since a recycling list
    // holds cells for only part of its range.
    for (const auto& [i, cell] : list->liveCells())
        if (cell.get() == nearest->gameObject()) cellIndex = i;
    if (cellIndex < 0) return;
    if (horizontal) LoopScrollTo(index, kSnapSeconds);
    LoopScrollTo(cellIndex, kSnapSeconds);
}
