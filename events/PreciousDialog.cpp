/*
 * Drives a chain of packs through a fixed row of slots where the front pack is the one to claim.
 * ShowDialog fills the slots with unclaimed packs; a claim event reaches GetPreciousReward, which
 * pays and marks the pack, and CheckPreItemGo then removes its widget, closes the gap and brings
 * in the next pack. PreciousManager owns the pack states, while the slots' children tell which
 * widget stands where. IsItemMoving blocks claims from the start of a slide until its end
 * callback, a close or a new showing.
 */
#include "events/PreciousDialog.h"

#include "engine/core/Log.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "events/PreciousItemGo.h"
#include "events/PreciousManager.h"
#include "framework/util/Localization.h"

using E = GameData::E_Activity;
using ID = ActionEnums::ActionID;

namespace {
// PreciousItemGo.cpp declares the same two values; both must agree with what preciouState holds.
constexpr int kEnable = 0, kClaimed = 1;

void ShowEmpty(const eng::Ref<eng::Object>& msg, bool on) {
    if (eng::Object* o = msg.get()) o->SetActive(on);
}
}  // namespace

void PreciousDialog::EnablePrecious() {
    bound_.Listen(this, ID::GetPreciousReward, &PreciousDialog::GetPreciousReward);
}

void PreciousDialog::DisablePrecious() {
    bound_.Clear();
    // A slide cut off by the close ends here; the next showing rebuilds the slots.
    eng::Tweens::Kill(this);
    // GetPreciousReward drops claims while this flag is set, so it must not stay true once the
    // slide is gone.
    IsItemMoving = false;
}

PreciousItemGo* PreciousDialog::WidgetIn(size_t slot) const {
    // An index past the end counts as an empty slot, so callers need no bounds check.
    return slot < preciousGoList.size() ? preciousslot::WidgetIn(preciousGoList[slot].get()) : nullptr;
}

PreciousItemGo* PreciousDialog::CreateWidget(size_t slot, int chainIndex, eng::Vec3 local) {
    eng::Object* node = slot < preciousGoList.size() ? preciousGoList[slot].get() : nullptr;
    return preciousslot::Place(itemTemplate.get(), node, chainIndex, local);
}

void PreciousDialog::ShowDialog(const DialogArgs& args) {
    BaseActivityDialog::ShowDialog(args);
    PreciousManager* m = PreciousManager::Instance();
    // A slide may still be running if the dialog is shown again, so it is stopped before its
    // widgets are removed.
    eng::Tweens::Kill(this);
    IsItemMoving = false;
    for (size_t s = 0; s < preciousGoList.size(); ++s)
        while (PreciousItemGo* w = WidgetIn(s)) preciousslot::Remove(w);
    if (!m) return;
    auto* list = m->GetUserPreciousListByType(dialogType);
    // Set before the list is tested, so the empty message is right even when there is no list.
    ShowEmpty(emptyMsgText, m->IsAllRewardsClaimed(dialogType));
    if (!list) return;
    size_t slot = 0;
    for (size_t i = 0; i < list->size() && slot < preciousGoList.size(); ++i) {
        // Claimed packs take no slot: if chain entries 0 and 1 are claimed, slot 0 gets entry 2
        // and slot 1 gets entry 3.
        if ((*list)[i]->preciouState == kClaimed) continue;
        if (PreciousItemGo* w = CreateWidget(slot, static_cast<int>(i), {0, 0, 0})) {
            w->SetArrow(static_cast<int>(slot));
            // At show time the path runs to the chain's end.
            w->ShowArrow(static_cast<int>(list->size()));
        }
        ++slot;
    }
}

void PreciousDialog::GetPreciousReward(const ActionArgs& args) {
    if (IsItemMoving) return;
    PreciousItemGo* first = WidgetIn(0);
    PreciousManager* m = PreciousManager::Instance();
    if (!first || !m) return;
    const int id = args.Get<int>(0, -1);
    if (first->preciousId != id) {
        eng::log::Info("Not first item!");
    } else {
        auto row = m->GetCfgPreciousByPreciousId(id);
        if (!row) return;
        // Packs of any other type are neither paid nor marked here, but the slots are still
        // checked below.
        if (row->type() == GameData::E_Precious::AD || row->type() == GameData::E_Precious::Precious) {
            PreciousManager::DeliverRewards(*row, first->transform()->position());
            // The state must change before CheckPreItemGo runs, because that method finds the
            // widget to remove by its claimed state.
            m->SetPreciousState(dialogType, id, kClaimed);
        }
        CheckPreItemGo();
    }
    ShowEmpty(emptyMsgText, m->IsAllRewardsClaimed(dialogType));
}

