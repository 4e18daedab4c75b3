/*
 * Shows the sign-in week: seven day buttons with their reward cells, a score banner and two
 * countdowns. The records live in SignInManager; the widgets keep little more than a day or reward
 * id and look the rest up at each redraw. A click on a day either collects at once or starts an ad
 * video, whose event later leads to the same payment. The daily reward event redraws the buttons
 * and the banner together, while the tick touches only the countdowns. The builder at the end
 * creates the objects and wires them up before the dialog is shown.
 */
#include "tasks/SignInDialog.h"

#include <cmath>

#include "data/config/GameTables.h"
#include "data/state/GoodsManager.h"
#include "data/state/SaveRecords.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Layout.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "framework/core/Features.h"
#include "framework/core/TimeManager.h"
#include "framework/ui/UIStyle.h"
#include "framework/util/Localization.h"
#include "framework/util/PluginExtension.h"
#include "framework/util/TransformExtension.h"
#include "framework/util/Utility.h"
#include "services/AdsManager.h"
#include "tasks/ScoreMilestoneTrack.h"
#include "tasks/SignInManager.h"

using ID = ActionEnums::ActionID;
using E_RewardState = GameManagerEnums::E_RewardState;

namespace {

// Adapts the manager's total-score record to what the banner reads. The lambdas capture nothing
// and look the manager up on each call, so without a manager the score is 0, no box exists and a
// claim does nothing.
MilestoneOwner SignInTrack() {
    MilestoneOwner o;
    o.rules = {GameData::E_Activity::SignIn, false, false, 100};
    o.refreshEvent = ID::UpdateSignInTotalReward;
    o.score = [] {
        SignInManager* m = SignInManager::Instance();
        return m ? m->saveSignInDataObject.totalSignInScore : 0;
    };
    o.box = [](int i) {
        MilestoneOwner::BoxView v;
        SignInManager* m = SignInManager::Instance();
        // The default view has exists set to false, which makes the box leave its look alone when
        // the record holds fewer boxes than the banner.
        if (!m || i < 0 || i >= static_cast<int>(m->saveSignInDataObject.signInTotalRecord.size())) return v;
        const auto& b = m->saveSignInDataObject.signInTotalRecord[static_cast<size_t>(i)];
        v = {true, b.score, b.state, b.goodsId, eng::BigNumber(b.count)};
        return v;
    };
    o.claim = [](int i, eng::Transform* start) {
        if (SignInManager* m = SignInManager::Instance()) m->GetSignInTotalRewards(i, start);
    };
    return o;
}

// Written as a negated comparison so that NaN gives "--" too, as a negative time does. Zero still
// counts as a valid time.
std::string Countdown(const char* key, double left) {
    if (!(left >= 0)) return "--";
    return Localization::Get(key) + " " +
           Utility::TimeRelate::RevertSecondToString(static_cast<int64_t>(left));
}

}  // namespace

// ---- a reward cell --------------------------------------------------------------------------------

void SignInRewardItem::OnEnable() {
    bound_.Click(GoodsBtn, [this] { ClickGoods(); });
}

void SignInRewardItem::OnDisable() { bound_.Clear(); }

// The mark is set last, so a reward id without a row, or one whose goods are unknown, leaves it as
// the template has it: hidden.
void SignInRewardItem::InitData(int rid, bool showMark) {
    rewardId = rid;
    GoodsManager* goods = GoodsManager::Instance();
    auto row = goods ? goods->GetCfgRewardsById(rid) : GameTables::Main().gameData().GetC_Rewards(rid);
    if (!row) return;
    if (eng::Text* t = ItemCount.get()) t->SetText(ToStringWithComma(RewardAmountRule::Amount(*row), false));
    auto g = GameTables::Main().gameData().GetC_Goods(row->goods_id());
    if (!g) return;
    if (eng::Image* image = ItemImage.get()) {
        image->SetSprite(Utility::AssetRelate::LoadSprite(g->icon()));
        // The native size is that of the current sprite, so this has to follow SetSprite.
        image->SetNativeSize();
    }
    UpdateMark(showMark);
}

