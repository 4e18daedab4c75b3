/*
 * Runs the workshop: a list of craftable products, a row of production slots, the running job's
 * progress and a pop-up for ordering. Tapping a product posts its craft id, the dialog opens
 * PopSource with it, and MakeGoods takes the materials and starts the job through GoodsManager.
 * GoodsManager owns the slots and crafts, while the widgets here read them again whenever they
 * redraw. Collecting, ad rewards and job starts travel as action events, so slot cells, pop-up and
 * panel do not call each other directly. The builders at the end create the widgets, the pools and
 * the links between them, which must exist before the dialog is shown.
 */
#include "tasks/WorkShopDialog.h"

#include <algorithm>
#include <any>
#include <charconv>
#include <cmath>
#include <limits>

#include "data/config/GameTables.h"
#include "data/state/CurrencyManager.h"
#include "data/state/GoodsManager.h"
#include "data/state/RewardRoad.h"
#include "engine/core/Log.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Layout.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/util/BigNumber.h"
#include "framework/core/ActionEventDispatcher.h"
#include "framework/core/Features.h"
#include "framework/core/PoolManager.h"
#include "framework/core/PoolRegister.h"
#include "framework/core/TimeManager.h"
#include "framework/ui/ItemGo.h"
#include "framework/ui/ToastManager.h"
#include "framework/ui/UIManager.h"
#include "framework/ui/UIStyle.h"
#include "framework/util/Localization.h"
#include "framework/util/TransformExtension.h"
#include "framework/util/Utility.h"
#include "harbour/ground/FxManager.h"
#include "services/AdsManager.h"

using ID = ActionEnums::ActionID;
using MakeState = GoodsManager::E_MakeState;
using Source = GameData::E_Source;

namespace {

constexpr eng::Color kShort{1, 0, 0, 1};
constexpr eng::Color kEnough{0, 1, 0, 1};

using taskcells::Now;
using taskcells::SetIcon;
using taskcells::Show;

// The product of a craft row: the goods of its first reward row.
std::shared_ptr<C_Goods> ProductOf(const C_Craft* craft) {
    GoodsManager* goods = GoodsManager::Instance();
    if (!craft || !goods || craft->reward().empty() || !craft->reward()[0]) return nullptr;
    return goods->GetCfgGoodsById(craft->reward()[0]->goods_id());
}

// Values count from 1 while the list counts from 0: with five sprites, 1 picks the first, 5 the
// last, and 0 or 6 gives null.
std::shared_ptr<eng::Sprite> BgOf(const std::vector<std::shared_ptr<eng::Sprite>>& list, int defaultValue) {
    return defaultValue >= 1 && defaultValue <= static_cast<int>(list.size())
               ? list[static_cast<size_t>(defaultValue - 1)]
               : nullptr;
}

// Goods the player has no entry for count as zero, so callers need no separate test for them.
double OwnedOf(int goodsId) {
    GoodsManager* goods = GoodsManager::Instance();
    auto entry = goods ? goods->GetUserGoodsById(goodsId) : nullptr;
    return entry ? entry->count.ToDouble() : 0;
}

// A pooled copy, or nothing when the pool is not up.
eng::Object* TakePooled(PoolEnums::PoolId pool, eng::Object* parent) {
    eng::Object* o = PoolExtension::GetPool(pool, true);
    // Without a parent the copy is handed back where the pool left it. Otherwise scale and
    // position are reset, since a reused copy may carry values from its last place.
    if (!o || !parent) return o;
    o->transform()->SetParent(parent->transform(), false);
    o->transform()->SetLocalScale({1, 1, 1});
    o->transform()->SetLocalPosition({0, 0, 0});
    return o;
}

}  // namespace

// Takes the same 1 to 5 value that BgOf uses for the background, so a product's name colour and
// backdrop go together. Other values, including the 0 passed for a missing product, give white.
eng::Color ProductNameColor(int defaultValue) {
    auto rgb = [](int r, int g, int b) { return eng::Color{r / 255.f, g / 255.f, b / 255.f, 1}; };
    switch (defaultValue) {
        case 1:
            return rgb(0xD4, 0xD3, 0xD2);
        case 2:
            return rgb(0x55, 0xFA, 0x65);
        case 3:
            return rgb(0x00, 0xBA, 0xFF);
        case 4:
            return rgb(0xDC, 0x55, 0xFE);
        case 5:
            return rgb(0xC9, 0x5A, 0x2A);
        default:
            return eng::Color::White();
    }
}

// ---- a product ---------------------------------------------------------------------------------

void MakeItemGo::Awake() {
    ReceiveMessage("ScrollCellIndex", [this](const std::any& a) {
        // The pointer form of any_cast yields null for a message of another type, which is then
        // ignored instead of throwing.
        if (const int* i = std::any_cast<int>(&a)) ScrollCellIndex(*i);
    });
}

void MakeItemGo::OnEnable() {
    // Clearing first keeps a repeated enable from binding the same click or event twice.
    bound_.Clear();
    bound_.Click(itemBtn, [this] { ClickItem(); });
    bound_.Listen(this, ID::ModifyGoodsCount, &MakeItemGo::UpdateCount);
}

void MakeItemGo::OnDisable() { bound_.Clear(); }

// The index is a position in the WorkShop craft list, the same list InitMakeList counts. An index
// outside it leaves the cell as it was.
void MakeItemGo::InitData(int index) {
    GoodsManager* goods = GoodsManager::Instance();
    if (!goods) return;
    const auto rows = goods->GetCfgCraftListByType(GameData::E_Activity::WorkShop);
    if (index < 0 || index >= static_cast<int>(rows.size()) || !rows[static_cast<size_t>(index)]) return;
    const auto& row = rows[static_cast<size_t>(index)];
    // Must be set before UpdateCount below, which finds the product through craftId.
    craftId = row->id();
    Show(markImg, false);
    auto product = ProductOf(row.get());
    if (eng::Image* bg = bgImg.get()) {
        bg->gameObject()->SetActive(true);
        if (product) bg->SetSprite(BgOf(baitBgList, product->default_value()));
    }
    SetIcon(icon.get(), product ? product->icon() : std::string());
    // Empty arguments mean an unconditional refresh, whereas an event names the goods that
    // changed.
    UpdateCount({});
}

