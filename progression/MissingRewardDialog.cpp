/*
 * Shows the saved lost rewards as a recycled list of rows and sends a claim on to the reward
 * pop-up or to a video. The dialog passes the number of entries to the list feeder; a
 * ScrollCellIndex message then tells a row which entry to read from the save. A row keeps the
 * index, not the entry, so claims and video requests carry that index. When an entry leaves, the
 * RemoveLostReward action makes the dialog refill the list, which brings rows and indexes back in
 * line.
 */
#include "progression/MissingRewardDialog.h"

#include <any>

#include "data/state/GameSaveAndLoadManager.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "framework/core/Features.h"
#include "framework/ui/ItemGo.h"
#include "framework/ui/RecyclingListFeeder.h"
#include "framework/ui/UIManager.h"
#include "framework/ui/UIStyle.h"
#include "framework/util/Localization.h"
#include "services/AdsManager.h"

using Type = GameData::E_Activity;
using ID = ActionEnums::ActionID;

namespace {

// Also decides when the dots appear, since ScrollCellIndex compares an entry's rewards with the
// number of cells built from this.
constexpr int kRowCells = 4;
constexpr float kRowCell = 120;

// Points into the live save data, or is null without a save manager. Callers fetch it anew for
// each use, because positions shift when an entry is removed.
const std::vector<LostRewardPtr>* Inbox() {
    GameSaveAndLoadManager* saves = GameSaveAndLoadManager::Instance();
    return saves ? &saves->saveLostRewardData.lostRewardStuffList : nullptr;
}

ActionHandler AdListener(MissingRewardItem* row) {
    return ActionHandler::Of(row, &MissingRewardItem::AdsLostRewards);
}

}  // namespace

// ---- one row --------------------------------------------------------------------------------------

void MissingRewardItem::Awake() {
    // The pointer form of any_cast gives null for a payload that is not an int, so such a message
    // is ignored instead of throwing.
    ReceiveMessage("ScrollCellIndex", [this](const std::any& a) {
        if (const int* i = std::any_cast<int>(&a)) ScrollCellIndex(*i);
    });
}

void MissingRewardItem::OnEnable() {
    // Once per row, however often it is enabled.
    bound_.Listen(ID::AdsLostRewards, AdListener(this));
    bound_.Click(claimBtn, [this] { ClaimReward(); });
    bound_.Click(AdclaimBtn, [this] { AdClaimReward(); });
}

// A hidden row must not react to a video's completion; OnEnable binds everything again.
void MissingRewardItem::OnDisable() { bound_.Clear(); }

// Fills the row from the entry at idx. A bad index or a null entry returns before `index` is
// written, so the row's claims never carry an index that failed these checks.
void MissingRewardItem::ScrollCellIndex(int idx) {
    const auto* inbox = Inbox();
    if (!inbox || idx < 0 || idx >= static_cast<int>(inbox->size())) return;
    const LostRewardPtr& entry = (*inbox)[static_cast<size_t>(idx)];
    if (!entry) return;
    index = idx;
    if (eng::Text* t = titleText.get()) t->SetText(entry->name);
    if (eng::Text* t = timeText.get()) t->SetText(entry->time);
    // An entry without a list counts as zero rewards. That hides all the cells and also guards the
    // dereference below, which is reached only for c < count.
    const size_t count = entry->rewardStuffList ? entry->rewardStuffList->size() : 0;
    // With four cells, an entry of six rewards shows the first four and the dots; one of exactly
    // four shows no dots.
    if (eng::Object* more = moreIcon.get()) more->SetActive(itemGoList.size() < count);
    for (size_t c = 0; c < itemGoList.size(); ++c) {
        ItemGo* cell = itemGoList[c].get();
        if (!cell) continue;
        // Rows are reused, so surplus cells must be switched off: an entry of two shown after one
        // of four would otherwise keep the old third and fourth pictures.
        if (c >= count) {
            cell->gameObject()->SetActive(false);
            continue;
        }
        cell->gameObject()->SetActive(true);
        const RewardStuffPtr& reward = (*entry->rewardStuffList)[c];
        if (!reward || !cell->ShowReward(*reward)) continue;
        cell->UpdateBg(true, {0, 0, 0, 0.25f}, RewardGoodsGo::E_GoodsBg::black);
    }
}

// Neither pays nor removes anything itself; the row changes when the dialog refills after
// RemoveLostReward.
void MissingRewardItem::ClaimReward() {
    if (UIManager* ui = UIManager::Instance()) ui->ShowPopRewardsDialog(index);
}

void MissingRewardItem::AdClaimReward() {
    if (AdsManager* ads = AdsManager::Instance()) ads->ShowLostRewardsVideo(index);
}

// Uses the index carried by the action, not the row's own, because the row may have been scrolled
// to another entry since the video was asked for.
void MissingRewardItem::AdsLostRewards(const ActionArgs& args) {
    if (args.empty()) return;
    // Every row hears it: the first opens the pop-up, the others find it open.
    if (UIManager* ui = UIManager::Instance()) ui->ShowPopRewardsDialog(args.Get<int>(0, -1));
}

