/*
 * Shows the rewards of one inbox entry and pays them out on the first claim. ShowDialog finds the
 * entry by the index in its first argument and shares its list. InitData then centres and fills
 * the cells from that list, and GetReward walks the same list, starting each flight at the cell of
 * the same position. The builder lays out the panel and the cell template; the panel's size and
 * the list's padding are set again at each showing, because they depend on the packet.
 */
#include "progression/PopRewardDialog.h"

#include <algorithm>
#include <cmath>

#include "data/config/GameTables.h"
#include "data/state/GameSaveAndLoadManager.h"
#include "data/state/GoodsManager.h"
#include "data/state/RewardRoad.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RecyclingList.h"
#include "engine/ui/ScrollRect.h"
#include "framework/core/Features.h"
#include "framework/ui/ItemGo.h"
#include "framework/ui/RecyclingListFeeder.h"
#include "framework/ui/SoundController.h"
#include "framework/ui/UIStyle.h"
#include "framework/util/Localization.h"
#include "harbour/ground/FxManager.h"
#include "harbour/ground/HarbourLinks.h"

using Type = GameData::E_Activity;

namespace {

// With the gaps below, a row takes 4 × 130 + 3 × 6 = 538, just inside the 580 panel less 20 on
// either side (540).
constexpr float kCell = 130;
// Four cells and their gaps fit the panel's width inside its margin.
constexpr float kCellSpacing = 6;

// Falls back to the main table when no goods manager exists. The row may still be null, so
// GetReward tests it before use.
std::shared_ptr<C_Goods> GoodsRow(int goodsId) {
    GoodsManager* goods = GoodsManager::Instance();
    return goods ? goods->GetCfgGoodsById(goodsId) : GameTables::Main().gameData().GetC_Goods(goodsId);
}

}  // namespace

void PopRewardDialog::ShowDialog(const DialogArgs& args) {
    BaseUI::ShowDialog(args);
    // A flag left set by an earlier showing would make GetReward return without paying this entry.
    claimed = false;
    GameSaveAndLoadManager* saves = GameSaveAndLoadManager::Instance();
    const int idx = args.Get<int>(0, -1);
    const auto* inbox = saves ? &saves->saveLostRewardData.lostRewardStuffList : nullptr;
    // The tests run from the outside in, so nothing is dereferenced before it is known to exist. A
    // call without an argument gives -1 and is refused here too.
    if (!inbox || idx < 0 || idx >= static_cast<int>(inbox->size()) || !(*inbox)[static_cast<size_t>(idx)] ||
        !(*inbox)[static_cast<size_t>(idx)]->rewardStuffList) {
        // An empty list rather than a null one, since InitData, GetReward and the size test below
        // use rewardList without checking it.
        index = -1;
        rewardList = std::make_shared<RewardStuffList>();
        CloseDialog();
        return;
    }
    index = idx;
    rewardList = (*inbox)[static_cast<size_t>(idx)]->rewardStuffList;
    // Four rewards keep the panel 300 high, five make it 400. This must come before InitData,
    // which reads the view's height to centre the rows.
    if (eng::Object* panel = dialog.get())
        eng::RectOf(panel)->SetSizeDelta({kPanelWidth, static_cast<int>(rewardList->size()) <= kFewRewards
                                                           ? kPanelHeight
                                                           : kTallPanelHeight});
    if (SoundController* sound = SoundController::Instance())
        sound->Play(SoundController::E_Sound::PopReward, 1);
    InitData();
}

void PopRewardDialog::InitData() {
    eng::Object* view = loopScrollView.get();
    if (!view) return;
    // Rows of four, centred: one row in the low panel, two in the taller one, which scrolls down
    // when the packet holds more than two rows.
    const int count = static_cast<int>(rewardList->size());
    if (auto* list = view->GetComponent<eng::RecyclingList>()) {
        // The cast avoids integer division: 4 rewards give 1 line, 5 give 1.25 and so 2, and 9
        // give 3, held at 2 because further rows scroll. An empty packet counts as one line.
        const float lines = std::clamp(std::ceil(static_cast<float>(count) / kFewRewards), 1.f, 2.f);
        const float height = eng::RectOf(view)->rect().height;
        // n lines take n × 136 - 6, as the last one has no gap after it. In a view 260 high, one
        // line leaves (260 - 136 + 6) / 2 = 65 above it; the floor of 0 keeps tall rows from
        // starting outside the view.
        list->paddingStart = std::max(0.f, (height - lines * (kCell + kCellSpacing) + kCellSpacing) * 0.5f);
    }
    if (auto* feeder = view->GetComponent<RecyclingListFeeder>()) feeder->Refill(count);
}

// Null when the view, its scroll rect or the content is missing; GetReward then starts the flights
// at the origin instead of giving up the rewards.
eng::Object* PopRewardDialog::Content() const {
    eng::Object* list = loopScrollView.get();
    auto* scroll = list ? list->GetComponent<eng::ScrollRect>() : nullptr;
    eng::RectTransform* content = scroll ? scroll->content() : nullptr;
    return content ? content->gameObject() : nullptr;
}

