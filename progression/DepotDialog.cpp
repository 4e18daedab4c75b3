/*
 * Shows the saved depot fish as a scrolling list and lets the player upgrade one kind at a time.
 * Rows share the entries of the depot record, so a redraw reads the current level and amount
 * without copying anything back. After a successful upgrade a row redraws itself and posts
 * updateDepotDialog; the dialog listens for that while enabled and then redraws the cells, the
 * fish-can counter and the suggestion. List cells and the suggestion cell come from the same
 * BuildFishRow, so a change to the row shows in both. A state of 0 marks a kind never caught.
 */
#include "progression/DepotDialog.h"

#include <algorithm>
#include <charconv>

#include "data/config/GameTables.h"
#include "data/state/CurrencyManager.h"
#include "data/state/GameSaveAndLoadManager.h"
#include "engine/core/Log.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RecyclingList.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "framework/core/Features.h"
#include "framework/ui/BaseButton.h"
#include "framework/ui/RecyclingListFeeder.h"
#include "framework/ui/SoundController.h"
#include "framework/ui/ToastManager.h"
#include "framework/ui/UIStyle.h"
#include "framework/util/Localization.h"
#include "framework/util/Utility.h"

using Type = GameData::E_Activity;
using Action = ActionEnums::ActionID;
using eng::BigNumber;

using uistyle::SetText;

namespace {

template <class C>
void ShowRef(const eng::Ref<C>& r, bool shown) {
    // A reference that is empty or whose object is gone is passed over, so rows may lack parts.
    if (C* c = r.get()) c->gameObject()->SetActive(shown);
}

// Points into the save record itself, so sorting through it reorders the saved data; null while
// there is no save manager.
std::vector<DepotFishPtr>* DepotList() {
    GameSaveAndLoadManager* save = GameSaveAndLoadManager::Instance();
    return save ? &save->saveDepotObj.DepotFishList : nullptr;
}

}  // namespace

std::string DepotSizeText(float weight) {
    char buf[32];
    // to_chars writes no terminating zero, so the string is built from the range it returns. 15.0
    // becomes "15" and 12.5 stays "12.5"; on an error the number is left empty.
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, weight);
    return Localization::Get("Size") + " +" + std::string(buf, ec == std::errc() ? end : buf) + "%";
}

// ---- a fish ------------------------------------------------------------------------------------------

void DepotFishItem::Awake() {
    // The index arrives as a message with an untyped value; anything but an int is ignored.
    ReceiveMessage("ScrollCellIndex", [this](const std::any& a) {
        if (const int* i = std::any_cast<int>(&a)) ScrollCellIndex(*i);
    });
}

void DepotFishItem::OnEnable() {
    // Clearing first keeps one click from upgrading twice if the row is enabled again with its
    // listener still bound.
    bound_.Clear();
    bound_.Click(upgradeBtn, this, &DepotFishItem::UpgradeItem);
}

void DepotFishItem::OnDisable() { bound_.Clear(); }

void DepotFishItem::ScrollCellIndex(int idx) { InitData(idx); }

void DepotFishItem::InitData(int idx) {
    auto* list = DepotList();
    // An index outside the list leaves the row on the fish it showed before.
    if (!list || idx < 0 || idx >= static_cast<int>(list->size())) return;
    depotFish = (*list)[static_cast<size_t>(idx)];
    gameObject()->SetName("DepotFishItem_" + std::to_string(idx));
    SetText(notCatchedText, Localization::Get("Not Catched!"));
    UpdateItem();
}

