#pragma once
// The delivery truck's dialog. At home it shows the fish choices with their counts, prices and
// bonuses, the five slots, the load's earning and the re-draw countdown with a ruby and an ad
// re-draw; a tap on a choice loads or unloads it, a tap on a locked slot offers the unlock ad, and
// the start button sends the truck off. During the trip it shows the time left on a bar with a ruby
// finish and an ad that saves 30 minutes; when the trip is over, the earning and the collect
// button. Every view is drawn from the truck's record.
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/util/BigNumber.h"
#include "framework/ui/BaseUI.h"
#include "framework/ui/UIBindings.h"

namespace eng {
class Button;
class Image;
class Slider;
class Text;
}  // namespace eng
class DailyTruckDialog;

// One fish choice.
class TruckSourceItem : public eng::Component {
  public:
    eng::Ref<eng::Object> bgGo;
    eng::Ref<eng::Text> countText;
    eng::Ref<eng::Text> priceText;
    eng::Ref<eng::Text> addText;
    eng::Ref<eng::Button> resourceBtn;
    eng::Ref<eng::Image> icon;
    eng::Ref<eng::Object> mark;
    eng::Ref<eng::Image> addBg;
    eng::Color greenBg{0.27f, 0.72f, 0.35f, 1}, blueBg{0.17f, 0.56f, 0.80f, 1},
        purpleBg{0.62f, 0.38f, 0.85f, 1};
    int fishId = 0;

    void InitData(int idx);
    void ScrollCellIndex(int idx) { InitData(idx); }
    void UpdateResourceState();
    void ClickIcon();
    // Whether the depot holds the choice's count (the count shows green, else red).
    bool EnoughStock() const;
};

// One truck slot.
class TruckTargetItem : public eng::Component {
  public:
    eng::Ref<eng::Image> targetIcon;
    eng::Ref<eng::Image> bgImage;
    eng::Ref<eng::Text> targetCount;
    eng::Ref<eng::Button> targetBtn;
    std::string normalSprite = "card_bg_blue", activeSprite = "card_bg_green",
                inActiveSprite = "card_bg_grey";
    eng::Ref<eng::Object> plusGo;
    eng::Ref<eng::Object> lockGo;
    int targetIndex = 0;

    void InitData(int idx);
    void UpdateItem();
    int GetFishId() const;
    void ActiveTarget();
};

class DailyTruckDialog : public BaseUI {
  public:
    eng::Ref<eng::Object> DialogDefault, titleBar, talkBubble, DialogProgress, TargetBar, TargetCat, TargetBg,
        coinBar;
    eng::Ref<eng::Text> earningText, resetTimeText, gemRefreshText, selectItemText, speedUpText,
        speedUpBtnText, adSpeedUpBtnText, timeText, saleText, coinCount;
    eng::Ref<eng::Button> adRefreshBtn, gemRefreshBtn, startBtn, speedUpBtn, adSpeedUpBtn, collectBtn;
    eng::Ref<eng::Slider> timeSlider;
    std::vector<eng::Ref<TruckTargetItem>> targetItemGoList;
    std::vector<eng::Ref<TruckSourceItem>> sourceItemGoList;

    void OnEnable() override;
    void OnDisable() override;
    void ShowDialog(const DialogArgs& args) override;

    void UpdateTruckProgressDialog(const ActionArgs& args);
    void UpdateTruckSaleAndEarning(const ActionArgs& args);
    void UpdateResourceItem(const ActionArgs& args);
    void UpdateTopTargetItem(const ActionArgs& args);
    void UpdateRefreshBar();
    void DailyTruckRefreshTimeTick(double);

    // The ruby price of the shortcuts for `t` seconds: 5 a started hour (single precision).
    static int RubyPrice(double t);

    void SpeedUp();
    void RubyRefresh();
    void AdRefersh();
    void AdSpeedUp();
    void StartTruck();
    void CollectRewards();
    void OnAdRefresh(const ActionArgs&);
    void OnAdSpeedUp(const ActionArgs&);
    void OnAdUnlockSlot(const ActionArgs&);
    void UnlockSlotByAd(int index);

    TruckSourceItem* GetSourceGoByFid(int fid) const;
    TruckTargetItem* GetTargetGoById(int id) const;

  private:
    void UpdateAdSpeedUpText();
    UIBindings bound_;
};

// Builds the truck's dialog, hidden, under the dialog layer.
DailyTruckDialog* BuildDailyTruckDialog(eng::Object* layer);
