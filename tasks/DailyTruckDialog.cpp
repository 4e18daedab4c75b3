/*
 * Lets the player load fish from a set of choices into the truck's slots, send the truck off and
 * collect the earnings after the trip. DailyTruckManager holds the data; a cell keeps only a fish
 * id or a slot index and looks its record up again at each repaint. Taps act on the manager, and
 * action events tell the dialog whether to repaint one cell or a whole view. The progress state
 * picks the view: loading at NotStart, otherwise the trip view, with a slider and shortcuts while
 * in Progress and the coin total with a collect button at Enable. A tick keeps times, prices and
 * labels current.
 */
#include "tasks/DailyTruckDialog.h"

#include <algorithm>
#include <cmath>

#include "data/config/GameTables.h"
#include "data/state/CurrencyManager.h"
#include "data/state/GameConfig.h"
#include "data/state/GameSaveAndLoadManager.h"
#include "data/state/PlayerManager.h"
#include "engine/core/Log.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/util/Concat.h"
#include "engine/util/Random.h"
#include "framework/core/Features.h"
#include "framework/core/TimeManager.h"
#include "framework/ui/UIManager.h"
#include "framework/ui/UIOutlets.h"
#include "framework/ui/UIStyle.h"
#include "framework/util/Localization.h"
#include "framework/util/Utility.h"
#include "harbour/ground/FxManager.h"
#include "services/AdsManager.h"
#include "tasks/DailyTruckManager.h"

using ID = ActionEnums::ActionID;
using Truck = DailyTruckManager;
using State = Truck::E_progressState;

namespace {
double Now() { return Utility::TimeRelate::GetCurrentTimeInSeconds(); }
// Tells whether the truck can be loaded. Taps on choices and slots and the ruby refresh test it
// first, so they do nothing during a trip or while earnings wait. It is also false when there is
// no manager.
bool AtHome() {
    Truck* t = Truck::Instance();
    return t && t->saveDailyTruckList.progressState == State::NotStart;
}
void Show(const eng::Ref<eng::Object>& o, bool on) {
    if (eng::Object* p = o.get()) p->SetActive(on);
}
// For a reference to a component this switches the whole object it sits on, children included, and
// not just the component. An empty reference is ignored.
template <class C>
void Show(const eng::Ref<C>& c, bool on) {
    if (C* p = c.get()) p->gameObject()->SetActive(on);
}
// Also puts x back to 0, which suits the two bars it is used for because both are centred in the
// body.
void SetY(const eng::Ref<eng::Object>& o, float y) {
    if (eng::Object* p = o.get()) eng::RectOf(p)->SetAnchoredPosition({0, y});
}
std::string FishIcon(int fishId) {
    auto fish = GameTables::Main().GetCfgFishByFishId(fishId);
    return fish ? fish->icon() : std::string();
}
// Without a player manager the level counts as 1, which is below the level where interstitials
// begin.
int PlayerLevel() {
    PlayerManager* p = PlayerManager::Instance();
    return p ? p->GetPlayerLevel() : 1;
}
void Interstitial() {
    // The outlet is a hook that may be unset, and calling an empty function object would throw.
    if (UIOutlets::ShowInterstitial) UIOutlets::ShowInterstitial();
}
}  // namespace

// ---- a choice ---------------------------------------------------------------------------------

void TruckSourceItem::InitData(int idx) {
    // The value is a fish id here, not a position. The dialog passes -1 to a cell that has no
    // choice, and the repaint then hides it.
    fishId = idx;
    UpdateResourceState();
}

// Compares the depot's present stock with the full count of the choice, as a choice is loaded
// whole. A missing manager, depot or choice gives false, so the callers treat it as short.
bool TruckSourceItem::EnoughStock() const {
    Truck* truck = Truck::Instance();
    GameSaveAndLoadManager* save = GameSaveAndLoadManager::Instance();
    auto choice = truck ? truck->GetTruckSourceItemByFishId(fishId) : nullptr;
    return choice && save && save->CheckEnoughFish(fishId, choice->count);
}

void TruckSourceItem::UpdateResourceState() {
    Truck* truck = Truck::Instance();
    auto choice = truck && fishId > 0 ? truck->GetTruckSourceItemByFishId(fishId) : nullptr;
    // An id of 0 or below and an id without a record end the same way: the picture of the cell is
    // hidden while the cell's own object stays on and can be filled again later.
    if (fishId <= 0 || !choice) {
        Show(bgGo, false);
        return;
    }
    Show(bgGo, true);
    if (icon) {
        icon->SetSprite(Utility::AssetRelate::LoadSprite(FishIcon(fishId)));
        // Has to follow SetSprite, because the size is taken from the sprite the image holds at
        // this moment.
        icon->SetNativeSize();
    }
    Show(mark, truck->IsFishInTarget(fishId));
    if (countText) {
        countText->SetText(ToStringWithComma(choice->count, false));
        countText->SetColor(EnoughStock() ? eng::Color{0, 1, 0, 1} : eng::Color{1, 0, 0, 1});
    }
    if (priceText)
        priceText->SetText(ToStringWithComma(Truck::PriceOf(fishId, choice->count, choice->add), false));
    if (addText) addText->SetText(eng::Concat("+", std::to_string(choice->add), "%"));
    // A bonus below 50 is green, from 50 up to 69 blue, and from 70 purple. So 49 is still green,
    // 50 already blue and 70 already purple.
    if (addBg) addBg->SetColor(choice->add < 50 ? greenBg : choice->add < 70 ? blueBg : purpleBg);
}