// Looks the product up afresh from craftId at each call; 0 stands for no craft or no product.
int MakeItemGo::ProductGoodsId() const {
    GoodsManager* goods = GoodsManager::Instance();
    auto product = goods ? ProductOf(goods->GetCfgCraftById(craftId).get()) : nullptr;
    return product ? product->id() : 0;
}

void MakeItemGo::UpdateCount(const ActionArgs& args) {
    const int gid = ProductGoodsId();
    // Each product cell hears every goods change, so one whose product is not the named goods
    // stops here. An event without arguments refreshes them all.
    if (!gid || (!args.empty() && args.Get<int>(0, -1) != gid)) return;
    if (eng::Text* t = countTxt.get())
        t->SetText(Utility::ValueFormatRelate::ValueWithComma(OwnedOf(gid), false));
}

// WorkShopDialog listens for this event and opens the order pop-up for the craft.
void MakeItemGo::ClickItem() {
    ActionManagerExtension::PostActionEvent(this, ID::OpenPopSource, ActionArgs{craftId});
}

// ---- a slot ------------------------------------------------------------------------------------

void WorkShopTargetItem::OnEnable() {
    bound_.Clear();
    bound_.Click(targetBtn, [this] { ClickTarget(); });
    bound_.Listen(this, ID::AdsUnlockWorkshopSlot, &WorkShopTargetItem::AdsUnlockWorkshopSlot);
}

void WorkShopTargetItem::OnDisable() { bound_.Clear(); }

// Turns the slot's state into one background and four visibility flags, then applies them all, so
// nothing from the previous state stays visible. The starting values describe an empty slot
// without a plus sign.
void WorkShopTargetItem::InitData() {
    GoodsManager* goods = GoodsManager::Instance();
    auto slot = goods ? goods->GetUserMakeByIndex(targetIndex) : nullptr;
    if (!slot) return;
    std::shared_ptr<eng::Sprite> bg = normalSprite;
    bool plus = false, lock = false, mark = false, product = false;
    switch (slot->state) {
        case MakeState::Locked:
            bg = inActiveSprite;
            lock = true;
            break;
        case MakeState::Unlocked:
            plus = true;
            break;
        case MakeState::Progressing:
            bg = progressSprite;
            product = true;
            break;
        case MakeState::Completed:
            bg = completeSprite;
            mark = product = true;
            break;
        case MakeState::InUse:
            bg = activeSprite;
            product = true;
            break;
    }
    // A busy slot without a craft shows as empty.
    if (product && slot->craftId == 0) {
        bg = normalSprite;
        product = mark = false;
    }
    if (eng::Image* b = bgImage.get()) b->SetSprite(bg);
    Show(plusGo, plus);
    Show(lockGo, lock);
    Show(markGo, mark);
    Show(targetIcon, product);
    Show(countGo, product);
    if (product) {
        // The flag is still set only when craftId is not zero, but the craft may be gone from the
        // config; the icon is then given an empty path.
        SetIcon(targetIcon.get(), [&] {
            auto p = ProductOf(goods->GetCfgCraftById(slot->craftId).get());
            return p ? p->icon() : std::string();
        }());
        if (eng::Text* t = targetCount.get()) t->SetText(std::to_string(slot->count));
    }
}

void WorkShopTargetItem::ClickTarget() {
    GoodsManager* goods = GoodsManager::Instance();
    auto slot = goods ? goods->GetUserMakeByIndex(targetIndex) : nullptr;
    if (!slot) return;
    if (slot->state == MakeState::Locked) {
        // Slots open in order: the ad is for the first locked one, whichever was tapped.
        auto first = goods->GetUserLockSlotByIndex();
        if (AdsManager* ads = AdsManager::Instance(); ads && first)
            ads->ShowUnlockWorkshopSlotVideo(first->id);
        return;
    }
    // Sent for every state but Locked. The panel's CollectTarget drops it unless the slot is
    // Completed, so tapping an empty or running slot has no effect.
    ActionManagerExtension::PostActionEvent(this, ID::CollectCompleteMake, ActionArgs{targetIndex});
}

void WorkShopTargetItem::AdsUnlockWorkshopSlot(const ActionArgs& args) {
    // All slot cells receive the event; only the one whose targetIndex matches the first argument
    // unlocks and redraws itself.
    if (args.empty() || args.Get<int>(0, -1) != targetIndex) return;
    GoodsManager* goods = GoodsManager::Instance();
    auto slot = goods ? goods->GetUserMakeByIndex(targetIndex) : nullptr;
    if (slot) goods->UnlockMakeState(slot->id);
    InitData();
}

// ---- the order pop-up --------------------------------------------------------------------------

void PopSource::OnEnable() {
    // The slider and the input field have their own events outside bound_, so their listener ids
    // are kept and removed by hand in OnDisable.
    bound_.Clear();
    bound_.Click(workBtn, [this] { MakeGoods(); });
    bound_.Click(closeBtn, [this] { ClosePop(); });
    if (eng::Slider* s = countSlider.get())
        sliderId_ = s->onValueChanged.AddListener([this](float v) { ChangeCount(v); });
    if (eng::InputField* f = countInput.get())
        inputId_ = f->onEndEdit.AddListener([this](const std::string& t) { ChangeSlider(t); });
    // Assigning, rather than appending, leaves exactly one callback however often the pop-up is
    // enabled.
    OnValueChange.assign(1, [this] { UpdateSourceCount(); });
}

void PopSource::OnDisable() {
    bound_.Clear();
    if (eng::Slider* s = countSlider.get(); s && sliderId_) s->onValueChanged.RemoveListener(sliderId_);
    if (eng::InputField* f = countInput.get(); f && inputId_) f->onEndEdit.RemoveListener(inputId_);
    // Zero means no listener is attached, so a second disable removes nothing.
    sliderId_ = inputId_ = 0;
    OnValueChange.clear();
}