void SignInRewardItem::UpdateMark(bool showMark) {
    if (eng::Object* m = Mark.get()) m->SetActive(showMark);
}

// ---- a day button -------------------------------------------------------------------------------

void SignInDayBtn::OnEnable() {
    bound_.Click(DayButton, [this] { GetReward(); });
    // Each day button hears this event; GetAdsReward picks out the one whose day it carries.
    bound_.Listen(this, ID::AdsSignInDay, &SignInDayBtn::GetAdsReward);
}

void SignInDayBtn::OnDisable() { bound_.Clear(); }

void SignInDayBtn::InitData(int idx) {
    day = idx;
    UpdateDayBtn();
}

// Redraws the button from the day's table row and saved slot; if either is missing, it stops
// before the face and the cells are touched. The slot's state picks the sprite, only an expired
// day shows the ad icon, and only a claimed day puts check marks on its cells.
void SignInDayBtn::UpdateDayBtn() {
    SignInManager* m = SignInManager::Instance();
    if (!m) return;
    auto row = m->GetCfgSignInByDay(day);
    if (!row) return;
    if (eng::Text* t = DayText.get()) t->SetText(row->name());
    const SignInManager::SignInData* slot = m->GetSaveSignInByDay(day);
    if (!slot) return;
    eng::Image* face = DayButton ? DayButton->gameObject()->GetComponent<eng::Image>() : nullptr;
    auto look = [&](bool ad, const std::shared_ptr<eng::Sprite>& sprite) {
        if (eng::Object* a = AdIcon.get()) a->SetActive(ad);
        // A sprite that was not loaded leaves the old face in place instead of blanking the
        // button.
        if (face && sprite) face->SetSprite(sprite);
    };
    bool marks = false;
    switch (slot->state) {
        case E_RewardState::Enable:
            look(false, CurrentSprite);
            break;
        case E_RewardState::Claimed:
            look(false, CollectSprite);
            marks = true;
            break;
        case E_RewardState::NotYet:
            look(false, ActiveSprite);
            break;
        case E_RewardState::Expired:
            look(true, LostSprite);
            break;
        default:
            break;
    }
    eng::Object* parent = GoodsParent.get();
    eng::Object* cellTemplate = GoodsTemplate.get();
    if (!parent || !cellTemplate) return;
    // The cells are made anew at each redraw, so the old ones must go first or they would pile up
    // in the row.
    TransformExtension::ClearChildren(parent->transform());
    for (const auto& reward : row->rewards()) {
        if (!reward) continue;
        eng::Object* cell = Utility::SceneObjectRelate::InstantiateObject(
            parent->transform(), cellTemplate, parent->transform()->position(), true);
        if (!cell) break;
        PluginExtension::SetLocalZ(cell->transform(), 0);
        auto* item = cell->GetComponent<SignInRewardItem>();
        // Cells come from one template, so if this one lacks the component the following ones
        // would too, and the loop ends.
        if (!item) break;
        item->InitData(reward->id(), marks);
    }
}

// An open day pays at once. An expired day only starts the video here; its payment comes through
// GetAdsReward when an event with this day arrives. In other states the click does nothing.
void SignInDayBtn::GetReward() {
    SignInManager* m = SignInManager::Instance();
    const SignInManager::SignInData* slot = m ? m->GetSaveSignInByDay(day) : nullptr;
    if (!slot) return;
    if (slot->state == E_RewardState::Enable)
        GetDayReward();
    else if (slot->state == E_RewardState::Expired)
        if (AdsManager* ads = AdsManager::Instance()) ads->ShowSignInDayVideo(day);
}

void SignInDayBtn::GetAdsReward(const ActionArgs& args) {
    // The argument's type is tested before it is read, so an event without an int in first place
    // is ignored.
    if (args.Is<int>(0) && args.Get<int>(0) == day) GetDayReward();
}

// Both the direct and the ad route end here. The button is redrawn straight away and does not wait
// for the daily reward event.
void SignInDayBtn::GetDayReward() {
    if (SignInManager* m = SignInManager::Instance()) m->GetDayRewards(day, transform());
    UpdateDayBtn();
}

// ---- the dialog ---------------------------------------------------------------------------------