void TruckSourceItem::ClickIcon() {
    Truck* truck = Truck::Instance();
    if (!truck || !AtHome() || fishId <= 0) return;
    // A choice the depot no longer covers cannot be loaded; a loaded one unloads through its slot.
    if (!EnoughStock()) return;
    if (truck->IsFishInTarget(fishId))
        truck->TakeOffTargetItemByFishId(fishId);
    else
        truck->PutOnTargetItem(fishId);
    // Repaints this cell alone, for its check mark. Slots and totals are redrawn by the dialog's
    // own listeners.
    UpdateResourceState();
}

// ---- a slot -----------------------------------------------------------------------------------

void TruckTargetItem::InitData(int idx) {
    targetIndex = idx;
    UpdateItem();
}

// Gives the id held by the slot, or 0 when there is no such slot or no manager.
int TruckTargetItem::GetFishId() const {
    Truck* truck = Truck::Instance();
    auto slot = truck ? truck->GetTruckTargetItem(targetIndex) : nullptr;
    return slot ? slot->fishId : 0;
}

void TruckTargetItem::UpdateItem() {
    Truck* truck = Truck::Instance();
    auto slot = truck ? truck->GetTruckTargetItem(targetIndex) : nullptr;
    if (!slot) return;
    // A state of 1 is a loaded slot, 0 an open and empty one and -1 a locked one, as the plus and
    // lock signs below show. The last branch also takes any value outside 0 and 1.
    const std::string sprite = slot->state == 1   ? activeSprite
                               : slot->state == 0 ? normalSprite
                                                  : inActiveSprite;
    if (bgImage) bgImage->SetSprite(uistyle::UISprite(sprite));
    const bool loaded = slot->state == 1;
    Show(targetIcon, loaded);
    Show(targetCount, loaded);
    if (loaded && targetIcon) {
        targetIcon->SetSprite(Utility::AssetRelate::LoadSprite(FishIcon(slot->fishId)));
        targetIcon->SetNativeSize();
    }
    if (targetCount) {
        targetCount->SetText(loaded ? ToStringWithComma(slot->count, false) : "");
        // The count moves 25 below the centre to leave room for the fish above it, and returns to
        // the centre when the slot is not loaded and the text is empty.
        eng::RectOf(targetCount->gameObject())->SetAnchoredPosition({0, loaded ? -25.0f : 0.0f});
    }
    Show(plusGo, slot->state == 0);
    Show(lockGo, slot->state == -1);
}

void TruckTargetItem::ActiveTarget() {
    Truck* truck = Truck::Instance();
    auto slot = truck ? truck->GetTruckTargetItem(targetIndex) : nullptr;
    if (!slot || !AtHome()) return;
    // A loaded slot gives up its fish and a locked one offers a video. An open, empty slot has no
    // branch, because loading starts from a tap on a choice.
    if (slot->state == 1) {
        truck->TakeOffTargetItemByFishId(slot->fishId);
    } else if (slot->state == -1) {
        eng::log::Info("Play AD");
        // The tap only asks for the video. The slot opens later, in OnAdUnlockSlot, when the event
        // arrives.
        if (AdsManager* ads = AdsManager::Instance()) ads->ShowUnlockDailyTruckSlotVideo(targetIndex);
    }
}

// ---- the dialog -------------------------------------------------------------------------------

void DailyTruckDialog::OnEnable() {
    BaseUI::OnEnable();
    // The listeners and the tick live only while the dialog is enabled, as OnDisable clears them.
    // What changes in between is made up for by the full repaint in ShowDialog.
    bound_.Listen(this, ID::UpdateTruckProgressDialog, &DailyTruckDialog::UpdateTruckProgressDialog);
    bound_.Listen(this, ID::UpdateTruckSaleInfo, &DailyTruckDialog::UpdateTruckSaleAndEarning);
    bound_.Listen(this, ID::UpdateTruckResourceFish, &DailyTruckDialog::UpdateResourceItem);
    bound_.Listen(this, ID::UpdateTruckTarget, &DailyTruckDialog::UpdateTopTargetItem);
    bound_.Listen(this, ID::AdsDailyTruckRefresh, &DailyTruckDialog::OnAdRefresh);
    bound_.Listen(this, ID::AdsDailyTruckSpeedUp, &DailyTruckDialog::OnAdSpeedUp);
    bound_.Listen(this, ID::AdsUnlockDailyTruckSlot, &DailyTruckDialog::OnAdUnlockSlot);
    bound_.Tick(this, "DailyTruck", &DailyTruckDialog::DailyTruckRefreshTimeTick);
}

