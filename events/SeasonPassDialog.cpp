/*
 * Shows the season pass as a scrolling list of tiers, each with three reward lines, and repeats
 * the current tier's progress in a banner at the top of the screen. ExchangeManager holds scores
 * and claim states; the views read them, pass claims back and redraw from the new state. The
 * dialog fills its list and then scrolls it, and each recycled cell learns its tier from a
 * "ScrollCellIndex" message. The banner follows the UpdateExchangeState action and the activity's
 * time window. The builders at the end create the objects and wire them to the fields used here.
 */
#include "events/SeasonPassDialog.h"

#include <algorithm>

#include "data/config/GameTables.h"
#include "data/state/ActivityManager.h"
#include "engine/core/Object.h"
#include "engine/core/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Layout.h"
#include "engine/ui/RecyclingList.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "events/ExchangeManager.h"
#include "events/RewardIcons.h"
#include "framework/core/Features.h"
#include "framework/ui/RecyclingListFeeder.h"
#include "framework/ui/SliderAnimation.h"
#include "framework/ui/UIManager.h"
#include "framework/ui/UIStyle.h"
#include "framework/util/Localization.h"
#include "framework/util/TransformExtension.h"
#include "framework/util/Utility.h"

namespace {

using E = GameData::E_Activity;
using S = ExchangeManager::E_RewardState;
using ID = ActionEnums::ActionID;
using Bg = RewardGoodsGo::E_GoodsBg;

ExchangeManager* Model() { return ExchangeManager::Instance(); }

// A need of 0 or less counts as a full bar, which also avoids dividing by zero. The result is not
// clamped here: 30 of 120 gives 0.25, 150 of 120 gives 1.25.
float Fraction(int score, int need) {
    return need > 0 ? static_cast<float>(score) / static_cast<float>(need) : 1.0f;
}

void SetSprite(eng::Image* image, const std::shared_ptr<eng::Sprite>& sprite) {
    // A missing sprite leaves the current picture in place instead of blanking it.
    if (image && sprite) image->SetSprite(sprite);
}

}  // namespace

std::string ExchangeScoreText(int score, int need) {
    // Only the score goes through the comma format; the need is written as plain digits, so 2000
    // stays "2000".
    return Utility::ValueFormatRelate::ValueWithComma(score, false) + "/" + std::to_string(need);
}

// ---- the tier cell -------------------------------------------------------------------------------

void SeasonPassReward::Awake() {
    ReceiveMessage("ScrollCellIndex", [this](const std::any& a) {
        // The pointer form of any_cast yields null for another type, so a message that carries no
        // int is ignored instead of throwing.
        if (const int* i = std::any_cast<int>(&a)) ScrollCellIndex(*i);
    });
}

void SeasonPassReward::OnEnable() {
    // Clearing first keeps a cell that is enabled again from holding each handler twice. In the
    // first two lines the icons and the claim button share one handler; the third line has only
    // its button.
    bound_.Clear();
    bound_.Click(confirmPreBtn, this, &SeasonPassReward::GetPreReward);
    bound_.Click(preIconBtn, this, &SeasonPassReward::GetPreReward);
    bound_.Click(confirmMidBtn, this, &SeasonPassReward::GetMidReward);
    bound_.Click(midIconBtn, this, &SeasonPassReward::GetMidReward);
    bound_.Click(confirmAdvBtn, this, &SeasonPassReward::GetAdvReward);
}

void SeasonPassReward::OnDisable() { bound_.Clear(); }

void SeasonPassReward::ScrollCellIndex(int i) { InitData(i); }

void SeasonPassReward::InitData(int i) {
    index = i;
    // The index counts from 0 and the label from 1, so index 0 shows "1".
    if (eng::Text* t = progressText.get()) t->SetText(std::to_string(i + 1));
    ExchangeManager* m = Model();
    if (!m) return;
    auto rows = m->GetCfgExchangeListByType(E::SeasonPass);
    // The saved tiers may outnumber the table's rows: such a cell stays empty.
    cfgExchangeData = i >= 0 && i < static_cast<int>(rows.size()) ? rows[i] : nullptr;
    // The top exchange id is used as a position in the list here, compared with the cell's index
    // and not with the row's own id.
    if (eng::Object* o = outSideImage.get()) o->SetActive(i == m->GetTopExchangeId(E::SeasonPass));
    // The three updates read cfgExchangeData, so they must come after it is set; with a null row
    // they clear the icons and hide the claim buttons.
    UpdatePreItemState();
    UpdateMidItemState();
    UpdateAdvItemState();
}