void PopSource::InitData(int craftId) {
    GoodsManager* goods = GoodsManager::Instance();
    if (!goods) return;
    // Set before the slider is touched, because GetMaxValue and the slider's change callback both
    // read it. For an unknown id it becomes null, and the other methods then do nothing or return
    // 0.
    currentCraft = goods->GetCfgCraftById(craftId);
    if (!currentCraft) return;
    auto product = ProductOf(currentCraft.get());
    if (eng::Slider* s = countSlider.get()) {
        s->wholeNumbers = true;
        // The range comes before the value, so the starting count of 1 is judged against this
        // craft's limit rather than the last one's.
        s->SetRange(0, static_cast<float>(GetMaxValue()));
        s->SetValue(1);
        // The text is read back from the slider instead of being written as 1, so the field agrees
        // with the count actually held.
        if (eng::InputField* f = countInput.get()) f->SetTextWithoutNotify(std::to_string(Units()));
    }
    if (eng::Image* i = targetIcon.get()) {
        auto sprite = Utility::AssetRelate::LoadSprite(product ? product->icon_small() : std::string());
        i->SetSprite(sprite);
        i->SetEnabled(sprite != nullptr);
    }
    if (eng::Text* t = timeTxt.get())
        t->SetText(Utility::TimeRelate::RevertSecondToString(currentCraft->craft_time()));
    if (eng::Text* t = targetName.get()) {
        t->SetText(product ? Localization::Get(product->name()) : std::string());
        t->SetColor(ProductNameColor(product ? product->default_value() : 0));
    }
    if (eng::Image* bg = iconBg.get(); bg && product)
        bg->SetSprite(BgOf(baitBgList, product->default_value()));
    if (eng::Text* t = targetDesc.get())
        t->SetText(product ? Localization::Get(product->desc()) : std::string());
    // The button and the message share one spot in the panel, so exactly one of them is shown.
    const bool open = goods->GetEnableSlot();
    Show(workBtn, open);
    Show(slotMsgText, !open);
    // Called directly so that the material cells are drawn even if setting the slider raised no
    // change event.
    UpdateSourceCount();
}

void PopSource::ClosePop() { gameObject()->SetActive(false); }

// The scarcest material sets the limit, capped at MaxUnits. Owning 17 and 9 of materials that need
// 5 and 2 per unit gives floors of 3 and 4, so 3 units. Rows with no positive count set no limit,
// and a craft without materials gives 0.
int PopSource::GetMaxValue() const {
    if (!currentCraft || currentCraft->source().empty()) return 0;
    double most = MaxUnits;
    for (const auto& src : currentCraft->source()) {
        if (!src || src->count() <= 0) continue;
        most = std::min(most, std::floor(OwnedOf(src->target_id()) / src->count()));
    }
    return static_cast<int>(std::max(0.0, most));
}

int PopSource::Units() const {
    const eng::Slider* s = countSlider.get();
    return s ? static_cast<int>(s->value()) : 0;
}

// Redraws the craft time and one cell per material for the count on the slider. It runs on every
// slider change as well as from InitData, so it has to be cheap to repeat.
void PopSource::UpdateSourceCount() {
    if (!currentCraft) return;
    const float n = countSlider ? countSlider->value() : 0;
    if (eng::Text* t = timeTxt.get())
        t->SetText(Utility::TimeRelate::RevertSecondToString(
            static_cast<int64_t>(n * static_cast<float>(currentCraft->craft_time()))));
    const auto& sources = currentCraft->source();
    eng::Object* parent = sourceParent.get();
    // Cells are taken anew only when the number of materials differs. Dragging the slider, or
    // opening another craft with as many materials, just refills the existing ones.
    if (parent && itemGoList.size() != sources.size()) {
        TransformExtension::ClearPoolChildren(parent->transform(), PoolEnums::PoolId::ItemGo);
        itemGoList.clear();
        for (size_t i = 0; i < sources.size(); ++i) {
            eng::Object* o = TakePooled(PoolEnums::PoolId::ItemGo, parent);
            // A failed take still adds an empty entry, so cell i keeps matching material i; the
            // loop below skips it.
            itemGoList.emplace_back(o ? o->GetComponent<ItemGo>() : nullptr);
        }
    }
    for (size_t i = 0; i < sources.size() && i < itemGoList.size(); ++i) {
        const auto& src = sources[i];
        ItemGo* cell = itemGoList[i].get();
        if (!src || !cell) continue;
        std::string iconPath;
        // Fish have their own config table, so their ids must not be looked up among the goods.
        if (src->type() == Source::Fish) {
            auto fish = GameTables::Main().GetCfgFishByFishId(src->target_id());
            iconPath = fish ? fish->icon() : std::string();
        } else if (GoodsManager* goods = GoodsManager::Instance()) {
            auto g = goods->GetCfgGoodsById(src->target_id());
            iconPath = g ? g->icon() : std::string();
        }
        // With 3 units at 5 each the need is 15: against 17 owned the cell turns green, against 12
        // red.
        const double need = static_cast<double>(n) * src->count();
        std::string text;
        bool enough = true;
        // Coins show the cost alone, in the short number format, without the owned amount beside
        // it.
        if (src->type() == Source::Coin) {
            text = ToDisplayString(eng::BigNumber(need));
            enough = need > 0;
        } else {
            const double owned = OwnedOf(src->target_id());
            text = Utility::ValueFormatRelate::ValueWithComma(need, false) + "/" +
                   Utility::ValueFormatRelate::ValueWithComma(owned, false);
            enough = owned > 0 && need <= owned;
        }
        cell->InitData(iconPath, text, 1, false, false);
        cell->SetTextColor(enough ? kEnough : kShort);
    }
}

