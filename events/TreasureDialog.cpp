/*
 * Runs the merge board: items are dragged between places, merged in pairs, sold at the bin or used
 * as chest keys, and octopus arms fill empty places. TreasureManager's records hold the level of
 * each place; the item objects are views rebuilt from them at each opening, so a change to the
 * board has to reach both. A drag passes through BeginDrag, DragTo and Drop, and Drop picks the
 * outcome. A manual merge is written after a short delay, while an auto-merge is written at once
 * and then played back. lockedForMerge and isMerging keep drags and merges from running into each
 * other.
 */
#include "events/TreasureDialog.h"

#include <algorithm>
#include <cmath>

#include "data/config/GameTables.h"
#include "data/state/CurrencyManager.h"
#include "data/state/GameConfig.h"
#include "data/state/GoodsManager.h"
#include "data/state/RewardRoad.h"
#include "engine/render/Camera.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/util/Random.h"
#include "events/EventPools.h"
#include "events/TreasureManager.h"
#include "framework/core/Features.h"
#include "framework/core/PoolManager.h"
#include "framework/ui/SoundController.h"
#include "framework/ui/ToastManager.h"
#include "framework/ui/UIStyle.h"
#include "framework/ui/VibrateController.h"
#include "framework/util/Localization.h"
#include "framework/util/TransformExtension.h"
#include "framework/util/Utility.h"
#include "harbour/ground/FxManager.h"

using E = GameData::E_Activity;
using Chest = GameData::E_Chest;

namespace {
// Set on the item template and tested by GetItemGo; both must use the same tag or a place no
// longer finds its item.
constexpr const char* kItemTag = "MergeItem";
constexpr int kColumns = 6;
constexpr float kCell = 150;

TreasureManager* Board() { return TreasureManager::Instance(); }

void PlayGoal() {
    if (SoundController* sound = SoundController::Instance()) sound->Play(SoundController::E_Sound::Goal, 1);
}

// Leaves z out, so an item and a place at different depths still count as near. The bin and the
// chests are measured with Distance, which includes z.
float PlaneDistance(eng::Vec3 a, eng::Vec3 b) { return std::hypot(a.x - b.x, a.y - b.y); }
float Distance(eng::Vec3 a, eng::Vec3 b) {
    return std::sqrt((a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y) + (a.z - b.z) * (a.z - b.z));
}

// These words are used twice: as localization keys in WithGrade and as part of the chest objects'
// names in the build.
std::string GradeName(Chest c) {
    switch (c) {
        case Chest::Bronze:
            return "Bronze";
        case Chest::Silver:
            return "Silver";
        case Chest::Gold:
            return "Gold";
        default:
            return "";
    }
}

// Translates first and then fills in the translated grade, so a language may put the mark wherever
// it needs it. Only the first "{0}" is replaced, and a text without one is returned as it is.
std::string WithGrade(const std::string& key, Chest c) {
    std::string text = Localization::Get(key);
    const auto at = text.find("{0}");
    if (at != std::string::npos) text.replace(at, 3, Localization::Get(GradeName(c)));
    return text;
}

// The highest level that has a row of its own (what a level beyond every row shows).
std::shared_ptr<C_Treasure_Item> ItemRow(int level, bool& exact) {
    RowList<C_Treasure_Item> rows;
    GameTables::Main().gameData().GetC_Treasure_ItemItems(rows);
    std::shared_ptr<C_Treasure_Item> best;
    // If the rows ran from 1 to 12, level 5 would give its own row with exact true, and level 15
    // row 12 with exact false. An empty table gives null.
    exact = false;
    for (const auto& r : rows) {
        if (!r) continue;
        if (r->id() == level) {
            exact = true;
            return r;
        }
        if (!best || r->id() > best->id()) best = r;
    }
    return best;
}
}  // namespace

// ---- a place ------------------------------------------------------------------------------------

void MergePlaceGo::InitData(int idx) {
    index = idx;
    // A place taken from the pool may still show the flash of its last use.
    HideGroundFlash();
}

void MergePlaceGo::ShowGroundFlash() {
    if (eng::Object* o = imageFlash.get()) o->SetActive(true);
}

void MergePlaceGo::HideGroundFlash() {
    if (eng::Object* o = imageFlash.get()) o->SetActive(false);
}

// Reads the record, not the object on screen. The two can differ during an auto-merge, when the
// record already holds the final board. A missing record counts as an empty place.
int MergePlaceGo::GetMergePlaceObj() const {
    TreasureManager* m = Board();
    auto rec = m ? m->GetMergePlaceObject(index) : nullptr;
    return rec ? rec->itemId : TreasureManager::EmptyItem;
}

// Finds the object on screen, hidden ones included, which StartMergeDelay needs to lock the hidden
// partner of a merge.
MergeItemGo* MergePlaceGo::GetItemGo() const {
    eng::Object* hold = childHold.get();
    if (!hold) return nullptr;
    for (eng::Transform* child : hold->transform()->children()) {
        eng::Object* o = child->gameObject();
        // A destroyed child can still be listed under its parent. Skipping it lets the loop in
        // ClearMergePlaceParent end, and lets a new item be found beside the old one.
        if (o->isDestroyed() || !o->CompareTag(kItemTag)) continue;
        if (auto* item = o->GetComponent<MergeItemGo>()) return item;
    }
    return nullptr;
}

// Removes the view and leaves the record alone; SetIsEmpty does both.
void MergePlaceGo::RemoveItemGo() {
    if (MergeItemGo* item = GetItemGo()) eng::Destroy(item->gameObject());
}

void MergePlaceGo::HideItemGo() {
    if (MergeItemGo* item = GetItemGo()) item->gameObject()->SetActive(false);
}

