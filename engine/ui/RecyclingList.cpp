/*
 * Shows a long list through a small moving window of cells: the ScrollRect's content is sized for
 * the whole list, and the scroll offset decides which indices have a live object. RefillFromStart
 * sets the count and has to come first; after that LateUpdate runs UpdateCells, which hands back
 * cells outside the window, takes new ones from the pool or the cell source, then places and fills
 * them. ScrollToCell works by moving the content, so the same window logic serves drags and eased
 * jumps.
 */
#include "engine/ui/RecyclingList.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/render/Animating.h"
#include "engine/ui/ScrollRect.h"

namespace eng {

// Settings and callbacks are copied, but the count, live cells and pool are not: a clone has no
// cells until its own RefillFromStart.
RecyclingList::RecyclingList(const RecyclingList& o)
    : Cloneable<RecyclingList>(o),
      direction(o.direction),
      cellTemplate(o.cellTemplate),
      cellSize(o.cellSize),
      spacing(o.spacing),
      paddingStart(o.paddingStart),
      paddingEnd(o.paddingEnd),
      perLine(o.perLine),
      fillCell(o.fillCell),
      provideCell(o.provideCell),
      returnCell(o.returnCell) {}

ScrollRect* RecyclingList::scroll() const { return GetComponent<ScrollRect>(); }

// One positive component is enough for cellSize to be used whole, so (0, 50) gives cells of zero
// width, not the template's width.
Vec2 RecyclingList::CellExtent() const {
    if (cellSize.x > 0 || cellSize.y > 0) return cellSize;
    if (RectTransform* rt = RectOf(cellTemplate.get())) return rt->rect().size();
    return {100, 100};
}

float RecyclingList::Step() const {
    Vec2 e = CellExtent();
    return (direction == Direction::Vertical ? e.y : e.x) + spacing;
}

// Rounds up so that a partly filled last line counts: 10 cells at 3 per line give (10 + 2) / 3 =
// 4.
int RecyclingList::Lines() const { return (std::max(0, total_) + PerLine() - 1) / PerLine(); }

// Grows as the list scrolls on: content moves up (+y) in a vertical list but left (-x) in a
// horizontal one, hence the sign.
float RecyclingList::ScrollOffset() const {
    ScrollRect* s = scroll();
    RectTransform* c = s ? s->content() : nullptr;
    if (!c) return 0;
    return direction == Direction::Vertical ? c->anchoredPosition().y : -c->anchoredPosition().x;
}

float RecyclingList::MaxOffset() const {
    ScrollRect* s = scroll();
    if (!s || !s->content()) return 0;
    // Step counts a gap after every line, so the last one is taken off: 10 lines of 100 with
    // spacing 10 and no padding make 1090, and a view of 400 leaves 690 to scroll.
    float content =
        paddingStart + paddingEnd + static_cast<float>(Lines()) * Step() - (total_ > 0 ? spacing : 0);
    Rect vb = s->viewBounds();
    float view = direction == Direction::Vertical ? vb.height : vb.width;
    return std::max(0.f, content - view);
}

void RecyclingList::SetScrollOffset(float offset) {
    ScrollRect* s = scroll();
    RectTransform* c = s ? s->content() : nullptr;
    if (!c) return;
    Vec2 p = c->anchoredPosition();
    if (direction == Direction::Vertical)
        p.y = offset;
    else
        p.x = -offset;
    c->SetAnchoredPosition(p);
}

void RecyclingList::SizeContent() {
    ScrollRect* s = scroll();
    RectTransform* c = s ? s->content() : nullptr;
    if (!c) return;
    float length =
        paddingStart + paddingEnd + static_cast<float>(Lines()) * Step() - (total_ > 0 ? spacing : 0);
    // The content hangs from the view's start edge and spans the other axis.
    if (direction == Direction::Vertical) {
        c->SetAnchors({0, 1}, {1, 1});
        c->SetPivot({0, 1});
        c->SetSizeDelta({0, length});
    } else {
        c->SetAnchors({0, 0}, {0, 1});
        c->SetPivot({0, 1});
        c->SetSizeDelta({length, 0});
    }
    s->horizontal = direction == Direction::Horizontal;
    s->vertical = direction == Direction::Vertical;
}

Object* RecyclingList::CellAt(int index) const {
    auto it = live_.find(index);
    return it == live_.end() ? nullptr : it->second.get();
}

Object* RecyclingList::TakeCell(int index) {
    ScrollRect* s = scroll();
    RectTransform* content = s ? s->content() : nullptr;
    Object* cell = nullptr;
    if (provideCell) {
        cell = provideCell(index);
        if (cell) ++created_;
        if (cell && content && cell->transform()->parent() != content)
            cell->transform()->SetParent(content, false);
    } else {
        // Cells destroyed while pooled leave null references, which are dropped here until a
        // living one turns up.
        while (!pool_.empty() && !cell) {
            cell = pool_.back().get();
            pool_.pop_back();
        }
        if (cell) {
            cell->SetActive(true);
        } else if (cellTemplate) {
            cell = Object::Instantiate(cellTemplate.get(), content);
            if (cell) ++created_;
        }
    }
    if (cell && !cell->activeSelf()) cell->SetActive(true);
    return cell;
}

void RecyclingList::GiveBack(Object* cell) {
    if (!cell) return;
    if (returnCell) {
        returnCell(cell);
        return;
    }
    cell->SetActive(false);
    pool_.emplace_back(cell);
}

void RecyclingList::Place(Object* cell, int index) {
    RectTransform* rt = RectOf(cell);
    ScrollRect* s = scroll();
    RectTransform* content = s ? s->content() : nullptr;
    if (!rt || !content) return;
    Vec2 e = CellExtent();
    rt->SetAnchors({0, 1}, {0, 1});
    rt->SetSizeDelta(e);
    Vec2 p = rt->pivot();
    const int per = PerLine();
    float along = paddingStart + static_cast<float>(index / per) * Step();
    // Across the scroll axis: the line's cells centred as a block (a full line's width).
    const int inLine = std::min(per, total_ - index / per * per);
    const float acrossStep = (direction == Direction::Vertical ? e.x : e.y) + spacing;
    const float block = static_cast<float>(std::max(1, inLine)) * acrossStep - spacing;
    const float slot = static_cast<float>(index % per) * acrossStep;
    Rect cr = content->rect();
    if (direction == Direction::Vertical) {
        float x = (cr.width - block) * 0.5f + slot;
        // The anchor is the top left and y points up, so distance down is negative; the pivot
        // terms lead from the cell's top-left corner to its pivot. A 100 x 50 cell with a centre
        // pivot, x 0 and along 60 sits at (50, -85).
        rt->SetAnchoredPosition({x + e.x * p.x, -(along + e.y * (1 - p.y))});
    } else {
        float y = (cr.height - block) * 0.5f + slot;
        rt->SetAnchoredPosition({along + e.x * p.x, -(y + e.y * (1 - p.y))});
    }
}

void RecyclingList::Fill(Object* cell, int index) {
    for (auto& c : cell->components())
        if (auto* rc = dynamic_cast<IRecyclingCell*>(c.get()); rc && c->IsAlive()) {
            Engine::Guard(c.get(), "SetIndex", [&] { rc->SetIndex(index); });
        }
    cell->SendMessage("ScrollCellIndex", index);
    if (fillCell) Engine::Guard(this, "fillCell", [&] { fillCell(cell, index); });
}

void RecyclingList::RefillFromStart(int count) {
    ScrollRect* s = scroll();
    if (!s || !s->content()) {
        log::Error("[RecyclingList] " + name() + " needs a ScrollRect with a content");
        return;
    }
    for (auto& [i, r] : live_) GiveBack(r.get());
    live_.clear();
    total_ = std::max(0, count);
    animating_ = false;
    s->StopMovement();
    SizeContent();
    // SizeContent sets the anchors and pivot that the offset is measured from, so it has to run
    // first.
    SetScrollOffset(0);
    UpdateCells();
}

void RecyclingList::RefreshCells() {
    for (auto& [i, r] : live_)
        if (Object* o = r.get()) Fill(o, i);
}

void RecyclingList::UpdateCells() {
    ScrollRect* s = scroll();
    if (!s || !s->content()) return;
    float step = Step();
    Rect vb = s->viewBounds();
    float view = direction == Direction::Vertical ? vb.height : vb.width;
    float offset = ScrollOffset();
    int first = 0, last = -1;
    if (total_ > 0 && step > 0) {
        // Whole lines in view, one more either side.
        first = (static_cast<int>(std::floor((offset - paddingStart) / step)) - 1) * PerLine();
        last = (static_cast<int>(std::floor((offset + view - paddingStart) / step)) + 2) * PerLine() - 1;
        first = std::clamp(first, 0, total_ - 1);
        last = std::clamp(last, 0, total_ - 1);
    }
    // Cells that left the range go back first, so the new ones can reuse them.
    for (auto it = live_.begin(); it != live_.end();) {
        if (it->first < first || it->first > last || !it->second) {
            GiveBack(it->second.get());
            it = live_.erase(it);
        } else {
            ++it;
        }
    }
    for (int i = first; i <= last; ++i) {
        if (live_.count(i)) continue;
        Object* cell = TakeCell(i);
        // No source gave a cell; the rest of the range is tried again on the next update.
        if (!cell) break;
        // Recorded before Fill, so CellAt finds the cell from inside the callbacks.
        live_[i] = cell;
        Place(cell, i);
        Fill(cell, i);
    }
}

void RecyclingList::ScrollToCell(int index, float seconds) {
    if (total_ <= 0) return;
    index = std::clamp(index, 0, total_ - 1);
    // Leaves out paddingStart, so the padding's width stays visible ahead of the line; MaxOffset
    // keeps the last lines from being pulled past the end.
    float target = std::clamp(static_cast<float>(index / PerLine()) * Step(), 0.f, MaxOffset());
    if (ScrollRect* s = scroll()) s->StopMovement();
    if (seconds <= 0) {
        animating_ = false;
        SetScrollOffset(target);
        UpdateCells();
        return;
    }
    animating_ = true;
    animFrom_ = ScrollOffset();
    animTo_ = target;
    animTime_ = 0;
    animDuration_ = seconds;
}

void RecyclingList::LateUpdate() {
    if (animating_) {
        ScrollRect* s = scroll();
        if (s && s->isDragging()) {
            animating_ = false;
        } else {
            MarkAnimating();
            animTime_ += Time::unscaledDeltaTime();
            float t = Clamp01(animTime_ / animDuration_);
            // Cubic ease-out: halfway through the time, 1 - 0.125 = 0.875 of the distance is done.
            // The duration is above zero because ScrollToCell handles the rest at once.
            float eased = 1 - (1 - t) * (1 - t) * (1 - t);
            SetScrollOffset(Lerp(animFrom_, animTo_, eased));
            if (s) s->StopMovement();
            if (t >= 1) animating_ = false;
        }
    }
    UpdateCells();
}

void RecyclingList::OnDisable() { animating_ = false; }

}  // namespace eng
