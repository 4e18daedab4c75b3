/*
 * Lists the craft recipes in a recycling list and carries a recipe from start to claim inside its
 * bar. The dialog only gives the list a row count; a CraftBar receives its index by message, finds
 * the recipe row and paints itself from the saved order in GoodsManager. The craftState of that
 * order is the state shared by the view, button and countdown code, so a bar keeps little more
 * than the recipe row and a timer handle. A start spends the materials and posts an event for
 * each, which makes the matching SourceItemGo repaint its count. The second half builds the
 * templates that the list and the bars clone.
 */
#include "tasks/CraftDialog.h"

#include <algorithm>
#include <any>
#include <cmath>

#include "data/config/GameTables.h"
#include "data/state/CurrencyManager.h"
#include "data/state/GameSaveAndLoadManager.h"
#include "data/state/GoodsManager.h"
#include "data/state/RewardRoad.h"
#include "engine/core/Log.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Layout.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/util/BigNumber.h"
#include "framework/core/ActionEventDispatcher.h"
#include "framework/core/Features.h"
#include "framework/ui/RecyclingListFeeder.h"
#include "framework/ui/RewardGoodsGo.h"
#include "framework/ui/UIStyle.h"
#include "framework/util/Localization.h"
#include "framework/util/Utility.h"
#include "harbour/ground/FxManager.h"

using ID = ActionEnums::ActionID;
using Source = GameData::E_Source;

namespace {

// Values of craftState in a saved order. ClickCraft moves an order from idle to crafting, and
// InitCraftBtn moves it from crafting to ready once its end time has come. A value outside these
// three leaves the bar without a button.
constexpr int kIdle = 0, kCrafting = 1, kReady = 2;
constexpr eng::Color kShort{1, 0, 0, 1};
constexpr eng::Color kEnough{0, 1, 0, 1};

using taskcells::Now;
using taskcells::SetIcon;
using taskcells::Show;

// Takes every child away at once (the destroy itself waits for the frame's end).
void ClearChildren(eng::Object* parent) {
    if (!parent) return;
    // Works on a copy of the list, so the loop does not depend on the live list staying unchanged
    // while its objects are switched off and destroyed.
    const std::vector<eng::Transform*> children = parent->transform()->children();
    for (eng::Transform* child : children) {
        // Without this the old cells would still be drawn and laid out for the rest of the frame,
        // next to the new ones the callers clone straight after.
        child->gameObject()->SetActive(false);
        eng::Destroy(child->gameObject());
    }
}

// Gives null when the template or the parent is gone, so callers test the result before asking it
// for a component. The template builders leave their objects switched off, which is why the copy
// is switched on here.
eng::Object* CloneUnder(const eng::Ref<eng::Object>& tmpl, const eng::Ref<eng::Object>& parent) {
    if (!tmpl || !parent) return nullptr;
    eng::Object* o = eng::Object::Instantiate(tmpl.get(), parent->transform());
    eng::RectOf(o)->SetAnchoredPosition({0, 0});
    o->SetActive(true);
    return o;
}

}  // namespace

// ---- a material cell ---------------------------------------------------------------------------

void SourceItemGo::OnEnable() {
    // Cleared before binding, so that enabling the cell again cannot leave two click handlers or
    // two listeners behind.
    bound_.Clear();
    bound_.Click(SourceBtn, [this] { ClickSource(); });
    bound_.Listen(this, ID::UpdateUserCraftSource, &SourceItemGo::UpdateUserCraftSource);
}

void SourceItemGo::OnDisable() {
    bound_.Clear();
    // The bubble's timer stops with the cell: hidden now, it may show again next time.
    if (hideId_) CancelInvoke(hideId_);
    hideId_ = 0;
    // Has to fall together with the cancelled timer. The timer's callback is the other place that
    // resets this flag, and with the flag left true ClickSource would return early on later taps.
    isShowToast = false;
    Show(bubbleGo, false);
}