namespace {

// One line of a tier: its icons by state and its claim button.
void DrawLine(SeasonPassReward& cell, eng::Transform* holder, eng::Button* claim,
              S ExchangeManager::User_Exchange::*state,
              const RowList<C_Rewards>& (C_Exchange::*rewardsOf)() const, bool showBg, Bg bgName) {
    // Cells are reused for other tiers, so the old icons go back before anything can return early.
    // A cell without a row or a saved entry thus ends up with no icons and no button, not with
    // those of its last tier.
    rewardicons::ReturnAll(holder);
    ExchangeManager* m = Model();
    if (!m || !cell.cfgExchangeData) {
        if (claim) claim->gameObject()->SetActive(false);
        return;
    }
    auto entry = m->GetUserExchangeById(E::SeasonPass, cell.cfgExchangeData->id());
    if (!entry) {
        if (claim) claim->gameObject()->SetActive(false);
        return;
    }
    // The member pointers pick which state and which reward list to read, so one function serves
    // all three lines.
    const S s = (*entry).*state;
    for (const auto& reward : ((*cell.cfgExchangeData).*rewardsOf)()) {
        if (!reward) continue;
        RewardGoodsGo* icon = rewardicons::Take(holder, *reward, true);
        if (!icon) continue;
        icon->UpdateBg(showBg, {1, 1, 1, 1}, bgName);
        // The claimed mark is set both ways on each icon, so the look does not depend on how the
        // icon was used before.
        icon->UpdateMark(s == S::Claimed);
    }
    if (!claim) return;
    // Disable hides the button and Enable makes it clickable, while Claimed keeps it visible but
    // not clickable.
    if (s == S::Disable) {
        claim->gameObject()->SetActive(false);
    } else if (s == S::Enable || s == S::Claimed) {
        claim->gameObject()->SetActive(true);
        claim->SetInteractable(s == S::Enable);
    }
}

}  // namespace

void SeasonPassReward::UpdatePreItemState() {
    using U = ExchangeManager::User_Exchange;
    DrawLine(*this, preRewards.get(), confirmPreBtn.get(), &U::preRewardState, &C_Exchange::pre_reward, false,
             Bg::blue);
    ExchangeManager* m = Model();
    auto entry =
        m && cfgExchangeData ? m->GetUserExchangeById(E::SeasonPass, cfgExchangeData->id()) : nullptr;
    // The first line also drives the ladder on the left: a tier counts as reached once its state
    // is Enable or Claimed. A missing entry counts as not reached and gets the grey sprites.
    const bool reached = entry && entry->preRewardState != S::Disable;
    SetSprite(progressLineImage.get(), reached ? normalLine : grayLine);
    SetSprite(progressValueBg.get(), reached ? normalValueBg : grayValueBg);
}

void SeasonPassReward::UpdateMidItemState() {
    using U = ExchangeManager::User_Exchange;
    DrawLine(*this, midRewards.get(), confirmMidBtn.get(), &U::midRewardState, &C_Exchange::mid_reward, false,
             Bg::purple);
}

void SeasonPassReward::UpdateAdvItemState() {
    using U = ExchangeManager::User_Exchange;
    DrawLine(*this, advRewards.get(), confirmAdvBtn.get(), &U::advRewardState, &C_Exchange::adv_reward, true,
             Bg::blue);
}

namespace {
void Punch(eng::Transform* holder) {
    for (RewardGoodsGo* icon : rewardicons::Under(holder))
        TransformExtension::PunchScale(icon->transform(), false);
}
}  // namespace

void SeasonPassReward::GetPreReward() {
    ExchangeManager* m = Model();
    if (!m || !cfgExchangeData) return;
    // The claim state is not checked here, and the icon button is never disabled by DrawLine, so a
    // tap on the icons arrives in every state.
    m->GetExchangePreRewards(E::SeasonPass, cfgExchangeData->id(), preRewards.get());
    UpdatePreItemState();
    // The redraw hands the old icons back and takes new ones, so the punch comes last to move the
    // icons now on show.
    Punch(preRewards.get());
}