void PopSource::ChangeCount(float value) {
    // Set without notifying, so the field does not send the value back to the slider.
    if (eng::InputField* f = countInput.get())
        f->SetTextWithoutNotify(std::to_string(static_cast<int>(value)));
    // Runs over a copy, so a callback that changes or clears the list, as OnDisable does, cannot
    // break the loop.
    const auto callbacks = OnValueChange;
    for (const auto& fn : callbacks)
        if (fn) fn();
}

// Typed text reaches the rest of the pop-up only through the slider, which keeps one count in
// force. Empty text leaves that count unchanged.
void PopSource::ChangeSlider(const std::string& text) {
    if (text.empty()) return;
    // A plain decimal number: no hex, no "nan" or "inf", nothing after it.
    double value = 0;
    const char* b = text.data();
    const char* e = b + text.size();
    // The whole text must be consumed: "12" passes, while "12a" and "1e3" stop early and are
    // refused. The finite test is needed besides, as from_chars accepts "inf" and "nan".
    auto r = std::from_chars(b, e, value, std::chars_format::fixed);
    if (r.ec != std::errc() || r.ptr != e || !std::isfinite(value)) {
        eng::log::Warning("Invalid input, please enter a valid number.");
        // The field goes back to the count in force.
        if (eng::InputField* f = countInput.get()) f->SetTextWithoutNotify(std::to_string(Units()));
        return;
    }
    eng::Slider* s = countSlider.get();
    if (!s) return;
    const int most = GetMaxValue();
    if (value > most)
        if (eng::InputField* f = countInput.get()) f->SetTextWithoutNotify(std::to_string(most));
    // The value is clamped to the slider's own range before the cast. With a range of 0 to 12,
    // "40" becomes 12 and "-3" becomes 0.
    s->SetValue(static_cast<float>(
        std::clamp(value, static_cast<double>(s->minValue()), static_cast<double>(s->maxValue()))));
    // The field shows the whole count the slider took.
    if (eng::InputField* f = countInput.get()) f->SetTextWithoutNotify(std::to_string(Units()));
}

// A Completed slot counts because MakeGoods collects finished jobs before starting the new one. It
// must have a known craft, since CollectTarget leaves a slot without one untouched and it would
// stay occupied.
bool PopSource::CanQueue() {
    GoodsManager* goods = GoodsManager::Instance();
    if (!goods) return false;
    for (const auto& slot : goods->saveMake.MakeList) {
        if (slot->state == MakeState::Unlocked) return true;
        if (slot->state == MakeState::Completed && goods->GetCfgCraftById(slot->craftId)) return true;
    }
    return false;
}

// The order matters: test the count, test every material, test for a slot, and only then take
// anything. A refusal in the tests therefore costs the player nothing.
void PopSource::MakeGoods() {
    GoodsManager* goods = GoodsManager::Instance();
    if (!goods || !currentCraft) return;
    const float n = countSlider ? countSlider->value() : 0;
    // Written as a negation so that a NaN is refused too.
    if (!(n > 0)) {
        ToastManager::ToastKey("Cannot craft 0 items!");
        return;
    }
    const int units = static_cast<int>(n);
    const auto& sources = currentCraft->source();
    for (const auto& src : sources) {
        // All materials are checked before the first is taken, so a shortage in the last one
        // cannot leave an order half paid.
        if (src && !goods->CheckEnoughGoods(src->target_id(), units * src->count())) {
            ToastManager::ToastKey("You don't have enough stuff!");
            return;
        }
    }
    // Nothing is taken unless the job can be queued.
    if (!CanQueue()) {
        Show(workBtn, false);
        Show(slotMsgText, true);
        return;
    }
    for (const auto& src : sources)
        if (src) goods->ReduceUserGoodsCount(src->target_id(), eng::BigNumber(units * src->count()));
    // The value -1 asks the panel to collect every finished slot, which frees the room that
    // CanQueue counted on. It has to come before StartMake.
    ActionManagerExtension::PostActionEvent(this, ID::CollectCompleteMake, ActionArgs{-1});
    if (!goods->StartMake(*currentCraft, units)) {
        // The queue refused after all: the materials go back.
        for (const auto& src : sources)
            if (src) RewardRoad::CreditStock(src->target_id(), eng::BigNumber(units * src->count()));
        Show(workBtn, false);
        Show(slotMsgText, true);
        return;
    }
    ClosePop();
}

// ---- the panel ---------------------------------------------------------------------------------

int WorkShopPanel::RubyCost(double duration) {
    // Charges one ruby per minute of the job, rounded, and at least one: 30 seconds cost 1, 90
    // seconds cost 2 and 600 seconds cost 10.
    return static_cast<int>(std::lround(std::max(1.0f, static_cast<float>(duration) / 60.0f)));
}

void WorkShopPanel::OnEnable() {
    bound_.Clear();
    bound_.Click(adSpeedUpBtn, [this] { AdSpeedUp(); });
    bound_.Click(rubySpeedUpBtn, [this] { SpeedUp(); });
    bound_.Click(collectAllBtn, [this] { CollectAllMark(); });
    bound_.Listen(this, ID::StartWorkShopMake, &WorkShopPanel::StartWorkShopMake);
    bound_.Listen(this, ID::CollectCompleteMake, &WorkShopPanel::CollectCompleteMake);
    bound_.Listen(this, ID::AdsWorkShopSpeedUp, &WorkShopPanel::AdsWorkShopSpeedUp);
    // The tick keeps the progress bar moving while the panel is enabled; clearing bound_ in
    // OnDisable ends it with the other bindings.
    bound_.Tick(this, "WorkShop", &WorkShopPanel::RefreshTimeTick);
}

void WorkShopPanel::OnDisable() { bound_.Clear(); }

void WorkShopPanel::InitData() {
    InitMakeList();
    InitTarget();
    InitMakeTime();
}