// Paints one material according to its type. The row is stored before the null test, so a null row
// also drops the old link and the cell no longer matches update events. Name and icon are set
// before the owned record is looked up, so they appear even when the player has no record of the
// item.
void SourceItemGo::InitData(const std::shared_ptr<C_Source>& row) {
    Show(bubbleGo, false);
    source = row;
    if (!row) return;
    GoodsManager* goods = GoodsManager::Instance();
    // Counts read as everywhere else in the game: whole, grouped, with the magnitude letter.
    const std::string need = ToStringWithComma(eng::BigNumber(row->count()), false);
    auto paint = [this](bool enough) {
        if (eng::Text* t = ItemCount.get()) t->SetColor(enough ? kEnough : kShort);
    };
    switch (row->type()) {
        case Source::Goods: {
            auto cfg = goods ? goods->GetCfgGoodsById(row->target_id()) : nullptr;
            if (sourceName) sourceName->SetText(cfg ? cfg->name() : std::string());
            SetIcon(ItemImage.get(), cfg ? cfg->icon_small() : std::string(), 1);
            auto owned = goods ? goods->GetUserGoodsById(row->target_id()) : nullptr;
            if (!owned) return;
            if (ItemCount) ItemCount->SetText(ToStringWithComma(owned->count, false) + "/" + need);
            // The exact amount counts as enough. With 5 needed and 5 owned, 5 > 5 is false and the
            // count turns green; with 4 owned, 5 > 4 is true and it turns red.
            paint(!(eng::BigNumber(row->count()) > owned->count));
            break;
        }
        case Source::Fish: {
            auto fish = GameTables::Main().GetCfgFishByFishId(row->target_id());
            if (sourceName) sourceName->SetText(fish ? fish->name() : std::string());
            SetIcon(ItemImage.get(), fish ? fish->icon() : std::string(), 0.5f);
            GameSaveAndLoadManager* depot = GameSaveAndLoadManager::Instance();
            auto entry = depot ? depot->GetDepotFishById(row->target_id()) : nullptr;
            if (!entry) return;
            if (ItemCount) ItemCount->SetText(ToStringWithComma(entry->fishCount, false) + "/" + need);
            paint(!(eng::BigNumber(row->count()) > entry->fishCount));
            break;
        }
        case Source::Coin: {
            if (sourceName) sourceName->SetText(Localization::Get("Coin"));
            auto cfg = goods ? goods->GetCfgGoodsById(row->target_id()) : nullptr;
            SetIcon(ItemImage.get(), cfg ? cfg->icon_small() : std::string(), 1);
            // Coins show the price alone instead of owned against needed. Whether the wallet
            // covers it is told by the colour only.
            if (ItemCount) ItemCount->SetText(need);
            paint(CurrencyManager::IsCoinEnough(eng::BigNumber(row->count())));
            break;
        }
        default:
            break;
    }
}

void SourceItemGo::ClickSource() {
    // Taps are ignored while the bubble is up, so one timer at most is pending and the first tap
    // decides when the bubble goes.
    if (isShowToast) return;
    isShowToast = true;
    Show(bubbleGo, true);
    hideId_ = Invoke(
        [this] {
            // The timer has fired, so its handle is dropped; otherwise OnDisable would try to
            // cancel a timer that is already over.
            hideId_ = 0;
            isShowToast = false;
            Show(bubbleGo, false);
        },
        BubbleSeconds);
}

void SourceItemGo::UpdateUserCraftSource(const ActionArgs& args) {
    auto row = args.Get<std::shared_ptr<C_Source>>(0);
    // Compares the pointers, not the contents. This relies on ClickCraft posting the same row
    // objects that InitSource handed to the cells; a copy with equal values would repaint nothing.
    if (row && row == source) InitData(source);
}

// ---- a recipe bar ------------------------------------------------------------------------------

void CraftBar::Awake() {
    ReceiveMessage("ScrollCellIndex", [this](const std::any& a) {
        // The pointer form of any_cast gives null on a type mismatch, so a message that carries
        // something other than an int is ignored instead of throwing.
        if (const int* i = std::any_cast<int>(&a)) ScrollCellIndex(*i);
    });
}

// Binds the buttons only. The countdown that OnDisable stops comes back through InitCraftTime,
// which InitData calls.
void CraftBar::OnEnable() {
    bound_.Clear();
    bound_.Click(rewardBtn, [this] { GetCraftRewards(); });
    bound_.Click(craftBtn, [this] { ClickCraft(); });
    bound_.Click(speedUpBtn, [this] { SpeedUp(); });
}