void SeasonPassReward::GetMidReward() {
    ExchangeManager* m = Model();
    if (!m || !cfgExchangeData) return;
    Punch(midRewards.get());
    m->GetExchangeMidRewards(E::SeasonPass, cfgExchangeData->id(), midRewards.get());
    UpdateMidItemState();
}

void SeasonPassReward::GetAdvReward() {
    ExchangeManager* m = Model();
    if (!m || !cfgExchangeData) return;
    m->GetExchangeAdvRewards(E::SeasonPass, cfgExchangeData->id(), advRewards.get());
    UpdateAdvItemState();
    Punch(advRewards.get());
}

// ---- the dialog ----------------------------------------------------------------------------------

void SeasonPassDialog::ShowDialog(const DialogArgs&) {
    // The caller's arguments are dropped and the base gets an empty set.
    BaseActivityDialog::ShowDialog(DialogArgs());
    // The list must be filled before ShowOutsideImage, which reads its cell count and does nothing
    // when that is 0.
    InitData();
    ShowOutsideImage();
}

void SeasonPassDialog::InitData() {
    ExchangeManager* m = Model();
    int count = 0;
    // The count comes from the player's saved tiers, not from the table; without activity info,
    // manager or saved list it stays 0.
    if (auto info = GameTables::Main().GetCfgActivityInfoByType(dialogType); info && m)
        if (auto* list = m->GetUserExchangeListByType(info->func_type()))
            count = static_cast<int>(list->size());
    // Refill also runs for a count of 0, so a list from an earlier showing does not stay behind.
    if (eng::Object* view = loopScrollView.get())
        if (auto* feeder = view->GetComponent<RecyclingListFeeder>()) feeder->Refill(count);
    if (!m) return;
    auto top = m->GetTopUserExchange(dialogType);
    auto row = top ? m->GetCfgExchangeById(top->exchangeId) : nullptr;
    // Without a current tier or its row, the bar and its text keep their last content; the list
    // above is already refilled by then.
    if (!top || !row) return;
    if (eng::Slider* s = scoreSlider.get()) s->SetValue(Fraction(top->exchangeScore, row->score()));
    if (eng::Text* t = score.get()) t->SetText(ExchangeScoreText(top->exchangeScore, row->score()));
    if (eng::Text* t = timeText.get()) t->SetText(Localization::Get("End"));
}

void SeasonPassDialog::ShowOutsideImage() {
    ExchangeManager* m = Model();
    eng::Object* view = loopScrollView.get();
    auto* list = view ? view->GetComponent<eng::RecyclingList>() : nullptr;
    if (!m || !list || list->totalCount() == 0) return;
    const int i = m->GetTopExchangeId(dialogType);
    const int last = list->totalCount() - 1;
    // The list stops one cell before the current tier, so the last step passed stays in view: 5
    // goes to cell 4, and 0 or less to cell 0. The upper limit holds it inside the list: with 10
    // cells, 30 goes to cell 9.
    const int target = i <= 0 ? 0 : std::min(i - 1, last);
    // The second argument is the target's distance from the top of the list divided by the scroll
    // speed, so cell 8 gets twice the value of cell 4.
    list->ScrollToCell(target, static_cast<float>(target) * kCellStep / kScrollSpeed);
}

// ---- the top banner ------------------------------------------------------------------------------

void TopBanner::OnEnable() {
    // Nothing is drawn on enabling; the score, bar and icons are filled when the first
    // UpdateExchangeState arrives.
    bound_.Listen(this, ID::UpdateExchangeState, &TopBanner::UpdateExchangeState);
    bound_.Click(topBannerBtn, [this] { OpenSeasonPass(); });
    // With 0 left to wait, the very next Update checks the window instead of a second later.
    checkIn_ = 0;
}

void TopBanner::OnDisable() { bound_.Clear(); }

// Shown while a run is on; looked at once a second.
void TopBanner::Update() {
    checkIn_ -= static_cast<float>(eng::Time::deltaTime());
    if (checkIn_ > 0) return;
    checkIn_ = 1;
    // Only the child body is switched. This component sits on the root, so it keeps counting and
    // listening while the banner is hidden and can bring it back.
    if (eng::Object* o = body.get()) {
        const bool on = ActivityManager::IsActivityInTime(dialogType);
        // SetActive is called only on a real change, so the body is not touched every second.
        if (o->activeSelf() != on) o->SetActive(on);
    }
}

