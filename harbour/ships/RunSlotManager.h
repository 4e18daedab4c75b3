#pragma once
// The run slots: how many ships may be at sea at once, shown as a column of markers at the route's
// start line, one for each slot of the player's level (one more comes with a level that grants
// it; markers are never taken away). Ships at sea are counted from the berths (ships whose record
// says they are at sea), not from sailing copies, so a slot frees at the start of a return.
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "framework/core/Singleton.h"

namespace eng {
class SpriteRenderer;
}

// One marker: lit while a ship takes its slot.
class RunSlot : public eng::Cloneable<RunSlot> {
  public:
    std::string active_icon = "Sprites/UI/run_slot_active";
    std::string inactive_icon = "Sprites/UI/run_slot_inactive";
    eng::Ref<eng::SpriteRenderer> image;
    void UpdateSprite(bool hasPlane);
    bool lit() const { return lit_; }

  private:
    bool lit_ = false;
    bool shown_ = false;
};

class RunSlotManager : public Singleton<RunSlotManager> {
  public:
    // The markers in creation order.
    std::vector<eng::Ref<RunSlot>> listSlot;
    eng::Ref<eng::Object> slotTemplate;
    // Where the slots stand (scene data): markers hang under it, automatic launches fly their
    // icons to it.
    eng::Ref<eng::Object> startPos;
    eng::Ref<eng::Object> goal;
    // Ships counted at sea at the last recount.
    int numFlyPlane = 0;

    // Adds markers until there are as many as the current level's slots.
    void InitData();
    // One more marker, unlit, under the start point.
    void SpawnASlot();
    // Lays the markers out in a column 0.2 apart centred on the start point and lights the first
    // `numFlyPlane` of them.
    void UpdateSlotStart();
    // Recounts the ships at sea and refreshes the markers.
    void UpdateRunSlot();
    // Ships at sea (from the berth records).
    int GetRunningCount() const;
    // The slots there are: the markers, or the level's slots where no marker has been made.
    int GetSlotCount() const;
    // A ship more may not sail. Compared with the live count, so a launch in the same frame as a
    // recount cannot slip past it.
    bool IsFull() const { return GetRunningCount() >= GetSlotCount(); }
    // The start point's world position; the manager's own without one.
    eng::Vec3 StartPoint() const;
    // The marker template of the harbour scene.
    static eng::Object* BuildSlotTemplate();

    void Start() override;
    void OnDestroy() override;

  private:
    static int LevelSlots();
};
