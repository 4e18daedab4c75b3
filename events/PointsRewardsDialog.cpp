/*
 * Shows the packs of the points chain as cards in a fixed grid, with a progress bar for the pack
 * that PreciousManager reports as the top one. Showing the dialog or receiving
 * UpdatePointsRewardsState rebuilds the cards from the manager's list. A tap on a card comes back
 * as GetPreciousReward with the pack id, and GetReward asks the manager to pay before repainting
 * that card. The dialog keeps no pack state of its own, and its two listeners live from OnEnable
 * to OnDisable.
 */
#include "events/PointsRewardsDialog.h"

#include "engine/core/Log.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "events/PreciousItemGo.h"
#include "events/PreciousManager.h"
#include "framework/core/Features.h"
#include "framework/ui/UIStyle.h"
#include "framework/util/Localization.h"
#include "framework/util/Utility.h"

using E = GameData::E_Activity;
using ID = ActionEnums::ActionID;

void PointsRewardsDialog::OnEnable() {
    BaseActivityDialog::OnEnable();
    bound_.Listen(this, ID::GetPreciousReward, &PointsRewardsDialog::GetReward);
    bound_.Listen(this, ID::UpdatePointsRewardsState, &PointsRewardsDialog::UpdatePointsRewardsState);
}

void PointsRewardsDialog::OnDisable() {
    BaseActivityDialog::OnDisable();
    bound_.Clear();
}

void PointsRewardsDialog::ShowDialog(const DialogArgs& args) {
    BaseActivityDialog::ShowDialog(args);
    UpdatePointsRewardsState(ActionArgs::None());
}

// Rebuilds everything from the manager. With no manager or an empty list it returns before
// touching the cards, so what is on screen stays.
void PointsRewardsDialog::UpdatePointsRewardsState(const ActionArgs&) {
    PreciousManager* m = PreciousManager::Instance();
    if (!m) return;
    auto* list = m->GetUserPreciousListByType(E::PointsRewards);
    if (!list || list->empty()) return;
    // WidgetIn passes over widgets being destroyed, so after each Remove the loop sees the next
    // live one and ends once the slot has none.
    for (const auto& slot : preciousGoList)
        while (PreciousItemGo* w = preciousslot::WidgetIn(slot.get())) preciousslot::Remove(w);
    if (list->size() > preciousGoList.size())
        eng::log::Warning("[Precious] the points dialog shows the first " +
                          std::to_string(preciousGoList.size()) + " of " + std::to_string(list->size()) +
                          " packs");
    // Slot and chain index are the same here, claimed packs included, unlike the chain dialogs,
    // which skip claimed packs.
    for (size_t i = 0; i < list->size() && i < preciousGoList.size(); ++i)
        preciousslot::Place(itemTemplate.get(), preciousGoList[i].get(), static_cast<int>(i), {0, 0, 0});
    // If there is no top pack or no row for it, the bar and its label keep their last values,
    // although the cards are already new.
    auto top = m->GetTopUserPrecious(E::PointsRewards);
    auto row = top ? m->GetCfgPreciousByPreciousId(top->preciousId) : nullptr;
    if (!top || !row) return;
    // A score of 150 with 200 needed sets the bar to 0.75 and the label to "150/200". A need of
    // zero or less shows a full bar and avoids the division.
    const int need = row->score();
    if (eng::Slider* s = scoreSlider.get())
        s->SetValue(need > 0 ? static_cast<float>(top->pointsRewardsScore) / static_cast<float>(need) : 1.0f);
    if (eng::Text* t = score.get())
        t->SetText(Utility::ValueFormatRelate::ValueWithComma(top->pointsRewardsScore, false) + "/" +
                   std::to_string(need));
}

PreciousItemGo* PointsRewardsDialog::GetItemGo(int pid) const {
    for (const auto& slot : preciousGoList) {
        PreciousItemGo* w = preciousslot::WidgetIn(slot.get());
        // Cards are placed from slot 0 upwards, so an empty slot marks the end of the filled ones.
        if (!w) return nullptr;
        if (w->preciousId == pid) return w;
    }
    return nullptr;
}

void PointsRewardsDialog::GetReward(const ActionArgs& args) {
    // An event without an id gives -1, and the claim stops below unless a card carries that id.
    const int pid = args.Get<int>(0, -1);
    PreciousItemGo* w = GetItemGo(pid);
    PreciousManager* m = PreciousManager::Instance();
    if (!w || !m) return;
    // The card's position goes along with the claim. The card stays in its slot afterwards; it is
    // repainted just when the manager reports success.
    if (m->GetPointsRewardsReward(dialogType, pid, w->transform()->position())) w->UpdateItemState();
}

// ---- layout -----------------------------------------------------------------------------------

PointsRewardsDialog* BuildPointsRewardsDialog(eng::Object* layer) {
    using namespace uistyle;
    DialogFrame f = MakeDialogFrame(layer, "PointsRewardsDialog", {980, 1560}, LocKey("Points Rewards"));
    auto* d = AttachDialog<PointsRewardsDialog>(f, E::PointsRewards);

    eng::Slider* slider =
        MakeBar(f.body, "ScoreSlider", {0.5f, 1}, {0, -70}, {780, 70}, kGold, "progress_fill_yellow", 6);
    eng::Object* bar = slider->gameObject();
    d->scoreSlider = eng::Ref<eng::Slider>(slider);
    d->score = eng::Ref<eng::Text>(Label(bar, "Score", "", {0.5f, 0.5f}, {0, 0}, {500, 70}, 40, kWhite,
                                         eng::TextAnchor::MiddleCenter, true));

    eng::Object* parent = Place(f.body, "PreItemParent", {0.5f, 1}, {0, -760}, {900, 1160});
    d->preItemParent = eng::Ref<eng::Object>(parent);
    // Two columns, filled row by row: slot 3 is in the right column of the second row, at x 220
    // and y -140 - 280 = -420. The slot size matches the one BuildPreciousItemTemplate uses for
    // this chain.
    for (int i = 0; i < PointsRewardsDialog::kSlots; ++i) {
        eng::Object* slot =
            Place(parent, "Slot" + std::to_string(i), {0.5f, 1},
                  {i % 2 == 0 ? -220.0f : 220.0f, -140.0f - 280.0f * static_cast<float>(i / 2)}, {420, 250});
        // The whole card claims a claimable pack.
        d->preciousGoList.emplace_back(slot);
    }
    // The template is built once with the dialog, and preciousslot::Place copies it for each card.
    d->itemTemplate = eng::Ref<eng::Object>(BuildPreciousItemTemplate(E::PointsRewards));
    return d;
}

HARBOUR_FEATURE(PointsRewardsDialog) {
    features::RegisterDialog(
        {E::PointsRewards, features::Layer::Full, 190,
         [](eng::Object* canvas) -> BaseUI* { return BuildPointsRewardsDialog(canvas); }});
    features::AddButton(E::PointsRewards, features::Column::Right, 30, "btn_main_point_rewards",
                        LocKey("Points"), nullptr, true);
}
