#pragma once
// The dialog of the reward pop-up of an inbox entry: the plain placeholder panel, opened and closed by its
// type; it keeps the arguments it was last shown with.
#include "data/state/SaveRecords.h"
#include "framework/ui/PlaceholderDialog.h"

class PopRewardDialog : public StandInDialog<BaseUI> {
  public:
    // The shown entry's own list; its icon cells show its rewards.
    RewardStuffListPtr rewardList = std::make_shared<RewardStuffList>();
};
