#pragma once
// The cell source and data source of a recycling scroll list: cells are copies of a template,
// returned cells wait in a stack for reuse, and each cell learns its index through the message
// "ScrollCellIndex" (an int) and its return through "ScrollCellReturn". Lists fill only through
// Refill.
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Ref.h"

class RecyclingListFeeder : public eng::Cloneable<RecyclingListFeeder> {
  public:
    RecyclingListFeeder() = default;
    // A copy starts with an empty stack.
    RecyclingListFeeder(const RecyclingListFeeder& o)
        : Cloneable(o), item(o.item), totalCount(o.totalCount) {}

    // The cell template.
    eng::Ref<eng::Object> item;
    int totalCount = -1;

    // Makes this feeder the source of the recycling list on the same object, sets the cell count
    // and rebuilds the cells from the first one.
    void Refill(int count);
    // A cell: the last returned one when there is any, else a new copy of the template.
    eng::Object* GetObject(int index);
    // Takes a cell back: tells it, hides it and keeps it under this object for reuse.
    void ReturnObject(eng::Transform* cell);
    // Tells a cell its index.
    void ProvideData(eng::Transform* cell, int index);

    int pooledCount() const { return static_cast<int>(pool.size()); }

  private:
    std::vector<eng::Ref<eng::Transform>> pool;
};
