#pragma once
// The season pass: a scrolling ladder of tiers (one recycled cell per tier) with the three reward
// lines of each, the current tier's bar and score, and the top banner of the main screen that
// follows the current tier as hearts arrive and opens the pass.
#include <memory>

#include "data/state/BaseActivityDialog.h"
#include "engine/core/Ref.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "framework/core/ActionEventDispatcher.h"
#include "framework/ui/UIBindings.h"

namespace eng {
class Sprite;
}  // namespace eng
class C_Exchange;
class SliderAnimation;

// One tier of the ladder.
class SeasonPassReward : public eng::Cloneable<SeasonPassReward> {
  public:
    SeasonPassReward() = default;
    // A copy has wired nothing yet.
    SeasonPassReward(const SeasonPassReward& o)
        : Cloneable(o),
          confirmPreBtn(o.confirmPreBtn),
          preIconBtn(o.preIconBtn),
          confirmMidBtn(o.confirmMidBtn),
          midIconBtn(o.midIconBtn),
          confirmAdvBtn(o.confirmAdvBtn),
          preRewards(o.preRewards),
          midRewards(o.midRewards),
          advRewards(o.advRewards),
          outSideImage(o.outSideImage),
          progressLineImage(o.progressLineImage),
          progressValueBg(o.progressValueBg),
          normalLine(o.normalLine),
          grayLine(o.grayLine),
          normalValueBg(o.normalValueBg),
          grayValueBg(o.grayValueBg),
          progressText(o.progressText) {}

    eng::Ref<eng::Button> confirmPreBtn, preIconBtn, confirmMidBtn, midIconBtn, confirmAdvBtn;
    eng::Ref<eng::Transform> preRewards, midRewards, advRewards;
    eng::Ref<eng::Object> outSideImage;
    std::shared_ptr<C_Exchange> cfgExchangeData;
    eng::Ref<eng::Image> progressLineImage, progressValueBg;
    std::shared_ptr<eng::Sprite> normalLine, grayLine, normalValueBg, grayValueBg;
    eng::Ref<eng::Text> progressText;
    int index = -1;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void ScrollCellIndex(int i);
    void InitData(int i);
    void UpdatePreItemState();
    void UpdateMidItemState();
    void UpdateAdvItemState();
    void GetPreReward();
    void GetMidReward();
    void GetAdvReward();

  private:
    UIBindings bound_;
};

class SeasonPassDialog : public BaseActivityDialog {
  public:
    static constexpr float kScrollSpeed = 1500;
    static constexpr float kCellStep = 250;  // cell height and spacing

    eng::Ref<eng::Slider> scoreSlider;
    eng::Ref<eng::Text> score, timeText;
    eng::Ref<eng::Object> loopScrollView;

    void ShowDialog(const DialogArgs& args) override;
    void InitData();
    // Scrolls so that the tier before the current one stands at the view's edge.
    void ShowOutsideImage();
};

// The main screen's banner of the current tier: its bar (stepped when several tiers fill at
// once), score and free rewards; a tap opens the pass. Shown while a run is on.
class TopBanner : public eng::Component {
  public:
    static constexpr float kStepSeconds = 0.25f;

    GameData::E_Activity dialogType = GameData::E_Activity::SeasonPass;
    eng::Ref<eng::Button> topBannerBtn;
    eng::Ref<eng::Transform> goodsIcon;
    eng::Ref<eng::Slider> scoreSlider;
    eng::Ref<eng::Text> score;
    // What shows and hides with the run.
    eng::Ref<eng::Object> body;

    void InitData() {}
    void OpenSeasonPass();
    void UpdateExchangeState(const ActionArgs& args);

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

  private:
    float checkIn_ = 0;
    UIBindings bound_;
};

// The score text of a tier: grouped score, "/", the need ("1,250/2000").
std::string ExchangeScoreText(int score, int need);
