#pragma once
// The new-ship-level dialog: a merge made a ship of a level never had before. It shows the two
// merged ships and the new one, plays its "MergePlane" animation, a firework 0.75 s in, and the
// new kind's four stat bars at its upgrade level. Closing flies the new ship's icon to the main
// screen's ship shop button (0.25 s), which then punches; from level 5 one close in two asks for
// an interstitial. The centre picture's scale, angles and place are saved when the dialog opens
// and restored when it closes, so the animation never leaves it changed.
#include <string>

#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "framework/ui/BaseUI.h"

namespace eng {
class Image;
class Text;
class Transform;
}  // namespace eng

class MergePlane : public BaseUI {
  public:
    static constexpr float kFireworkDelay = 0.75f;
    static constexpr float kFlightSeconds = 0.25f;

    eng::Ref<eng::Transform> planeShop;
    eng::Ref<eng::Image> left, right, center;
    eng::Ref<eng::Object> fireworkParent;
    eng::Ref<eng::Text> levelText;
    eng::Ref<eng::Image> speedProgress, earningProgress, capaProgress, rangaeProgress;
    eng::Vec3 centerOriginalScale{1, 1, 1}, centerOriginalAngles{0, 0, 0},
        centerOriginalLocalPosition{0, 0, 0};
    std::string targetPlane;
    // The level of the merged ships it was last shown with.
    int shownFrom = 0;

    void ShowDialog(const DialogArgs& args) override;
    void CloseDialog() override;
    void OnEnable() override;
    void OnDisable() override;

    // What a flight does when it reaches the shop button (the level read then).
    static void OnFlightLanded(eng::Transform* shop);

  private:
    void PlayAnimation();
    eng::Routine PlayFirework();
};

MergePlane* BuildMergePlane(eng::Object* layer);