void DailyTruckDialog::OnDisable() {
    BaseUI::OnDisable();
    bound_.Clear();
}

void DailyTruckDialog::ShowDialog(const DialogArgs& args) {
    BaseUI::ShowDialog(args);
    // Done before the first paint, so that the times and prices are worked out from capped
    // deadlines. The tick repeats it on each pass.
    if (Truck* truck = Truck::Instance()) truck->CapDeadlines();
    if (UIManager* ui = UIManager::Instance())
        ui->ShowTalkDialog(TalkGameData::E_TalkGroup::DeliveryTruckInit);
    UpdateTruckProgressDialog({});
    // The loading view's repaint does not set the reset time, so one pass of the tick fills it now
    // instead of leaving it blank until the next one.
    DailyTruckRefreshTimeTick(0);
}

// Charges by the started hour: 3600 seconds count as 1 hour, 3601 as 2, and 0 as none. The hours
// are then multiplied by the ruby price of one hour.
int DailyTruckDialog::RubyPrice(double t) {
    return static_cast<int>(std::ceil(static_cast<float>(t) / 3600.0f)) * GameConfig::TruckRefreshGemPerHour;
}

void DailyTruckDialog::UpdateAdSpeedUpText() {
    Truck* truck = Truck::Instance();
    if (!truck || !adSpeedUpBtnText) return;
    const double left = truck->saveDailyTruckList.progressTime - Now();
    // Below 1800 seconds, that is half an hour, the label reads Free; at exactly 1800 it still
    // reads -30min.
    adSpeedUpBtnText->SetText(Localization::Get(left < 1800 ? "Free" : "-30min"));
}

void DailyTruckDialog::UpdateTruckProgressDialog(const ActionArgs&) {
    Truck* truck = Truck::Instance();
    if (!truck) return;
    // Empty arguments ask for all slots to be redrawn. This comes before the split by state
    // because the slots are visible in both views.
    UpdateTopTargetItem({});
    const State state = truck->saveDailyTruckList.progressState;
    const bool home = state == State::NotStart, trip = state == State::Progress;
    Show(DialogDefault, home);
    Show(talkBubble, home);
    // Covers both a running trip and one whose earnings wait. The parts that differ between these
    // two are switched one by one below.
    Show(DialogProgress, !home);
    Show(coinBar, state == State::Enable);
    // In the loading view both bars sit high to make room for the choices. In the trip view the
    // title comes down to 425 and the slots to 60, in the space the choices leave.
    SetY(titleBar, home ? 500.0f : 425.0f);
    SetY(TargetBar, home ? 320.0f : 60.0f);
    Show(TargetCat, home);
    Show(TargetBg, !home);
    if (home) {
        UpdateTruckSaleAndEarning({});
        // An id of -1 asks for a refill from the saved list instead of a repaint of one fish.
        UpdateResourceItem(ActionArgs{-1});
        UpdateRefreshBar();
        return;
    }
    // The two sets below share their space: the slider lies where the coin total goes, and the
    // shortcuts stand on the line of the collect button. Showing both sets would draw them over
    // each other.
    Show(speedUpBtn, trip);
    Show(adSpeedUpBtn, trip);
    Show(speedUpText, trip);
    Show(collectBtn, !trip);
    if (timeSlider) timeSlider->gameObject()->SetActive(trip);
    Show(timeText, trip);
    if (saleText) saleText->SetText(Localization::Get(trip ? "Sale In Progress..." : "Ready to collect!"));
    if (trip) {
        const double left = truck->saveDailyTruckList.progressTime - Now();
        // A trip whose time is up can still be in the Progress state for a moment. It shows dashes
        // then, since there is no time left to price.
        if (speedUpBtnText)
            speedUpBtnText->SetText(left > 0 ? CurrencyManager::GetValueAndUnitString(RubyPrice(left), 0)
                                             : "--");
        UpdateAdSpeedUpText();
        DailyTruckRefreshTimeTick(0);
    } else if (coinCount) {
        coinCount->SetText(ToStringWithComma(truck->GetTargetPrice(), false));
    }
}

void DailyTruckDialog::UpdateTruckSaleAndEarning(const ActionArgs&) {
    Truck* truck = Truck::Instance();
    if (!truck) return;
    if (selectItemText) {
        std::string text = Localization::Get("Sell {0} Item?");
        // A translation without the placeholder is shown as it stands. With a count of 2, the 3
        // characters of {0} are replaced and the text becomes "Sell 2 Item?".
        if (auto at = text.find("{0}"); at != std::string::npos)
            text.replace(at, 3, std::to_string(truck->GetTargetCount()));
        selectItemText->SetText(text);
    }
    if (earningText)
        earningText->SetText(Localization::Get("'Earning:'") + " " +
                             ToStringWithComma(truck->GetTargetPrice(), false));
}

