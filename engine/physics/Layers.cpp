/*
 * Keeps the layer names in one table, built on first use and searched from layer 0 up, so the
 * other functions all read and write the same list. A mask is the OR of the bits of the names
 * found.
 */
#include "engine/physics/Layers.h"

#include <array>

namespace eng {
namespace {

std::array<std::string, Layers::kCount>& Table() {
    static std::array<std::string, Layers::kCount> t = [] {
        std::array<std::string, Layers::kCount> a;
        a[0] = "Default";
        a[1] = "TransparentFX";
        a[2] = "Ignore Raycast";
        a[4] = "Water";
        a[5] = "UI";
        return a;
    }();
    return t;
}

}  // namespace

int Layers::NameToLayer(std::string_view name) {
    // Unnamed slots hold an empty string, so without this check an empty name would match one of
    // them, at first layer 3.
    if (name.empty()) return -1;
    auto& t = Table();
    for (int i = 0; i < kCount; ++i)
        if (t[static_cast<size_t>(i)] == name) return i;
    return -1;
}

std::string Layers::LayerToName(int layer) {
    if (layer < 0 || layer >= kCount) return {};
    return Table()[static_cast<size_t>(layer)];
}

bool Layers::Define(int layer, std::string_view name) {
    if (layer < 0 || layer >= kCount) return false;
    Table()[static_cast<size_t>(layer)] = std::string(name);
    return true;
}

int Layers::Add(std::string_view name) {
    if (name.empty()) return -1;
    // Looked up before a slot is taken, so adding a name twice gives one layer.
    if (int existing = NameToLayer(name); existing >= 0) return existing;
    auto& t = Table();
    for (int i = 8; i < kCount; ++i) {
        if (t[static_cast<size_t>(i)].empty()) {
            t[static_cast<size_t>(i)] = std::string(name);
            return i;
        }
    }
    return -1;
}

int Layers::GetMask(std::initializer_list<std::string_view> names) {
    int mask = 0;
    for (std::string_view n : names) mask |= MaskOf(NameToLayer(n));
    return mask;
}

}  // namespace eng
