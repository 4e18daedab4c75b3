#pragma once
// The run slots: how many ships may be at sea at once (the current level row's `slots`). Slots are
// counted from the berths (ships whose record says they are at sea), not from sailing copies, so a
// slot frees at the start of a return. The markers and the sailing itself come with the sailing
// ships.
#include "framework/core/Singleton.h"

class RunSlotManager : public Singleton<RunSlotManager> {
  public:
    void InitData() { UpdateRunSlot(); }
    // Recounts the ships at sea.
    void UpdateRunSlot();
    // Ships at sea (from the berth records).
    int GetRunningCount() const;
    // The number of slots of the current player level.
    int GetSlotCount() const;
    bool IsFull() const { return GetRunningCount() >= GetSlotCount(); }
    int runningCount = 0;
};
