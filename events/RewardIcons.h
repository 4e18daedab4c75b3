#pragma once
// The pooled reward icons (RewardGoodsGo) of the event screens: taken from the reward-icon pool
// under a holder, and given back to it when a line or a pop-up is drawn again.
#include "data/config/GameData.h"
#include "framework/ui/RewardGoodsGo.h"

namespace eng {
class Transform;
}

namespace rewardicons {

// How a cell reads where it stands.
enum class Look {
    Panel,  // on the light event panels: a 130 cell, its count large and dark
    Card,   // on the coloured pack cards: a 120 cell (three fit a card), its count smaller and white
};

// A pooled icon under `holder` at scale 1 and local position 0, filled with the reward and dressed
// in `look` (a cell comes back from the pool in whatever look it had last).
RewardGoodsGo* Take(eng::Transform* holder, const C_Rewards& reward, bool showCount, Look look = Look::Panel);
// Every icon under `holder` back to the pool (moved under the pool's keeper, scale reset).
void ReturnAll(eng::Transform* holder);
// The icons under `holder`, in order.
std::vector<RewardGoodsGo*> Under(eng::Transform* holder);

}  // namespace rewardicons