// Destroys the item found under the place and writes the place as empty. An item that is to live
// on must be moved to another parent before this is called.
void MergePlaceGo::SetIsEmpty() {
    RemoveItemGo();
    if (TreasureManager* m = Board()) m->UpdateMergePlaceObject(index, TreasureManager::EmptyItem);
}

// ---- an item ------------------------------------------------------------------------------------

void MergeItemGo::InitData(int idx, MergePlaceGo* place, TreasureDialog* dialog) {
    itemIndex = idx;
    holdPlace = eng::Ref<MergePlaceGo>(place);
    ParentDialog = eng::Ref<TreasureDialog>(dialog);
    // Stays false for a level without a row of its own; the number is then shown too, as one
    // picture serves many levels.
    bool exact = false;
    auto row = ItemRow(idx, exact);
    auto sprite = row ? Utility::AssetRelate::LoadSprite(row->icon()) : nullptr;
    for (const auto& ref : {itemImage, leftImage, rightImage})
        if (eng::Image* img = ref.get()) {
            img->SetSprite(sprite);
            // A level beyond every row shows the highest row's picture, golden, with its number.
            img->SetColor(exact ? eng::Color::White() : uistyle::kGold);
        }
    if (eng::Text* t = levelText.get()) {
        t->gameObject()->SetActive(!exact);
        t->SetText(std::to_string(idx));
    }
    PlayAnimation("TreasureMergeDone");
}

void MergeItemGo::PlayAnimation(const std::string& name) {
    // Noted before the image test, so the name is kept even for an item that has no image.
    lastAnimation = name;
    eng::Image* img = itemImage.get();
    if (!img) return;
    eng::Transform* t = img->transform();
    // Stops the scale tween still running, which would otherwise pull against the new one.
    eng::Tweens::Kill(t);
    if (name == "TreasureMergeDone") {
        // A new item pops from 0.7 to full size; one about to merge swells to 1.15. Other names
        // simply restore the normal scale.
        t->SetLocalScale({0.7f, 0.7f, 1});
        eng::Tweens::Scale(t, 1.0f, 0.2f).SetEase(eng::Ease::OutBack);
    } else if (name == "TreasureMerge") {
        eng::Tweens::Scale(t, 1.15f, 0.2f).SetEase(eng::Ease::OutQuad);
    } else {
        t->SetLocalScale({1, 1, 1});
    }
}

void MergeItemGo::OnBeginDrag(const eng::PointerEventData&) { BeginDrag(); }

void MergeItemGo::OnDrag(const eng::PointerEventData& data) {
    // The pointer gives a screen point; DragTo and Drop work in world positions.
    eng::Vec3 world = eng::Camera::MainScreenToWorld(data.position);
    DragTo(world);
}

void MergeItemGo::OnEndDrag(const eng::PointerEventData&) { Drop(); }

// Refuses an item that waits in a pending merge, and refuses all dragging during an auto-merge. A
// refusal leaves dragging false, which turns the DragTo and Drop calls that follow into no-ops.
bool MergeItemGo::BeginDrag() {
    TreasureDialog* d = ParentDialog.get();
    dragging = false;
    if (lockedForMerge || !d || d->isMerging) return false;
    dragging = true;
    return true;
}

void MergeItemGo::DragTo(eng::Vec3 world) {
    if (!dragging) return;
    eng::Transform* t = transform();
    t->SetPosition(world);
    // The world position may carry a depth of its own; setting the local z to 0 keeps the item in
    // the plane of the board.
    eng::Vec3 local = t->localPosition();
    t->SetLocalPosition({local.x, local.y, 0});
    t->SetLocalScale({kDragScale, kDragScale, 1});
    if (eng::Canvas* c = sortCanvas.get()) {
        // Above every other item of the dialog's canvas.
        const eng::Canvas* root = c->rootCanvas();
        c->SetOverrideSorting(true);
        c->SetSortingOrder((root && root != c ? root->sortingOrder() : 0) + kDragSortingOrder);
    }
    // Repeated on each move of the drag, which does no harm: it switches on the flash of places
    // that may already show it.
    if (TreasureDialog* d = ParentDialog.get()) d->FlashSamePlace(holdPlace.get());
}

// Undoes what DragTo changed: scale, sorting and flashes. Drop calls it before it branches, so no
// outcome leaves the item raised or a place flashing.
void MergeItemGo::EndDragLook() {
    transform()->SetLocalScale({1, 1, 1});
    if (eng::Canvas* c = sortCanvas.get()) c->SetOverrideSorting(false);
    if (TreasureDialog* d = ParentDialog.get()) d->ShutDownSamePlane();
}

// The item's parent is its place's childHold, so local zero is the middle of that place.
void MergeItemGo::PutBack() { transform()->SetLocalPosition({0, 0, 0}); }