// Closes gaps from the front. Say three slots hold entries 2, 3 and 4, and 2 was just claimed: its
// widget goes, 3 moves to slot 0, 4 moves to slot 1, and the search for slot 2 starts at entry 5.
void PreciousDialog::CheckPreItemGo() {
    PreciousManager* m = PreciousManager::Instance();
    if (!m) return;
    auto* list = m->GetUserPreciousListByType(dialogType);
    for (size_t s = 0; s < preciousGoList.size(); ++s) {
        PreciousItemGo* w = WidgetIn(s);
        if (!w) continue;
        auto rec = m->GetUserPreciousByPreciousId(dialogType, w->preciousId);
        // Arrows belong to the old slots, so they stay hidden until the slide ends. A widget whose
        // record is not found is kept.
        if (rec && rec->preciouState == kClaimed)
            preciousslot::Remove(w);
        else
            w->HideArrow();
    }
    // The slide is found by this dialog (no handle is kept): closing the dialog kills it.
    eng::Sequence slide = eng::Sequence::Create();
    slide.SetTarget(this);
    IsItemMoving = true;
    int moves = 0;
    // Chain index of the widget moved last. At -1 the search for a new pack starts at entry 0.
    int last = -1;
    const size_t slots = preciousGoList.size();
    for (size_t i = 0; i < slots; ++i) {
        if (WidgetIn(i)) continue;
        // With six slots, slot 5 starts at 0.25 s and arrives at 0.75 s.
        const float at = static_cast<float>(i) * kSlideStagger;
        if (i + 1 == slots) {
            if (!list) continue;
            for (size_t k = static_cast<size_t>(last + 1); k < list->size(); ++k) {
                // The newcomer must be in state kEnable, a narrower test than the one in
                // ShowDialog, which takes whatever is not claimed.
                if ((*list)[k]->preciouState != kEnable) continue;
                if (PreciousItemGo* w = CreateWidget(i, static_cast<int>(k), {0, kRiseFrom, 0})) {
                    slide.Insert(at, eng::Tweens::LocalMove(w->transform(), {0, 0, 0}, kSlideSeconds));
                    w->SetArrow(static_cast<int>(i));
                    ++moves;
                }
                break;
            }
            continue;
        }
        // The nearest widget behind the gap moves up. Its old slot is then empty, so a later pass
        // of the outer loop fills that one in turn.
        for (size_t j = i + 1; j < slots; ++j) {
            PreciousItemGo* w = WidgetIn(j);
            if (!w) continue;
            // Into its new slot where it stands on screen, then along to the slot's place.
            w->transform()->SetParent(preciousGoList[i]->transform(), true);
            // Reaching slot 0 takes the lock off at once, though IsItemMoving still holds claims
            // back until the slide ends.
            w->SetArrow(static_cast<int>(i));
            slide.Insert(at, eng::Tweens::LocalMove(w->transform(), {0, 0, 0}, kSlideSeconds));
            last = m->GetIndexOfUserPreciousByPreciousId(dialogType, w->preciousId);
            ++moves;
            break;
        }
    }
    eng::Ref<PreciousDialog> self(this);
    // The dialog is looked up again when the slide ends, and nothing happens if it is gone by
    // then.
    auto done = [self] {
        PreciousDialog* d = self.get();
        if (!d) return;
        d->IsItemMoving = false;
        // After a slide the path runs to the last slot.
        for (size_t s = 0; s < d->preciousGoList.size(); ++s)
            if (PreciousItemGo* w = d->WidgetIn(s)) w->ShowArrow(static_cast<int>(d->preciousGoList.size()));
    };
    // With nothing to animate, the end step is run directly; otherwise the flag raised above would
    // keep blocking claims.
    if (moves == 0) {
        slide.Kill(false);
        done();
        return;
    }
    slide.OnComplete(done);
}

// ---- layout -----------------------------------------------------------------------------------

uistyle::DialogFrame MakePreciousFrame(eng::Object* layer, E type) {
    uistyle::DialogFrame f = uistyle::MakeDialogFrame(
        layer, type == E::PreciousNormal ? "PreciousNormalDialog" : "PreciousAdvanceDialog", {980, 1560},
        type == E::PreciousNormal ? LocKey("Pack") : LocKey("Deluxe"));
    // Switched off before BuildPreciousDialog adds the component, so the dialog is filled while
    // hidden.
    f.root->SetActive(false);
    return f;
}

void FillPreciousDialog(PreciousDialog* d, const uistyle::DialogFrame& f, E type, int slots) {
    using namespace uistyle;
    d->dialogType = type;
    d->closeBtn = f.close;
    d->bgCloseBtn = f.background;
    d->endTimeText =
        eng::Ref<eng::Text>(Label(f.body, "EndTime", "", {0.5f, 1}, {0, -50}, {880, 60}, 40, kInk));
    eng::Object* parent = Place(f.body, "PreItemParent", {0.5f, 1}, {0, -740}, {900, 1200});
    d->preItemParent = eng::Ref<eng::Object>(parent);
    // The path: right along the first row, down, left along the second, down, right again.
    for (int i = 0; i < slots; ++i) {
        // Slots 0 to 5 get columns 0, 1, 1, 0, 0, 1 and rows 0, 0, 1, 1, 2, 2.
        // PreciousItemGo::ShowArrow relies on this cycle of four, so the two must change together.
        const int col = (i % 4 == 0 || i % 4 == 3) ? 0 : 1;
        const int row = i / 2;
        eng::Object* slot =
            Place(parent, "Slot" + std::to_string(i), {0.5f, 1},
                  {col == 0 ? -220.0f : 220.0f, -180.0f - 380.0f * static_cast<float>(row)}, {400, 330});
        d->preciousGoList.emplace_back(slot);
    }
    eng::Object* empty = Place(f.body, "EmptyMsgText", {0.5f, 0.5f}, {0, 0}, {800, 200});
    AddLabel(empty, LocKey("All packs claimed!"), 56, kNavy)->SetWrap(true);
    empty->SetActive(false);
    d->emptyMsgText = eng::Ref<eng::Object>(empty);
    d->itemTemplate = eng::Ref<eng::Object>(BuildPreciousItemTemplate(type));
}