void CraftBar::OnDisable() {
    bound_.Clear();
    // Nothing is lost by stopping: the end time lives in the saved order, and the next countdown
    // works the time left out from there.
    StopCountdown();
}

void CraftBar::InitData(int idx) {
    GoodsManager* goods = GoodsManager::Instance();
    auto row = goods ? goods->GetCfgCraftByOrderId(GameData::E_Activity::Craft, idx) : nullptr;
    if (!row) {
        eng::log::Info("itemData null: " + std::to_string(idx));
        return;
    }
    // Replaced only after the null test above, so an index without a recipe leaves the bar with
    // the row it had.
    cfgCraft = row;
    if (eng::Image* bg = craftBg.get()) {
        const std::string& name = row->craft_bg();
        if (name == "Blue")
            bg->SetSprite(firstBg);
        else if (name == "Purple")
            bg->SetSprite(secondBg);
        else if (name == "Green")
            bg->SetSprite(thirdBg);
    }
    // A recycled bar still holds the cells of its former recipe, and the new one may have a
    // different number of rewards, so the row is emptied and built again.
    ClearChildren(RewardsParent.get());
    for (const auto& reward : row->reward()) {
        if (!reward) continue;
        eng::Object* o = CloneUnder(rewardTemplate, RewardsParent);
        if (auto* cell = o ? o->GetComponent<RewardGoodsGo>() : nullptr) {
            cell->InitData(*reward, false, false, true);
            cell->UpdateMark(false);
        }
    }
    // Each of these calls reads the saved order or recipe afresh. For a craft that ended while the
    // bar was off, InitCraftTime shows the progress view, the countdown's first pass finds no time
    // left, and InitCraftBtn marks the order ready and brings the materials back. The last call
    // then just shows the claim button.
    InitCraftTime();
    InitSource();
    InitCraftBtn();
}

// Chooses between the materials and the progress bar, which take the same place in the layout. The
// countdown and the progress view are reset first, so a state other than crafting, or a missing
// order, ends with the materials shown.
void CraftBar::InitCraftTime() {
    StopCountdown();
    Show(ProgressParent, false);
    GoodsManager* goods = GoodsManager::Instance();
    auto order = goods && cfgCraft ? goods->GetSaveCraftById(cfgCraft->id()) : nullptr;
    if (order && order->craftState == kCrafting) {
        Show(ProgressParent, true);
        Show(SourceParent, false);
        StartCountdown();
    } else {
        Show(SourceParent, true);
    }
}

// Fills the row even while it is hidden during a craft, so the materials are in place when the
// craft ends and the row is shown again.
void CraftBar::InitSource() {
    ClearChildren(SourceParent.get());
    if (!cfgCraft) return;
    for (const auto& src : cfgCraft->source()) {
        eng::Object* o = CloneUnder(sourceTemplate, SourceParent);
        if (auto* cell = o ? o->GetComponent<SourceItemGo>() : nullptr) cell->InitData(src);
    }
}

// Picks the button for the order's state and is also the place where a finished craft becomes
// ready. The buttons are hidden first, so a bar without an order shows none.
void CraftBar::InitCraftBtn() {
    Show(rewardBtn, false);
    Show(craftBtn, false);
    Show(speedUpBtn, false);
    GoodsManager* goods = GoodsManager::Instance();
    auto order = goods && cfgCraft ? goods->GetSaveCraftById(cfgCraft->id()) : nullptr;
    if (!order) return;
    switch (order->craftState) {
        case kReady:
            Show(rewardBtn, true);
            break;
        case kCrafting:
            eng::log::Info("End Craft");
            // An end time equal to now counts as over: an order ending at 1000 is ready at 1000,
            // while at 999 it still offers the speed-up. CraftTime hands over at the same point,
            // when the time left is 0 or less.
            if (order->endTime <= Now()) {
                goods->UpdateSaveCraftState(cfgCraft->id(), kReady);
                Show(rewardBtn, true);
                Show(ProgressParent, false);
                Show(SourceParent, true);
                StopCountdown();
            } else {
                Show(speedUpBtn, true);
            }
            break;
        case kIdle:
            Show(craftBtn, true);
            break;
        default:
            break;
    }
}