// ---- the dialog -----------------------------------------------------------------------------------

void MissingRewardDialog::ShowDialog(const DialogArgs& args) {
    BaseUI::ShowDialog(args);
    InitData();
}

// Runs at the showing and after each removal. The whole list is refilled because a removal moves
// later entries up: with entry 1 gone, the former entry 2 must be read at index 1. A missing save
// counts as an empty inbox.
void MissingRewardDialog::InitData() {
    const auto* inbox = Inbox();
    const int count = inbox ? static_cast<int>(inbox->size()) : 0;
    if (eng::Object* list = loopScrollView.get())
        if (auto* feeder = list->GetComponent<RecyclingListFeeder>()) feeder->Refill(count);
    if (eng::Text* t = noMoreText.get()) t->gameObject()->SetActive(count == 0);
}

void MissingRewardDialog::RemoveLostReward(const ActionArgs&) { InitData(); }

void MissingRewardDialog::OnEnable() {
    BaseUI::OnEnable();
    bound_.Listen(this, ID::RemoveLostReward, &MissingRewardDialog::RemoveLostReward);
}

void MissingRewardDialog::OnDisable() {
    BaseUI::OnDisable();
    bound_.Clear();
}

// ---- layout ---------------------------------------------------------------------------------------

MissingRewardDialog* BuildMissingRewardDialog(eng::Object* layer) {
    using namespace uistyle;
    DialogFrame f = MakeDialogFrame(layer, "MissingRewardDialog", {980, 1400}, LocKey("Reward Inbox"));
    auto* dialog = AttachDialog<MissingRewardDialog>(f, Type::LostReward);

    eng::Object* view = Fill(f.body, "LostRewardList");
    // The template the list's rows are copied from. MissingRewardItem's copy constructor carries
    // over the references set here but not bound_, so a copy makes its own bindings when enabled.
    eng::Object* row =
        eng::Object::CreateTemplate("MissingRewardItem", std::make_unique<eng::RectTransform>());
    eng::RectOf(row)->SetSizeDelta({880, 260});
    AddImage(row, kSand, "list_item_bg");
    auto* item = row->AddComponent<MissingRewardItem>();
    item->titleText =
        Label(row, "Title", "", {0, 1}, {250, -40}, {460, 56}, 40, kInk, eng::TextAnchor::MiddleLeft);
    item->timeText =
        Label(row, "Time", "", {1, 1}, {-200, -40}, {360, 56}, 32, kInk, eng::TextAnchor::MiddleRight);
    eng::Object* cells = Place(row, "Rewards", {0, 0}, {290, 105}, {540, 140});
    item->rewardParent = eng::Ref<eng::Object>(cells);
    // Cell centres lie at 60 + c * 134, so at 60, 194, 328 and 462. The last cell ends at 522,
    // inside the 540 wide box; a fifth would not fit.
    for (int c = 0; c < kRowCells; ++c)
        item->itemGoList.emplace_back(ItemGo::Build(cells, "ItemGo" + std::to_string(c), {0, 0.5f},
                                                    {kRowCell / 2 + c * (kRowCell + 14), 0}, kRowCell));
    eng::Object* more = Place(cells, "More", {1, 0.5f}, {30, 0}, {60, 60});
    Label(more, "Dots", "", {0.5f, 0.5f}, {0, 0}, {60, 60}, 56, kInk)->SetText("...");
    item->moreIcon = eng::Ref<eng::Object>(more);
    item->claimBtn =
        MakeButton(row, "ClaimBtn", {1, 0}, {-150, 150}, {240, 90}, kGreen, "btn_green", LocKey("Claim"), 40);
    item->AdclaimBtn = MakeButton(row, "AdClaimBtn", {1, 0}, {-150, 55}, {240, 90}, kOrange, "btn_orange",
                                  LocKey("Watch"), 40);
    uistyle::MakeRecyclingList(view, row, 14);
    dialog->loopScrollView = eng::Ref<eng::Object>(view);

    dialog->noMoreText =
        Label(f.body, "NoMore", LocKey("No more items."), {0.5f, 0.5f}, {0, 0}, {800, 100}, 52, kInk);
    // Hidden until InitData has counted the entries.
    dialog->noMoreText->gameObject()->SetActive(false);
    return dialog;
}

HARBOUR_FEATURE(MissingRewardDialog) {
    features::RegisterDialog(
        {Type::LostReward, features::Layer::OverOthers, 10,
         [](eng::Object* canvas) -> BaseUI* { return BuildMissingRewardDialog(canvas); }});
    features::AddButton(
        GameData::E_Activity::LostReward, features::Column::TopBar, 10, "btn_main_lost_reward",
        LocKey("Inbox"), [](UIManager& ui) { ui.ShowPopLostRewardsDialog(); }, false, "BtnInbox");
}