void WorkShopPanel::InitMakeList() {
    GoodsManager* goods = GoodsManager::Instance();
    eng::Object* parent = contentParent.get();
    if (!goods || !parent) return;
    // The old cells go back to their pool before the list is cleared, so reopening the dialog
    // reuses them instead of adding a second set.
    TransformExtension::ClearPoolChildren(parent->transform(), PoolEnums::PoolId::MakeItemGo);
    makeList.clear();
    const int count = static_cast<int>(goods->GetCfgCraftListByType(GameData::E_Activity::WorkShop).size());
    for (int i = 0; i < count; ++i) {
        eng::Object* o = TakePooled(PoolEnums::PoolId::MakeItemGo, parent);
        auto* cell = o ? o->GetComponent<MakeItemGo>() : nullptr;
        if (!cell) continue;
        cell->InitData(i);
        // Named after InitData, which is what fills craftId.
        o->SetName("tempItem" + std::to_string(cell->craftId));
        makeList.emplace_back(cell);
    }
}

void WorkShopPanel::InitTarget() {
    for (const auto& ref : targetList)
        if (WorkShopTargetItem* t = ref.get()) t->InitData();
}

// Switches between the progress box and the hint that share one place, depending on whether a job
// is running, and offers the collect button only while a finished slot exists.
void WorkShopPanel::InitMakeTime() {
    GoodsManager* goods = GoodsManager::Instance();
    if (!goods) return;
    auto running = goods->GetMakeByType(MakeState::Progressing);
    Show(progressParent, running != nullptr);
    Show(slotMsgText, running == nullptr);
    if (running && rubyCount)
        rubyCount->SetText(Utility::ValueFormatRelate::ValueWithComma(RubyCost(running->duration), false));
    Show(collectAllBtn, goods->GetMakeByType(MakeState::Completed) != nullptr);
    // Fills the bar and the time at once instead of leaving old values until the next tick.
    RefreshTimeTick(0);
}

void WorkShopPanel::StartWorkShopMake(const ActionArgs&) {
    InitTarget();
    InitMakeTime();
}

void WorkShopPanel::CollectCompleteMake(const ActionArgs& args) {
    // A slot index of 0 or more collects that slot and -1 collects all. A missing argument reads
    // as -2 and does nothing.
    const int position = args.Get<int>(0, -2);
    if (position == -1) {
        for (int i = 0; i < GoodsManager::WorkShopSlotCount; ++i) CollectTarget(i);
    } else if (position >= 0) {
        CollectTarget(position);
    }
}

// The single place where a finished job is paid out, used by slot taps, by the collect button and
// by a new order. A slot that is not Completed, or whose craft is unknown, is left as it is.
void WorkShopPanel::CollectTarget(int position) {
    GoodsManager* goods = GoodsManager::Instance();
    auto slot = goods ? goods->GetUserMakeByIndex(position) : nullptr;
    if (!slot || slot->state != MakeState::Completed) return;
    auto craft = goods->GetCfgCraftById(slot->craftId);
    if (!craft) return;
    FxManager* fx = FxManager::Instance();
    // The slot's widget is only the start point of the effect; without one the goods are still
    // credited below.
    WorkShopTargetItem* from = position < static_cast<int>(targetList.size())
                                   ? targetList[static_cast<size_t>(position)].get()
                                   : nullptr;
    MakeItemGo* to = GetMakeItemGo(craft->id());
    // Every reward row pays one unit of its goods per unit ordered.
    const eng::BigNumber amount(slot->count);
    for (const auto& reward : craft->reward()) {
        if (!reward) continue;
        auto cfg = goods->GetCfgGoodsById(reward->goods_id());
        // Each row takes exactly one route: the effect call, or a direct credit when the manager,
        // the goods config or the start point is missing.
        if (fx && cfg && from)
            fx->FxGetMakeStuff(cfg, amount, from->transform(), to ? to->transform() : nullptr);
        else
            RewardRoad::CreditStock(reward->goods_id(), amount);
    }
    // Clearing follows the payout and ends the Completed state that the guard at the top requires,
    // so later requests for this slot pay nothing.
    goods->ClearCompleteMakeState(position);
    if (from) from->InitData();
}

void WorkShopPanel::CollectAllMark() {
    for (int i = 0; i < GoodsManager::WorkShopSlotCount; ++i) CollectTarget(i);
    GoodsManager* goods = GoodsManager::Instance();
    // Asks again rather than simply hiding the button, since a finished slot with an unknown craft
    // was skipped and remains Completed.
    Show(collectAllBtn, goods && goods->GetMakeByType(MakeState::Completed) != nullptr);
}

void WorkShopPanel::AdSpeedUp() {
    // Only requests the ad. The time is taken off in AdsWorkShopSpeedUp, when the matching event
    // arrives.
    if (AdsManager* ads = AdsManager::Instance()) ads->ShowWorkShopSpeedUpVideo(0);
}

void WorkShopPanel::AdsWorkShopSpeedUp(const ActionArgs& args) {
    GoodsManager* goods = GoodsManager::Instance();
    // The job may have ended while the ad was playing, in which case there is nothing to shorten.
    if (args.empty() || !goods || !goods->GetMakeByType(MakeState::Progressing)) return;
    goods->SpeedUpMakeingTime(static_cast<float>(AdSpeedUpSeconds));
}

void WorkShopPanel::SpeedUp() {
    GoodsManager* goods = GoodsManager::Instance();
    auto running = goods ? goods->GetMakeByType(MakeState::Progressing) : nullptr;
    if (!running) return;
    // The label's whole number is what is charged.
    if (CurrencyManager::SpendCurrency(CfgGameData::E_Currency::Ruby,
                                       eng::BigNumber(RubyCost(running->duration)), true))
        goods->SpeedUpMakeingTime(static_cast<float>(running->duration));
}

