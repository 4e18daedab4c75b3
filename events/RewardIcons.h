#pragma once
// The pooled reward icons (RewardGoodsGo) of the event screens: taken from the reward-icon pool
// under a holder, and given back to it when a line or a pop-up is drawn again.
#include "data/config/GameData.h"
#include "framework/ui/RewardGoodsGo.h"

namespace eng {
class Transform;
}

namespace rewardicons {

// A pooled icon under `holder` at scale 1 and local position 0, filled with the reward.
RewardGoodsGo* Take(eng::Transform* holder, const C_Rewards& reward, bool showCount);
// Every icon under `holder` back to the pool (moved under the pool's keeper, scale reset).
void ReturnAll(eng::Transform* holder);
// The icons under `holder`, in order.
std::vector<RewardGoodsGo*> Under(eng::Transform* holder);

}  // namespace rewardicons