// Settles a drag by trying in turn another place, the bin and the chests; an item that none of
// them takes goes back. Over another place it moves in if the place is empty, merges with an item
// of the same level, or else swaps.
void MergeItemGo::Drop() {
    if (!dragging) return;
    dragging = false;
    EndDragLook();
    TreasureDialog* d = ParentDialog.get();
    MergePlaceGo* own = holdPlace.get();
    if (!d || !own) {
        PutBack();
        return;
    }
    // Nothing lands while an auto-merge runs.
    if (d->isMerging) {
        PutBack();
        return;
    }
    // Taken before the item is moved, since the place, bin and effect below all use the point of
    // release.
    const eng::Vec3 at = transform()->position();
    MergePlaceGo* target = d->GetNearestPlace(at);
    MergeItemGo* other = target ? target->GetItemGo() : nullptr;
    // A place of a pending merge takes no drop: the item returns as from nowhere.
    if (other && other->lockedForMerge) target = nullptr;
    if (target && target != own) {
        if (!other) {
            // The move has to come first: own->SetIsEmpty destroys the item it still finds there,
            // and that would be this one.
            MoveToPlace(target);
            own->SetIsEmpty();
            return;
        }
        transform()->SetPosition(other->transform()->position());
        // Above MaxManualMergeLevel two equal items are not merged by hand and go on to the swap
        // below.
        if (other->itemIndex == itemIndex && itemIndex <= TreasureManager::MaxManualMergeLevel) {
            PlayAnimation("TreasureMerge");
            // Hidden, not removed: the records keep both old levels until the delay is over, so
            // closing the dialog before then loses nothing.
            target->HideItemGo();
            d->StartMergeDelay(target, this);
            return;
        }
        // A swap: this one takes the target's place at once, the other glides to the old one.
        holdPlace = eng::Ref<MergePlaceGo>(target);
        // This item must leave its old place before the other one's MoveToPlace, which empties
        // that place and would destroy whatever it still held. The target's record is written
        // here; the old place's record is written by that call.
        transform()->SetParent(target->childHold->transform(), true);
        PutBack();
        if (TreasureManager* m = Board()) m->UpdateMergePlaceObject(target->index, itemIndex);
        other->MoveToPlace(own);
        return;
    }
    // Reached when no other place takes the item, so also when it is released over its own.
    if (d->NearBin(at)) {
        PlayGoal();
        const eng::BigNumber coins(TreasureManager::SellPrice(itemIndex));
        if (FxManager* fx = FxManager::Instance())
            fx->FxGetCurrency(CfgGameData::E_Currency::Coin, coins, at, FxManager::E_FXType::Burst);
        else
            RewardRoad::CreditCurrency(CfgGameData::E_Currency::Coin, coins);
        // Destroys this very item as well as emptying the record, so the lines after it use none
        // of its fields.
        own->SetIsEmpty();
        if (TreasureManager* m = Board()) TransformExtension::PunchScale(m->deleteBin.get(), false);
        return;
    }
    d->OpenNearestChestGo(this);
    PutBack();
}

// Takes over a new place in the records and on screen. The new place is emptied while this item
// still has its old parent, or the item would destroy itself. The old place's record is not
// touched: Drop sees to it, by SetIsEmpty after a move or by writing the new level in a swap.
void MergeItemGo::MoveToPlace(MergePlaceGo* newPlace) {
    if (!newPlace) return;
    holdPlace = eng::Ref<MergePlaceGo>(newPlace);
    newPlace->SetIsEmpty();
    if (TreasureManager* m = Board()) m->UpdateMergePlaceObject(newPlace->index, itemIndex);
    eng::Transform* hold = newPlace->childHold->transform();
    const float distance = Distance(transform()->position(), hold->position());
    // Keeps the world position, so the glide starts where the item is now. The time is distance
    // over speed, so twice the way takes twice as long.
    transform()->SetParent(hold, true);
    eng::Tweens::LocalMove(transform(), {0, 0, 0}, distance / kGlideSpeed).SetEase(eng::Ease::Linear);
}

// The visible half of an auto-merge join: both items go and one of the given level appears on the
// target. It writes no record, since the auto-merge has stored its result beforehand.
void MergeItemGo::MergeItem(MergePlaceGo* target, int level) {
    if (!target) return;
    target->RemoveItemGo();
    // Fetched before the item is destroyed, because the spawn after that needs the dialog.
    TreasureDialog* d = ParentDialog.get();
    eng::Destroy(gameObject());
    if (d) d->SpawnItemGo(target, level, 0);
}

void MergeItemGo::MoveToPool() {
    PlayAnimation("Default");
    // A pooled object keeps its last look, so the scale is restored before it goes back.
    transform()->SetLocalScale({1, 1, 1});
    PoolExtension::SetPool(PoolEnums::PoolId::Merge_Item, gameObject());
}

// ---- a chest ------------------------------------------------------------------------------------

void TreasureChest::OnEnable() {
    // Cleared first so that enabling twice does not leave two click handlers.
    bound_.Clear();
    // The handler holds a Ref and tests it, so a click that outlives the chest does nothing.
    eng::Ref<TreasureChest> self(this);
    bound_.Click(chestBtn, [self] {
        if (TreasureChest* c = self.get()) c->ShowChestInfo();
    });
}

void TreasureChest::OnDisable() {
    bound_.Clear();
    // Reset here too, because HideBubble may not get to finish once the chest is disabled, and a
    // flag left true would block later bubbles.
    isShowToast = false;
    if (eng::Object* o = keyToast.get()) o->SetActive(false);
}

void TreasureChest::InitData() {
    if (eng::Object* o = keyToast.get()) o->SetActive(false);
    ShowMark();
}

void TreasureChest::ShowMark() {
    TreasureManager* m = Board();
    auto rec = m ? m->GetUserChestByType(chestType) : nullptr;
    // The mark shows for a state other than closed. A chest without a record shows none.
    if (eng::Object* o = markIcon.get()) o->SetActive(rec && rec->state != TreasureManager::ChestClosed);
}

// One bubble at a time: a tap while it is up is ignored and does not lengthen its stay.
void TreasureChest::ShowChestInfo() {
    if (isShowToast) return;
    isShowToast = true;
    if (eng::Object* o = keyToast.get()) o->SetActive(true);
    StartCoroutine(HideBubble());
}

eng::Routine TreasureChest::HideBubble() {
    co_await eng::WaitForSeconds(kBubbleSeconds);
    if (eng::Object* o = keyToast.get()) o->SetActive(false);
    isShowToast = false;
}