void DailyTruckDialog::UpdateResourceItem(const ActionArgs& args) {
    Truck* truck = Truck::Instance();
    if (!truck) return;
    const int fid = args.size() > 0 ? args.Get<int>(0) : -1;
    // No argument, or an id below 1, means a refill. Cells take the choices in saved order and the
    // cells left over get -1, which hides them: with 5 choices, cells 0 to 4 show a fish and cell
    // 5 onward is hidden.
    if (fid < 1) {
        const auto& choices = truck->saveDailyTruckList.UserDailyTruckResList;
        for (size_t i = 0; i < sourceItemGoList.size(); ++i)
            if (TruckSourceItem* cell = sourceItemGoList[i].get())
                cell->InitData(i < choices.size() ? choices[i]->fishId : -1);
        return;
    }
    for (const auto& ref : sourceItemGoList)
        if (TruckSourceItem* cell = ref.get(); cell && cell->fishId == fid) cell->UpdateResourceState();
}

void DailyTruckDialog::UpdateTopTargetItem(const ActionArgs& args) {
    std::shared_ptr<Truck::User_DailyTruckTarget> slot;
    if (args.size() > 0) slot = args.Get<std::shared_ptr<Truck::User_DailyTruckTarget>>(0);
    // Without a slot in the arguments the cells are refilled, each with its own position as its
    // slot index. With one, only the cell of that slot changes.
    if (!slot) {
        for (size_t i = 0; i < targetItemGoList.size(); ++i)
            if (TruckTargetItem* cell = targetItemGoList[i].get()) cell->InitData(static_cast<int>(i));
        return;
    }
    TruckTargetItem* cell = GetTargetGoById(slot->taregetId);
    if (!cell) return;
    TruckSourceItem* from = GetSourceGoByFid(slot->fishId);
    FxManager* fx = FxManager::Instance();
    // A fish id of 0 means the slot was emptied, so nothing flies. The slot is also repainted at
    // once when no choice cell shows the fish or there is no effects manager.
    if (slot->fishId == 0 || !from || !fx) {
        cell->UpdateItem();
        return;
    }
    // The fish flies from its choice into the slot, which shows it when it lands.
    eng::Ref<TruckTargetItem> ref(cell);
    // The callback tests its Ref because the cell may be gone when the flight of a quarter second
    // ends. It reads the slot again on landing, so a fish taken off in the meantime is not drawn
    // as loaded.
    fx->FxOneIconFlyTo(FishIcon(slot->fishId), from->transform()->position(), cell->transform()->position(),
                       0.25f, [ref] {
                           if (TruckTargetItem* c = ref.get()) c->UpdateItem();
                       });
}

void DailyTruckDialog::UpdateRefreshBar() {
    Truck* truck = Truck::Instance();
    if (!truck) return;
    // A deadline that has passed is renewed first, so the price below is taken from the new
    // deadline and not from a time already gone.
    if (truck->saveDailyTruckList.resourceRefreshTime - Now() <= 0) truck->ResetResourceRefreshTime();
    if (gemRefreshText)
        gemRefreshText->SetText(CurrencyManager::GetValueAndUnitString(
            RubyPrice(truck->saveDailyTruckList.resourceRefreshTime - Now()), 0));
}

// The argument is not used. Each pass works from the saved deadlines and the clock, so it may run
// at any moment, and other methods call it with 0 to refresh the times at once.
void DailyTruckDialog::DailyTruckRefreshTimeTick(double) {
    if (Truck* truck = Truck::Instance()) truck->CapDeadlines();
    Truck* truck = Truck::Instance();
    if (!truck) return;
    const auto& s = truck->saveDailyTruckList;
    const double t = s.progressTime - Now();
    // The bar fills as the time runs down: with a quarter of the trip left it stands at 1 - 0.25 =
    // 0.75. Once no time is left, the text turns to dashes and the slider keeps its last value.
    if (t > 0) {
        // A clock set back keeps the bar within its ends.
        if (timeSlider)
            timeSlider->SetValue(
                std::clamp(static_cast<float>(1.0 - t / GameConfig::TruckRunTime), 0.0f, 1.0f));
        if (timeText) timeText->SetText(Utility::TimeRelate::RevertSecondToString(static_cast<int64_t>(t)));
    } else if (timeText) {
        timeText->SetText("--");
    }
    // The shortcuts' labels follow the time left.
    if (s.progressState == State::Progress) {
        if (speedUpBtnText)
            speedUpBtnText->SetText(t > 0 ? CurrencyManager::GetValueAndUnitString(RubyPrice(t), 0) : "--");
        UpdateAdSpeedUpText();
    }
    const double r = s.resourceRefreshTime - Now();
    if (resetTimeText)
        resetTimeText->SetText(r >= 0 ? Localization::Get("'Choices Reset In:'") + " " +
                                            Utility::TimeRelate::RevertSecondToString(static_cast<int64_t>(r))
                                      : "--");
}

