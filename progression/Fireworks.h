#pragma once
// The firework burst of the level-up and new-ship dialogs: a pool (Fx_Firework) of bursts that
// grow and fade over the dialogs, then go back to the pool on their own.
#include "engine/core/Object.h"
#include "engine/core/Ref.h"

namespace eng {
class Image;
}

class FireworkFx : public eng::Cloneable<FireworkFx> {
  public:
    static constexpr float kSeconds = 0.8f;
    eng::Ref<eng::Image> image;
    void OnEnable() override;
};

struct Fireworks {
    // Pixels of the dialog canvas a world unit of a firework's position stands for.
    static constexpr float kUnitPixels = 200;
    // Registers the pool under `layer` unless one is registered already.
    static void Register(eng::Object* layer);
};