// Returns true only if this call opened the chest, which tells OpenNearestChestGo whether to take
// the key. A chest already open gives a toast and keeps its rewards.
bool TreasureChest::OpenChest() {
    TreasureManager* m = Board();
    auto rec = m ? m->GetUserChestByType(chestType) : nullptr;
    if (!rec) return false;
    if (rec->state == TreasureManager::ChestOpened) {
        ToastManager::ToastKey(WithGrade("{0} Chest was opened!", chestType));
        return false;
    }
    // Written before the rewards are paid, so that a second call finds the chest open and pays
    // nothing more.
    m->UpdateChestState(chestType, TreasureManager::ChestOpened);
    // The chest's own counts, as configured (no earn-time rule here).
    if (auto row = m->GetCfgChestByType(chestType)) {
        FxManager* fx = FxManager::Instance();
        for (const auto& reward : row->rewards()) {
            if (!reward) continue;
            auto goods = GameTables::Main().gameData().GetC_Goods(reward->goods_id());
            const eng::BigNumber count = eng::BigNumber::Parse(reward->count());
            // A reward whose goods id has no row is skipped; the others are still paid.
            if (!goods) continue;
            // With an FxManager the goods go through its flying effect, without one they are
            // credited directly.
            if (fx)
                fx->FxGetGoods(goods, count, transform()->position(), FxManager::E_FXType::Fly);
            else
                RewardRoad::CreditGoods(goods, count);
        }
    }
    ShowMark();
    return true;
}

// ---- the dialog ---------------------------------------------------------------------------------

void TreasureDialog::OnEnable() {
    BaseActivityDialog::OnEnable();
    eventpools::Register(gameObject(), poolsRegistered_,
                         {{PoolEnums::PoolId::Merge_Place, placeTemplate, TreasureManager::placeCount, true},
                          {PoolEnums::PoolId::Merge_Item, itemTemplate, 1, true}});
    eng::Ref<TreasureDialog> self(this);
    // The clicks reach the dialog through a Ref, so one that arrives after the dialog is gone is
    // dropped.
    auto bind = [this, self](const eng::Ref<eng::Button>& b, void (TreasureDialog::*fn)()) {
        bound_.Click(b, [self, fn] {
            if (TreasureDialog* d = self.get()) (d->*fn)();
        });
    };
    bind(octopusArm, &TreasureDialog::ClickOctopus);
    bind(autoMergeBtn, &TreasureDialog::AutoMerge);
    bind(deleteBtn, &TreasureDialog::ShowDeleteToast);
    // The bin's transform is shared through the manager, where an item's Drop finds it for the
    // punch after a sale.
    if (TreasureManager* m = Board())
        m->deleteBin = eng::Ref<eng::Transform>(deleteBtn ? deleteBtn->transform() : nullptr);
}

void TreasureDialog::OnDisable() {
    BaseActivityDialog::OnDisable();
    // Lifted by hand, since the routines that would lift it are stopped below; left true, it would
    // block dragging and the buttons at the next opening.
    isMerging = false;
    bound_.Clear();
    // The merge delay and the auto-merge's show stop with the dialog: nothing was written for the
    // former yet, and the whole auto-merge was written when it was paid for.
    StopAllCoroutines();
    // After the routines have stopped, so that none of them can put an item on a place already
    // returned to the pool.
    ClearMergePlaceParent();
}

void TreasureDialog::ShowDialog(const DialogArgs& args) {
    BaseActivityDialog::ShowDialog(args);
    InitChest();
    UpdateOctoPusArmCount();
    InitMergePlace();
}

void TreasureDialog::InitChest() {
    if (eng::Text* t = autoMergePrice.get())
        t->SetText(Utility::ValueFormatRelate::ValueWithComma(TreasureManager::AutoMergePrice, false));
    for (const auto& c : chestGoList)
        if (TreasureChest* chest = c.get()) chest->InitData();
}

// Shows 0 if the player has no record of the arms.
void TreasureDialog::UpdateOctoPusArmCount() {
    GoodsManager* goods = GoodsManager::Instance();
    auto arms = goods ? goods->GetUserGoodsById(GameConfig::OctopusArmId) : nullptr;
    if (eng::Text* t = octopusArmText.get())
        t->SetText(Utility::ValueFormatRelate::ValueWithComma(arms ? arms->count.ToDouble() : 0, false));
}

// Rebuilds the board from the records, one place for each. The old places go back first, so
// opening twice does not stack two boards.
void TreasureDialog::InitMergePlace() {
    ClearMergePlaceParent();
    TreasureManager* m = Board();
    eng::Object* parent = mergeItemParent.get();
    if (!m || !parent) return;
    for (const auto& rec : m->saveUser_Treasure.UserMergePlaceObjectList) {
        eng::Object* o = PoolExtension::GetPool(PoolEnums::PoolId::Merge_Place, true);
        // With the pool exhausted the board stays shorter than the records; PlaceOf then returns
        // null for the places left out.
        if (!o) break;
        o->transform()->SetParent(parent->transform(), false);
        o->transform()->SetLocalScale({1, 1, 1});
        // Columns and rows follow from the place's id. Id 8 is column 2, row 1, so x = (2 - 2.5) *
        // 150 = -75 and y = -75 - 150 = -225: centred across, counting down from the top.
        const int col = rec->id % kColumns, row = rec->id / kColumns;
        o->transform()->SetLocalPosition({(static_cast<float>(col) - (kColumns - 1) / 2.0f) * kCell,
                                          -kCell / 2 - static_cast<float>(row) * kCell, 0});
        auto* place = o->GetComponent<MergePlaceGo>();
        if (!place) continue;
        mergePlaceGoList.emplace_back(place);
        // Sets the index first, because the spawn that follows looks up the record by it.
        place->InitData(rec->id);
        CheckAndSpawnPlace(place, 0);
    }
}

// Items are destroyed before their places go to the pool, or a reused place would come back with
// an old item on it.
void TreasureDialog::ClearMergePlaceParent() {
    for (const auto& ref : mergePlaceGoList)
        if (MergePlaceGo* place = ref.get())
            while (MergeItemGo* item = place->GetItemGo()) eng::Destroy(item->gameObject());
    if (eng::Object* parent = mergeItemParent.get()) {
        // A copy of the list, because returning a place to the pool may change the parent's
        // children during the walk.
        const std::vector<eng::Transform*> children = parent->transform()->children();
        for (eng::Transform* child : children)
            PoolExtension::SetPool(PoolEnums::PoolId::Merge_Place, child->gameObject());
    }
    mergePlaceGoList.clear();
}