void WorkShopPanel::RefreshTimeTick(double) {
    GoodsManager* goods = GoodsManager::Instance();
    auto running = goods ? goods->GetMakeByType(MakeState::Progressing) : nullptr;
    if (!running) return;
    // A job of 600 seconds started at 1000 has 150 left at 1450, so the bar stands at 1 - 150/600
    // = 0.75. Nothing is completed here: once the time is up the method just stops drawing.
    const double remaining = running->startTime + running->duration - Now();
    if (remaining <= 0) return;
    const float done =
        running->duration > 0 ? 1.0f - static_cast<float>(remaining / running->duration) : 1.0f;
    // If the clock is set back before the start, more than the duration remains and the share
    // turns negative; the clamp holds the bar at 0.
    if (eng::Slider* s = timeSlider.get()) s->SetValue(std::clamp(done, 0.0f, 1.0f));
    if (eng::Text* t = sliderCount.get())
        t->SetText(Utility::TimeRelate::RevertSecondToString(static_cast<int64_t>(remaining)));
}

// Gives the collect effect its destination; null when the product has no cell in the list.
MakeItemGo* WorkShopPanel::GetMakeItemGo(int craftId) const {
    for (const auto& ref : makeList)
        if (MakeItemGo* c = ref.get(); c && c->craftId == craftId) return c;
    return nullptr;
}

// ---- the dialog --------------------------------------------------------------------------------

void WorkShopDialog::OnEnable() {
    BaseUI::OnEnable();
    bound_.Listen(this, ID::OpenPopSource, &WorkShopDialog::OpenPopSource);
}

void WorkShopDialog::OnDisable() {
    BaseUI::OnDisable();
    bound_.Clear();
}

void WorkShopDialog::ShowDialog(const DialogArgs& args) {
    // An order pop-up left open the last time must not reappear with the dialog.
    Show(popSource, false);
    BaseUI::ShowDialog(args);
    if (WorkShopPanel* p = panel.get()) p->InitData();
    if (UIManager* ui = UIManager::Instance()) ui->ShowTalkDialog(TalkGameData::E_TalkGroup::WorkShopInit);
}

void WorkShopDialog::OpenPopSource(const ActionArgs& args) {
    // A missing argument reads as 0, which is treated as no craft.
    const int craftId = args.Get<int>(0, 0);
    PopSource* pop = popSource.get();
    if (craftId == 0 || !pop) return;
    // Activated before it is filled, because PopSource attaches its slider and field listeners in
    // OnEnable and InitData then sets the slider.
    pop->gameObject()->SetActive(true);
    pop->InitData(craftId);
}

// ---- layout ------------------------------------------------------------------------------------

