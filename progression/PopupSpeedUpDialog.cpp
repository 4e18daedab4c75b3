/*
 * Sells the rest of a running berth construction for rubies, or shortens it by a video, while a
 * countdown runs. ShowDialog starts a coroutine that refreshes the time, the bar and rubyPrice
 * about once a second; a ruby click charges the price stored last, after checking again that a
 * construction runs. The ruby purchase only writes a new end time to AccessData and leaves
 * finishing to the berth. The coroutine keeps the end it was given, so a moved end is picked up by
 * the next showing.
 */
#include "progression/PopupSpeedUpDialog.h"

#include <algorithm>
#include <cmath>

#include "data/state/AccessData.h"
#include "data/state/CurrencyManager.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "framework/core/Features.h"
#include "framework/ui/BaseButton.h"
#include "framework/ui/UIStyle.h"
#include "framework/util/Localization.h"
#include "framework/util/Utility.h"
#include "harbour/ships/ParkingManager.h"
#include "services/AdsManager.h"

using Type = GameData::E_Activity;
using ID = ActionEnums::ActionID;

namespace {
double Now() { return Utility::TimeRelate::GetCurrentTimeInSeconds(); }
}  // namespace

// Whole steps of 180 s: 3,599 s give 19.99, so 19 rubies, while 600 s give 3, raised to 5. Zero or
// negative time also ends at the minimum. The cap comes before the cast because a double too large
// for int has no defined conversion.
int PopupSpeedUpDialog::PriceOf(double remaining) {
    const double rubies = std::floor(remaining / kSecondsPerRuby);
    return rubies > kMinRubyPrice ? static_cast<int>(std::min(rubies, 1e9)) : kMinRubyPrice;
}

bool PopupSpeedUpDialog::ConstructionRuns() {
    ParkingManager* grid = ParkingManager::Instance();
    // Both parts are needed: a berth can still be in progress after its end has passed, until it
    // ticks, and by then there is nothing left to sell.
    return grid && grid->GetProgressPlace() && AccessData::GetParkingPlaceADEndTime() > Now();
}

float PopupSpeedUpDialog::FillOf(double remaining, int placeId) {
    // The build as it was started (the berth's own length, or the stored span when longer).
    double length = AccessData::GetParkingPlaceADEndTime() - AccessData::GetParkingPlaceADStartTime();
    if (auto row = ParkingManager::GetC_PlayerByMaxPlace(placeId))
        length = std::max(length, static_cast<double>(row->park_need_time()));
    // Without a usable length there is nothing to divide by, so the bar is simply full or empty.
    if (!(length > 0)) return remaining > 0 ? 1.f : 0.f;
    return static_cast<float>(std::clamp(remaining / length, 0.0, 1.0));
}

void PopupSpeedUpDialog::ShowDialog(const DialogArgs& args) {
    BaseUI::ShowDialog(args);
    PlaceId = args.Get<int>(0, -1);
    // Showing the dialog again while it is open would otherwise leave two countdowns writing to
    // the same texts.
    StopCoroutine(countdown_);
    // An earlier countdown may have greyed the buttons. Enabling them before the start means this
    // cannot undo a greying by the new countdown.
    SetButtonsEnabled(true);
    countdown_ = StartCoroutine(Countdown(AccessData::GetParkingPlaceADEndTime()));
}

eng::Routine PopupSpeedUpDialog::Countdown(double end) {
    double remaining = end - Now();
    // The test uses the value of the previous pass, so one more pass runs after the end: 0.4 s
    // left is followed by about -0.6, which the cast turns into 0, and the texts finish at zero.
    // If the end has already passed at the start, no pass runs and the buttons are just disabled.
    while (remaining >= 0) {
        remaining = end - Now();
        if (eng::Text* t = timeText.get())
            t->SetText(Utility::TimeRelate::RevertSecondToString(static_cast<int64_t>(remaining)));
        if (eng::Image* fill = timeFill.get()) fill->SetFillAmount(FillOf(remaining, PlaceId));
        // Stored and shown from the same value, so a click charges what the player reads.
        rubyPrice = PriceOf(remaining);
        if (eng::Text* t = rubyText.get()) t->SetText(std::to_string(rubyPrice));
        if (remaining < 1) SetButtonsEnabled(false);
        co_await eng::WaitForSeconds(1);
    }
    // Done: the dialog stays with its last texts, and sells nothing more.
    SetButtonsEnabled(false);
}

void PopupSpeedUpDialog::SetButtonsEnabled(bool enabled) {
    for (const auto& ref : {rubyBtn, adBtn})
        if (eng::Button* b = ref.get()) {
            // A BaseButton takes the state itself; a button without one gets it directly.
            if (auto* look = b->GetComponent<BaseButton>())
                look->SetEnable(enabled);
            else
                b->SetInteractable(enabled);
        }
}