void SignInDialog::OnEnable() {
    BaseUI::OnEnable();
    bound_.Tick(this, "SignIn", &SignInDialog::RefreshTimeTick);
    bound_.Listen(this, ID::UpdateSignInDailyReward, &SignInDialog::UpdateInfo);
}

void SignInDialog::OnDisable() {
    BaseUI::OnDisable();
    bound_.Clear();
}

// Fills everything once on opening, so the countdowns have their text before the first tick
// arrives.
void SignInDialog::ShowDialog(const DialogArgs&) {
    BaseUI::ShowDialog(DialogArgs{});
    UpdateInfo({});
    RefreshTimeTick(0);
}

void SignInDialog::UpdateInfo(const ActionArgs&) {
    if (SignInManager* m = SignInManager::Instance()) {
        const auto& slots = m->saveSignInDataObject.signInDataList;
        // Slots and buttons are paired by position, up to the shorter of the two lists. The slot's
        // day replaces the one the builder set, and must do so before UpdateDayBtn, which looks
        // its data up by that day.
        for (size_t i = 0; i < slots.size() && i < dayBtnList.size(); ++i) {
            if (SignInDayBtn* b = dayBtnList[i].get()) {
                b->day = slots[i].day;
                b->UpdateDayBtn();
            }
        }
    }
    // The banner is filled from here, since the builder does not set its fillOnFirstEnable flag.
    if (auto* banner = signInRewardBanner.get()) banner->InitData();
}

// The refresh time is a moment from which now is subtracted, while the next-day value is used as
// the time left. Truncation goes towards zero: 0.4 s past the refresh, -0.4 becomes -0, which
// still counts as zero, and "--" appears only from a full second past it.
void SignInDialog::RefreshTimeTick(double) {
    const double now = Utility::TimeRelate::GetCurrentTimeInSeconds();
    if (eng::Text* t = nextRefreshTime.get())
        t->SetText(Countdown("'Refresh after:'", std::trunc(SignInManager::GetSignRefreshTime() - now)));
    if (eng::Text* t = nextRewardTime.get())
        t->SetText(Countdown("'Next Reward:'", std::trunc(Utility::TimeRelate::GetNextDayTimeInSeconds(1))));
}

// Redraws the days and the banner at once, so the dialog follows the manager's changed day.
void SignInDialog::SetFakeDay(int idx) {
    if (SignInManager* m = SignInManager::Instance()) m->SetFakeDay(idx);
    UpdateInfo({});
}

// ---- layout -------------------------------------------------------------------------------------

namespace {

using namespace uistyle;

// Builds the template that UpdateDayBtn clones for each reward. The button sits on the root, so
// the icon and the mark above it are kept from catching the pointer.
eng::Object* BuildRewardCell() {
    eng::Object* t = eng::Object::CreateTemplate("SignInRewardItem", std::make_unique<eng::RectTransform>());
    eng::RectOf(t)->SetSizeDelta({90, 90});
    auto* item = t->AddComponent<SignInRewardItem>();
    item->GoodsBtn = eng::Ref<eng::Button>(t->AddComponent<eng::Button>());
    eng::Object* icon = Place(t, "ItemImage", {0.5f, 0.5f}, {0, 8}, {80, 80});
    item->ItemImage = AddImage(icon, kWhite);
    item->ItemImage->SetRaycastTarget(false);
    item->ItemImage->SetPreserveAspect(true);
    item->ItemCount = Label(t, "ItemCount", "", {0.5f, 0}, {0, -22}, {140, 40}, 30, kWhite,
                            eng::TextAnchor::MiddleCenter, true);
    eng::Object* mark = Place(t, "Mark", {0.5f, 0.5f}, {24, -20}, {50, 50});
    AddImage(mark, kGreen, "icon_check")->SetRaycastTarget(false);
    mark->SetActive(false);
    item->Mark = eng::Ref<eng::Object>(mark);
    return t;
}

}  // namespace