void DepotFishItem::UpdateItem() {
    if (!depotFish) return;
    auto row = GameTables::Main().GetCfgFishByFishId(depotFish->id);
    eng::Image* icon = fishIcon.get();
    if (icon && row) {
        icon->SetSprite(Utility::AssetRelate::LoadSprite(row->icon()));
        icon->SetPreserveAspect(true);
    }
    // Cells are reused for other fish, so what depends on being caught is set both ways here:
    // name, colour, button and labels.
    const bool caught = depotFish->state != 0;
    SetText(fishName, caught && row ? Localization::Get(row->e_name()) : "????");
    // A never-caught fish is a black silhouette.
    if (icon) icon->SetColor(caught ? eng::Color{1, 1, 1, 1} : eng::Color{0, 0, 0, 1});
    ShowRef(upgradeBtn, caught);
    ShowRef(notCatchedText, !caught);
    ShowRef(upgradeText, caught);  // "Not Catched!" stands in its place
    SetText(fishQuantity, ToStringWithComma(depotFish->fishCount, false));
    // Set without notifying, so that showing a level is not taken for a change of the slider.
    if (eng::Slider* s = fishStar.get()) s->SetValueWithoutNotify(static_cast<float>(depotFish->level));
    auto level = GameTables::Main().GetCfgFishLevel(depotFish->level);
    // True from level 10 on. This must come after the button was shown for caught fish above,
    // because it hides it again.
    if (depotFish->level > kMaxLevel - 1) {
        SetText(upgradeText, Localization::Get("Max Level"));
        ShowRef(upgradeBtn, false);
    } else if (level) {
        // The price in the row of the current level is the cost of leaving it: a level 3 fish
        // shows the price of row 3.
        const BigNumber price = BigNumber::Parse(level->price());
        SetText(upgradeText, ToStringWithComma(price, false));
        if (eng::Button* b = upgradeBtn.get())
            if (auto* look = b->GetComponent<BaseButton>())
                look->SetEnable(CurrencyManager::IsFishCanEnough(price));
    }
    SetText(fishLevelText, level ? DepotSizeText(level->fish_weight()) : "");
}

void DepotFishItem::UpgradeItem() {
    GameSaveAndLoadManager* save = GameSaveAndLoadManager::Instance();
    if (!save || !depotFish) return;
    eng::Button* b = upgradeBtn.get();
    // Without a button, the position handed to the upgrade is that of the row itself.
    const eng::Vec3 at = b ? b->transform()->position() : transform()->position();
    // UpgradeDepotFish decides whether the upgrade happens; if it refuses, there is no redraw, no
    // sound and no event.
    if (!save->UpgradeDepotFish(depotFish->id, at)) return;
    UpdateItem();
    if (SoundController* sound = SoundController::Instance())
        sound->Play(SoundController::E_Sound::Upgrade, 1);
    // Fish cans were spent, so other rows' buttons, the counter and the suggestion may be out of
    // date; the event makes UpdateDialog refresh them.
    ActionManagerExtension::PostActionEvent(this, Action::updateDepotDialog);
}

// ---- the dialog ------------------------------------------------------------------------------------

void DepotDialog::ShowDialog(const DialogArgs& args) {
    BaseUI::ShowDialog(args);
    auto* list = DepotList();
    if (eng::Object* view = loopScrollView.get())
        if (auto* feeder = view->GetComponent<RecyclingListFeeder>())
            feeder->Refill(list ? static_cast<int>(list->size()) : 0);
    ShowFishCans();
    GetSuggestItem();
}

void DepotDialog::ShowFishCans() {
    SetText(fishCanText, ToStringWithComma(CurrencyManager::saveUserCurrency.FishCan, false));
}

void DepotDialog::AddBtnClick() {
    if (ToastManager* toasts = ToastManager::Instance())
        toasts->CreateToastInfoPanel(
            LocKey("Sell fish, spin the wheel, and complete daily quests to earn Fish Cans!"), true,
            ToastPanel::E_rewardType::none);
}

void DepotDialog::UpdateDialog(const ActionArgs&) {
    if (eng::Object* view = loopScrollView.get())
        if (auto* list = view->GetComponent<eng::RecyclingList>()) list->RefreshCells();
    ShowFishCans();
    GetSuggestItem();
}