// Shows what the record says, so callers write the record before they call. idx goes on to
// SpawnItemGo, where it staggers the drop-in; 0 means no animation.
void TreasureDialog::CheckAndSpawnPlace(MergePlaceGo* place, int idx) {
    if (!place) return;
    const int level = place->GetMergePlaceObj();
    if (level != TreasureManager::EmptyItem) SpawnItemGo(place, level, idx);
}

void TreasureDialog::SpawnItemGo(MergePlaceGo* place, int level, int idx) {
    if (!place || !itemTemplate || !place->childHold) return;
    eng::Object* o = eng::Object::Instantiate(itemTemplate.get(), place->childHold->transform());
    o->SetActive(true);
    o->transform()->SetLocalScale({1, 1, 1});
    if (idx == 0) {
        o->transform()->SetLocalPosition({0, 0, 0});
    } else {
        // Starts 50 above its spot and falls in, each item 0.0125 s after the one before: idx 8
        // waits 0.1 s. The first item of a batch has idx 0 and is simply there.
        o->transform()->SetLocalPosition({0, 50, 0});
        eng::Tweens::LocalMove(o->transform(), {0, 0, 0}, 0.1f)
            .SetEase(eng::Ease::OutBack)
            .SetDelay(static_cast<float>(idx) * 0.0125f);
    }
    if (auto* item = o->GetComponent<MergeItemGo>()) item->InitData(level, place, this);
}

void TreasureDialog::ShowDeleteToast() { ToastManager::ToastKey("Move to trash!"); }

// Returns the first place in board order whose middle is within kReach. It does not compare
// distances, so with two places in reach the earlier one wins. Null means that none is near.
MergePlaceGo* TreasureDialog::GetNearestPlace(eng::Vec3 position) const {
    for (const auto& ref : mergePlaceGoList)
        if (MergePlaceGo* place = ref.get())
            if (place->childHold &&
                PlaneDistance(place->childHold->transform()->position(), position) < kReach)
                return place;
    return nullptr;
}

// Compares the recorded levels, leaving out the place the item came from.
std::vector<MergePlaceGo*> TreasureDialog::GetPlaceItemById(int itemId, int placeIndex) const {
    std::vector<MergePlaceGo*> out;
    for (const auto& ref : mergePlaceGoList)
        if (MergePlaceGo* place = ref.get())
            if (place->index != placeIndex && place->GetMergePlaceObj() == itemId) out.push_back(place);
    return out;
}

void TreasureDialog::FlashSamePlace(MergePlaceGo* place) {
    if (!place) return;
    for (MergePlaceGo* same : GetPlaceItemById(place->GetMergePlaceObj(), place->index)) {
        // The items of a pending merge are not offered.
        MergeItemGo* item = same->GetItemGo();
        if (item && item->lockedForMerge) continue;
        same->ShowGroundFlash();
    }
}

// Switches off the flash on the whole board without asking which places had it.
void TreasureDialog::ShutDownSamePlane() {
    for (const auto& ref : mergePlaceGoList)
        if (MergePlaceGo* place = ref.get()) place->HideGroundFlash();
}

std::vector<MergePlaceGo*> TreasureDialog::GetEmptyPlaceList() const {
    std::vector<MergePlaceGo*> out;
    for (const auto& ref : mergePlaceGoList)
        if (MergePlaceGo* place = ref.get(); place && place->GetIsEmpty()) out.push_back(place);
    return out;
}

MergePlaceGo* TreasureDialog::GetEmptyPlaceRandom() const {
    auto empty = GetEmptyPlaceList();
    if (empty.empty()) return nullptr;
    return empty[static_cast<size_t>(eng::Random::Range(0, static_cast<int>(empty.size())))];
}

std::vector<MergeItemGo*> TreasureDialog::GetNotEmptyPlace() const {
    std::vector<MergeItemGo*> out;
    for (const auto& ref : mergePlaceGoList)
        if (MergePlaceGo* place = ref.get(); place && place->gameObject()->activeSelf())
            if (MergeItemGo* item = place->GetItemGo()) out.push_back(item);
    return out;
}

// Looks for the index instead of using it as a position, since the list can be shorter than the
// records.
MergePlaceGo* TreasureDialog::PlaceOf(int index) const {
    for (const auto& ref : mergePlaceGoList)
        if (MergePlaceGo* place = ref.get(); place && place->index == index) return place;
    return nullptr;
}

// Looks at all live children of each place, where GetItemGo would stop at the first. AutoMerge
// asks this because a pending merge is not in the records yet, and a plan made from them would use
// its two items again.
bool TreasureDialog::HasPendingMerge() const {
    for (const auto& ref : mergePlaceGoList)
        if (MergePlaceGo* place = ref.get())
            if (eng::Object* hold = place->childHold.get())
                for (eng::Transform* child : hold->transform()->children())
                    if (auto* item = child->gameObject()->GetComponent<MergeItemGo>();
                        item && !child->gameObject()->isDestroyed() && item->lockedForMerge)
                        return true;
    return false;
}

bool TreasureDialog::NearBin(eng::Vec3 position) const {
    eng::Button* bin = deleteBtn.get();
    return bin && Distance(bin->transform()->position(), position) < kReach;
}

// Locks both partners for the wait: neither can be dragged, dropped on or offered by a flash. The
// routine gets Refs, as either object may be gone when it resumes.
void TreasureDialog::StartMergeDelay(MergePlaceGo* target, MergeItemGo* item) {
    if (!target || !item) return;
    item->lockedForMerge = true;
    if (MergeItemGo* hidden = target->GetItemGo()) hidden->lockedForMerge = true;
    StartCoroutine(SpawnAItem(kMergeDelay, eng::Ref<MergePlaceGo>(target), eng::Ref<MergeItemGo>(item)));
}