SignInDialog* BuildSignInDialog(eng::Object* layer) {
    DialogFrame f = MakeDialogFrame(layer, "SignInDialog", {1000, 1720}, LocKey("Sign-In"));
    auto* dialog = AttachDialog<SignInDialog>(f, GameData::E_Activity::SignIn);

    // SignInTrack is handed over as a function, not as a result, so the widgets get a current view
    // each time they call it.
    auto* banner = BuildMilestoneBanner<SignInRewardBanner, SignInRewardBox>(f.body, {0, -160}, SignInTrack);
    dialog->signInRewardBanner = eng::Ref<SignInRewardBanner>(banner);
    dialog->nextRewardTime = Label(f.body, "NextRewardTime", "", {0.5f, 1}, {0, -340}, {900, 60}, 40, kNavy);
    dialog->nextRefreshTime = Label(f.body, "NextRefreshTime", "", {0.5f, 1}, {0, -400}, {900, 56}, 36, kInk);

    eng::Object* cellTemplate = BuildRewardCell();
    const auto collect = UISprite("card_bg_grey"), current = UISprite("card_bg_yellow"),
               active = UISprite("card_bg_blue"), lost = UISprite("card_bg_red");
    // Monday to Saturday in two rows of three, Sunday wide below.
    for (int i = 0; i < 7; ++i) {
        const bool sunday = i == 6;
        // Integer division gives the row and the remainder the column: i = 4 has column 1 and row
        // 1, so it lies at x = 0, y = -880. Sunday, i = 6, would start a third row and gets its
        // own place and size.
        const eng::Vec2 pos =
            sunday ? eng::Vec2{0, -1210} : eng::Vec2{-300.0f + 300.0f * (i % 3), -580.0f - 300.0f * (i / 3)};
        const eng::Vec2 size = sunday ? eng::Vec2{880, 260} : eng::Vec2{280, 280};
        eng::Button* btn = MakeButton(f.body, "Day" + std::to_string(i + 1), {0.5f, 1}, pos, size, kSand,
                                      "card_bg_blue", "");
        eng::Object* o = btn->gameObject();
        auto* day = o->AddComponent<SignInDayBtn>();
        day->DayButton = eng::Ref<eng::Button>(btn);
        // Days count from 1; UpdateInfo overwrites this with the day of the saved slot.
        day->day = i + 1;
        day->CollectSprite = collect;
        day->CurrentSprite = current;
        day->ActiveSprite = active;
        day->LostSprite = lost;
        day->GoodsTemplate = eng::Ref<eng::Object>(cellTemplate);
        day->DayText = Label(o, "DayText", "", {0.5f, 1}, {0, -36}, {260, 56}, 40, kNavy);
        eng::Object* goods = eng::CreateUIObject("GoodsParent", o);
        eng::RectTransform* rt = eng::RectOf(goods);
        rt->SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
        rt->SetSizeDelta({size.x - 20, 120});
        rt->SetAnchoredPosition({0, -20});
        auto* row = goods->AddComponent<eng::HorizontalLayoutGroup>();
        row->spacing = 10;
        row->childAlignment = eng::TextAnchor::MiddleCenter;
        // With control of width and height off, the layout group only places the cells and leaves
        // them the size the template gave them.
        row->childControlWidth = false;
        row->childControlHeight = false;
        day->GoodsParent = eng::Ref<eng::Object>(goods);
        eng::Object* ad = Place(o, "AdIcon", {1, 1}, {-40, -40}, {60, 60});
        AddImage(ad, kWhite, "icon_ad", kIconAtlas)->SetRaycastTarget(false);
        ad->SetActive(false);
        day->AdIcon = eng::Ref<eng::Object>(ad);
        // The order of this list matters, because UpdateInfo matches it with the saved slots by
        // index.
        dialog->dayBtnList.emplace_back(day);
    }
    return dialog;
}

// The registration, the button and AttachDialog in the builder use the same activity id, so a
// change of id has to be made in each of them.
HARBOUR_FEATURE(SignInDialog) {
    features::RegisterDialog({GameData::E_Activity::SignIn, features::Layer::Full, 70,
                              [](eng::Object* canvas) -> BaseUI* { return BuildSignInDialog(canvas); }});
    features::AddButton(GameData::E_Activity::SignIn, features::Column::Left, 20, "btn_main_sign_in",
                        LocKey("Sign-In"), nullptr, true);
}