void DailyTruckDialog::SpeedUp() {
    Truck* truck = Truck::Instance();
    if (!truck) return;
    const double t = truck->saveDailyTruckList.progressTime - Now();
    if (t <= 0) return;  // the wallet would refuse a price of 0 anyway
    // The price is worked out again at the tap with the formula the label uses, so it can be lower
    // than the label if an hour has just ended. The trip is shortened only when the wallet accepts
    // the payment.
    if (CurrencyManager::SpendCurrency(CfgGameData::E_Currency::Ruby, eng::BigNumber(RubyPrice(t)), false))
        truck->SpeedUpProgress();
}

void DailyTruckDialog::RubyRefresh() {
    Truck* truck = Truck::Instance();
    if (!truck || !AtHome()) return;
    const double t = truck->saveDailyTruckList.resourceRefreshTime - Now();
    // Past the deadline there is no time left to buy off, so the tap does nothing and no rubies
    // are spent.
    if (t <= 0) return;
    if (CurrencyManager::SpendCurrency(CfgGameData::E_Currency::Ruby, eng::BigNumber(RubyPrice(t)), false))
        truck->ResetUserTruckData(true);
}

// This and AdSpeedUp only ask for a video. The gain is handed over in OnAdRefresh and OnAdSpeedUp
// when their events arrive, so a video that brings no event changes nothing.
void DailyTruckDialog::AdRefersh() {
    if (AdsManager* ads = AdsManager::Instance()) ads->ShowDailyTruckRefreshVideo();
}

void DailyTruckDialog::AdSpeedUp() {
    if (AdsManager* ads = AdsManager::Instance()) ads->ShowDailyTruckSpeedUpVideo();
}

void DailyTruckDialog::OnAdRefresh(const ActionArgs&) {
    if (Truck* truck = Truck::Instance()) truck->ResetUserTruckData(true);
}

void DailyTruckDialog::OnAdSpeedUp(const ActionArgs&) {
    if (Truck* truck = Truck::Instance()) truck->SpeedUpProgressByAd();
    // Redraws the label and the time at once, as the deadline may have moved. The direct call is
    // needed because the tick refreshes this label only while the state is Progress.
    UpdateAdSpeedUpText();
    DailyTruckRefreshTimeTick(0);
}

void DailyTruckDialog::OnAdUnlockSlot(const ActionArgs& args) {
    UnlockSlotByAd(args.size() > 0 ? args.Get<int>(0) : -1);
}

void DailyTruckDialog::UnlockSlotByAd(int) {
    Truck* truck = Truck::Instance();
    if (!truck) return;
    // The first locked slot opens, whichever locked slot was tapped.
    auto slot = truck->UnLockDailyTruckSlot();
    // No slot comes back when none was opened, and then there is nothing to repaint. Otherwise
    // only the cell of the opened slot is redrawn.
    if (!slot) return;
    if (TruckTargetItem* cell = GetTargetGoById(slot->taregetId)) cell->UpdateItem();
}

void DailyTruckDialog::StartTruck() {
    if (Truck* truck = Truck::Instance()) truck->StartTruckProgress();
    // From level 5 on, a roll of 60 or more asks for an interstitial, which is about four starts
    // in ten. At lower levels no roll is made.
    if (PlayerLevel() > 4 && eng::Random::Range(0, 100) >= 60) Interstitial();
}

void DailyTruckDialog::CollectRewards() {
    Truck* truck = Truck::Instance();
    if (!truck) return;
    truck->GetRewards(collectBtn ? collectBtn->transform()->position() : eng::Vec3{});
    // From level 5 on a collect is followed by a request for an interstitial without a roll,
    // unlike a start. It comes after the rewards, so they do not wait for it.
    if (PlayerLevel() > 4) Interstitial();
}

// Searches by the fish a cell shows now, so the answer changes with each refill. Null tells
// UpdateTopTargetItem that there is no place for the flight to start from.
TruckSourceItem* DailyTruckDialog::GetSourceGoByFid(int fid) const {
    for (const auto& ref : sourceItemGoList)
        if (TruckSourceItem* c = ref.get(); c && c->fishId == fid) return c;
    return nullptr;
}

// Matches the index stored in the cell, not its place in the list, and gives null for an id that
// no cell carries.
TruckTargetItem* DailyTruckDialog::GetTargetGoById(int id) const {
    for (const auto& ref : targetItemGoList)
        if (TruckTargetItem* c = ref.get(); c && c->targetIndex == id) return c;
    return nullptr;
}

// ---- layout -----------------------------------------------------------------------------------

