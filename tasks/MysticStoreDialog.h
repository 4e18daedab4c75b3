#pragma once
// The mystic store dialog: six offer cells (one for an ad, two for rubies, three for octopus coins),
// the restock countdown, the ad restock button and the store milestone banner. The add button on the
// octopus-coin counter only points the player to the giant octopus.
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "framework/ui/BaseUI.h"
#include "framework/ui/UIBindings.h"

namespace eng {
class Button;
class Image;
class Text;
}  // namespace eng
class MysticStoreRewardBanner;

class MysticStoreItem : public eng::Component {
  public:
    eng::Ref<eng::Button> itemBtn;
    eng::Ref<eng::Image> itemIcon;
    eng::Ref<eng::Text> itemCount;
    eng::Ref<eng::Button> adBtn;
    eng::Ref<eng::Button> adText;
    eng::Ref<eng::Button> rubyBtn;
    eng::Ref<eng::Text> rubyPriceText;
    eng::Ref<eng::Button> coinBtn;
    eng::Ref<eng::Text> coinPriceText;
    eng::Ref<eng::Object> scoreImage;
    eng::Ref<eng::Text> scoreCountText;
    int itemIndex = 0;
    int userStoreId = 0;
    eng::Ref<eng::Object> markImage;

    void OnEnable() override;
    void OnDisable() override;

    void OnRewardedReadyChanged(bool ready);
    void InitData();
    void RefreshItem();
    void OnRubyBtnClick();
    void OnCoinBtnClick();
    void OnAdBtnClick();
    void AdsMysticStorePurchas(const ActionArgs& args);
    void ShowItemTips();

  private:
    // Buying for a wallet currency (after the ad check or the charge): the goods fly in, the entry is
    // sold and its points fly to the dialog's target.
    void Deliver();
    bool Buyable() const;
    int readyToken_ = 0;
    UIBindings bound_;
};

class MysticStoreDialog : public BaseUI {
  public:
    // The button on the octopus-coin counter; also where the flying octopus coins land.
    eng::Ref<eng::Button> octopusCoinBtn;
    eng::Ref<eng::Text> refreshTimeText;
    eng::Ref<eng::Button> refreshBtn;
    std::vector<eng::Ref<MysticStoreItem>> mysticStoreItems;
    eng::Ref<MysticStoreRewardBanner> mysticStoreRewardBanner;
    // Where the flying store points aim.
    eng::Ref<eng::Object> targetGo;
    std::vector<eng::Ref<eng::Text>> valueList;

    void OnEnable() override;
    void OnDisable() override;
    void ShowDialog(const DialogArgs& args) override;

    void RefreshMysticStore(const ActionArgs& args);
    void OnRewardedReadyChanged(bool ready);
    void OnUpdateTimes(double deltaTime);
    void AddBtnClick();
    void RefreshList();
    void AdsShowMysticStoreRefresh(const ActionArgs& args);

  private:
    int readyToken_ = 0;
    UIBindings bound_;
};

// Builds the mystic store dialog, hidden, under the dialog layer.
MysticStoreDialog* BuildMysticStoreDialog(eng::Object* layer);
