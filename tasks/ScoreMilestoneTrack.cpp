/*
 * Shows a five-box score track and pays its boxes without knowing whose track it is: the widgets
 * call the owner function they were given and read a fresh MilestoneOwner at each refresh or
 * click. A banner refresh writes the score and the bar, numbers the boxes by list position and has
 * each one repaint itself. A click on an open box goes out through the owner's claim, and the new
 * look comes back when the owner's refresh event reaches the banner. LayoutBanner builds the
 * objects and wires the references the widgets work on.
 */
#include "tasks/ScoreMilestoneTrack.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "data/config/GameTables.h"
#include "data/state/GoodsManager.h"
#include "data/state/PlayerManager.h"
#include "data/state/RewardRoad.h"
#include "data/state/SaveRecords.h"
#include "engine/core/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/util/Random.h"
#include "events/ExchangeManager.h"
#include "framework/core/ActionEventDispatcher.h"
#include "framework/ui/SliderAnimation.h"
#include "framework/ui/UIOutlets.h"
#include "framework/ui/UIStyle.h"
#include "framework/util/TransformExtension.h"
#include "framework/util/Utility.h"
#include "harbour/ground/FxManager.h"

namespace milestone {

std::shared_ptr<C_Exchange> ExchangeRow(int orderId, GameData::E_Activity activity) {
    ExchangeManager* exchange = ExchangeManager::Instance();
    return exchange ? exchange->GetCfgExchangeByOrderidAndType(orderId, activity) : nullptr;
}

// The text has to be an integer from its first to its last character: "25" gives 25 and "-3" gives
// -3, while "25x", " 25", an empty text and a number too large for int give 0.
int WholeCountOf(const std::string& text) {
    int value = 0;
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, value);
    if (ec != std::errc() || ptr != end) return 0;
    return value;
}

eng::BigNumber AmountOf(const C_Rewards& reward) { return RewardAmountRule::Amount(reward); }

// The goods row comes from the manager or, while none exists, straight from the tables. An id
// without a row pays nothing; otherwise exactly one of the two routes below runs.
void PayBox(int goodsId, const eng::BigNumber& count, eng::Transform* start) {
    GoodsManager* goods = GoodsManager::Instance();
    auto row = goods ? goods->GetCfgGoodsById(goodsId) : GameTables::Main().gameData().GetC_Goods(goodsId);
    if (!row) return;
    if (FxManager* fx = FxManager::Instance())
        fx->FxGetGoods(row, count, start ? start->position() : eng::Vec3{}, FxManager::E_FXType::Fly);
    else
        RewardRoad::CreditGoods(row, count);
}

}  // namespace milestone

using milestone::E_RewardState;

// ---- a box ------------------------------------------------------------------------------------------

void MilestoneRewardBox::InitData(int id) {
    rewardIndex = id;
    UpdateRewardState();
}

void MilestoneRewardBox::OnEnable() {
    bound_.Click(rewardBtn, [this] { ClickRewardIcon(); });
}

// Stopping the loop can leave the box in mid-air, so its height is put back by hand. OnEnable only
// binds the click; a jump starts again at the next UpdateRewardState.
void MilestoneRewardBox::OnDisable() {
    bound_.Clear();
    if (jump_.IsActive()) jump_.Kill(false);
    if (hasRest_) transform()->SetLocalPosition({transform()->localPosition().x, restY_, 0});
}

void MilestoneRewardBox::UpdateRewardState() {
    // A jump still running ends where the box rests.
    if (jump_.IsActive()) jump_.Kill(false);
    eng::Transform* t = transform();
    // The height is recorded on the first call only, because a later call may find the box in the
    // middle of a jump. The layout must have placed the box before that first call.
    if (!hasRest_) {
        restY_ = t->localPosition().y;
        hasRest_ = true;
    }
    t->SetLocalPosition({t->localPosition().x, restY_, t->localPosition().z});
    if (!owner) return;
    const MilestoneOwner o = owner();
    const MilestoneOwner::BoxView b = o.box ? o.box(rewardIndex) : MilestoneOwner::BoxView{};
    // Without such a box the texts, icon and marks keep what they last showed; only the jump has
    // been stopped.
    if (!b.exists) return;
    if (eng::Text* text = countText.get())
        text->SetText(o.countWithDecimals
                          ? ToStringWithComma(b.count, true)
                          : Utility::ValueFormatRelate::ValueWithComma(b.count.ToDouble(), false));
    if (eng::Text* need = rewardScore.get())
        need->SetText(Utility::ValueFormatRelate::ValueWithComma(b.need, false));
    if (eng::Image* icon = rewardIcon.get()) {
        auto goods = GameTables::Main().gameData().GetC_Goods(b.goodsId);
        if (goods) icon->SetSprite(Utility::AssetRelate::LoadSprite(goods->icon_small()));
    }
    auto show = [](const eng::Ref<eng::Object>& o, bool on) {
        if (eng::Object* x = o.get()) x->SetActive(on);
    };
    switch (b.state) {
        case E_RewardState::Disable:
            show(rewardMark, false);
            show(rewardOut, false);
            break;
        case E_RewardState::Enable: {
            show(rewardMark, false);
            show(rewardOut, true);
            // Three small jumps in 1.5 s, a 1.5 s pause, five times over.
            const float height = 0.2f * std::max(1.0f, eng::RectOf(gameObject())->sizeDelta().y);
            const float rest = restY_;
            eng::Sequence s = eng::Sequence::Create();
            // The sine passes three half waves while p goes from 0 to 1, and fabs turns the middle
            // one upward: the box rests at p = 0, 1/3, 2/3 and 1 and is highest at 1/6, 1/2 and
            // 5/6. With a size delta of 130 the height is 26, and each hop takes 0.5 s.
            s.Append(eng::Tweens::Value(t, 0, 1, 1.5f, [t, rest, height](float p) {
                         const float y = rest + height * std::fabs(std::sin(p * 3.0f * 3.14159265f));
                         t->SetLocalPosition({t->localPosition().x, y, t->localPosition().z});
                     }).SetEase(eng::Ease::Linear));
            s.AppendInterval(1.5f);
            // One round lasts 3 s, so the box is busy for 15 s and then stands still until
            // UpdateRewardState builds a new sequence.
            s.SetLoops(5).SetTarget(this);
            jump_ = s;
            break;
        }
        case E_RewardState::Claimed:
            show(rewardMark, true);
            show(rewardOut, false);
            break;
        default:
            break;
    }
}