void TopBanner::OpenSeasonPass() {
    if (UIManager* ui = UIManager::Instance()) ui->ShowDialogByType(E::SeasonPass);
}

void TopBanner::UpdateExchangeState(const ActionArgs& args) {
    ExchangeManager* m = Model();
    if (!m) return;
    auto top = m->GetTopUserExchange(dialogType);
    auto row = top ? m->GetCfgExchangeById(top->exchangeId) : nullptr;
    // Past the last tier the banner keeps what it showed.
    if (!top || !row) return;
    eng::Slider* slider = scoreSlider.get();
    auto* anim = slider ? slider->gameObject()->GetComponent<SliderAnimation>() : nullptr;
    // With a list of floats as first argument the bar plays through them; any other call, or a bar
    // without the animation component, sets the value directly.
    if (args.Is<std::vector<float>>(0) && anim) {
        anim->SetSliderValue(args.Get<std::vector<float>>(0), kStepSeconds);
    } else if (slider) {
        // Steps still waiting from an earlier animation are dropped, or they could move the bar
        // away from the value set next.
        if (anim) anim->valueQueue.clear();
        slider->SetValue(Fraction(top->exchangeScore, row->score()));
    }
    // The text shows the final score at once, even while the bar is still moving towards it.
    if (eng::Text* t = score.get()) t->SetText(ExchangeScoreText(top->exchangeScore, row->score()));
    // The previous tier's icons go back first, or they would pile up with each update. The banner
    // shows the rewards of the first line only.
    rewardicons::ReturnAll(goodsIcon.get());
    for (const auto& reward : row->pre_reward())
        if (reward) rewardicons::Take(goodsIcon.get(), *reward, false);
}

// ---- building ------------------------------------------------------------------------------------

