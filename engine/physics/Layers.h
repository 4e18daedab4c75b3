#pragma once
// The layer table: 32 layers, each a bit of a layer mask. An object's layer (Object::layer) picks
// which queries and contacts see it. Layers 0..7 are the engine's ("Default", "TransparentFX",
// "Ignore Raycast", "Water", "UI"); the game names its own, from 8 up, at start-up with Define or
// Add. The table is configuration: Engine::Reset leaves it as it is.
// (Sorting layers, which order drawing, are the renderer's and live there.)
#include <initializer_list>
#include <string>
#include <string_view>

namespace eng {

class Layers {
  public:
    static constexpr int kCount = 32;
    static constexpr int kDefault = 0;
    static constexpr int kIgnoreRaycast = 2;
    static constexpr int kUI = 5;
    static constexpr int kAllLayers = -1;

    // -1 for a name that is not in the table.
    static int NameToLayer(std::string_view name);
    // "" for an unnamed layer.
    static std::string LayerToName(int layer);
    // Names a layer (0..31); an empty name clears it. False for a bad index.
    static bool Define(int layer, std::string_view name);
    // Names the first free layer from 8 up and returns it; a name already there returns its layer;
    // -1 when the table is full.
    static int Add(std::string_view name);
    // The mask of the named layers; unknown names add nothing.
    static int GetMask(std::initializer_list<std::string_view> names);
    template <class... Names>
    static int GetMask(const Names&... names) {
        return GetMask({std::string_view(names)...});
    }
    static constexpr int MaskOf(int layer) {
        return (layer >= 0 && layer < kCount) ? static_cast<int>(1u << static_cast<unsigned>(layer)) : 0;
    }
};

}  // namespace eng
