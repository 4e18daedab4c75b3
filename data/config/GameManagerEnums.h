#pragma once
// Enumerations that the game manager shares with the features that claim rewards and run the
// workshop. The game manager takes them in as its own nested names
// (`using E_RewardState = GameManagerEnums::E_RewardState;`), so code reads GameManager::E_...
struct GameManagerEnums {
    enum class E_RewardState { Disable = -1, Enable = 0, Claimed = 1, NotYet = 2, Expired = 3 };
    // Saves hold these values; a queued job (InUse, waiting behind the running one) was added
    // after the others and kept its own value, so declaration order and value order differ.
    enum class E_MakeState { Locked = 0, Unlocked = 1, InUse = 4, Progressing = 2, Completed = 3 };
};