namespace {
using namespace uistyle;

TruckSourceItem* BuildChoice(eng::Object* parent, int i, eng::Vec2 pos) {
    eng::Object* o = Place(parent, "Choice" + std::to_string(i), {0.5f, 0.5f}, pos, {205, 250});
    auto* cell = o->AddComponent<TruckSourceItem>();
    eng::Object* bg = Fill(o, "Bg");
    cell->bgGo = eng::Ref<eng::Object>(bg);
    AddImage(bg, kCream, "list_item_bg");
    // The button sits on the outer object while the picture is under bgGo. A cell without a choice
    // therefore still receives taps, which ClickIcon drops because its fish id is not above 0.
    cell->resourceBtn = eng::Ref<eng::Button>(o->AddComponent<eng::Button>());
    eng::Object* holder = Place(bg, "IconHolder", {0.5f, 0.5f}, {0, 40}, {100, 100});
    eng::Object* icon = Place(holder, "Icon", {0.5f, 0.5f}, {0, 0}, {100, 100});
    cell->icon = eng::Ref<eng::Image>(AddImage(icon, eng::Color::White(), ""));
    cell->countText =
        eng::Ref<eng::Text>(Label(bg, "Count", "", {0.5f, 0.5f}, {0, -38}, {190, 44}, 34, kGreen));
    eng::Object* coin = Place(bg, "Coin", {0.5f, 0}, {-70, 34}, {40, 40});
    AddImage(coin, kGold, "icon_coin_small", kIconAtlas);
    cell->priceText = eng::Ref<eng::Text>(
        Label(bg, "Price", "", {0.5f, 0}, {20, 34}, {140, 44}, 30, kInk, eng::TextAnchor::MiddleLeft));
    eng::Object* add = Place(bg, "AddBg", {1, 1}, {-44, -22}, {88, 44});
    cell->addBg = eng::Ref<eng::Image>(AddImage(add, kGreen));
    cell->addText = eng::Ref<eng::Text>(Label(add, "Add", "", {0.5f, 0.5f}, {0, 0}, {88, 44}, 28, kWhite));
    eng::Object* mark = Place(bg, "Mark", {0, 1}, {30, -30}, {54, 54});
    AddImage(mark, kGreen, "icon_check");
    cell->mark = eng::Ref<eng::Object>(mark);
    // The click handler keeps a Ref and not the bare pointer, so a click that comes after the cell
    // is gone does nothing.
    eng::Ref<TruckSourceItem> ref(cell);
    cell->resourceBtn->onClick.AddPersistentListener([ref] {
        if (TruckSourceItem* c = ref.get()) c->ClickIcon();
    });
    return cell;
}

TruckTargetItem* BuildSlot(eng::Object* parent, int i) {
    // Slots stand 180 apart, starting at -360: index 0 is at -360, index 2 at 0 and index 4 at
    // 360. With a width of 165 that leaves a gap of 15 between neighbours.
    eng::Object* o = Place(parent, "Slot" + std::to_string(i), {0.5f, 0.5f},
                           {-360.0f + 180.0f * static_cast<float>(i), 0}, {165, 165});
    auto* cell = o->AddComponent<TruckTargetItem>();
    cell->bgImage = eng::Ref<eng::Image>(AddImage(o, kSky, "card_bg_blue"));
    cell->targetBtn = eng::Ref<eng::Button>(o->AddComponent<eng::Button>());
    eng::Object* holder = Place(o, "IconHolder", {0.5f, 0.5f}, {0, 14}, {90, 90});
    eng::Object* icon = Place(holder, "Icon", {0.5f, 0.5f}, {0, 0}, {90, 90});
    cell->targetIcon = eng::Ref<eng::Image>(AddImage(icon, eng::Color::White(), ""));
    eng::Object* count = Place(o, "Count", {0.5f, 0.5f}, {0, -25}, {155, 44});
    cell->targetCount = eng::Ref<eng::Text>(AddLabel(count, "", 32, kWhite));
    eng::Object* plus = Place(o, "Plus", {0.5f, 0.5f}, {0, 0}, {70, 70});
    AddImage(plus, kWhite, "icon_plus");
    cell->plusGo = eng::Ref<eng::Object>(plus);
    eng::Object* lock = Place(o, "Lock", {0.5f, 0.5f}, {0, 0}, {80, 80});
    AddImage(lock, kInk, "icon_lock");
    cell->lockGo = eng::Ref<eng::Object>(lock);
    // Set while building, so GetTargetGoById can find the cell even before its first InitData.
    cell->targetIndex = i;
    eng::Ref<TruckTargetItem> ref(cell);
    cell->targetBtn->onClick.AddPersistentListener([ref] {
        if (TruckTargetItem* c = ref.get()) c->ActiveTarget();
    });
    return cell;
}

// A button with an icon on its left and a text beside it.
}  // namespace

