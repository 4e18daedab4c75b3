#pragma once
// The treasure board screen: the 30 places with their items, the three chests, the bin, the
// auto-merge button and the octopus-arm button. The player drags an item onto an empty place to
// move it, onto an equal one to merge them (after 0.4 s), onto another to swap, onto the bin to
// sell it and onto a chest to open it with the right key.
//
// Two locks keep the board consistent while things are under way: the two items of a pending
// merge cannot be dragged, take no drop and start no auto-merge until the merge is done; and while
// an auto-merge is shown nothing can be dragged or dropped and the octopus-arm button does
// nothing. Both lift when the dialog closes. An auto-merge is stored whole in the frame it is paid
// for; its passes on the screen only show what the board already holds.
#include <string>
#include <vector>

#include "data/state/BaseActivityDialog.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/input/EventSystem.h"
#include "events/TreasureManager.h"
#include "framework/ui/UIBindings.h"

namespace eng {
class Button;
class Canvas;
class Image;
class Text;
}  // namespace eng
class TreasureDialog;

// One place of the board.
class MergePlaceGo : public eng::Cloneable<MergePlaceGo> {
  public:
    eng::Ref<eng::Image> placeBg;
    eng::Ref<eng::Object> childHold;
    eng::Ref<eng::Object> imageFlash;
    int index = 0;

    void InitData(int idx);
    void ShowGroundFlash();
    void HideGroundFlash();
    int GetMergePlaceObj() const;  // the level on the place's record; -1 when empty or absent
    // The item widget under the holder (hidden ones too; one being destroyed does not count).
    class MergeItemGo* GetItemGo() const;
    bool GetIsEmpty() const { return GetItemGo() == nullptr; }
    void RemoveItemGo();
    void HideItemGo();
    // Destroys the item widget and empties the place's record.
    void SetIsEmpty();
    int GetPlaceIndex() const { return index; }
};

// One item: the thing the player drags.
class MergeItemGo : public eng::Cloneable<MergeItemGo>,
                    public eng::IBeginDragHandler,
                    public eng::IDragHandler,
                    public eng::IEndDragHandler {
  public:
    static constexpr float kDragScale = 1.2f;
    static constexpr int kDragSortingOrder = 10;
    static constexpr float kGlideSpeed = 20;  // world units a second

    eng::Ref<eng::Image> itemImage, leftImage, rightImage;
    // Shown on an item whose level has no row of its own.
    eng::Ref<eng::Text> levelText;
    eng::Ref<eng::Canvas> sortCanvas;
    eng::Ref<MergePlaceGo> holdPlace;
    int itemIndex = 0;
    eng::Ref<TreasureDialog> ParentDialog;
    // One of the two items of a pending merge: neither dragged nor dropped on.
    bool lockedForMerge = false;
    bool dragging = false;
    std::string lastAnimation;

    void InitData(int idx, MergePlaceGo* place, TreasureDialog* dialog);
    void PlayAnimation(const std::string& name);

    void OnBeginDrag(const eng::PointerEventData& data) override;
    void OnDrag(const eng::PointerEventData& data) override;
    void OnEndDrag(const eng::PointerEventData& data) override;
    // The drag steps, by world position (the handlers convert the pointer).
    bool BeginDrag();
    void DragTo(eng::Vec3 world);
    void Drop();

    void MoveToPlace(MergePlaceGo* newPlace);
    // Shows the auto-merge's join onto `target` (this item already moved onto it): both items go
    // and `target` shows `level`. The board record already holds the join.
    void MergeItem(MergePlaceGo* target, int level);
    void MoveToPool();

  private:
    void EndDragLook();
    void PutBack();
};

// One chest.
class TreasureChest : public eng::Cloneable<TreasureChest> {
  public:
    static constexpr float kBubbleSeconds = 1.5f;
    GameData::E_Chest chestType = GameData::E_Chest::Default;
    eng::Ref<eng::Image> chestImage;
    eng::Ref<eng::Object> markIcon;
    eng::Ref<eng::Button> chestBtn;
    eng::Ref<eng::Object> keyToast;
    bool isShowToast = false;

    void OnEnable() override;
    void OnDisable() override;
    void InitData();
    void ShowMark();
    void ShowChestInfo();
    bool OpenChest();

  private:
    eng::Routine HideBubble();
    UIBindings bound_;
};

class TreasureDialog : public BaseActivityDialog {
  public:
    static constexpr float kMergeDelay = 0.4f;
    static constexpr float kAutoMoveSeconds = 0.1f;
    static constexpr float kPassWait = 0.15f;
    static constexpr float kReach = 0.5f;

    eng::Ref<eng::Object> chestParent;
    std::vector<eng::Ref<TreasureChest>> chestGoList;
    eng::Ref<eng::Object> mergeItemParent;
    eng::Ref<eng::Object> itemTemplate;
    eng::Ref<eng::Object> placeTemplate;
    eng::Ref<eng::Button> autoMergeBtn;
    eng::Ref<eng::Text> autoMergePrice;
    eng::Ref<eng::Button> deleteBtn;
    eng::Ref<eng::Button> octopusArm;
    eng::Ref<eng::Text> octopusArmText;
    bool isMerging = false;
    std::vector<int> itemsToRemove;  // the places joined in the pass being shown
    bool merged = false;
    bool isAnimPlay = false;
    std::vector<eng::Ref<MergePlaceGo>> mergePlaceGoList;
    // Auto-merge passes shown so far (the last one found no pair).
    int autoMergePasses = 0;

    void OnEnable() override;
    void OnDisable() override;
    void ShowDialog(const DialogArgs& args) override;

    void InitChest();
    void UpdateOctoPusArmCount();
    void InitMergePlace();
    void ClearMergePlaceParent();
    void CheckAndSpawnPlace(MergePlaceGo* place, int idx);
    // An item widget of `level` on `place`, dropping in after idx steps (0: standing at once).
    void SpawnItemGo(MergePlaceGo* place, int level, int idx);
    void ShowDeleteToast();
    MergePlaceGo* GetNearestPlace(eng::Vec3 position) const;
    std::vector<MergePlaceGo*> GetPlaceItemById(int itemId, int placeIndex) const;
    void FlashSamePlace(MergePlaceGo* place);
    void ShutDownSamePlane();
    std::vector<MergePlaceGo*> GetEmptyPlaceList() const;
    MergePlaceGo* GetEmptyPlaceRandom() const;
    std::vector<MergeItemGo*> GetNotEmptyPlace() const;
    MergePlaceGo* PlaceOf(int index) const;
    // Whether a merge is waiting for its delay.
    bool HasPendingMerge() const;

    void AutoMerge();
    void ClickOctopus();
    void SpawnMoreRandomItem(int spawnCount);
    bool OpenNearestChestGo(MergeItemGo* item);
    // The merge delay after a drop of `item` onto an equal item on `target`.
    void StartMergeDelay(MergePlaceGo* target, MergeItemGo* item);
    bool NearBin(eng::Vec3 position) const;

  private:
    eng::Routine SpawnAItem(float delay, eng::Ref<MergePlaceGo> target, eng::Ref<MergeItemGo> item);
    eng::Routine AutoMergeRoutine(TreasureManager::AutoMergePlan plan);
    eng::Routine ClearMergingNextFrame();
    bool poolsRegistered_ = false;
    UIBindings bound_;
};

TreasureDialog* BuildTreasureDialog(eng::Object* layer);