namespace {
using namespace uistyle;

// The order is significant: BgOf maps a product's value of 1 to 5 onto these positions.
std::vector<std::shared_ptr<eng::Sprite>> BaitBgs() {
    std::vector<std::shared_ptr<eng::Sprite>> list;
    for (int i = 1; i <= 5; ++i) list.push_back(UISprite("bait_bg_" + std::to_string(i)));
    return list;
}

// Builds the template from which the pool supplies product cells. Craft, icon and count stay
// blank, as InitData fills them for each copy.
eng::Object* BuildMakeItemTemplate() {
    eng::Object* t = eng::Object::CreateTemplate("MakeItemGo", std::make_unique<eng::RectTransform>());
    eng::RectOf(t)->SetSizeDelta({170, 200});
    auto* cell = t->AddComponent<MakeItemGo>();
    cell->baitBgList = BaitBgs();
    AddImage(t, kCream, "panel_inner");
    cell->itemBtn = eng::Ref<eng::Button>(t->AddComponent<eng::Button>());
    eng::Object* bg = Place(t, "Bg", {0.5f, 0.5f}, {0, 18}, {140, 140});
    cell->bgImg = eng::Ref<eng::Image>(AddImage(bg, kSky, "bait_bg_1"));
    // The pictures let taps through, so the button on the cell itself receives them.
    cell->bgImg->SetRaycastTarget(false);
    eng::Object* icon = Place(t, "Icon", {0.5f, 0.5f}, {0, 18}, {110, 110});
    cell->icon = eng::Ref<eng::Image>(AddImage(icon, kWhite));
    cell->icon->SetRaycastTarget(false);
    cell->countTxt = eng::Ref<eng::Text>(
        Label(t, "Count", "", {0.5f, 0}, {0, 26}, {160, 44}, 34, kInk, eng::TextAnchor::MiddleCenter));
    eng::Object* mark = Place(t, "Mark", {1, 1}, {-22, -22}, {40, 40});
    AddImage(mark, kGreen, "icon_check");
    cell->markImg = eng::Ref<eng::Object>(mark);
    cell->itemParent = eng::Ref<eng::Object>(t);
    return t;
}

WorkShopTargetItem* BuildSlot(eng::Object* parent, int i) {
    // Slots stand 180 apart from -360: index 0 at -360, index 2 at 0 and index 4 at 360. At 165
    // wide they leave gaps of 15.
    eng::Object* o = Place(parent, "Slot" + std::to_string(i), {0.5f, 0.5f},
                           {-360.0f + 180.0f * static_cast<float>(i), 0}, {165, 165});
    auto* cell = o->AddComponent<WorkShopTargetItem>();
    // This index addresses both the saved slot and the panel's targetList, so the cells must be
    // added to that list in the same order.
    cell->targetIndex = i;
    cell->inActiveSprite = UISprite("card_bg_grey");
    cell->normalSprite = UISprite("card_bg_blue");
    cell->activeSprite = UISprite("card_bg_teal");
    cell->progressSprite = UISprite("card_bg_orange");
    cell->completeSprite = UISprite("card_bg_green");
    cell->bgImage = eng::Ref<eng::Image>(AddImage(o, kSky, "card_bg_blue"));
    cell->targetBtn = eng::Ref<eng::Button>(o->AddComponent<eng::Button>());
    eng::Object* icon = Place(o, "Icon", {0.5f, 0.5f}, {0, 14}, {100, 100});
    cell->targetIcon = eng::Ref<eng::Image>(AddImage(icon, kWhite));
    cell->targetIcon->SetRaycastTarget(false);
    eng::Object* count = Place(o, "Count", {0.5f, 0}, {0, 26}, {155, 44});
    cell->targetCount = eng::Ref<eng::Text>(AddLabel(count, "", 34, kWhite));
    cell->countGo = eng::Ref<eng::Object>(count);
    eng::Object* plus = Place(o, "Plus", {0.5f, 0.5f}, {0, 0}, {70, 70});
    AddImage(plus, kWhite, "icon_plus");
    cell->plusGo = eng::Ref<eng::Object>(plus);
    eng::Object* lock = Place(o, "Lock", {0.5f, 0.5f}, {0, 0}, {80, 80});
    AddImage(lock, kInk, "icon_lock");
    cell->lockGo = eng::Ref<eng::Object>(lock);
    eng::Object* mark = Place(o, "Ready", {1, 1}, {-24, -24}, {44, 44});
    AddImage(mark, kGreen, "icon_check");
    cell->markGo = eng::Ref<eng::Object>(mark);
    return cell;
}

// Serves both the order slider, which the player drags, and the job's progress bar, which only
// code moves.
eng::Slider* Bar(eng::Object* parent, const std::string& name, eng::Vec2 pos, eng::Vec2 size,
                 bool interactable) {
    eng::Object* o = Place(parent, name, {0.5f, 0.5f}, pos, size);
    AddImage(o, kShadow, "progress_bg");
    eng::Object* fill = Fill(o, "Fill", 6);
    AddImage(fill, kGreen, "progress_fill_green")->SetRaycastTarget(false);
    auto* s = o->AddComponent<eng::Slider>();
    s->SetFillRect(eng::RectOf(fill));
    s->SetInteractable(interactable);
    return s;
}

PopSource* BuildPopSource(eng::Object* root) {
    eng::Object* o = Fill(root, "PopSource");
    AddImage(o, kDim);  // takes the taps behind the pop-up
    auto* pop = o->AddComponent<PopSource>();
    pop->baitBgList = BaitBgs();
    eng::Object* panel = Place(o, "Panel", {0.5f, 0.5f}, {0, 0}, {920, 1180});
    AddImage(panel, kCream, "dialog_frame");
    pop->closeBtn = eng::Ref<eng::Button>(MakeCloseButton(panel));
    eng::Object* bg = Place(panel, "IconBg", {0.5f, 1}, {-280, -170}, {200, 200});
    pop->iconBg = eng::Ref<eng::Image>(AddImage(bg, kSky, "bait_bg_1"));
    eng::Object* icon = Place(panel, "Icon", {0.5f, 1}, {-280, -170}, {150, 150});
    pop->targetIcon = eng::Ref<eng::Image>(AddImage(icon, kWhite));
    pop->targetIcon->SetPreserveAspect(true);
    pop->targetName = eng::Ref<eng::Text>(Label(panel, "Name", "", {0.5f, 1}, {120, -120}, {560, 80}, 54,
                                                kWhite, eng::TextAnchor::MiddleLeft, true));
    pop->targetDesc = eng::Ref<eng::Text>(
        Label(panel, "Desc", "", {0.5f, 1}, {120, -210}, {560, 100}, 34, kInk, eng::TextAnchor::UpperLeft));
    eng::Object* sources = Place(panel, "SourceParent", {0.5f, 1}, {0, -420}, {800, 170});
    auto* row = sources->AddComponent<eng::HorizontalLayoutGroup>();
    row->spacing = 24;
    row->childAlignment = eng::TextAnchor::MiddleCenter;
    // The layout row spaces the material cells but leaves them at their own size.
    row->childControlWidth = row->childControlHeight = false;
    pop->sourceParent = eng::Ref<eng::Object>(sources);
    eng::Object* timer = Place(panel, "Timer", {0.5f, 1}, {-160, -580}, {56, 56});
    AddImage(timer, kInk, "icon_timer");
    pop->timeTxt = eng::Ref<eng::Text>(
        Label(panel, "Time", "", {0.5f, 1}, {60, -580}, {360, 64}, 44, kInk, eng::TextAnchor::MiddleLeft));
    eng::Slider* s = Bar(panel, "CountSlider", {-90, -200}, {560, 60}, true);
    eng::Object* knob = Place(s->gameObject(), "Handle", {0, 0.5f}, {0, 0}, {70, 70});
    // The knob is only a picture; touches go to the slider beneath it.
    AddImage(knob, kWhite, "slider_knob")->SetRaycastTarget(false);
    s->SetHandleRect(eng::RectOf(knob));
    s->wholeNumbers = true;
    pop->countSlider = eng::Ref<eng::Slider>(s);
    eng::Object* field = Place(panel, "CountInput", {0.5f, 0.5f}, {300, -200}, {190, 100});
    AddImage(field, kWhite, "panel_inner");
    auto* input = field->AddComponent<eng::InputField>();
    // The content type and length limit restrict typing only. ChangeSlider still checks the
    // finished text, as a short entry can be malformed or above the maximum.
    input->contentType = eng::InputField::ContentType::DecimalNumber;
    input->characterLimit = 6;
    eng::Object* label = Fill(field, "Text", 10);
    input->SetTextComponent(AddLabel(label, "", 44, kInk));
    pop->countInput = eng::Ref<eng::InputField>(input);
    pop->workBtn = eng::Ref<eng::Button>(
        MakeButton(panel, "WorkBtn", {0.5f, 0}, {0, 130}, {440, 140}, kGreen, "btn_green", LocKey("Make")));
    // Lies over the same spot as the work button, which is hidden whenever this is shown.
    eng::Object* msg = Place(panel, "SlotMsgText", {0.5f, 0}, {0, 130}, {820, 140});
    AddLabel(msg, LocKey("All slots are busy: collect or unlock one"), 40, kRed);
    pop->slotMsgText = eng::Ref<eng::Object>(msg);
    return pop;
}
}  // namespace

