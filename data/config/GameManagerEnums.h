#pragma once
// Enumerations shared by the features that claim rewards and by the workshop. They live here, below
// every feature, so that a feature's manager takes them in as its own nested names
// (`using E_RewardState = GameManagerEnums::E_RewardState;` in QuestManager, SignInManager,
// ExchangeManager, MysticStoreManager; GameManager does the same).
struct GameManagerEnums {
    // A reward's claim state. Enable: reached and claimable now; Disable: not reached yet; Claimed:
    // taken; NotYet: its day is still to come (the sign-in); Expired: missed, its time went by
    // unclaimed.
    enum class E_RewardState { Disable = -1, Enable = 0, Claimed = 1, NotYet = 2, Expired = 3 };
    // Saves hold these values; a queued job (InUse, waiting behind the running one) was added
    // after the others and kept its own value, so declaration order and value order differ.
    enum class E_MakeState { Locked = 0, Unlocked = 1, InUse = 4, Progressing = 2, Completed = 3 };
};