// Looks through the kinds by rising id and shows the first that is caught, below level 10 and
// affordable. Say id 1 is at level 10, id 2 was never caught, id 3 costs 500 and id 4 costs 100:
// with 300 cans the suggestion is id 4. The sort has to come before the search, because InitData
// gets an index and looks it up in the same list.
void DepotDialog::GetSuggestItem() {
    DepotFishItem* suggestion = suggestFishItem.get();
    auto* list = DepotList();
    if (!list) {
        ShowRef(suggestFishItem, false);
        return;
    }
    // In place: the record keeps the order, its entries stay the same objects.
    std::stable_sort(list->begin(), list->end(),
                     [](const DepotFishPtr& a, const DepotFishPtr& b) { return a->id < b->id; });
    const auto& tables = GameTables::Main();
    for (size_t i = 0; i < list->size(); ++i) {
        const DepotFishPtr& e = (*list)[i];
        if (!e || e->level > DepotFishItem::kMaxLevel - 1) continue;
        if (!tables.GetCfgFishByFishId(e->id)) {
            eng::log::Warning("[Depot] fish " + std::to_string(e->id) + " has no fish row; not suggested");
            continue;
        }
        if (e->state == 0) continue;
        auto level = tables.GetCfgFishLevel(e->level);
        // A missing level row ends the whole search and hides the suggestion, whereas a missing
        // fish row only skips that fish.
        if (!level) break;
        if (CurrencyManager::IsFishCanEnough(BigNumber::Parse(level->price()))) {
            if (suggestion) {
                // The cell is built inactive and may have been hidden by an earlier search, so it
                // is switched on each time.
                suggestion->gameObject()->SetActive(true);
                suggestion->InitData(static_cast<int>(i));
            }
            return;
        }
    }
    // Reached when no kind qualifies; the cell would otherwise keep showing an earlier suggestion.
    ShowRef(suggestFishItem, false);
}

void DepotDialog::OnEnable() {
    BaseUI::OnEnable();
    bound_.Click(addBtn, this, &DepotDialog::AddBtnClick);
    bound_.Listen(this, Action::updateDepotDialog, &DepotDialog::UpdateDialog);
}

void DepotDialog::OnDisable() {
    BaseUI::OnDisable();
    // Drops the click and the event listener together, so a closed dialog no longer reacts to
    // upgrades.
    bound_.Clear();
}

// ---- layout --------------------------------------------------------------------------------------

