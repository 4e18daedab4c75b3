#pragma once
// The exchange map: a chain of nodes on a scrolling map, each asking for a ship level; a node whose
// level the best ship reached can be claimed from its pop-up. The help cats sit on the map.
#include <memory>
#include <vector>

#include "data/state/BaseActivityDialog.h"
#include "engine/core/Ref.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "events/HelpCat.h"
#include "framework/core/ActionEventDispatcher.h"
#include "framework/ui/UIBindings.h"

namespace eng {
class Sprite;
}
class C_Exchange;

// One node of the map.
class SimpleExchangeItem : public eng::Cloneable<SimpleExchangeItem> {
  public:
    static constexpr int kLastPathRow = 113;  // nodes after it draw no path piece
    static constexpr float kPathWidth = 200, kPathHeight = 36;

    eng::Ref<eng::Text> itemIdx, planeLevel;
    eng::Ref<eng::Button> itemBtn;
    eng::Ref<eng::Image> itemIcon, sliderImage;
    eng::Ref<eng::Object> claimMark, enableLight;
    int index = 0;  // the bound row id
    bool idlePlaying = false;

    void InitData(int rowId);
    void UpdateItemState();
    void OnClickItem();
    void UpdateSimpleExchangeInfo(const ActionArgs& args);
    // The path piece's fill toward the next node for the best ship id (0..1).
    static float PathFill(int best, int level, int nextLevel);

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

  private:
    float idleTime_ = 0;
    UIBindings bound_;
};

// The node pop-up: requirement, rewards and, while claimable, the claim button.
class ExchangePop : public eng::Cloneable<ExchangePop> {
  public:
    eng::Ref<eng::Button> closeBtn, bgBtn, claimBtn;
    eng::Ref<eng::Transform> rewardParent;
    eng::Ref<eng::Object> claimText;
    eng::Ref<eng::Text> desc;
    int index = 0;

    void InitData(int rowId);
    void ClaimRewards();
    void OnClickClose() { CloseDialog(); }
    void CloseDialog();

    void Awake() override;
};

// A reward-row cell for a recycled list of the map's rows (offered; the map itself shows nodes).
class SimpleExchangeReward : public eng::Cloneable<SimpleExchangeReward> {
  public:
    eng::Ref<eng::Button> confirmPreBtn;
    eng::Ref<eng::Image> rewardsBg;
    std::shared_ptr<eng::Sprite> defaultSprite, enableSprite, doneSprite;
    eng::Ref<eng::Transform> rewardParent;
    std::shared_ptr<C_Exchange> cfgExchangeData;

    void Awake() override;
    void ScrollCellIndex(int i) { InitData(i); }
    void InitData(int i);
    void GetReward();

    void OnEnable() override;
    void OnDisable() override;

  private:
    int index_ = -1;
    UIBindings bound_;
};

class SimpleExchangeDialog : public BaseActivityDialog {
  public:
    eng::Ref<eng::Slider> scoreSlider;
    eng::Ref<eng::Text> score;
    eng::Ref<eng::ScrollRect> mapView;
    std::vector<eng::Ref<SimpleExchangeItem>> itemList;
    std::vector<eng::Ref<HelpCat>> helpCatList;
    eng::Ref<ExchangePop> exchangePop;

    void ShowDialog(const DialogArgs& args) override;
    void InitData();
    void PopSimpleExchangeInfo(const ActionArgs& args);
    void ScrollTo(float horizontal, float vertical);
    // Brings the cats back when their time has come, then shows the ones whose state says so.
    void CheckCat();

    void OnEnable() override;
    void OnDisable() override;

  private:
    UIBindings bound_;
};
