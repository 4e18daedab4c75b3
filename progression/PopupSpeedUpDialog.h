#pragma once
// The speed-up of the berth under construction, when no video was ready at the berth's tap: a
// countdown from the construction's end (read once per showing) and the price in rubies, one for
// every three minutes left and at least five. A video moves the end half an hour earlier; rubies
// finish the construction at the berth's next tick. Once the construction is done nothing more is
// sold: the buttons grey out, and a tap that finds no construction running charges nothing and
// closes.
#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "framework/ui/BaseUI.h"
#include "framework/ui/UIBindings.h"

namespace eng {
class Button;
class Image;
class Slider;
class Text;
}  // namespace eng

class PopupSpeedUpDialog : public BaseUI {
  public:
    static constexpr int kMinRubyPrice = 5;
    static constexpr double kSecondsPerRuby = 180;

    eng::Ref<eng::Button> rubyBtn, adBtn;
    eng::Ref<eng::Text> rubyText, timeText, descText;
    eng::Ref<eng::Object> timeSlider;
    // The bar's fill: the share of the build's length still to run.
    eng::Ref<eng::Image> timeFill;
    int PlaceId = -1;
    int rubyPrice = kMinRubyPrice;

    void ShowDialog(const DialogArgs& args) override;
    void ClickAdBtn();
    void ClickRuybBtn();
    void AdsAddPlaceSpeedUp(const ActionArgs& args);

    // The price of `remaining` seconds: max(5, whole part of remaining / 180).
    static int PriceOf(double remaining);
    // Whether a construction runs now (a berth is being built and its end is still ahead).
    static bool ConstructionRuns();
    // The share of the build still to run, 0 to 1: `remaining` over the build's length (the
    // berth's own, or the stored start-to-end span when that is longer).
    static float FillOf(double remaining, int placeId);

    void OnEnable() override;
    void OnDisable() override;

  private:
    eng::Routine Countdown(double end);
    void SetButtonsEnabled(bool enabled);
    eng::RoutineHandle countdown_;
    UIBindings bound_;
};

PopupSpeedUpDialog* BuildPopupSpeedUpDialog(eng::Object* layer);
