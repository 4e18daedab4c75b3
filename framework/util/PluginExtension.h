#pragma once
// Coordinate setters on a node and the in-place shuffle.
#include <utility>
#include <vector>

#include "engine/core/Object.h"
#include "framework/util/ListExtensions.h"

struct PluginExtension {
    // World position becomes (x, y, z) with z unchanged.
    static void SetPosition2D(eng::Transform* node, float x, float y);
    // One local coordinate replaced, the other two unchanged.
    static void SetLocalX(eng::Transform* node, float x);
    static void SetLocalY(eng::Transform* node, float y);
    static void SetLocalZ(eng::Transform* node, float z);

    // Puts the list in random order in place (Fisher-Yates), with a generator of its own.
    template <class T>
    static void Shuffle(std::vector<T>& list) {
        Shuffle(list, ListExtensions::NewGenerator());
    }
    template <class T>
    static void Shuffle(std::vector<T>& list, const ListExtensions::UniformSource& next) {
        for (size_t n = list.size(); n >= 2; --n) {
            auto k = static_cast<size_t>(next() * static_cast<double>(n));
            if (k >= n) k = n - 1;
            std::swap(list[k], list[n - 1]);
        }
    }
};
