#pragma once
// The booster: a running timer during which ships sail faster and offline income doubles. The
// player adds 150 s at a time for 3 rubies, one booster item or a rewarded ad, but only while at
// most 30 minutes remain. The dialog shows the time left, a bar full at 30 minutes and which
// multiplier is in force; once the booster has ended it shows "--" and an empty bar.
#include <functional>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "framework/core/Singleton.h"
#include "framework/ui/BaseUI.h"
#include "framework/ui/UIBindings.h"

namespace eng {
class Button;
class Image;
class Text;
}  // namespace eng

class BoosterDialog : public BaseUI {
  public:
    static constexpr int COST = 3;
    static constexpr double MAX_BUY_TIME = 150;
    static constexpr double kMaxRemaining = 1800;
    static constexpr float kBarWidth = 406, kBarHeight = 76;
    static constexpr int kBoosterGoodsId = 101;

    eng::Ref<eng::Text> speedTimer, goodsSpeedText, speedx2, speedx3;
    eng::Ref<eng::Image> speedProgress;
    eng::Ref<eng::Button> buySpeedBtn, adBuySpeedBtn, goodsBuySpeedBtn;

    // Seconds the booster still runs (never negative).
    static double Remaining();
    // Adds 150 s when at most 1800 s remain and `pay` succeeds; true when it did.
    static bool Extend(const std::function<bool()>& pay);

    void ShowDialog(const DialogArgs& args) override;
    void BuySpeedX2();
    void GoodsBuySpeedX2();
    void ADBuySpeedX2();
    void AdsSpeedUpx2(const ActionArgs& args);
    void TimeUpdate(double delta);
    void UpdateSpeedBar();

    void OnEnable() override;
    void OnDisable() override;

  private:
    UIBindings bound_;
};

BoosterDialog* BuildBoosterDialog(eng::Object* layer);

// The booster button's label on the harbour's bottom bar: the time the booster still runs, or
// "Boost" while it is off, renewed on the "Booster" tick. It takes over the label (and its shadow)
// of the bar's booster button when the main screen starts.
class BoosterButton : public Singleton<BoosterButton> {
  public:
    eng::Ref<eng::Text> buffTxt;
    eng::Ref<eng::Text> buffShadow;

    void TimeUpdate(double delta);

    void Start() override;
    void OnEnable() override;
    void OnDisable() override;

  private:
    void Bind();
    UIBindings bound_;
};
