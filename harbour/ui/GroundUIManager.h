#pragma once
// The harbour's bottom bar: the buy button places stocked gift boxes while the chosen stock holds
// some, else buys the current coin ship for coins, else offers it for a rewarded ad; the ruby
// button buys the current ruby ship. Labels follow the wallet, the stock and the prices.
#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "framework/core/ActionEventDispatcher.h"
#include "framework/core/Singleton.h"

namespace eng {
class Button;
class Image;
class Text;
class Sprite;
}  // namespace eng

class GroundUIManager : public Singleton<GroundUIManager> {
  public:
    static constexpr float checkInterval = 3.0f;

    eng::Ref<eng::Button> buyBtn;
    eng::Ref<eng::Text> buyBtnPrice;
    eng::Ref<eng::Image> buyBtnIcon;
    eng::Ref<eng::Object> buyBtnArrow;
    eng::Ref<eng::Image> currencyIcon;
    std::shared_ptr<eng::Sprite> adIcon;
    std::shared_ptr<eng::Sprite> coinIcon;
    eng::Ref<eng::Button> gemBuyBtn;
    eng::Ref<eng::Text> gemBuyBtnPrice;
    eng::Ref<eng::Image> gemBuyBtnIcon;
    eng::Ref<eng::Image> gemCurrencyIcon;
    eng::Ref<eng::Button> speedX2Btn;
    eng::Ref<eng::Button> shopBtn;
    eng::Ref<eng::Button> depotBtn;
    eng::Ref<eng::Button> autoMovingBtn;
    eng::Ref<eng::Button> autoMerge;
    eng::Ref<eng::Button> deleteBinBtn;

    void CoinBuyPlane();
    void RubyBuyPlane();
    void UpdateCoinButtonInfo();
    void UpdateRubyButtonInfo();
    void SpawnAdPlane();
    void ShowDeleteBinBtn(bool show);

    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

  private:
    void OnBottomInfo(const ActionArgs& args);
    void OnAdsBuyNewPlane(const ActionArgs& args);
    void OnSwitchUserBox(const ActionArgs& args);
    void OnCoinChanged() { UpdateCoinButtonInfo(); }
    void OnRubyChanged() { UpdateRubyButtonInfo(); }
    void Bind(bool on);

    float nextCheckSimpleExchangeTime = 0;
    float nextCheckBuyBtnArrowTime = 0;
    int clickIds_[7] = {-1, -1, -1, -1, -1, -1, -1};
};
