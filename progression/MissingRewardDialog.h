#pragma once
// The reward inbox: one row per entry that was not claimed when it was handed out (its pop-up was
// left by the background, or the entry was stored without opening). A row opens the entry's reward
// pop-up, directly or after a rewarded video; the rows follow the inbox as entries leave it, and an
// empty inbox says so.
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "framework/ui/BaseUI.h"
#include "framework/ui/UIBindings.h"

namespace eng {
class Button;
class Text;
}  // namespace eng

class ItemGo;

class MissingRewardItem : public eng::Cloneable<MissingRewardItem> {
  public:
    MissingRewardItem() = default;
    MissingRewardItem(const MissingRewardItem& o)
        : Cloneable(o),
          titleText(o.titleText),
          timeText(o.timeText),
          rewardParent(o.rewardParent),
          claimBtn(o.claimBtn),
          AdclaimBtn(o.AdclaimBtn),
          moreIcon(o.moreIcon),
          itemGoList(o.itemGoList),
          index(o.index) {}

    eng::Ref<eng::Text> titleText, timeText;
    eng::Ref<eng::Object> rewardParent;
    eng::Ref<eng::Button> claimBtn, AdclaimBtn;
    // Shown when the entry holds more rewards than the row has cells.
    eng::Ref<eng::Object> moreIcon;
    std::vector<eng::Ref<ItemGo>> itemGoList;
    // The row's inbox index.
    int index = 0;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void ScrollCellIndex(int idx);
    void ClaimReward();
    void AdClaimReward();
    // The inbox video's completion: opens the pop-up of the index it carries.
    void AdsLostRewards(const ActionArgs& args);

  private:
    UIBindings bound_;
};

class MissingRewardDialog : public BaseUI {
  public:
    eng::Ref<eng::Object> loopScrollView;
    eng::Ref<eng::Text> noMoreText;

    void ShowDialog(const DialogArgs& args) override;
    void InitData();
    void RemoveLostReward(const ActionArgs& args);

    void OnEnable() override;
    void OnDisable() override;

  private:
    UIBindings bound_;
};

MissingRewardDialog* BuildMissingRewardDialog(eng::Object* layer);
