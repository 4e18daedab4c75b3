#pragma once
// The ruby shop. It opens from the coin and ruby counters and whenever a payment that offers the
// shop falls short. Its free panel holds two offers paid for by a rewarded video: a fixed number
// of rubies and coins worth a configured amount (or a configured number of seconds of the level's
// offline income). Both can be taken again after every completed video; the panel keeps no state
// and shows what the next video pays, as of the showing.
#include <string>
#include <vector>

#include "data/config/GameData.h"
#include "engine/core/Ref.h"
#include "framework/ui/BaseUI.h"
#include "framework/ui/UIBindings.h"

namespace eng {
class Button;
class Text;
}  // namespace eng

// The free panel inside the ruby shop.
class FreeGold : public eng::Component {
  public:
    // The shop ids of the free ruby row and of the free coin row.
    std::string shopRubyId, shopCoinId;
    GameData::E_RubyShop EType = GameData::E_RubyShop::FreeGold;
    eng::Ref<eng::Text> nameText, rubyCount, rubyBtnText, coinCount, coinBtnText;
    eng::Ref<eng::Button> buyRubyBtn, buyCoinBtn;

    // Fills the texts from the two rows (a row that is missing leaves its texts as they were).
    void InitData();
    // The buttons: each asks for its rewarded video.
    void GetFreeRuby();
    void GetFreeCoin();
    // The videos' rewards: every reward of the row flies from its button and is credited.
    void AdsFreeRubyComplete(const ActionArgs& args);
    void AdsFreeCoinComplete(const ActionArgs& args);

    void OnEnable() override;
    void OnDisable() override;

  private:
    UIBindings bound_;
};

class RubyShopDialog : public BaseUI {
  public:
    eng::Ref<FreeGold> freeGold;

    // Fills the free panel and reports the shop opened; the arguments are not read.
    void ShowDialog(const DialogArgs& args) override;
};

// Builds the shop hidden under `layer`, its free panel naming the shipped rows.
RubyShopDialog* BuildRubyShopDialog(eng::Object* layer);