// Looks at the goods and fish rows before ClickCraft takes anything, so a start that one material
// would stop leaves the others untouched. A null row is skipped, but a fish row without a depot
// fails the check.
bool CraftBar::CheckCraftRewards() const {
    GoodsManager* goods = GoodsManager::Instance();
    GameSaveAndLoadManager* depot = GameSaveAndLoadManager::Instance();
    if (!cfgCraft || !goods) return false;
    for (const auto& src : cfgCraft->source()) {
        if (!src) continue;
        if (src->type() == Source::Goods && !goods->CheckEnoughGoods(src->target_id(), src->count()))
            return false;
        if (src->type() == Source::Fish &&
            !(depot && depot->CheckEnoughFish(src->target_id(), eng::BigNumber(src->count()))))
            return false;
    }
    return true;
}

void CraftBar::ClickCraft() {
    GoodsManager* goods = GoodsManager::Instance();
    auto order = goods && cfgCraft ? goods->GetSaveCraftById(cfgCraft->id()) : nullptr;
    // A start counts only on an idle recipe: a second tap in the same frame takes nothing twice.
    if (order && order->craftState == kIdle && CheckCraftRewards()) {
        GameSaveAndLoadManager* depot = GameSaveAndLoadManager::Instance();
        for (const auto& src : cfgCraft->source()) {
            if (!src) continue;
            if (src->type() == Source::Fish && depot)
                depot->CheckAndReduceDepotFish(src->target_id(), eng::BigNumber(src->count()));
            else if (src->type() == Source::Goods)
                goods->ReduceUserGoodsCount(src->target_id(), eng::BigNumber(src->count()));
            // Posted after the deduction because the cell reads the owned count again when it
            // handles the event; posted earlier, it could repaint the old amount.
            ActionManagerExtension::PostActionEvent(this, ID::UpdateUserCraftSource, ActionArgs{src});
        }
        // Saved before the calls below, since the countdown and InitCraftBtn fetch the order again
        // and draw what they find there.
        goods->UpdateSaveCraftState(cfgCraft->id(), kCrafting);
        Show(ProgressParent, true);
        Show(SourceParent, false);
        StartCountdown();
        InitCraftBtn();
    }
    eng::log::Info("CraftGoods");
}

void CraftBar::SpeedUp() {
    GoodsManager* goods = GoodsManager::Instance();
    if (!goods || !cfgCraft) return;
    // Changes the saved order only; the two calls below redraw the bar from it. If the cut uses up
    // the time left, the countdown's first pass turns the bar ready at once instead of a second
    // later.
    goods->MinusCraftTime(cfgCraft->id());
    InitCraftTime();
    InitCraftBtn();
    eng::log::Info("SpeedUp");
}

void CraftBar::GetCraftRewards() {
    GoodsManager* goods = GoodsManager::Instance();
    auto order = goods && cfgCraft ? goods->GetSaveCraftById(cfgCraft->id()) : nullptr;
    // Paid once per craft: only a ready order pays.
    if (!order || order->craftState != kReady) return;
    FxManager* fx = FxManager::Instance();
    const eng::Vec3 start = transform()->position();
    for (const auto& reward : cfgCraft->reward()) {
        if (!reward) continue;
        auto cfg = goods->GetCfgGoodsById(reward->goods_id());
        const eng::BigNumber amount = eng::BigNumber::Parse(reward->count());
        // A reward goes down one path only. Without an effects manager it is credited directly,
        // with no flight from the bar.
        if (fx)
            fx->FxGetGoods(cfg, amount, start, FxManager::E_FXType::Fly);
        else
            RewardRoad::CreditGoods(cfg, amount);
    }
    // Nothing else in this method changes the order, so the ready test above depends on this call
    // to move the order on. InitCraftBtn then shows the button for the state it left.
    goods->UpdateSaveCraftCount(cfgCraft->id(), 1);
    InitCraftBtn();
}

