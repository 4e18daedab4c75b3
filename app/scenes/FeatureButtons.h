#pragma once
// The unlock parts of a main-screen feature button: the new mark, the red dot and, for the timed
// events, the time label with its clock. The button manager then hides, shows and marks it.
#include "data/config/GameData.h"

namespace eng {
class Button;
class Scene;
}  // namespace eng
class FuncOpenUI;

// Adds the parts and the button component to `button` for feature `type`, and lists the button
// with the feature-button manager of `scene` when it has one (built before the screen).
FuncOpenUI* AddFeatureUnlock(const eng::Scene& scene, eng::Button* button, GameData::E_Activity type);