eng::Routine TreasureDialog::SpawnAItem(float delay, eng::Ref<MergePlaceGo> targetRef,
                                        eng::Ref<MergeItemGo> itemRef) {
    co_await eng::WaitForSeconds(delay);
    MergePlaceGo* target = targetRef.get();
    MergeItemGo* item = itemRef.get();
    TreasureManager* m = Board();
    if (!target || !item || !m) co_return;
    // Read before SetIsEmpty overwrites it. Two items of level 3 give level = 3, both places are
    // emptied, and the target is written as 4.
    const int level = target->GetMergePlaceObj();
    target->SetIsEmpty();
    // The dragged item was only moved on screen and still hangs under its own place, so emptying
    // that place destroys it.
    if (MergePlaceGo* own = item->holdPlace.get()) own->SetIsEmpty();
    if (VibrateController* v = VibrateController::Instance()) v->MediumImpact();
    // The new level has to be in the record before CheckAndSpawnPlace, which reads it from there.
    m->UpdateMergePlaceObject(target->index, level + 1);
    CheckAndSpawnPlace(target, 0);
}

void TreasureDialog::AutoMerge() {
    PlayGoal();
    if (isMerging || HasPendingMerge()) return;
    // Set before paying, so that no drag or second press gets in during the payment. From here
    // each way out has to lift it again.
    isMerging = true;
    if (!CurrencyManager::SpendCurrency(CfgGameData::E_Currency::Ruby,
                                        eng::BigNumber(TreasureManager::AutoMergePrice), true)) {
        // The ruby shop closes this dialog, which lifts the lock; else it lifts a frame later.
        if (gameObject()->activeInHierarchy()) StartCoroutine(ClearMergingNextFrame());
        return;
    }
    // The whole merge is written in this frame, with the price: from here the passes only show it.
    autoMergePasses = 0;
    // AutoMergeBoard writes the merged board and returns the passes to play. Without a manager the
    // plan is empty, and the routine just runs one idle pass and lifts the lock.
    TreasureManager* m = Board();
    StartCoroutine(AutoMergeRoutine(m ? m->AutoMergeBoard() : TreasureManager::AutoMergePlan{}));
}

eng::Routine TreasureDialog::ClearMergingNextFrame() {
    // Holds the lock through the current frame, so a press still in it cannot start a second
    // merge.
    co_await eng::NextFrame();
    isMerging = false;
}

// Plays a finished plan, pass by pass. A plan of two passes makes three rounds: the third finds no
// joins, leaves merged false and ends the loop. If the dialog closes midway nothing is lost, as
// the next opening draws the board from the records.
eng::Routine TreasureDialog::AutoMergeRoutine(TreasureManager::AutoMergePlan plan) {
    for (size_t pass = 0;; ++pass) {
        ++autoMergePasses;
        merged = false;
        itemsToRemove.clear();
        const std::vector<TreasureManager::AutoMergeJoin> joins =
            pass < plan.size() ? plan[pass] : std::vector<TreasureManager::AutoMergeJoin>{};
        for (const auto& join : joins) {
            itemsToRemove.push_back(join.from);
            itemsToRemove.push_back(join.onto);
            merged = true;
        }
        // The joins of a pass play one after another, since each waits for its move; three of them
        // take three times kAutoMoveSeconds plus the wait at the end.
        for (const auto& join : joins) {
            // Places and items are looked up again for each join, because the waits and the joins
            // before it have changed the board.
            MergePlaceGo* from = PlaceOf(join.from);
            MergePlaceGo* onto = PlaceOf(join.onto);
            eng::Ref<MergeItemGo> pRef(from ? from->GetItemGo() : nullptr);
            eng::Ref<MergeItemGo> qRef(onto ? onto->GetItemGo() : nullptr);
            if (MergeItemGo* p = pRef.get(); p && qRef.get()) {
                // The move runs on frame time like the wait; whatever is left of it is finished
                // before the join. (The wait carries no state of its own: a predicate holding
                // captures did not outlive its suspension safely.)
                eng::Tweens::Move(p->transform(), qRef->transform()->position(), kAutoMoveSeconds);
                co_await eng::WaitForSeconds(kAutoMoveSeconds);
                if (MergeItemGo* moving = pRef.get()) eng::Tweens::Kill(moving->transform(), true);
            }
            // The level comes from the join and not from the place's record, which already holds
            // the final state of the board and not this step.
            if (MergeItemGo* p = pRef.get())
                p->MergeItem(PlaceOf(join.onto), join.level);
            else if (MergePlaceGo* target = PlaceOf(join.onto)) {
                // Nothing to move (the screen missed an item): the place shows the join all the same.
                target->RemoveItemGo();
                SpawnItemGo(target, join.level, 0);
            }
        }
        co_await eng::WaitForSeconds(kPassWait);
        co_await eng::WaitForEndOfFrame();
        if (!merged) break;
    }
    // The last step, so dragging, the arms and a new auto-merge stay blocked until the show is
    // over.
    isMerging = false;
}

void TreasureDialog::ClickOctopus() {
    if (isMerging || isAnimPlay) return;
    GoodsManager* goods = GoodsManager::Instance();
    auto arms = goods ? goods->GetUserGoodsById(GameConfig::OctopusArmId) : nullptr;
    const double stock = arms ? arms->count.ToDouble() : 0;
    // Capped at a thousand million before the cast, because a larger stock would not fit in an
    // int. One tap offers the whole stock; SpawnMoreRandomItem takes what the board has room for.
    if (stock > 0) SpawnMoreRandomItem(static_cast<int>(std::min(stock, 1e9)));
}