void CraftBar::CraftTime() {
    GoodsManager* goods = GoodsManager::Instance();
    auto order = goods && cfgCraft ? goods->GetSaveCraftById(cfgCraft->id()) : nullptr;
    if (!order) {
        StopCountdown();
        return;
    }
    const double remaining = order->endTime - Now();
    if (remaining <= 0) {
        StopCountdown();
        InitCraftBtn();
        return;
    }
    // A clock set back keeps the bar within its ends.
    const float total = static_cast<float>(cfgCraft->craft_time());
    // With a craft time of 120 and 90 seconds left, done is 1 - 90 / 120 = 0.25. With 150 left it
    // would be -0.25, which the clamp lifts to 0. A craft time of 0 counts as full, which also
    // avoids the division.
    const float done = total > 0 ? 1.0f - static_cast<float>(remaining) / total : 1.0f;
    if (eng::Slider* s = slider.get()) s->SetValue(std::clamp(done, 0.0f, 1.0f));
    if (eng::Text* t = sliderCount.get())
        t->SetText(Utility::TimeRelate::RevertSecondToString(static_cast<int64_t>(remaining)));
}

void CraftBar::StartCountdown() {
    // A timer still running is stopped first; its handle would be overwritten below and it could
    // not be cancelled any more.
    StopCountdown();
    countdownId_ = InvokeRepeating([this] { CraftTime(); }, 1, 1);
    // The timer first fires after a second, so one pass runs now to fill the bar. It has to follow
    // the line that stores the handle: a pass that finds no time left calls StopCountdown, which
    // can cancel only a timer whose handle it knows.
    CraftTime();
}

void CraftBar::StopCountdown() {
    if (countdownId_) CancelInvoke(countdownId_);
    countdownId_ = 0;
}

// ---- the dialog --------------------------------------------------------------------------------

void CraftDialog::ShowDialog(const DialogArgs& args) {
    BaseUI::ShowDialog(args);
    InitData();
}

void CraftDialog::InitData() {
    GoodsManager* goods = GoodsManager::Instance();
    eng::Object* list = loopScrollView.get();
    auto* feeder = list ? list->GetComponent<RecyclingListFeeder>() : nullptr;
    if (!feeder || !goods) return;
    // Passes on just the number of recipes. The bars look their rows up by index, so this count
    // and the order ids have to agree: 5 recipes need the ids 0 to 4.
    feeder->Refill(static_cast<int>(goods->GetCfgCraftListByType(dialogType).size()));
}

// A bar keeps its cfgCraft when it is switched off, so without the active test a bar waiting for
// reuse could be returned for a recipe it no longer shows. Null means that no active bar shows the
// recipe, for example because it is scrolled away.
CraftBar* CraftDialog::BarOf(int craftId) const {
    eng::Object* list = loopScrollView.get();
    if (!list) return nullptr;
    for (CraftBar* bar : list->GetComponentsInChildren<CraftBar>())
        if (bar->gameObject()->activeInHierarchy() && bar->cfgCraft && bar->cfgCraft->id() == craftId)
            return bar;
    return nullptr;
}

// ---- layout ------------------------------------------------------------------------------------

