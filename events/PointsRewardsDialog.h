#pragma once
// The points-rewards dialog: every pack of the points chain at once, the claimable ones lit, and
// the progress of the pack that is collecting points. Its packs never expire (the chain has no
// run).
#include <vector>

#include "data/state/BaseActivityDialog.h"
#include "engine/core/Ref.h"
#include "framework/ui/UIBindings.h"

namespace eng {
class Slider;
class Text;
}  // namespace eng
class PreciousItemGo;

class PointsRewardsDialog : public BaseActivityDialog {
  public:
    static constexpr int kSlots = 8;

    eng::Ref<eng::Object> itemTemplate;
    eng::Ref<eng::Object> preItemParent;
    std::vector<eng::Ref<eng::Object>> preciousGoList;
    eng::Ref<eng::Slider> scoreSlider;
    eng::Ref<eng::Text> score;

    void OnEnable() override;
    void OnDisable() override;
    void ShowDialog(const DialogArgs& args) override;
    // UpdatePointsRewardsState (its argument unused): every pack again, and the collecting one's
    // progress.
    void UpdatePointsRewardsState(const ActionArgs& args);
    // GetPreciousReward: [pack id].
    void GetReward(const ActionArgs& args);
    // The first widget of that pack, searching the slots in order up to the first empty one.
    PreciousItemGo* GetItemGo(int pid) const;

  private:
    UIBindings bound_;
};

PointsRewardsDialog* BuildPointsRewardsDialog(eng::Object* layer);
