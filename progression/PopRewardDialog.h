#pragma once
// The reward pop-up of one inbox entry: it lists the entry's rewards and grants them exactly once
// per showing, when the player claims or leaves by the close button; then the entry leaves the
// inbox. Goods fly to their counters (credited at once, landing 0.75 s later); fish go into the depot
// at once and fly to the depot button. Leaving by the background keeps the entry in the inbox.
#include "data/state/SaveRecords.h"
#include "engine/core/Ref.h"
#include "framework/ui/BaseUI.h"
#include "framework/ui/ItemGo.h"
#include "framework/ui/UIBindings.h"

namespace eng {
class Button;
}  // namespace eng

class PopRewardDialog : public BaseUI, public ItemGoRewardList {
  public:
    static constexpr float kPanelWidth = 580;
    static constexpr float kPanelHeight = 300;      // up to kFewRewards rewards
    static constexpr float kTallPanelHeight = 400;  // more than that
    static constexpr int kFewRewards = 4;

    eng::Ref<eng::Button> claimBtn;
    // The panel that takes the packet's size.
    eng::Ref<eng::Object> dialog;
    // The recycling list of ItemGo cells.
    eng::Ref<eng::Object> loopScrollView;
    // The shown entry's own list (not a copy); its icon cells show its rewards.
    RewardStuffListPtr rewardList = std::make_shared<RewardStuffList>();
    // The entry's index in the inbox, valid while the pop-up is open.
    int index = -1;
    // Set by the first claim of a showing.
    bool claimed = false;

    void ShowDialog(const DialogArgs& args) override;
    void InitData();
    // The claim: once per showing, whichever button asked.
    void GetReward();

    void OnEnable() override;
    void OnDisable() override;
    const RewardStuffList* CellRewards() const override { return rewardList.get(); }

  private:
    eng::Object* Content() const;
    UIBindings bound_;
};

PopRewardDialog* BuildPopRewardDialog(eng::Object* layer);