namespace {
using namespace uistyle;

constexpr eng::Vec2 kBarSize{920, 330};

eng::Object* BuildRewardTemplate(eng::Object* bar) {
    eng::Object* o = Place(bar, "RewardTemplate", {0.5f, 0.5f}, {0, 0}, {130, 130});
    auto* cell = o->AddComponent<RewardGoodsGo>();
    eng::Object* bg = Fill(o, "Bg");
    cell->ImageBg = eng::Ref<eng::Image>(AddImage(bg, kSky, "card_bg_blue"));
    cell->blueImg = UISprite("card_bg_blue");
    cell->purpleImg = UISprite("card_bg_purple");
    cell->blackImg = UISprite("card_bg_black");
    eng::Object* icon = Place(o, "Icon", {0.5f, 0.5f}, {0, 12}, {96, 96});
    cell->ItemImage = eng::Ref<eng::Image>(AddImage(icon, kWhite));
    cell->ItemImage->SetRaycastTarget(false);
    cell->ItemCount = eng::Ref<eng::Text>(Label(o, "Count", "", {0.5f, 0}, {0, 18}, {130, 40}, 32, kWhite,
                                                eng::TextAnchor::MiddleCenter, true));
    eng::Object* mark = Place(o, "Mark", {1, 1}, {-18, -18}, {40, 40});
    AddImage(mark, kGreen, "icon_check");
    cell->Mark = eng::Ref<eng::Object>(mark);
    o->SetActive(false);
    return o;
}

eng::Object* BuildSourceTemplate(eng::Object* bar) {
    eng::Object* o = Place(bar, "SourceTemplate", {0.5f, 0.5f}, {0, 0}, {200, 210});
    auto* cell = o->AddComponent<SourceItemGo>();
    AddImage(o, kCream, "panel_inner");
    cell->SourceBtn = eng::Ref<eng::Button>(o->AddComponent<eng::Button>());
    eng::Object* icon = Place(o, "Icon", {0.5f, 0.5f}, {0, 30}, {96, 96});
    cell->ItemImage = eng::Ref<eng::Image>(AddImage(icon, kWhite));
    // Keeps the icon out of hit testing, so a tap on it goes to the button on the cell itself.
    cell->ItemImage->SetRaycastTarget(false);
    // The name sits below the panel's rim, in a box tall enough for its capitals; long names and
    // large counts shrink to their box.
    cell->sourceName = eng::Ref<eng::Text>(Label(o, "Name", "", {0.5f, 1}, {0, -36}, {180, 44}, 26, kInk));
    cell->sourceName->SetBestFit(true);
    cell->sourceName->SetBestFitRange(16, 26);
    cell->ItemCount = eng::Ref<eng::Text>(Label(o, "Count", "", {0.5f, 0}, {0, 30}, {180, 44}, 24, kEnough,
                                                eng::TextAnchor::MiddleCenter, true));
    cell->ItemCount->SetBestFit(true);
    cell->ItemCount->SetBestFitRange(14, 24);
    eng::Object* bubble = Place(o, "Bubble", {0.5f, 1}, {0, 60}, {260, 90});
    AddImage(bubble, kWhite, "talk_bubble");
    Label(bubble, "Hint", LocKey("Materials for this craft"), {0.5f, 0.5f}, {0, 4}, {240, 70}, 26, kInk);
    bubble->SetActive(false);
    cell->bubbleGo = eng::Ref<eng::Object>(bubble);
    o->SetActive(false);
    return o;
}

eng::Object* Row(eng::Object* parent, const std::string& name, eng::Vec2 pos, eng::Vec2 size, float spacing) {
    eng::Object* o = Place(parent, name, {0, 0.5f}, pos, size);
    auto* row = o->AddComponent<eng::HorizontalLayoutGroup>();
    row->spacing = spacing;
    row->childAlignment = eng::TextAnchor::MiddleLeft;
    // The group sets the positions of the cells but not their sizes, so they keep those of their
    // templates: 130 by 130 for a reward, 200 by 210 for a material.
    row->childControlWidth = row->childControlHeight = false;
    return o;
}

eng::Object* BuildBarTemplate() {
    eng::Object* t = eng::Object::CreateTemplate("CraftBar", std::make_unique<eng::RectTransform>());
    eng::RectOf(t)->SetSizeDelta(kBarSize);
    auto* bar = t->AddComponent<CraftBar>();
    bar->craftBg = eng::Ref<eng::Image>(AddImage(t, kSky, "card_bg_blue"));
    bar->firstBg = UISprite("card_bg_blue");
    bar->secondBg = UISprite("card_bg_purple");
    bar->thirdBg = UISprite("card_bg_green");
    // Both templates are built as children of the bar, so they belong to the object that the list
    // copies.
    bar->rewardTemplate = eng::Ref<eng::Object>(BuildRewardTemplate(t));
    bar->sourceTemplate = eng::Ref<eng::Object>(BuildSourceTemplate(t));

    eng::Object* rewards = Row(t, "RewardsParent", {100, 0}, {150, 150}, 10);
    bar->RewardsParent = eng::Ref<eng::Object>(rewards);
    eng::Object* arrow = Place(t, "Arrow", {0, 0.5f}, {205, 0}, {50, 50});
    AddImage(arrow, kWhite, "icon_arrow_left");
    eng::Object* sources = Row(t, "SourceParent", {440, 0}, {400, 220}, 12);
    bar->SourceParent = eng::Ref<eng::Object>(sources);

    eng::Object* progress = Place(t, "ProgressParent", {0, 0.5f}, {440, 0}, {400, 200});
    eng::Object* sliderGo = Place(progress, "Slider", {0.5f, 0.5f}, {0, 10}, {380, 56});
    AddImage(sliderGo, kShadow, "progress_bg");
    eng::Object* fill = Fill(sliderGo, "Fill", 6);
    AddImage(fill, kGreen, "progress_fill_green");
    auto* s = sliderGo->AddComponent<eng::Slider>();
    s->SetFillRect(eng::RectOf(fill));
    // The slider only displays the countdown; left interactable, the player could drag it.
    s->SetInteractable(false);
    bar->slider = eng::Ref<eng::Slider>(s);
    bar->sliderCount = eng::Ref<eng::Text>(Label(sliderGo, "Count", "", {0.5f, 0.5f}, {0, 0}, {360, 56}, 34,
                                                 kWhite, eng::TextAnchor::MiddleCenter, true));
    Label(progress, "Crafting", LocKey("Crafting"), {0.5f, 0.5f}, {0, 70}, {380, 50}, 34, kNavy);
    progress->SetActive(false);
    bar->ProgressParent = eng::Ref<eng::Object>(progress);

    // The three buttons share one place and size, which works because InitCraftBtn shows no more
    // than one of them at a time.
    bar->craftBtn = eng::Ref<eng::Button>(MakeButton(t, "CraftBtn", {1, 0.5f}, {-120, 0}, {210, 120}, kGreen,
                                                     "btn_green", LocKey("Craft"), 44));
    bar->rewardBtn = eng::Ref<eng::Button>(MakeButton(t, "RewardBtn", {1, 0.5f}, {-120, 0}, {210, 120},
                                                      kOrange, "btn_orange", LocKey("Claim"), 44));
    eng::Button* speed = MakeButton(t, "SpeedUpBtn", {1, 0.5f}, {-120, 0}, {210, 120}, kSea, "btn_blue",
                                    LocKey("Speed Up"), 36);
    Label(speed->gameObject(), "Free", LocKey("-30s"), {0.5f, 0}, {0, -24}, {200, 40}, 30, kNavy);
    bar->speedUpBtn = eng::Ref<eng::Button>(speed);
    return t;
}
}  // namespace

