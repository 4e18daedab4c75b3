#pragma once
// A long scroll list that keeps only the cells in view (plus one on each side) alive.
//
// It sits on the object of a ScrollRect and lays cells out in a column (Vertical) or a row
// (Horizontal) inside the scroll view's content, which it sizes to the whole list. Cells come from
// a cell source — by default clones of `cellTemplate` (Object::Instantiate) kept in a pool when
// they scroll out — and are filled by the data source `fillCell(cell, index)`. Before that, every
// component of the cell object that implements IRecyclingCell is told its index, and the cell
// receives the message "ScrollCellIndex" with the index (an int).
#include <functional>
#include <map>
#include <vector>

#include "engine/core/Object.h"
#include "engine/ui/RectTransform.h"

namespace eng {

class ScrollRect;

class IRecyclingCell {
  public:
    virtual ~IRecyclingCell() = default;
    virtual void SetIndex(int index) = 0;
};

class RecyclingList : public Cloneable<RecyclingList> {
  public:
    enum class Direction { Vertical, Horizontal };

    RecyclingList() = default;
    RecyclingList(const RecyclingList& o);

    Direction direction = Direction::Vertical;
    Ref<Object> cellTemplate;
    // Cell size in content units; (0, 0) takes the template's rectangle.
    Vec2 cellSize{0, 0};
    float spacing = 0;
    float paddingStart = 0, paddingEnd = 0;
    // Cells side by side across the scroll axis (a grid of lines), centred in the content's width
    // (or height); 1 is a plain list. `spacing` parts them both ways.
    int perLine = 1;

    // Data source.
    std::function<void(Object* cell, int index)> fillCell;
    // Optional cell source: provide a cell object for an index (parented by the list) and take
    // one back when it scrolls out. Without them the list clones the template and pools cells.
    std::function<Object*(int index)> provideCell;
    std::function<void(Object* cell)> returnCell;

    int totalCount() const { return total_; }
    // Sets the number of cells and rebuilds the list from its first cell, scrolled to the start.
    void RefillFromStart(int count);
    // Fills the live cells again (the data changed, the count did not).
    void RefreshCells();
    // Scrolls so that cell `index` (clamped) is at the start of the view, at once (seconds <= 0)
    // or eased over that many seconds of real time.
    void ScrollToCell(int index, float seconds);
    bool isScrolling() const { return animating_; }

    // Live cells by index; the cell showing `index`, or null when it is not live.
    const std::map<int, Ref<Object>>& liveCells() const { return live_; }
    Object* CellAt(int index) const;
    int liveCellCount() const { return static_cast<int>(live_.size()); }
    // Objects made or taken so far (pooled and live), for inspection.
    int cellsCreated() const { return created_; }

    void LateUpdate() override;
    void OnDisable() override;

    // Updates which cells are live for the current scroll position.
    void UpdateCells();

  private:
    ScrollRect* scroll() const;
    Vec2 CellExtent() const;
    float Step() const;
    int Lines() const;
    int PerLine() const { return perLine > 1 ? perLine : 1; }
    float ScrollOffset() const;
    void SetScrollOffset(float offset);
    float MaxOffset() const;
    void SizeContent();
    Object* TakeCell(int index);
    void GiveBack(Object* cell);
    void Place(Object* cell, int index);
    void Fill(Object* cell, int index);

    int total_ = 0;
    std::map<int, Ref<Object>> live_;
    std::vector<Ref<Object>> pool_;
    int created_ = 0;
    bool animating_ = false;
    float animFrom_ = 0, animTo_ = 0, animTime_ = 0, animDuration_ = 0;
};

}  // namespace eng
