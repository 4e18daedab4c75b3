#pragma once
// The sea-monster marker on the fishing ground: the remaining time of the sea-monster event under
// it, a small punch when touched and the sea-monster dialog when the touch is released. The ground
// manager shows it while the event runs.
#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/input/EventSystem.h"

namespace eng {
class Text;
}

class GroundItemGo : public eng::Cloneable<GroundItemGo>, public eng::IWorldPointerHandler {
  public:
    // The countdown label.
    eng::Ref<eng::Text> timeText;

    // The calendar's countdown listener: the event's remaining seconds.
    void UpdateTime(double remaining);

    void OnEnable() override;
    void OnDisable() override;
    void OnWorldPointerDown(eng::Vec3 world) override;
    void OnWorldPointerUp(eng::Vec3 world) override;

    // Dresses the ground manager's marker object: the monster's picture, its tap area and the
    // countdown label under it.
    static GroundItemGo* Build(eng::Object* marker);
};
