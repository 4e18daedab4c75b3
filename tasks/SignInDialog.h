#pragma once
// The weekly sign-in dialog: the seven day buttons with their reward cells, the countdowns to the
// next reward (local midnight) and to the week's end, and the sign-in milestone banner. Today's
// button claims for free, a missed day's button asks for a rewarded ad first, later and claimed
// days ignore taps.
#include <memory>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "framework/ui/BaseUI.h"
#include "framework/ui/UIBindings.h"

namespace eng {
class Button;
class Image;
class Sprite;
class Text;
}  // namespace eng
class SignInRewardBanner;

class SignInRewardItem : public eng::Cloneable<SignInRewardItem> {
  public:
    eng::Ref<eng::Button> GoodsBtn;
    eng::Ref<eng::Object> Mark;
    eng::Ref<eng::Image> ItemImage;
    eng::Ref<eng::Text> ItemCount;
    int rewardId = 0;

    void InitData(int rid, bool showMark);
    void UpdateMark(bool showMark);
    void ClickGoods() {}

    void OnEnable() override;
    void OnDisable() override;

  private:
    UIBindings bound_;
};

class SignInDayBtn : public eng::Component {
  public:
    eng::Ref<eng::Object> GoodsTemplate;
    eng::Ref<eng::Button> DayButton;
    eng::Ref<eng::Text> DayText;
    eng::Ref<eng::Object> GoodsParent;
    eng::Ref<eng::Object> AdIcon;
    std::shared_ptr<eng::Sprite> CollectSprite, CurrentSprite, ActiveSprite, LostSprite;
    int day = 0;

    void InitData(int idx);
    void UpdateDayBtn();
    void GetReward();
    void GetAdsReward(const ActionArgs& args);
    void GetDayReward();

    void OnEnable() override;
    void OnDisable() override;

  private:
    UIBindings bound_;
};

class SignInDialog : public BaseUI {
  public:
    std::vector<eng::Ref<SignInDayBtn>> dayBtnList;
    eng::Ref<eng::Text> nextRewardTime, nextRefreshTime;
    eng::Ref<SignInRewardBanner> signInRewardBanner;

    void OnEnable() override;
    void OnDisable() override;
    void ShowDialog(const DialogArgs& args) override;

    void UpdateInfo(const ActionArgs& args);
    void RefreshTimeTick(double deltaTime);
    void SetFakeDay(int idx);

  private:
    UIBindings bound_;
};

// Builds the sign-in dialog, hidden, under the dialog layer.
SignInDialog* BuildSignInDialog(eng::Object* layer);