void PopRewardDialog::GetReward() {
    if (claimed) return;
    // Set before anything is credited, so a second tap, or a call made while the loop runs, pays
    // nothing.
    claimed = true;
    // The flights start where the cells are, even when the close button already hid the dialog:
    // a hidden widget keeps its place.
    eng::Object* content = Content();
    FxManager* fx = FxManager::Instance();
    // This pointer shares ownership, so the list outlives both the entry's removal and a new
    // showing that replaces rewardList.
    const RewardStuffListPtr rewards = rewardList;
    for (size_t i = 0; i < rewards->size(); ++i) {
        const RewardStuffPtr& reward = (*rewards)[i];
        if (!reward) continue;
        eng::Vec3 start{0, 0, 0};
        // A recycling list may hold fewer cells than there are rewards; a reward past the last
        // child starts from the origin.
        if (content && static_cast<int>(i) < content->transform()->childCount())
            start = content->transform()->GetChild(static_cast<int>(i))->position();
        // A fishId of 0 marks goods; any other value is a fish.
        if (reward->fishId == 0) {
            auto goods = GoodsRow(reward->goodsId);
            // The flight credits the goods itself, so the direct credit is strictly the
            // alternative: doing both would pay twice, and without it a missing row or effects
            // manager would lose the reward.
            if (fx && goods)
                fx->FxGetGoods(goods, reward->count, start, FxManager::E_FXType::Fly);
            else
                RewardRoad::CreditGoodsById(reward->goodsId, reward->count);
            continue;
        }
        // A copy: the entry's record leaves with the entry.
        RewardRoad::CreditFish(User_RewardStuff(reward->fishId, reward->goodsId, reward->count));
        // The fish are credited by now; without effects only their flight is skipped.
        if (!fx) continue;
        eng::Transform* depot = HarbourLinks::FindTarget("depotBtn");
        fx->FxGatherFish(ItemGo::IconOf(*reward), reward->count, start,
                         depot ? depot->position() : eng::Vec3{0, 0, 0}, FxManager::E_FXType::Fly);
    }
    // The member is cleared before the removal, so anything the removal sets off no longer sees an
    // index whose entry is going away.
    const int removed = index;
    index = -1;
    if (GameSaveAndLoadManager* saves = GameSaveAndLoadManager::Instance())
        saves->RemovePopRewardList(removed);
    // After the close button the base has already hidden the dialog; after the claim button it is
    // still open and has to be closed here.
    if (gameObject()->activeSelf()) CloseDialog();
}

void PopRewardDialog::OnEnable() {
    BaseUI::OnEnable();
    // The close button both closes (the base's listener, first) and claims.
    bound_.Click(claimBtn, [this] { GetReward(); });
    bound_.Click(closeBtn, [this] { GetReward(); });
}

void PopRewardDialog::OnDisable() {
    BaseUI::OnDisable();
    // Matches the binding in OnEnable; clicks left bound would pile up with each reopening.
    bound_.Clear();
}

PopRewardDialog* BuildPopRewardDialog(eng::Object* layer) {
    using namespace uistyle;
    DialogFrame f = MakeDialogFrame(layer, "PopRewardDialog", {860, 900}, LocKey("Rewards"));
    auto* pop = AttachDialog<PopRewardDialog>(f, Type::PopRewards);

    eng::Object* panel = Place(f.body, "RewardPanel", {0.5f, 1}, {0, -230},
                               {PopRewardDialog::kPanelWidth, PopRewardDialog::kPanelHeight});
    AddImage(panel, kSky, "panel_inner")->SetRaycastTarget(false);
    pop->dialog = eng::Ref<eng::Object>(panel);

    // The cells in rows of four (centred as each packet opens).
    eng::Object* view = Fill(panel, "RewardList", 20);
    view->AddComponent<eng::RectMask2D>();
    AddImage(view, {0, 0, 0, 0});
    auto* scroll = view->AddComponent<eng::ScrollRect>();
    scroll->horizontal = false;
    eng::Object* content = eng::CreateUIObject("Content", view);
    scroll->SetContent(eng::RectOf(content));
    eng::Object* cell = ItemGo::BuildTemplate(kCell);
    cell->GetComponent<ItemGo>()->SetTextColor(kNavy);  // over the light panel
    auto* list = view->AddComponent<eng::RecyclingList>();
    list->direction = eng::RecyclingList::Direction::Vertical;
    // kFewRewards is the row length here, the limit of the low panel and the divisor in InitData.
    // Raising it to 5 would also need a wider panel: 5 × 130 + 4 × 6 = 674.
    list->perLine = PopRewardDialog::kFewRewards;
    list->spacing = kCellSpacing;
    list->cellTemplate = eng::Ref<eng::Object>(cell);
    auto* feeder = view->AddComponent<RecyclingListFeeder>();
    feeder->item = eng::Ref<eng::Object>(cell);
    pop->loopScrollView = eng::Ref<eng::Object>(view);

    pop->claimBtn = MakeButton(f.body, "ClaimBtn", {0.5f, 0}, {0, 110}, {480, 150}, kGreen, "btn_green",
                               LocKey("Claim"), 60);
    return pop;
}

HARBOUR_FEATURE(PopRewardDialog) {
    features::RegisterDialog({Type::PopRewards, features::Layer::OverOthers, 60,
                              [](eng::Object* canvas) -> BaseUI* { return BuildPopRewardDialog(canvas); }});
}
