#pragma once
// The run slots: how many ships may be at sea at once (the current level row's `slots`). Slots are
// counted from the berths (ships whose record says they are at sea), not from sailing copies, so a
// slot frees at the start of a return. The markers and the sailing itself come with the sailing
// ships.
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Ref.h"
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
    // Where the slots stand (scene data): automatic launches fly their icons here.
    eng::Ref<eng::Object> startPos;
    // The start point's world position; the manager's own without one.
    eng::Vec3 StartPoint() const;
};
