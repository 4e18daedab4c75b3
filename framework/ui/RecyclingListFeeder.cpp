/*
 * Feeds a recycling list on the same object with cells and takes them back when the list lets go
 * of them. Refill hooks GetObject and ReturnObject into the list and starts the rebuild. From then
 * on the list drives both, and the pool carries hidden cells from one to the other.
 */
#include "framework/ui/RecyclingListFeeder.h"

#include "engine/ui/RecyclingList.h"

void RecyclingListFeeder::Refill(int count) {
    totalCount = count;
    auto* list = GetComponent<eng::RecyclingList>();
    if (!list) return;
    list->provideCell = [this](int index) { return GetObject(index); };
    list->returnCell = [this](eng::Object* cell) { ReturnObject(cell ? cell->transform() : nullptr); };
    // The list itself sends each cell it fills its "ScrollCellIndex", which is all this feeder's
    // data source does: a second delivery would refresh every cell twice.
    list->fillCell = nullptr;
    list->RefillFromStart(count);
}

eng::Object* RecyclingListFeeder::GetObject(int) {
    while (!pool.empty()) {
        eng::Transform* cell = pool.back().get();
        // The entry leaves the pool before it is checked, so references whose cell is gone are
        // dropped and the loop ends.
        pool.pop_back();
        if (!cell) continue;
        cell->gameObject()->SetActive(true);
        return cell->gameObject();
    }
    if (!item) return nullptr;
    eng::Object* copy = eng::Object::Instantiate(item.get(), transform());
    // A copy of a hidden template comes out hidden too, so it is switched on here.
    if (copy && !copy->activeSelf()) copy->SetActive(true);
    return copy;
}

void RecyclingListFeeder::ReturnObject(eng::Transform* cell) {
    if (!cell) return;
    // The cell hears of its return before it is hidden and moved under this object.
    cell->gameObject()->SendMessage("ScrollCellReturn");
    cell->gameObject()->SetActive(false);
    cell->SetParent(transform(), false);
    pool.emplace_back(cell);
}

void RecyclingListFeeder::ProvideData(eng::Transform* cell, int index) {
    if (cell) cell->gameObject()->SendMessage("ScrollCellIndex", index);
}