namespace {

// The season pass's bars are red.
// A tier cell is exactly as wide as its list (the dialog body, inside the frame's 40-point
// margins, less the list's insets), so nothing
// of it is cut at either edge: the ladder with the tier bubble on the left, then three equal
// columns for the free, second and third lines.
constexpr float kFrameWidth = 1000, kBodyWidth = kFrameWidth - 2 * 40, kListInset = 20,
                kCellWidth = kBodyWidth - 2 * kListInset;
// In numbers: the body is 920 wide and the cell 880. The columns start at 115 and leave 10 free on
// the right, so each is 755 / 3, about 251.7 wide. The tier bubble, 90 wide around 60, ends at
// 105, just before the first column.
constexpr float kLadderX = 60, kColumnsLeft = 115, kColumnWidth = (kCellWidth - kColumnsLeft - 10) / 3;
// These are column centres, about 240.8, 492.5 and 744.2. Heads, icon rows and claim buttons all
// use them, so they stay lined up when a width changes.
constexpr float kColumnX[3] = {kColumnsLeft + kColumnWidth * 0.5f, kColumnsLeft + kColumnWidth * 1.5f,
                               kColumnsLeft + kColumnWidth * 2.5f};

eng::Slider* MakeBar(eng::Object* parent, const std::string& name, eng::Vec2 anchor, eng::Vec2 pos,
                     eng::Vec2 size) {
    return uistyle::MakeBar(parent, name, anchor, pos, size, uistyle::kRed, "progress_fill_red", 5);
}

eng::Transform* Holder(eng::Object* parent, const std::string& name, eng::Vec2 pos) {
    eng::Object* o = uistyle::Place(parent, name, {0, 0.5f}, pos, {kColumnWidth, 140});
    auto* row = o->AddComponent<eng::HorizontalLayoutGroup>();
    row->spacing = 6;
    row->childAlignment = eng::TextAnchor::MiddleCenter;
    // The row only positions its icons; with child control off they keep their own sizes.
    row->childControlWidth = row->childControlHeight = false;
    return o->transform();
}

SeasonPassDialog* BuildSeasonPassDialog(eng::Object* layer) {
    using namespace uistyle;
    DialogFrame f = MakeDialogFrame(layer, "SeasonPassDialog", {kFrameWidth, 1620}, LocKey("Season Pass"));
    auto* d = AttachDialog<SeasonPassDialog>(f, E::SeasonPass);

    eng::Object* head = Place(f.body, "Head", {0.5f, 1}, {0, -90}, {940, 160});
    AddImage(head, kSky, "panel_inner");
    eng::Object* heart = Place(head, "Heart", {0, 0.5f}, {80, 0}, {100, 100});
    AddImage(heart, kRed, "heart")->SetRaycastTarget(false);
    d->scoreSlider = MakeBar(head, "ScoreSlider", {0, 0.5f}, {430, 0}, {560, 60});
    d->score = Label(d->scoreSlider->gameObject(), "Score", "", {0.5f, 0.5f}, {0, 0}, {540, 56}, 36, kWhite,
                     eng::TextAnchor::MiddleCenter, true);
    d->timeText = Label(head, "TimeText", LocKey("End"), {1, 0.5f}, {-130, 30}, {200, 50}, 34, kNavy);
    d->endTimeText = Label(head, "EndTime", "", {1, 0.5f}, {-130, -25}, {220, 50}, 34, kInk);

    // The column heads stand over the list's columns: as wide as the list, at the same points.
    eng::Object* cols = Place(f.body, "Columns", {0.5f, 1}, {0, -205}, {kCellWidth, 50});
    Label(cols, "Free", LocKey("Free Pass"), {0, 0.5f}, {kColumnX[0], 0}, {kColumnWidth, 50}, 34, kNavy);
    Label(cols, "Mid", LocKey("Tidewarden"), {0, 0.5f}, {kColumnX[1], 0}, {kColumnWidth, 50}, 34, kNavy);

    eng::Object* view = eng::CreateUIObject("TierList", f.body);
    eng::RectTransform* rt = eng::RectOf(view);
    rt->SetAnchors({0, 0}, {1, 1});
    rt->SetPivot({0.5f, 0.5f});
    rt->SetOffsetMin({kListInset, 20});
    // The column heads are centred 205 below the top and 50 high, so they end at 230; the list
    // begins 5 further down. Moving the heads means changing this inset as well.
    rt->SetOffsetMax({-kListInset, -235});

    // One template serves all tiers, so it holds no tier data, only parts and references;
    // ScrollCellIndex fills in the rest.
    eng::Object* cell =
        eng::Object::CreateTemplate("SeasonPassReward", std::make_unique<eng::RectTransform>());
    eng::RectOf(cell)->SetSizeDelta({kCellWidth, 230});
    auto* c = cell->AddComponent<SeasonPassReward>();
    AddImage(cell, kCream, "list_item_bg");
    // The line is 250 high in a cell of 230, so it reaches 10 beyond the cell at both ends and
    // bridges towards the neighbouring tiers.
    eng::Object* line = Place(cell, "ProgressLine", {0, 0.5f}, {kLadderX, 0}, {18, 250});
    c->progressLineImage = AddImage(line, kWhite, "progress_fill_red");
    // Both looks of the line, and of the bubble below, are kept on the cell so that
    // UpdatePreItemState can swap them as tiers are reached.
    c->normalLine = UISprite("progress_fill_red");
    c->grayLine = UISprite("progress_bg");
    eng::Object* bubble = Place(cell, "ProgressValue", {0, 0.5f}, {kLadderX, 0}, {90, 90});
    c->progressValueBg = AddImage(bubble, kWhite, "badge_count");
    c->normalValueBg = UISprite("badge_count");
    c->grayValueBg = UISprite("btn_grey");
    c->progressText = Label(bubble, "Tier", "", {0.5f, 0.5f}, {0, 0}, {90, 80}, 40, kWhite,
                            eng::TextAnchor::MiddleCenter, true);
    eng::Object* marker = Place(cell, "OutSide", {0.5f, 0.5f}, {0, 0}, {kCellWidth, 230});
    // The marker covers the whole cell, so it must not catch touches. It is created before the
    // reward lines, which are therefore drawn over its tint.
    AddImage(marker, {1, 0.8f, 0.2f, 0.35f})->SetRaycastTarget(false);
    c->outSideImage = eng::Ref<eng::Object>(marker);

    struct LineParts {
        const char* name;
        float x;
        eng::Color color;
        const char* sprite;
    };
    const LineParts parts[] = {{"Pre", kColumnX[0], kSea, "btn_blue"},
                               {"Mid", kColumnX[1], kOrange, "btn_purple"},
                               {"Adv", kColumnX[2], kGreen, "btn_green"}};
    for (const LineParts& p : parts) {
        eng::Transform* holder = Holder(cell, std::string(p.name) + "Rewards", {p.x, 25});
        eng::Button* claim = MakeButton(cell, std::string("Confirm") + p.name, {0, 0.5f}, {p.x, -75},
                                        {200, 70}, p.color, p.sprite, LocKey("Claim"), 34);
        // Buttons start hidden and appear only when DrawLine finds a state that calls for one.
        claim->gameObject()->SetActive(false);
        // The name decides which fields a line fills, and an unknown one falls through to the
        // third line's, so a renamed entry needs its test changed too. The std::string wrapper
        // makes this compare text, not pointers.
        if (std::string(p.name) == "Pre") {
            c->preRewards = holder;
            c->confirmPreBtn = claim;
            c->preIconBtn = holder->gameObject()->AddComponent<eng::Button>();
            // The fully transparent image gives the icon button an area that can be touched
            // without showing anything.
            AddImage(holder->gameObject(), {0, 0, 0, 0});
        } else if (std::string(p.name) == "Mid") {
            c->midRewards = holder;
            c->confirmMidBtn = claim;
            c->midIconBtn = holder->gameObject()->AddComponent<eng::Button>();
            AddImage(holder->gameObject(), {0, 0, 0, 0});
        } else {
            c->advRewards = holder;
            c->confirmAdvBtn = claim;
        }
    }
    // The template goes to the list last, when all its parts and references are in place.
    uistyle::MakeRecyclingList(view, cell, 20);
    d->loopScrollView = eng::Ref<eng::Object>(view);
    return d;
}

void BuildTopBanner(eng::Object* top, UIManager&) {
    using namespace uistyle;
    // Narrow enough to leave the right column's countdown beside it clear.
    eng::Object* root = Place(top, "TopBanner", {0.5f, 1}, {-40, -315}, {500, 110});
    // The component belongs on the root and not on the body, because it switches the body on and
    // off and must stay active itself.
    auto* banner = root->AddComponent<TopBanner>();
    eng::Object* body = Fill(root, "Body");
    AddImage(body, {0.05f, 0.16f, 0.30f, 0.78f}, "hud_counter_bg");
    banner->topBannerBtn = body->AddComponent<eng::Button>();
    eng::Object* icons = Place(body, "GoodsIcon", {0, 0.5f}, {70, 0}, {130, 100});
    // At 0.7 scale the 130 by 100 icon area takes up 91 by 70, which fits the 110-high banner.
    icons->transform()->SetLocalScale({0.7f, 0.7f, 1});
    auto* row = icons->AddComponent<eng::HorizontalLayoutGroup>();
    row->childAlignment = eng::TextAnchor::MiddleCenter;
    row->childControlWidth = row->childControlHeight = false;
    banner->goodsIcon = icons->transform();
    eng::Slider* slider = MakeBar(body, "ScoreSlider", {0, 0.5f}, {305, 0}, {340, 56});
    // UpdateExchangeState looks for the animation on the bar's own object, so it has to be added
    // there and given its slider.
    auto* anim = slider->gameObject()->AddComponent<SliderAnimation>();
    anim->slider = slider;
    banner->scoreSlider = slider;
    banner->score = Label(slider->gameObject(), "Score", "", {0.5f, 0.5f}, {0, 0}, {320, 52}, 34, kWhite,
                          eng::TextAnchor::MiddleCenter, true);
    banner->body = eng::Ref<eng::Object>(body);
    // Setting the right state now keeps the banner from flashing up outside a run before its first
    // Update.
    body->SetActive(ActivityManager::IsActivityInTime(E::SeasonPass));
}

}  // namespace

HARBOUR_FEATURE(SeasonPassDialog) {
    // The type given here must match the one the banner passes to ShowDialogByType, or its tap
    // would not reach this dialog.
    features::RegisterDialog({E::SeasonPass, features::Layer::Full, 180,
                              [](eng::Object* canvas) -> BaseUI* { return BuildSeasonPassDialog(canvas); }});
    features::RegisterBanner({"TopBanner", 20, &BuildTopBanner});
    features::AddButton(E::SeasonPass, features::Column::Right, 5, "heart", LocKey("Season Pass"), nullptr,
                        true);
}