// Builds both views at once, one over the other in the same body. UpdateTruckProgressDialog
// decides later which of them is seen, so a part added here has to belong to a view or be switched
// there.
DailyTruckDialog* BuildDailyTruckDialog(eng::Object* layer) {
    DialogFrame f = MakeDialogFrame(layer, "DailyTruckDialog", {1000, 1700}, LocKey("Delivery Truck"));
    auto* d = AttachDialog<DailyTruckDialog>(f, GameData::E_Activity::DailyTruck);
    eng::Object* body = f.body;

    // The strip with the trip's length, and the truck's slots under it.
    eng::Object* title = Place(body, "TitleBar", {0.5f, 0.5f}, {0, 500}, {900, 100});
    AddImage(title, kSand, "panel_inner");
    eng::Object* truckIcon = Place(title, "Truck", {0, 0.5f}, {70, 0}, {90, 90});
    AddImage(truckIcon, kWhite, "btn_main_daily_truck");
    eng::Object* timer = Place(title, "Timer", {0.5f, 0.5f}, {-60, 0}, {56, 56});
    AddImage(timer, kInk, "icon_timer");
    eng::Text* trip = Label(title, "TripTime", "", {0.5f, 0.5f}, {90, 0}, {240, 70}, 40, kInk);
    // This is the fixed length of a trip and not the time left, so it is set once here and the
    // tick does not touch it.
    trip->SetText(Utility::TimeRelate::RevertSecondToString(GameConfig::TruckRunTime));
    d->titleBar = eng::Ref<eng::Object>(title);

    eng::Object* bar = Place(body, "TargetBar", {0.5f, 0.5f}, {0, 320}, {920, 190});
    d->TargetBar = eng::Ref<eng::Object>(bar);
    eng::Object* targetBg = Fill(bar, "TargetBg", -10);
    AddImage(targetBg, kSky, "panel_inner");
    // Shown in the trip view only; while loading, the slots stand without this panel behind them.
    d->TargetBg = eng::Ref<eng::Object>(targetBg);
    // Added in index order, so a cell's place in the list equals its slot index. The full refill
    // in UpdateTopTargetItem counts on that.
    for (int i = 0; i < Truck::SlotCount; ++i) d->targetItemGoList.emplace_back(BuildSlot(bar, i));

    // The loading view.
    eng::Object* def = Fill(body, "DialogDefault");
    d->DialogDefault = eng::Ref<eng::Object>(def);
    // The cat and the bubble are children of the body and not of the loading view, so hiding that
    // view does not hide them. UpdateTruckProgressDialog has to switch them separately.
    eng::Object* cat = Place(body, "TargetCat", {0.5f, 0.5f}, {-370, 170}, {130, 130});
    AddImage(cat, kWhite, "character_2");
    d->TargetCat = eng::Ref<eng::Object>(cat);
    eng::Object* bubble = Place(body, "TalkBubble", {0.5f, 0.5f}, {70, 170}, {720, 110});
    AddImage(bubble, kWhite, "talk_bubble");
    d->talkBubble = eng::Ref<eng::Object>(bubble);
    d->selectItemText =
        eng::Ref<eng::Text>(Label(bubble, "SelectItem", "", {0.5f, 0.5f}, {0, 0}, {680, 90}, 44, kInk));
    eng::Object* earn = Place(def, "Earning", {0.5f, 0.5f}, {0, 70}, {900, 70});
    eng::Object* coin = Place(earn, "Coin", {0.5f, 0.5f}, {-300, 0}, {56, 56});
    AddImage(coin, kGold, "icon_coin", kIconAtlas);
    d->earningText = eng::Ref<eng::Text>(Label(earn, "EarningText", "", {0.5f, 0.5f}, {40, 0}, {600, 70}, 46,
                                               kInk, eng::TextAnchor::MiddleLeft));
    for (int i = 0; i < Truck::MaxChoiceCount; ++i) {
        // Four choices to a row, 220 apart: index 0 is at x = -330 and index 3 at 330, and index 4
        // starts the second row at -330. There is no third row, so the grid has room for 8; an
        // index of 8 would land on top of 4.
        const float x = -330.0f + 220.0f * static_cast<float>(i % 4);
        const float y = i < 4 ? -95.0f : -360.0f;
        d->sourceItemGoList.emplace_back(BuildChoice(def, i, {x, y}));
    }
    d->resetTimeText = eng::Ref<eng::Text>(Label(def, "ResetTime", "", {0.5f, 0.5f}, {-230, -540}, {440, 100},
                                                 34, kInk, eng::TextAnchor::MiddleLeft));
    // The button's label comes back through the last argument. It starts empty, and
    // UpdateRefreshBar writes the ruby price into it.
    eng::Text* gemText = nullptr;
    eng::Button* gem = MakeIconButton(def, "GemRefreshBtn", {0.5f, 0.5f}, {120, -540}, {220, 110}, kOrange,
                                      "btn_orange", "icon_ruby", "", 44, &gemText);
    d->gemRefreshText = eng::Ref<eng::Text>(gemText);
    d->gemRefreshBtn = eng::Ref<eng::Button>(gem);
    eng::Text* adLabel = nullptr;
    eng::Button* adRefresh = MakeIconButton(def, "AdRefreshBtn", {0.5f, 0.5f}, {350, -540}, {220, 110}, kSea,
                                            "btn_blue", "icon_ad", "", 44, &adLabel);
    adLabel->SetText(Localization::Get("Free"));
    d->adRefreshBtn = eng::Ref<eng::Button>(adRefresh);
    eng::Button* start = MakeButton(def, "StartBtn", {0.5f, 0.5f}, {0, -665}, {420, 120}, kGreen, "btn_green",
                                    LocKey("Start"));
    d->startBtn = eng::Ref<eng::Button>(start);

    // The trip view.
    eng::Object* prog = Fill(body, "DialogProgress");
    d->DialogProgress = eng::Ref<eng::Object>(prog);
    d->saleText =
        eng::Ref<eng::Text>(Label(prog, "SaleText", "", {0.5f, 0.5f}, {0, 260}, {900, 90}, 56, kNavy));
    eng::Object* slider = Place(prog, "TimeSlider", {0.5f, 0.5f}, {0, -130}, {780, 70});
    AddImage(slider, kShadow, "progress_bg");
    eng::Object* fill = Fill(slider, "Fill", 6);
    AddImage(fill, kGreen, "progress_fill_green");
    auto* s = slider->AddComponent<eng::Slider>();
    s->SetFillRect(eng::RectOf(fill));
    // The player must not drag the bar, as its value is set by the tick alone.
    s->SetInteractable(false);
    d->timeSlider = eng::Ref<eng::Slider>(s);
    d->timeText = eng::Ref<eng::Text>(Label(slider, "TimeText", "", {0.5f, 0.5f}, {0, 0}, {600, 70}, 40,
                                            kWhite, eng::TextAnchor::MiddleCenter, true));
    d->speedUpText = eng::Ref<eng::Text>(
        Label(prog, "SpeedUpText", LocKey("Speed Up"), {0.5f, 0.5f}, {0, -260}, {600, 70}, 44, kInk));
    eng::Text* speedUpLabel = nullptr;
    eng::Text* adSpeedUpLabel = nullptr;
    d->speedUpBtn =
        eng::Ref<eng::Button>(MakeIconButton(prog, "SpeedUpBtn", {0.5f, 0.5f}, {-210, -390}, {360, 140},
                                             kOrange, "btn_orange", "icon_ruby", "", 44, &speedUpLabel));
    d->adSpeedUpBtn =
        eng::Ref<eng::Button>(MakeIconButton(prog, "AdSpeedUpBtn", {0.5f, 0.5f}, {210, -390}, {360, 140},
                                             kSea, "btn_blue", "icon_ad", "", 44, &adSpeedUpLabel));
    d->speedUpBtnText = eng::Ref<eng::Text>(speedUpLabel);
    d->adSpeedUpBtnText = eng::Ref<eng::Text>(adSpeedUpLabel);
    eng::Object* coins = Place(prog, "CoinBar", {0.5f, 0.5f}, {0, -130}, {700, 110});
    AddImage(coins, kSand, "hud_counter_bg");
    eng::Object* coinIcon = Place(coins, "Coin", {0, 0.5f}, {70, 0}, {84, 84});
    AddImage(coinIcon, kGold, "icon_coin", kIconAtlas);
    // Light on the dark counter, as the wallet's counters read.
    d->coinCount = eng::Ref<eng::Text>(Label(coins, "CoinCount", "", {0.5f, 0.5f}, {40, 0}, {540, 90}, 56,
                                             kWhite, eng::TextAnchor::MiddleCenter, true));
    d->coinBar = eng::Ref<eng::Object>(coins);
    d->collectBtn = eng::Ref<eng::Button>(MakeButton(prog, "CollectBtn", {0.5f, 0.5f}, {0, -390}, {440, 140},
                                                     kGreen, "btn_green", LocKey("Collect")));
    // The slots draw above both views.
    bar->transform()->SetAsLastSibling();

    eng::Ref<DailyTruckDialog> ref(d);
    // The handler keeps a Ref to the dialog, so a click after the dialog is gone is dropped.
    // Taking a member function pointer lets one helper serve the dialog's buttons; choices and
    // slots wired their own while they were built.
    auto wire = [ref](eng::Button* b, void (DailyTruckDialog::*fn)()) {
        b->onClick.AddPersistentListener([ref, fn] {
            if (DailyTruckDialog* p = ref.get()) (p->*fn)();
        });
    };
    wire(adRefresh, &DailyTruckDialog::AdRefersh);
    wire(gem, &DailyTruckDialog::RubyRefresh);
    wire(d->speedUpBtn.get(), &DailyTruckDialog::SpeedUp);
    wire(d->adSpeedUpBtn.get(), &DailyTruckDialog::AdSpeedUp);
    wire(start, &DailyTruckDialog::StartTruck);
    wire(d->collectBtn.get(), &DailyTruckDialog::CollectRewards);
    return d;
}

// Only the builder and the main button are registered here; the dialog is made when the lambda
// gets a canvas. Both use the activity value that AttachDialog was given, so the three have to
// stay the same.
HARBOUR_FEATURE(DailyTruckDialog) {
    features::RegisterDialog({GameData::E_Activity::DailyTruck, features::Layer::Full, 150,
                              [](eng::Object* canvas) -> BaseUI* { return BuildDailyTruckDialog(canvas); }});
    features::AddButton(GameData::E_Activity::DailyTruck, features::Column::Left, 40, "btn_main_daily_truck",
                        LocKey("Truck"), nullptr, true);
}
