#pragma once
// The five-box score track shared by the daily quests, the weekly sign-in and the mystic store.
// Each owner keeps an integer score and five boxes in its own saved record; a box opens once the
// score reaches its need and is claimed for its goods; when all five have been claimed the next
// update starts the track over at 0 with five new boxes. The boxes come from the owner's exchange
// rows of order 1 to 5 (the first pre-reward of each).
//
// The three owners differ only in the rules below (how a box's amount is read, whether a build
// clears the score, the banner's cap), so the logic lives here once, over the owner's box type,
// and the banner and box widgets read their owner through MilestoneOwner.
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "data/config/GameData.h"
#include "data/config/GameManagerEnums.h"
#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/tween/Tween.h"
#include "engine/util/BigNumber.h"
#include "framework/core/ActionEnums.h"
#include "framework/core/ActionEventDispatcher.h"
#include "framework/ui/UIBindings.h"

namespace eng {
class Button;
class Image;
class Slider;
class Text;
class Transform;
}  // namespace eng

namespace milestone {

using E_RewardState = GameManagerEnums::E_RewardState;

constexpr int kBoxCount = 5;

// What sets one owner's track apart.
struct Rules {
    GameData::E_Activity activity = GameData::E_Activity::Default;
    // The box amount: the reward rule (a large number) or the count text read as a whole number.
    bool amountByRule = false;
    // The store's build starts the score over.
    bool buildClearsScore = false;
    // Where the banner's bar and text stop.
    int barCap = 100;
};

// The exchange row of an order id for an activity (the exchange manager's lookup: the first in table
// order); nothing while no exchange manager runs.
std::shared_ptr<C_Exchange> ExchangeRow(int orderId, GameData::E_Activity activity);
// The whole number of a count text; 0 when the text is not one.
int WholeCountOf(const std::string& text);
// The reward rule's amount of a pre-reward (for the owners that count in large numbers).
eng::BigNumber AmountOf(const C_Rewards& reward);
// Hands a box's goods to the reward effect (or straight to the reward road without one), from the
// start object's position.
void PayBox(int goodsId, const eng::BigNumber& count, eng::Transform* start);

// Each box type names its need and state members (the owners' records keep their own keys).
template <class Box>
int& NeedOf(Box& b) {
    return b.*Box::kNeed;
}
template <class Box>
E_RewardState& StateOf(Box& b) {
    return b.*Box::kState;
}

// Empties the list and appends the five boxes of the owner's rows (a missing row or a row without
// a pre-reward adds no box); the store's build also clears the score.
template <class Box>
void Build(std::vector<Box>& boxes, int& score, const Rules& rules) {
    boxes.clear();
    if (rules.buildClearsScore) score = 0;
    for (int order = 1; order <= kBoxCount; ++order) {
        auto row = ExchangeRow(order, rules.activity);
        if (!row || row->pre_reward().empty() || !row->pre_reward()[0]) continue;
        const C_Rewards& reward = *row->pre_reward()[0];
        using Count = std::remove_cvref_t<decltype(Box{}.count)>;
        Count count{};
        if constexpr (std::is_same_v<Count, eng::BigNumber>)
            count = AmountOf(reward);
        else
            count = WholeCountOf(reward.count());
        boxes.emplace_back(row->score(), E_RewardState::Disable, reward.goods_id(), count);
    }
}

// Opens every box whose need the score reaches. True when all five were already claimed as the
// walk began: the caller then starts the track over (score 0, a new build).
template <class Box>
bool Update(std::vector<Box>& boxes, int score) {
    int claimed = 0;
    for (Box& b : boxes) {
        if (StateOf(b) == E_RewardState::Claimed)
            ++claimed;
        else if (StateOf(b) == E_RewardState::Disable && score >= NeedOf(b))
            StateOf(b) = E_RewardState::Enable;
    }
    return claimed > kBoxCount - 1;
}

// Pays an open box and marks it claimed; false (nothing done) for any other box.
template <class Box>
bool Claim(std::vector<Box>& boxes, int index, eng::Transform* start) {
    if (index < 0 || index >= static_cast<int>(boxes.size())) return false;
    Box& b = boxes[static_cast<size_t>(index)];
    if (StateOf(b) != E_RewardState::Enable) return false;
    PayBox(b.goodsId, eng::BigNumber(b.count), start);
    StateOf(b) = E_RewardState::Claimed;
    return true;
}

template <class Box>
bool AnyOpen(std::vector<Box>& boxes) {
    for (Box& b : boxes)
        if (StateOf(b) == E_RewardState::Enable) return true;
    return false;
}

}  // namespace milestone

