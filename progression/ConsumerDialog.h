#pragma once
// The customer dialog: the (up to) four waiting customers side by side, each with its portrait, the
// coins it pays, an extra reward when it carries one and a cell per wanted fish with the wanted and
// the owned amount. A tap serves a customer whose fish are all in the depot; sell-all serves every
// customer it can, in place order; the refresh buttons (5 rubies, or a rewarded video) replace all
// four. Whenever a customer leaves, the others slide left and a new one comes to the free place.
// Cells come from the pool `Active_Consumer`, their wanted-fish cells from `Consume_Need_Item`.
#include <memory>
#include <vector>

#include "data/state/SaveRecords.h"
#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/tween/Tween.h"
#include "framework/ui/BaseUI.h"
#include "framework/ui/UIBindings.h"

namespace eng {
class Button;
class CanvasGroup;
class Image;
class Sprite;
class Text;
}  // namespace eng

// One wanted fish of a customer: its picture, the wanted and the owned amount on a label that is
// green when the depot covers it.
class ConsumerNeedItem : public eng::Cloneable<ConsumerNeedItem> {
  public:
    eng::Ref<eng::Image> icon, bg;
    eng::Ref<eng::Text> needCountText, ownCountText;
    std::shared_ptr<eng::Sprite> redLabel, greenLabel;
    eng::Ref<eng::Object> markIcon;
    DepotFishPtr fishData;

    void InitData(const DepotFishPtr& fData);
    void UpdateCount();
    bool IsConditionMet() const;
    // Takes the wanted amount out of the depot.
    void UpdateFishDepot();
};

// One customer's cell.
class ConsumerItem : public eng::Cloneable<ConsumerItem> {
  public:
    static constexpr float kLeaveY = 75;
    static constexpr float kLeaveSeconds = 0.25f;
    static constexpr float kFadeSeconds = 0.15f;
    static constexpr float kShakeAngle = 20;

    eng::Ref<eng::Image> consumerIcon;
    eng::Ref<eng::Text> coinText;
    eng::Ref<eng::Object> consumerNeedParent;
    eng::Ref<eng::Button> consumerBtn;
    eng::Ref<eng::Image> bgImage, currencyIcon;
    std::shared_ptr<eng::Sprite> greenBg, brownBg, blueBg, yellowBg, purpleBg;
    eng::Ref<eng::Object> heartGroup, popHeart, otherReward;
    eng::Ref<eng::Text> otherRewardCount;
    eng::Ref<eng::Image> otherRewardImg;
    eng::Ref<eng::CanvasGroup> fade;
    float shakeDelayTime = 1;
    float stateCheckTime = 0;
    // The very record of the saved list.
    ConsumerPtr consumerData;
    bool isPlaying = false;
    std::vector<eng::Ref<ConsumerNeedItem>> needItems;

    void InitData(const ConsumerPtr& cData);
    void UpdateData(int idx);
    void UpdateAllFishData();
    void ClickConsumer();
    bool MetConsumer();
    // Slides the cell to local x in 0.25 s, ending any slide before.
    void SlideTo(float x);
    // Ends every motion without its completion and gives the wanted-fish cells back: the cell is
    // about to go back to its pool.
    void Recycle();
    bool AllCovered() const;

    void Update() override;
    void OnEnable() override;
    void OnDisable() override;

  private:
    void ClearNeeds();
    eng::Tween slide_, leaveMove_, leaveFade_, shake_;
    UIBindings bound_;
};

class ConsumerDialog : public BaseUI {
  public:
    static constexpr int kMaxPlaces = 4;
    static constexpr int kRefreshRubies = 5;
    static float PlaceX(int p) { return static_cast<float>(p) * 170 - 250; }
    static float ArrivalX(int p) { return static_cast<float>(p) * 180 - 100; }

    std::vector<eng::Ref<eng::Object>> consumerGoList;
    eng::Ref<eng::Button> refreshBtn;
    eng::Ref<eng::Text> gemPriceText;
    eng::Ref<eng::Button> adRefreshBtn;
    eng::Ref<eng::Button> allSellBtn;
    // Where the cells stand (their local x is their place).
    eng::Ref<eng::Object> places;

    void ShowDialog(const DialogArgs& args) override;
    void RefreshConsumer();
    void AdRefreshConsumer();
    void AllSell();
    void MeetConsumer(const ActionArgs& args);
    void AdsRefreshConsumer(const ActionArgs& args);
    void ReleaseConsumer(int idx);
    void UpdateConsumerFishCount();
    // The cell at a place, or null.
    ConsumerItem* Cell(int place) const;

    void OnEnable() override;
    void OnDisable() override;

  private:
    void LoadConsumer();
    void CheckConsumer();
    void SpawnConsumer(const ConsumerPtr& consumer, int place);
    void RecycleCell(eng::Object* cell);
    void ReleaseAll();
    UIBindings bound_;
};

ConsumerDialog* BuildConsumerDialog(eng::Object* layer);