namespace {

// One fish row; the suggestion cell is one more of them.
DepotFishItem* BuildFishRow(eng::Object* t) {
    using namespace uistyle;
    AddImage(t, kSand, "list_item_bg");
    auto* item = t->AddComponent<DepotFishItem>();
    eng::Object* iconBg = Place(t, "IconBg", {0, 0.5f}, {105, 0}, {160, 160});
    // The decorative images take no raycasts, so touches on them reach the row or the button
    // behind.
    AddImage(iconBg, kSky, "card_bg_teal")->SetRaycastTarget(false);
    eng::Object* icon = Place(t, "Icon", {0, 0.5f}, {105, 0}, {130, 130});
    item->fishIcon = AddImage(icon, kWhite);
    item->fishIcon->SetRaycastTarget(false);
    item->fishName =
        Label(t, "Name", "", {0, 0.5f}, {350, 52}, {300, 56}, 40, kInk, eng::TextAnchor::MiddleLeft);
    item->fishQuantity =
        Label(t, "Quantity", "", {0, 0.5f}, {350, 0}, {300, 46}, 34, kNavy, eng::TextAnchor::MiddleLeft);
    eng::Object* star = Place(t, "Level", {0, 0.5f}, {350, -50}, {300, 30});
    AddImage(star, kShadow, "progress_bg")->SetRaycastTarget(false);
    eng::Object* fill = Fill(star, "Fill", 4);
    AddImage(fill, kGold, "progress_fill_yellow")->SetRaycastTarget(false);
    auto* slider = star->AddComponent<eng::Slider>();
    slider->SetFillRect(eng::RectOf(fill));
    // The range matches the level cap, so level 4 fills four tenths of the bar. It is a display
    // only and cannot be dragged.
    slider->SetRange(0, DepotFishItem::kMaxLevel);
    slider->SetInteractable(false);
    item->fishStar = eng::Ref<eng::Slider>(slider);
    item->fishLevelText =
        Label(t, "Size", "", {1, 0.5f}, {-140, 62}, {230, 44}, 32, kNavy, eng::TextAnchor::MiddleCenter);
    item->upgradeBtn =
        MakeButton(t, "UpgradeBtn", {1, 0.5f}, {-140, -25}, {230, 110}, kGreen, "btn_green", "");
    // The can icon is a child of the button, so it disappears with it at the top level.
    eng::Object* can = Place(item->upgradeBtn->gameObject(), "Can", {0.5f, 0.5f}, {-70, 0}, {56, 56});
    item->upgradeIcon = AddImage(can, kWhite, "icon_fishcan_small", kIconAtlas);
    item->upgradeIcon->SetRaycastTarget(false);
    // The price label belongs to the row, not to the button: "Max Level" has to stay visible after
    // the button is hidden.
    item->upgradeText = Label(t, "Price", "", {1, 0.5f}, {-120, -25}, {150, 60}, 36, kWhite,
                              eng::TextAnchor::MiddleCenter, true);
    item->notCatchedText = Label(t, "NotCatched", "", {1, 0.5f}, {-140, -25}, {240, 60}, 32, kRed);
    return item;
}

}  // namespace

DepotDialog* BuildDepotDialog(eng::Object* layer) {
    using namespace uistyle;
    DialogFrame f = MakeDialogFrame(layer, "DepotDialog", {980, 1500}, LocKey("Fish Depot"));
    auto* dialog = AttachDialog<DepotDialog>(f, Type::FishDepot);

    eng::Object* counter = Place(f.body, "FishCans", {0.5f, 1}, {0, -60}, {420, 90});
    AddImage(counter, kSand, "hud_counter_bg");
    eng::Object* canIcon = Place(counter, "Icon", {0, 0.5f}, {50, 0}, {70, 70});
    AddImage(canIcon, kWhite, "icon_fishcan", kIconAtlas)->SetRaycastTarget(false);
    dialog->fishCanText = Label(counter, "Count", "", {0.5f, 0.5f}, {10, 0}, {240, 70}, 44, kWhite);
    dialog->addBtn = MakeButton(counter, "AddBtn", {1, 0.5f}, {-45, 0}, {80, 80}, kGreen, "hud_plus", "");

    eng::Object* suggest = Place(f.body, "SuggestFishItem", {0.5f, 1}, {0, -230}, {880, 200});
    dialog->suggestFishItem = BuildFishRow(suggest);
    // Stays hidden until GetSuggestItem finds a fish for it.
    suggest->SetActive(false);

    eng::Object* view = Place(f.body, "FishList", {0.5f, 0.5f}, {0, -230}, {900, 860});
    // The row is a template that the list copies, so it is not placed under the dialog. Four rows
    // of 200 with gaps of 14 take 842 of the view's height of 860.
    eng::Object* row = eng::Object::CreateTemplate("DepotFishItem", std::make_unique<eng::RectTransform>());
    eng::RectOf(row)->SetSizeDelta({880, 200});
    BuildFishRow(row);
    uistyle::MakeRecyclingList(view, row, 14);
    dialog->loopScrollView = eng::Ref<eng::Object>(view);
    return dialog;
}

HARBOUR_FEATURE(DepotDialog) {
    // Ties the FishDepot type to the builder, which makes the dialog on the canvas it is given.
    features::RegisterDialog({Type::FishDepot, features::Layer::Full, 100,
                              [](eng::Object* canvas) -> BaseUI* { return BuildDepotDialog(canvas); }});
}
