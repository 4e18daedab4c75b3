#pragma once
// The time potions, sold for rubies: a coin potion pays its seconds of the level's bare income at
// once; a fish potion pays its seconds of fishing by the player's best ships into the reward pop-up.
// Each purchase is paid on its own, with no limit; the dialog stays open.
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/util/BigNumber.h"
#include "framework/ui/BaseUI.h"
#include "framework/ui/UIBindings.h"

namespace eng {
class Button;
class Text;
}  // namespace eng

class TimePotionsGo : public eng::Component {
  public:
    // A fish potion; false: a coin potion.
    bool isFish = true;
    // The seconds of income or fishing it is worth.
    int duration = 0;
    eng::Ref<eng::Button> buyBtn;
    eng::Ref<eng::Text> titleText, rubyCountText;
    // Coin potions: the coins it pays, computed at the showing.
    eng::BigNumber goldCount;
    eng::BigNumber rubyPrice;

    void InitData();
    void PurchaseGold();

    void OnEnable() override;
    void OnDisable() override;

  private:
    UIBindings bound_;
};

class TimePotionsDialog : public BaseUI {
  public:
    // The fish potions' title, whatever their duration.
    static constexpr const char* kFishTitle = "+10000";

    std::vector<eng::Ref<TimePotionsGo>> timePotionsGoList;

    void ShowDialog(const DialogArgs& args) override;
};

TimePotionsDialog* BuildTimePotionsDialog(eng::Object* layer);