CraftDialog* BuildCraftDialog(eng::Object* layer) {
    DialogFrame f = MakeDialogFrame(layer, "CraftDialog", {1000, 1700}, LocKey("Crafting"));
    auto* d = AttachDialog<CraftDialog>(f, GameData::E_Activity::Craft);
    eng::Object* view = eng::CreateUIObject("CraftList", f.body);
    eng::RectTransform* rt = eng::RectOf(view);
    // The anchors stretch the list over the whole body, and the offsets then take 20 off at the
    // bottom and 20 at the top.
    rt->SetAnchors({0, 0}, {1, 1});
    rt->SetPivot({0.5f, 0.5f});
    rt->SetOffsetMin({0, 20});
    rt->SetOffsetMax({0, -20});
    uistyle::MakeRecyclingList(view, BuildBarTemplate(), 16);
    d->loopScrollView = eng::Ref<eng::Object>(view);
    return d;
}

// The dialog is not built here; the lambda builds it when it is handed a canvas. The activity
// value ties together the registration, the button and AttachDialog, and CraftBar::InitData looks
// its recipes up by the same value, so they have to change together.
HARBOUR_FEATURE(CraftDialog) {
    features::RegisterDialog({GameData::E_Activity::Craft, features::Layer::Full, 10,
                              [](eng::Object* canvas) -> BaseUI* { return BuildCraftDialog(canvas); }});
    features::AddButton(GameData::E_Activity::Craft, features::Column::Left, 50, "btn_main_craft",
                        LocKey("Craft"), nullptr, true);
}
