#pragma once
// Shapes a loaded table row for one test case (the next boot loads the tables afresh): a field by
// its name, or a list of referenced rows.
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "data/config/ConfigRow.h"

namespace rowedit {

template <class Row, class V>
void SetField(Row& row, const std::string& field, V value) {
    row.VisitFields([&](const char* name, auto& v) {
        if constexpr (std::is_same_v<std::decay_t<decltype(v)>, V>)
            if (field == name) v = value;
    });
}

template <class Row, class T>
void SetRefs(Row& row, const std::string& field, const std::vector<std::shared_ptr<T>>& rows) {
    row.VisitFields([&](const char* name, auto& v) {
        if constexpr (std::is_same_v<std::decay_t<decltype(v)>, RefArray<T>>)
            if (field == name) {
                v.rows = rows;
                v.ids.clear();
                for (const auto& r : rows) v.ids.push_back(r->id());
            }
    });
}

}  // namespace rowedit
