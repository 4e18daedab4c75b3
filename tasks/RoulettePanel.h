#pragma once
// The lucky spin panel: eight prize cells round a wheel under a fixed pointer, the countdown to the
// next refresh and the spin buttons (the free spin while one waits, an ad spin, and a ruby spin whose
// price rises with every cell won). A spin draws its outcome first, turns the wheel at least three
// turns and brakes it so that the won cell stops under the pointer, ticking the pointer every 45
// degrees; half a second later the prize flies from its cell and the cell turns grey. When the last
// cell has been won the wheel is refilled.
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "framework/ui/BaseUI.h"
#include "framework/ui/UIBindings.h"

namespace eng {
class Button;
class Image;
class Text;
}  // namespace eng
class C_Roulette;

// The pointer's tick: a sound and a short swing.
class ArrowAnim : public eng::Component {
  public:
    void playRotate();
    int ticks = 0;  // how many times it ticked
};

// One prize cell.
class DropCell : public eng::Component {
  public:
    eng::Ref<eng::Button> iconBtn;
    eng::Ref<eng::Text> countText;
    eng::Ref<eng::Image> dropImage;
    eng::Ref<eng::Image> imageBg;
    std::shared_ptr<C_Roulette> rouletteItem;
    eng::Color green{0.45f, 0.80f, 0.40f, 1}, blue{0.40f, 0.65f, 0.95f, 1}, purple{0.70f, 0.50f, 0.90f, 1},
        orange{0.98f, 0.65f, 0.25f, 1}, red{0.92f, 0.35f, 0.35f, 1};

    void InitData(const std::shared_ptr<C_Roulette>& drop);
    void PlayShow();
    void PlayHide();
    // The normal look (rarity background) or the grey look of a won cell.
    void SetSpriteState(bool isOwn);
    bool IsGrey() const { return grey_; }
    void ShowName();

  private:
    bool grey_ = false;
};

class RoulettePanel : public BaseUI {
  public:
    static constexpr float MaxVelocity = 360.0f;

    eng::Ref<eng::Object> rouletteGo;
    eng::Ref<ArrowAnim> RouletteArrow;
    eng::Ref<eng::Text> refreshText;
    eng::Ref<eng::Button> freeBtn;
    eng::Ref<eng::Button> rubyBtn;
    eng::Ref<eng::Text> rubyPriceTxt;
    eng::Ref<eng::Button> adStartBtn;
    std::vector<eng::Ref<DropCell>> rouletteCellList;
    bool isRunning = false;

    void OnEnable() override;
    void OnDisable() override;
    void ShowDialog(const DialogArgs& args) override;

    void UpdateRouletteGo(const ActionArgs& args);
    void CreateRouletteGo(int currentIndex);
    void UpdateAdBtnState();
    void CheckRoulette();
    // Starts a spin unless one runs; `paid` when rubies or an ad paid for it.
    void PlayRoulette(bool paid);
    void ClickFreeSpine();
    void ClickRubySpine();
    void ClickAdSpine();
    void AdsPlayRoulette(const ActionArgs& args);
    void RouletteTimeTick(double);

    // The wheel's z angle in [0, 360).
    float WheelAngle() const;
    // Turns the wheel to `z` degrees; the cells on it stay upright.
    void SetWheelAngle(float z);

  private:
    eng::Routine Spinning(int index);
    eng::Routine GetRewards(int index);
    // Pays the drawn cell of a paid spin that has not been paid yet.
    void PayPending();
    bool CanWin() const;

    bool paidSpin_ = false;
    bool payPending_ = false;
    int spinIndex_ = -1;
    UIBindings bound_;
};

// Builds the lucky spin panel, hidden, under the dialog layer.
RoulettePanel* BuildRoulettePanel(eng::Object* layer);