WorkShopDialog* BuildWorkShopDialog(eng::Object* layer) {
    // The pools of the product cells and of the material cells.
    eng::Object* pools = eng::CreateUIObject("WorkShopPools", layer);
    // Kept inactive until both pool entries are listed, so the register is switched on with a
    // complete list.
    pools->SetActive(false);
    auto* reg = pools->AddComponent<PoolRegister>();
    reg->poolData.push_back(
        {PoolEnums::PoolId::MakeItemGo, eng::Ref<eng::Object>(BuildMakeItemTemplate()), 5, true});
    reg->poolData.push_back(
        {PoolEnums::PoolId::ItemGo, eng::Ref<eng::Object>(ItemGo::BuildTemplate(150)), 3, true});
    pools->SetActive(true);

    DialogFrame f = MakeDialogFrame(layer, "WorkShopDialog", {1000, 1700}, LocKey("Workshop"));
    auto* d = AttachDialog<WorkShopDialog>(f, GameData::E_Activity::WorkShop);
    eng::Object* body = f.body;
    auto* panel = body->AddComponent<WorkShopPanel>();
    d->panel = eng::Ref<WorkShopPanel>(panel);

    // The running job.
    eng::Object* progress = Place(body, "ProgressParent", {0.5f, 0.5f}, {0, 560}, {900, 230});
    AddImage(progress, kSand, "panel_inner");
    eng::Slider* bar = Bar(progress, "TimeSlider", {0, 50}, {800, 64}, false);
    panel->timeSlider = eng::Ref<eng::Slider>(bar);
    panel->sliderCount =
        eng::Ref<eng::Text>(Label(bar->gameObject(), "Count", "", {0.5f, 0.5f}, {0, 0}, {600, 60}, 38, kWhite,
                                  eng::TextAnchor::MiddleCenter, true));
    eng::Button* ad =
        MakeButton(progress, "AdSpeedUpBtn", {0.5f, 0.5f}, {-200, -55}, {360, 110}, kSea, "btn_blue", "");
    eng::Object* adIcon = Place(ad->gameObject(), "Icon", {0, 0.5f}, {60, 0}, {70, 70});
    AddImage(adIcon, kWhite, "icon_ad", kIconAtlas)->SetRaycastTarget(false);
    // This text is fixed and not derived from AdSpeedUpSeconds, so a change to one needs a change
    // to the other.
    Label(ad->gameObject(), "Label", LocKey("-30min"), {0.5f, 0.5f}, {40, 0}, {240, 80}, 42, kWhite);
    panel->adSpeedUpBtn = eng::Ref<eng::Button>(ad);
    eng::Button* ruby = MakeButton(progress, "RubySpeedUpBtn", {0.5f, 0.5f}, {200, -55}, {360, 110}, kOrange,
                                   "btn_orange", "");
    eng::Object* rubyIcon = Place(ruby->gameObject(), "Icon", {0, 0.5f}, {60, 0}, {70, 70});
    AddImage(rubyIcon, kWhite, "icon_ruby", kIconAtlas)->SetRaycastTarget(false);
    panel->rubyCount = eng::Ref<eng::Text>(
        Label(ruby->gameObject(), "Cost", "", {0.5f, 0.5f}, {40, 0}, {240, 80}, 46, kWhite));
    panel->rubySpeedUpBtn = eng::Ref<eng::Button>(ruby);
    panel->progressParent = eng::Ref<eng::Object>(progress);
    // Shares its centre with the progress box; InitMakeTime shows one or the other.
    eng::Object* msg = Place(body, "SlotMsgText", {0.5f, 0.5f}, {0, 560}, {900, 200});
    AddLabel(msg, LocKey("Tap a bait to order it"), 46, kNavy);
    panel->slotMsgText = eng::Ref<eng::Object>(msg);

    // The queue.
    eng::Object* slots = Place(body, "Slots", {0.5f, 0.5f}, {0, 320}, {920, 190});
    AddImage(slots, kSky, "panel_inner");
    // Adding the slots in index order keeps position i in targetList equal to targetIndex i, which
    // CollectTarget relies on.
    for (int i = 0; i < GoodsManager::WorkShopSlotCount; ++i)
        panel->targetList.emplace_back(BuildSlot(slots, i));
    panel->collectAllBtn =
        eng::Ref<eng::Button>(MakeButton(body, "CollectAllBtn", {0.5f, 0.5f}, {0, 150}, {420, 120}, kGreen,
                                         "btn_green", LocKey("Collect All"), 46));

    // The products.
    eng::Object* list = Place(body, "ProductList", {0.5f, 0.5f}, {0, -250}, {920, 560});
    AddImage(list, kSand, "panel_inner");
    eng::Object* content = Place(list, "Content", {0.5f, 0.5f}, {0, 0}, {900, 520});
    auto* grid = content->AddComponent<eng::GridLayoutGroup>();
    // Five cells with four gaps take 5 * 170 + 4 * 8 = 882 of the 900 width, and two rows take 420
    // of the 520 height. A sixth column or a third row would not fit.
    grid->cellSize = {170, 200};
    grid->spacing = {8, 20};
    grid->childAlignment = eng::TextAnchor::MiddleCenter;
    panel->loopScrollView = eng::Ref<eng::Object>(list);
    panel->contentParent = eng::Ref<eng::Object>(content);

    // Attached to the root rather than the body, so its dimmed background lies over the whole
    // dialog. It stays inactive until a product is tapped.
    PopSource* pop = BuildPopSource(f.root);
    pop->gameObject()->SetActive(false);
    d->popSource = eng::Ref<PopSource>(pop);
    return d;
}

// Registers the dialog with its builder and adds the button that leads to it; both use the
// WorkShop activity as their key.
HARBOUR_FEATURE(WorkShopDialog) {
    features::RegisterDialog({GameData::E_Activity::WorkShop, features::Layer::Full, 20,
                              [](eng::Object* canvas) -> BaseUI* { return BuildWorkShopDialog(canvas); }});
    features::AddButton(GameData::E_Activity::WorkShop, features::Column::Left, 60, "btn_main_workshop",
                        LocKey("Workshop"), nullptr, true);
}