// The state is asked of the owner at the moment of the click, not taken from what the box shows.
// Nothing is repainted here after a claim; that waits for the banner's refresh.
void MilestoneRewardBox::ClickRewardIcon() {
    if (!owner) return;
    const MilestoneOwner o = owner();
    const MilestoneOwner::BoxView b = o.box ? o.box(rewardIndex) : MilestoneOwner::BoxView{};
    if (!b.exists) return;
    switch (b.state) {
        case E_RewardState::Disable:
            if (eng::Object* bg = countTextBg.get()) bg->SetActive(true);
            if (eng::Text* text = countText.get()) text->gameObject()->SetActive(true);
            textShowTime = kTipSeconds;
            break;
        case E_RewardState::Enable: {
            if (o.claim) o.claim(rewardIndex, transform());
            // Only the last box, index 4, can lead to an interstitial, and only from player level
            // 5. Of the draws 0 to 99, those from 50 up show it, which is half of them.
            if (rewardIndex < milestone::kBoxCount - 1) break;
            PlayerManager* player = PlayerManager::Instance();
            if (!player || player->GetPlayerLevel() < 5) break;
            const int draw = interstitialDraw ? interstitialDraw() : eng::Random::Range(0, 100);
            if (draw >= 50 && UIOutlets::ShowInterstitial) UIOutlets::ShowInterstitial();
            break;
        }
        case E_RewardState::Claimed:
            TransformExtension::MicroPunchScale(transform(), false);
            break;
        default:
            break;
    }
}

// The active flag of the tip's background also tells whether the timer runs, so time is counted
// only while the tip is up. A click on a locked box sets the timer back to its full length.
void MilestoneRewardBox::Update() {
    eng::Object* bg = countTextBg.get();
    if (!bg || !bg->activeSelf()) return;
    textShowTime -= eng::Time::deltaTime();
    if (textShowTime > 0) return;
    bg->SetActive(false);
    if (eng::Text* text = countText.get()) text->gameObject()->SetActive(false);
    textShowTime = kTipSeconds;
}

// ---- the banner -------------------------------------------------------------------------------------

void MilestoneRewardBanner::OnEnable() {
    // The event id is read from the owner here, so the owner has to be set before the banner is
    // enabled; otherwise it hears no refresh until the next enable.
    if (owner) bound_.Listen(this, owner().refreshEvent, &MilestoneRewardBanner::OnRefresh);
    if (fillOnFirstEnable && !enabledOnce_) InitData();
    enabledOnce_ = true;
}

void MilestoneRewardBanner::OnDisable() { bound_.Clear(); }

// The text and the bar stop at the cap: with a cap of 100, a score of 45 gives "45" and 0.45, and
// a score of 130 gives "100" and 1. Holding the cap at 1 or more avoids a division by zero.
void MilestoneRewardBanner::InitData() {
    if (!owner) return;
    const MilestoneOwner o = owner();
    const int score = o.score ? o.score() : 0;
    const int cap = std::max(1, o.rules.barCap);
    const int shown = std::min(score, cap);
    if (eng::Text* text = sliderText.get()) text->SetText(std::to_string(shown));
    const float value = std::min(static_cast<float>(score) / static_cast<float>(cap), 1.0f);
    if (eng::Slider* slider = rewardSlider.get()) {
        if (auto* anim = slider->gameObject()->GetComponent<SliderAnimation>())
            anim->SetSliderValue(value, 0.1f, false);
        else
            slider->SetValue(value);
    }
    // A box's place in the list is its index in the owner's track, so LayoutBanner must append the
    // boxes in track order.
    for (size_t i = 0; i < rewardList.size(); ++i) {
        if (MilestoneRewardBox* box = rewardList[i].get()) {
            box->rewardIndex = static_cast<int>(i);
            box->UpdateRewardState();
        }
    }
}