void PopupSpeedUpDialog::ClickAdBtn() {
    // Checked at the tap, since the buttons follow the countdown only once a second. When a video
    // is requested the dialog stays open until AdsAddPlaceSpeedUp arrives.
    if (!ConstructionRuns()) {
        CloseDialog();
        return;
    }
    if (AdsManager* ads = AdsManager::Instance()) ads->ShowAddPlaceSpeedUpVideo(PlaceId);
}

void PopupSpeedUpDialog::ClickRuybBtn() {
    // Paid or not, the dialog closes; with nothing left to build nothing is charged.
    if (ConstructionRuns() &&
        CurrencyManager::SpendCurrency(CfgGameData::E_Currency::Ruby, eng::BigNumber(rubyPrice), false))
        AccessData::SetParkingPlaceADEndTime(Now() - 0.5);
    CloseDialog();
}

void PopupSpeedUpDialog::AdsAddPlaceSpeedUp(const ActionArgs&) {
    // The berth moves its own end; the offer is over.
    CloseDialog();
}

void PopupSpeedUpDialog::OnEnable() {
    BaseUI::OnEnable();
    bound_.Click(rubyBtn, [this] { ClickRuybBtn(); });
    bound_.Click(adBtn, [this] { ClickAdBtn(); });
    bound_.Listen(this, ID::AdsAddPlaceSpeedUp, &PopupSpeedUpDialog::AdsAddPlaceSpeedUp);
}

void PopupSpeedUpDialog::OnDisable() {
    BaseUI::OnDisable();
    // Stops the once-a-second updates of a hidden dialog; the next ShowDialog starts a new
    // countdown.
    StopCoroutine(countdown_);
    bound_.Clear();
}

PopupSpeedUpDialog* BuildPopupSpeedUpDialog(eng::Object* layer) {
    using namespace uistyle;
    DialogFrame f = MakeDialogFrame(layer, "PopupSpeedUpDialog", {900, 900}, LocKey("Speed Up"));
    auto* d = AttachDialog<PopupSpeedUpDialog>(f, Type::PopupSpeedUp);

    eng::Object* berth = Place(f.body, "Berth", {0.5f, 1}, {0, -120}, {200, 200});
    AddImage(berth, kSea, "berth_progress")->SetPreserveAspect(true);
    d->descText = Label(f.body, "Desc", LocKey("A new berth is being built."), {0.5f, 1}, {0, -270},
                        {800, 80}, 44, kInk);
    eng::Image* bar = uistyle::MakeBar(f.body, "TimeSlider", {0.5f, 1}, {0, -360}, {640, 60}, uistyle::kGreen,
                                       "progress_fill_green", 6, uistyle::kClippedFill);
    d->timeFill = eng::Ref<eng::Image>(bar);
    // MakeBar hands back the fill, so the whole bar is its parent.
    d->timeSlider = eng::Ref<eng::Object>(bar->transform()->parent()->gameObject());
    eng::Object* timer = Place(f.body, "Timer", {0.5f, 1}, {-150, -360}, {50, 50});
    AddImage(timer, kWhite, "icon_timer")->SetRaycastTarget(false);
    d->timeText = Label(f.body, "Time", "", {0.5f, 1}, {40, -360}, {360, 60}, 44, kWhite,
                        eng::TextAnchor::MiddleCenter, true);

    eng::Button* ad =
        MakeButton(f.body, "AdBtn", {0.5f, 0}, {-200, 110}, {360, 150}, kOrange, "btn_orange", "");
    AddImage(Place(ad->gameObject(), "AdIcon", {0, 0.5f}, {75, 0}, {90, 90}), kWhite, "icon_ad", kIconAtlas)
        ->SetRaycastTarget(false);
    // A fixed text: the dialog does not work out how far a video moves the end, so a change to
    // that shift needs a new label here.
    Label(ad->gameObject(), "Label", LocKey("-30min"), {0, 0.5f}, {225, 0}, {220, 120}, 50, kWhite,
          eng::TextAnchor::MiddleCenter, true);
    d->adBtn = ad;
    eng::Button* ruby =
        MakeButton(f.body, "RubyBtn", {0.5f, 0}, {200, 110}, {360, 150}, kGreen, "btn_green", "");
    AddImage(Place(ruby->gameObject(), "Ruby", {0, 0.5f}, {75, 0}, {90, 90}), kRed, "icon_ruby", kIconAtlas)
        ->SetRaycastTarget(false);
    d->rubyText = Label(ruby->gameObject(), "Price", "", {0, 0.5f}, {225, 0}, {220, 120}, 60, kWhite,
                        eng::TextAnchor::MiddleCenter, true);
    d->rubyBtn = ruby;
    return d;
}

HARBOUR_FEATURE(PopupSpeedUpDialog) {
    features::RegisterDialog(
        {Type::PopupSpeedUp, features::Layer::OverOthers, 30,
         [](eng::Object* canvas) -> BaseUI* { return BuildPopupSpeedUpDialog(canvas); }});
}
