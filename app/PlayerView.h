#pragma once
// What a player sees of the running game, as one line of JSON, for programs that play it (the
// script step `state`): the wallet, the level, the berths and what stands on them, the prices on
// the bar, the catch on the ground and the feature buttons shown, with the screen points to act on.
#include <string>

namespace game::drive {

std::string PlayerStateJson();

}  // namespace game::drive
