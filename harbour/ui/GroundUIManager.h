#pragma once
// The harbour's bottom bar: the buy button places stocked gift boxes while the chosen stock holds
// some, else buys the current coin ship for coins, else offers it for a rewarded ad; the ruby
// button buys the current ruby ship. Labels follow the wallet, the stock and the prices.
#include <memory>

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

// The bar's widgets: its buttons, labels, pictures and signs.
struct BottomBarParts {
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
};

// The bottom bar as built on the main screen's canvas, under the berths. The bar's manager lives
// with the harbour and takes these parts when it wakes, so a harbour that is loaded again finds
// the same bar.
class BottomBarView : public eng::Cloneable<BottomBarView> {
  public:
    BottomBarParts parts;

    // Builds the bar along the bottom of `canvas` (a 1080 x 1920 reference canvas).
    static BottomBarView* Build(eng::Object* canvas);
    // Height of the bar in reference pixels: it stays below the lowest row of berths.
    static constexpr float kHeight = 196;
};

class GroundUIManager : public Singleton<GroundUIManager>, public BottomBarParts {
  public:
    static constexpr float checkInterval = 3.0f;

    void CoinBuyPlane();
    void RubyBuyPlane();
    void UpdateCoinButtonInfo();
    void UpdateRubyButtonInfo();
    void SpawnAdPlane();
    void ShowDeleteBinBtn(bool show);

    // Takes the widgets of a built bar, unless the scene has given the bar its own.
    void Attach(const BottomBarView& view);

    void Awake() override;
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
