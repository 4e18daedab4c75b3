#pragma once
// The ship shop: every ship kind in a recycling list, one row a kind at its upgrade level (four
// stat bars), with its buy buttons as far as the player's progress allows (coins and a rewarded
// ad up to the highest ship's coin level, rubies up to its ruby level, a cover beyond) and the
// kind's coin upgrade. Its header shows the chosen fishing bait; the bait pop-up chooses another
// and, from level 7, leads to the workshop.
#include <memory>
#include <vector>

#include "data/config/CfgGameData.h"
#include "data/config/GameData.h"
#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "framework/ui/BaseUI.h"
#include "framework/ui/UIBindings.h"

namespace eng {
class Button;
class Image;
class Text;
class Sprite;
}  // namespace eng

// A stat bar of a row: its fill image (value 0..1 and colour).
void SetStatBar(const eng::Ref<eng::Image>& fill, float value, eng::Color color);

class ShopPlaneItem : public eng::Cloneable<ShopPlaneItem> {
  public:
    std::shared_ptr<eng::Sprite> coinSprite, rubySprite;
    eng::Ref<eng::Image> buyCurrency, planeImage;
    eng::Ref<eng::Text> titleText, levelText;
    eng::Ref<eng::Image> starSlider;
    eng::Ref<eng::Image> speedProgress, earningProgress, capaProgress, rangaeProgress;
    std::shared_ptr<C_Plane> planeItemData;
    eng::Ref<eng::Button> upgradeBtn;
    eng::Ref<eng::Text> upgradePrice;
    eng::Ref<eng::Button> coinBuyBtn;
    eng::Ref<eng::Text> coinBuyPrice;
    eng::Ref<eng::Button> rubyBuyBtn;
    eng::Ref<eng::Text> rubyBuyPrice;
    eng::Ref<eng::Button> adBuyBtn;
    eng::Ref<eng::Object> notCatched;
    int index = -1;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

    void ScrollCellIndex(int idx);
    void UpdatePlaneItem();
    void UpdateBtnInfo(const ActionArgs& args);
    void AdsBuyNewPlane(const ActionArgs& args);
    void CoinBuyPlaneClick();
    void RubyBuyPlaneClick();
    void AdBuyPlaneClick();
    void UpgradePlaneClick();

  private:
    UIBindings bound_;
};

class FIshBait : public eng::Cloneable<FIshBait> {
  public:
    eng::Ref<eng::Image> icon, iconBg;
    eng::Ref<eng::Object> mark;
    eng::Ref<eng::Text> countText, nameText, descText;
    eng::Ref<eng::Button> baitBtn;
    int fishBaitId = 0;

    void InitData();
    void UpdateCount(const ActionArgs& args);
    void ActiveFishBait(const ActionArgs& args);
    void ClickItem();
    void OnEnable() override;
    void OnDisable() override;

  private:
    UIBindings bound_;
};

class BaitPopUp : public eng::Cloneable<BaitPopUp> {
  public:
    eng::Ref<eng::Button> getBaitBtn, closeBtn;
    std::vector<eng::Ref<FIshBait>> baitList;

    void InitData();
    void GetBait();
    void ClosePop();
    void OnEnable() override;
    void OnDisable() override;

  private:
    UIBindings bound_;
};

class ShopPlaneDialog : public BaseUI {
  public:
    eng::Ref<eng::Object> loopVScrollview;
    eng::Ref<BaitPopUp> baitPopUp;
    eng::Ref<eng::Button> baitBtn;
    eng::Ref<eng::Image> icon, iconBg;
    eng::Ref<eng::Object> mark;
    eng::Ref<eng::Text> countText, nameText, descText;
    std::vector<std::shared_ptr<eng::Sprite>> baitBgList;

    void ShowDialog(const DialogArgs& args) override;
    void InitData();
    void InitCurrentBait();
    void BuyPlaneClick(const ActionArgs& args);
    void UpdateCount(const ActionArgs& args);
    void ActiveFishBait(const ActionArgs& args);
    void OpenBaitPopUp();
    // Whether a berth is free for one more ship.
    static bool HasFreeBerth();

    void OnEnable() override;
    void OnDisable() override;

  private:
    UIBindings bound_;
};

// The colour of a bait's name by its goods' default value (1 to 5); white otherwise.
eng::Color BaitNameColor(int defaultValue);

ShopPlaneDialog* BuildShopPlaneDialog(eng::Object* layer);