void TreasureDialog::SpawnMoreRandomItem(int spawnCount) {
    GoodsManager* goods = GoodsManager::Instance();
    TreasureManager* m = Board();
    if (!goods || !m) return;
    const std::vector<MergePlaceGo*> empty = GetEmptyPlaceList();
    // The smaller of free places and arms: 4 free places and 10 arms use 4 arms, while 10 free
    // places and 4 arms fill the first 4 places. A full board costs nothing.
    const int need = std::min(static_cast<int>(empty.size()), spawnCount);
    if (need <= 0) return;
    auto arms = goods->GetUserGoodsById(GameConfig::OctopusArmId);
    // The stock always covers `need` here (it is at most the stock); kept as the guard it is.
    if (!arms || arms->count < eng::BigNumber(need)) {
        ToastManager::ToastKey("No more Octopus Arms!");
        return;
    }
    // The arms are paid for in one go before the first item is placed.
    goods->ReduceUserGoodsCount(GameConfig::OctopusArmId, eng::BigNumber(need));
    UpdateOctoPusArmCount();
    for (int i = 0; i < need; ++i) {
        // Recorded before it is shown, since CheckAndSpawnPlace takes the level from the record. i
        // sets the delay, so the items drop in one by one.
        m->UpdateMergePlaceObject(empty[static_cast<size_t>(i)]->index, TreasureManager::DrawNewLevel());
        CheckAndSpawnPlace(empty[static_cast<size_t>(i)], i);
    }
}

// Tries the chests in reach of the item and returns true once one has opened. A chest that does
// not open shows its key bubble and a toast, and the search goes on.
bool TreasureDialog::OpenNearestChestGo(MergeItemGo* item) {
    if (!item) return false;
    const eng::Vec3 at = item->transform()->position();
    for (const auto& ref : chestGoList) {
        TreasureChest* chest = ref.get();
        if (!chest || Distance(chest->transform()->position(), at) >= kReach) continue;
        TransformExtension::MicroPunchScale(chest->transform(), false);
        // The order of the test matters: OpenChest runs only for the matching key level, and the
        // key is used up only if the chest really opened.
        if (item->itemIndex == TreasureManager::KeyLevelOf(chest->chestType) && chest->OpenChest()) {
            if (MergePlaceGo* own = item->holdPlace.get()) own->SetIsEmpty();
            return true;
        }
        chest->ShowChestInfo();
        ToastManager::ToastKey(WithGrade("Open Chest Need {0} Key!", chest->chestType));
    }
    return false;
}

// ---- layout -------------------------------------------------------------------------------------

namespace {

eng::Object* BuildPlaceTemplate() {
    using namespace uistyle;
    eng::Object* t = eng::Object::CreateTemplate("MergePlaceGo", std::make_unique<eng::RectTransform>());
    // 8 less than the cell step, which leaves a gap between neighbouring places.
    eng::RectOf(t)->SetSizeDelta({kCell - 8, kCell - 8});
    auto* place = t->AddComponent<MergePlaceGo>();
    place->placeBg = eng::Ref<eng::Image>(AddImage(t, kSky, "card_bg_teal"));
    eng::Object* flash = Fill(t, "ImageFlash", -4);
    AddImage(flash, {1, 0.9f, 0.3f, 0.8f}, "berth_highlight")->SetRaycastTarget(false);
    // Hidden at first; a place flashes only while an item of its level is dragged.
    flash->SetActive(false);
    place->imageFlash = eng::Ref<eng::Object>(flash);
    place->childHold =
        eng::Ref<eng::Object>(Place(t, "ChildHold", {0.5f, 0.5f}, {0, 0}, {kCell - 8, kCell - 8}));
    return t;
}

eng::Object* BuildItemTemplate() {
    using namespace uistyle;
    eng::Object* t = eng::Object::CreateTemplate("MergeItemGo", std::make_unique<eng::RectTransform>());
    t->SetTag(kItemTag);
    eng::RectOf(t)->SetSizeDelta({kCell - 16, kCell - 16});
    auto* item = t->AddComponent<MergeItemGo>();
    // A canvas of its own lets DragTo raise this one item above the board without changing the
    // order of its siblings.
    item->sortCanvas = eng::Ref<eng::Canvas>(t->AddComponent<eng::Canvas>());
    // The whole cell takes the press.
    AddImage(t, {1, 1, 1, 0.01f});
    eng::Object* left = Place(t, "LeftImage", {0.5f, 0.5f}, {-6, -6}, {110, 110});
    item->leftImage = eng::Ref<eng::Image>(AddImage(left, kWhite));
    item->leftImage->SetColor({0, 0, 0, 0.25f});
    // The pictures let the press through, so that the nearly invisible image on the cell itself
    // receives it.
    item->leftImage->SetRaycastTarget(false);
    eng::Object* right = Place(t, "RightImage", {0.5f, 0.5f}, {6, -6}, {110, 110});
    item->rightImage = eng::Ref<eng::Image>(AddImage(right, kWhite));
    item->rightImage->SetRaycastTarget(false);
    right->SetActive(false);
    eng::Object* image = Place(t, "ItemImage", {0.5f, 0.5f}, {0, 0}, {110, 110});
    item->itemImage = eng::Ref<eng::Image>(AddImage(image, kWhite));
    item->itemImage->SetRaycastTarget(false);
    item->levelText = eng::Ref<eng::Text>(Label(t, "LevelText", "", {0.5f, 0}, {0, 20}, {120, 40}, 32, kNavy,
                                                eng::TextAnchor::MiddleCenter, true));
    // Hidden until InitData meets a level that has no row of its own.
    item->levelText->gameObject()->SetActive(false);
    return t;
}

}  // namespace