// What the banner and the boxes read of their owner's track, and the claim they call.
struct MilestoneOwner {
    milestone::Rules rules;
    // The event the owner posts after a change of its track.
    ActionEnums::ActionID refreshEvent{};
    // Box counts as a large-number text with decimals (the quests) or grouped whole numbers.
    bool countWithDecimals = false;
    struct BoxView {
        bool exists = false;
        int need = 0;
        milestone::E_RewardState state = milestone::E_RewardState::Disable;
        int goodsId = 0;
        eng::BigNumber count;
    };
    std::function<int()> score;
    std::function<BoxView(int index)> box;
    std::function<void(int index, eng::Transform* start)> claim;
};

// One box of a banner.
class MilestoneRewardBox : public eng::Component {
  public:
    static constexpr float kTipSeconds = 1.5f;

    eng::Ref<eng::Button> rewardBtn;
    eng::Ref<eng::Image> rewardIcon;
    eng::Ref<eng::Object> rewardMark;
    eng::Ref<eng::Object> rewardOut;
    eng::Ref<eng::Object> countTextBg;
    eng::Ref<eng::Text> countText;
    eng::Ref<eng::Text> rewardScore;
    int rewardIndex = 0;
    float textShowTime = kTipSeconds;
    // Where the box's owner is found.
    std::function<MilestoneOwner()> owner;
    // The uniform draw in [0, 100) of the fifth box's interstitial (tests script it).
    static inline std::function<int()> interstitialDraw;

    void InitData(int id);
    void UpdateRewardState();
    void ClickRewardIcon();
    // Whether the box's jump loop runs.
    bool IsJumping() const { return jump_.IsActive(); }

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

  private:
    eng::Sequence jump_;
    float restY_ = 0;
    bool hasRest_ = false;
    UIBindings bound_;
};

// The slider, its text and the five boxes.
class MilestoneRewardBanner : public eng::Component {
  public:
    eng::Ref<eng::Slider> rewardSlider;
    eng::Ref<eng::Text> sliderText;
    std::vector<eng::Ref<MilestoneRewardBox>> rewardList;
    std::function<MilestoneOwner()> owner;

    void InitData();
    void OnRefresh(const ActionArgs&) { InitData(); }
    // Whether the banner fills itself on its first activation (the quest panel's does).
    bool fillOnFirstEnable = false;

    void OnEnable() override;
    void OnDisable() override;

  private:
    bool enabledOnce_ = false;
    UIBindings bound_;
};

class QuestRewardBox : public MilestoneRewardBox {};
class SignInRewardBox : public MilestoneRewardBox {};
class MysticStoreRewardBox : public MilestoneRewardBox {};
class QuestRewardBanner : public MilestoneRewardBanner {};
class SignInRewardBanner : public MilestoneRewardBanner {};
class MysticStoreRewardBanner : public MilestoneRewardBanner {};

namespace milestone {
// The shared layout of the banner builders: the banner's object under `parent` at `pos`, given its
// component by `addBanner`, and five boxes, each given its component by `addBox`.
MilestoneRewardBanner* LayoutBanner(eng::Object* parent, eng::Vec2 pos,
                                    const std::function<MilestoneRewardBanner*(eng::Object*)>& addBanner,
                                    const std::function<MilestoneRewardBox*(eng::Object*)>& addBox);
}  // namespace milestone

// Builds a banner of five boxes under `parent` at `pos` (the feature's dialog layout), of the banner
// and box classes given.
template <class Banner, class Box>
Banner* BuildMilestoneBanner(eng::Object* parent, eng::Vec2 pos, std::function<MilestoneOwner()> owner) {
    Banner* banner = nullptr;
    milestone::LayoutBanner(
        parent, pos,
        [&](eng::Object* o) -> MilestoneRewardBanner* {
            banner = o->AddComponent<Banner>();
            banner->owner = owner;
            return banner;
        },
        [owner](eng::Object* o) -> MilestoneRewardBox* {
            auto* box = o->AddComponent<Box>();
            box->owner = owner;
            return box;
        });
    return banner;
}