// ---- layout -----------------------------------------------------------------------------------------

namespace milestone {

// Both callbacks must return a component, since the results are used without a null check. Each
// runs before the child objects exist, so neither can rely on the widget references being set.
MilestoneRewardBanner* LayoutBanner(eng::Object* parent, eng::Vec2 pos,
                                    const std::function<MilestoneRewardBanner*(eng::Object*)>& addBanner,
                                    const std::function<MilestoneRewardBox*(eng::Object*)>& addBox) {
    using namespace uistyle;
    constexpr eng::Vec2 kSize{920, 270};
    eng::Object* root = Place(parent, "RewardBanner", {0.5f, 1}, pos, kSize);
    AddImage(root, kSky, "panel_inner");
    MilestoneRewardBanner* banner = addBanner(root);

    // The bar with the score at its left end.
    eng::Object* cup = Place(root, "ScoreIcon", {0, 0.5f}, {70, -40}, {90, 90});
    AddImage(cup, kGold, "icon_cup", kIconAtlas)->SetRaycastTarget(false);
    banner->sliderText = Label(cup, "ScoreText", "", {0.5f, 0}, {0, -20}, {140, 50}, 36, kNavy);
    eng::Object* bar = Place(root, "RewardSlider", {0, 0.5f}, {495, -40}, {740, 36});
    AddImage(bar, kShadow, "progress_bg");
    eng::Object* fill = Fill(bar, "Fill", 5);
    AddImage(fill, kGold, "progress_fill_yellow");
    auto* slider = bar->AddComponent<eng::Slider>();
    slider->SetFillRect(eng::RectOf(fill));
    slider->SetInteractable(false);
    slider->SetValue(0);
    auto* anim = bar->AddComponent<SliderAnimation>();
    // The banner's InitData looks for this component on the slider's object and then sets the
    // value through it, not on the slider.
    anim->slider = eng::Ref<eng::Slider>(slider);
    banner->rewardSlider = eng::Ref<eng::Slider>(slider);

    // Five boxes above the bar, evenly along it.
    for (int i = 0; i < kBoxCount; ++i) {
        // The positions are 190, 338, 486, 634 and 782; the step of 148 is a fifth of the bar's
        // width of 740.
        const float x = 190.0f + 148.0f * static_cast<float>(i);
        eng::Object* o = Place(root, "RewardBox" + std::to_string(i), {0, 0.5f}, {x, 55}, {130, 130});
        MilestoneRewardBox* box = addBox(o);
        eng::Object* glow = Place(o, "RewardOut", {0.5f, 0.5f}, {0, 0}, {150, 150});
        AddImage(glow, {1, 0.9f, 0.4f, 0.55f}, "box_shine")->SetRaycastTarget(false);
        glow->SetActive(false);
        box->rewardOut = eng::Ref<eng::Object>(glow);
        eng::Button* btn =
            MakeButton(o, "RewardBtn", {0.5f, 0.5f}, {0, 0}, {120, 120}, kCream, "card_bg_yellow", "");
        box->rewardBtn = eng::Ref<eng::Button>(btn);
        eng::Object* icon = Place(btn->gameObject(), "RewardIcon", {0.5f, 0.5f}, {0, 4}, {90, 90});
        eng::Image* image = AddImage(icon, kWhite, "gift_box_small");
        image->SetRaycastTarget(false);
        image->SetPreserveAspect(true);
        box->rewardIcon = eng::Ref<eng::Image>(image);
        eng::Object* mark = Place(o, "RewardMark", {0.5f, 0.5f}, {36, -36}, {64, 64});
        AddImage(mark, kGreen, "icon_check")->SetRaycastTarget(false);
        mark->SetActive(false);
        box->rewardMark = eng::Ref<eng::Object>(mark);
        box->rewardScore = Label(o, "RewardScore", "", {0.5f, 0.5f}, {0, -150}, {140, 40}, 30, kInk);
        eng::Object* tipBg = Place(o, "CountTextBg", {0.5f, 1}, {0, 40}, {200, 64});
        AddImage(tipBg, kNavy, "toast_bg")->SetRaycastTarget(false);
        tipBg->SetActive(false);
        box->countTextBg = eng::Ref<eng::Object>(tipBg);
        eng::Text* count = Label(o, "CountText", "", {0.5f, 1}, {0, 40}, {200, 64}, 34, kWhite);
        count->gameObject()->SetActive(false);
        box->countText = eng::Ref<eng::Text>(count);
        banner->rewardList.emplace_back(box);
    }
    return banner;
}

}  // namespace milestone