// Builds the dialog from top to bottom: chests, board, then the row of buttons. The places are not
// made here but at each opening, from the templates stored at the end.
TreasureDialog* BuildTreasureDialog(eng::Object* layer) {
    using namespace uistyle;
    DialogFrame f = MakeDialogFrame(layer, "TreasureDialog", {1000, 1700}, LocKey("Treasure"));
    auto* d = AttachDialog<TreasureDialog>(f, E::Treasure);
    d->endTimeText =
        eng::Ref<eng::Text>(Label(f.body, "EndTime", "", {0.5f, 1}, {0, -40}, {880, 56}, 38, kInk));

    // The chests.
    eng::Object* chests = Place(f.body, "ChestParent", {0.5f, 1}, {0, -200}, {900, 240});
    d->chestParent = eng::Ref<eng::Object>(chests);
    const struct {
        Chest grade;
        const char* sprite;
        const char* key;
    } grades[] = {{Chest::Bronze, "chest_bronze", "item_10"},
                  {Chest::Silver, "chest_silver", "item_11"},
                  {Chest::Gold, "chest_gold", "item_12"}};
    // Three chests 300 apart around the middle: x is -300, 0 and 300.
    for (int i = 0; i < 3; ++i) {
        eng::Button* b = MakeButton(chests, std::string("Chest") + GradeName(grades[i].grade), {0.5f, 0.5f},
                                    {-300.0f + 300.0f * static_cast<float>(i), 0}, {210, 210}, kGold,
                                    grades[i].sprite, "");
        auto* chest = b->gameObject()->AddComponent<TreasureChest>();
        chest->chestType = grades[i].grade;
        chest->chestBtn = eng::Ref<eng::Button>(b);
        chest->chestImage = eng::Ref<eng::Image>(b->GetComponent<eng::Image>());
        eng::Object* mark = Place(b->gameObject(), "MarkIcon", {1, 1}, {-30, -30}, {70, 70});
        AddImage(mark, kGreen, "icon_check");
        mark->SetActive(false);
        chest->markIcon = eng::Ref<eng::Object>(mark);
        eng::Object* bubble = Place(b->gameObject(), "KeyToast", {0.5f, 1}, {0, 60}, {200, 120});
        AddImage(bubble, kCream, "talk_bubble");
        eng::Object* key = Place(bubble, "Key", {0.5f, 0.5f}, {0, 6}, {90, 90});
        AddImage(key, kWhite, grades[i].key);
        // The key bubble stays hidden until ShowChestInfo shows it.
        bubble->SetActive(false);
        chest->keyToast = eng::Ref<eng::Object>(bubble);
        d->chestGoList.emplace_back(chest);
    }

    // The board.
    eng::Object* board =
        Place(f.body, "MergeBar", {0.5f, 1}, {0, -720}, {kCell * kColumns + 30, kCell * 5 + 30});
    AddImage(board, kSand, "panel_inner");
    // Six columns by five rows of 150 give 900 by 750; the frame around it is 30 larger each way.
    // InitMergePlace lays out its cells with the same kColumns and kCell.
    d->mergeItemParent = eng::Ref<eng::Object>(
        Place(board, "MergeItemParent", {0.5f, 1}, {0, -15}, {kCell * kColumns, kCell * 5}));

    // The bin, the auto-merge button and the octopus arms.
    eng::Button* bin =
        MakeButton(f.body, "DeleteBtn", {0.5f, 0}, {-320, 150}, {200, 200}, kRed, "btn_delete_bin", "");
    d->deleteBtn = eng::Ref<eng::Button>(bin);
    eng::Button* autoBtn =
        MakeButton(f.body, "AutoMergeBtn", {0.5f, 0}, {0, 150}, {300, 170}, kOrange, "btn_orange", "");
    Label(autoBtn->gameObject(), "Label", LocKey("Auto Merge"), {0.5f, 0.5f}, {0, 30}, {280, 60}, 38, kWhite);
    eng::Object* ruby = Place(autoBtn->gameObject(), "Ruby", {0.5f, 0.5f}, {-40, -35}, {60, 60});
    AddImage(ruby, kRed, "icon_ruby", kIconAtlas);
    // Left empty here; InitChest writes the price at each opening.
    d->autoMergePrice = eng::Ref<eng::Text>(
        Label(autoBtn->gameObject(), "Price", "", {0.5f, 0.5f}, {30, -35}, {120, 60}, 44, kWhite));
    d->autoMergeBtn = eng::Ref<eng::Button>(autoBtn);
    eng::Button* arm =
        MakeButton(f.body, "OctopusArm", {0.5f, 0}, {320, 150}, {200, 200}, kSky, "octopus_arm", "");
    eng::Object* armCount = Place(arm->gameObject(), "CountBg", {0.5f, 0}, {0, 0}, {150, 60});
    AddImage(armCount, kNavy, "hud_counter_bg");
    d->octopusArmText = eng::Ref<eng::Text>(Label(armCount, "Count", "", {0.5f, 0.5f}, {0, 0}, {140, 56}, 40,
                                                  kWhite, eng::TextAnchor::MiddleCenter, true));
    d->octopusArm = eng::Ref<eng::Button>(arm);

    // InitMergePlace and SpawnItemGo need both templates, so they are set before the dialog is
    // returned and can be shown.
    d->placeTemplate = eng::Ref<eng::Object>(BuildPlaceTemplate());
    d->itemTemplate = eng::Ref<eng::Object>(BuildItemTemplate());
    return d;
}

// Registers the dialog with its builder for the Treasure activity and adds its button to the right
// column of the main screen.
HARBOUR_FEATURE(TreasureDialog) {
    features::RegisterDialog({E::Treasure, features::Layer::Full, 230,
                              [](eng::Object* canvas) -> BaseUI* { return BuildTreasureDialog(canvas); }});
    features::AddButton(E::Treasure, features::Column::Right, 60, "btn_main_treasure", LocKey("Treasure"),
                        nullptr, true);
}
