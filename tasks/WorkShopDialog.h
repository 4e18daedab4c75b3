#pragma once
// The workshop: the products (the baits) with the amounts owned, the five queue slots with their
// states, the running job's bar with an ad and a ruby speed-up, and collect-all. A tap on a product
// opens the order pop-up, where a slider or the number field picks how many units to make against
// the materials owned, and the start takes the materials and queues the job. The queue is the goods
// manager's; every view here is drawn from it.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "data/config/GameData.h"
#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "framework/ui/BaseUI.h"
#include "framework/ui/UIBindings.h"
#include "tasks/TaskCells.h"

namespace eng {
class Button;
class Image;
class InputField;
class Slider;
class Sprite;
class Text;
}  // namespace eng
class ItemGo;

// The name colour of a product by its goods' default value (1 to 5; white otherwise).
eng::Color ProductNameColor(int defaultValue);

// One product, a pooled cell of the product list.
class MakeItemGo : public eng::Cloneable<MakeItemGo> {
  public:
    eng::Ref<eng::Button> itemBtn;
    eng::Ref<eng::Image> icon, bgImg;
    eng::Ref<eng::Object> markImg;
    eng::Ref<eng::Text> countTxt;
    eng::Ref<eng::Object> itemParent;
    std::vector<std::shared_ptr<eng::Sprite>> baitBgList;
    int craftId = 0;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

    void InitData(int index);
    void ScrollCellIndex(int idx) { InitData(idx); }
    void ClickItem();
    void UpdateCount(const ActionArgs& args);
    // The goods the product is (its craft row's first reward), 0 without one.
    int ProductGoodsId() const;

  private:
    UIBindings bound_;
};

// One queue slot: shows the slot at list position `targetIndex`.
class WorkShopTargetItem : public eng::Component {
  public:
    int targetIndex = 0;
    eng::Ref<eng::Button> targetBtn;
    eng::Ref<eng::Image> targetIcon, bgImage;
    eng::Ref<eng::Text> targetCount;
    eng::Ref<eng::Object> countGo, plusGo, lockGo, markGo;
    std::shared_ptr<eng::Sprite> inActiveSprite, normalSprite, activeSprite, progressSprite, completeSprite;

    void OnEnable() override;
    void OnDisable() override;

    void InitData();
    void ClickTarget();
    void AdsUnlockWorkshopSlot(const ActionArgs& args);

  private:
    UIBindings bound_;
};

// The order pop-up of one product.
class PopSource : public eng::Component {
  public:
    // The most units one order may ask for, whatever the stock allows.
    static constexpr int MaxUnits = 9999;

    eng::Ref<eng::Image> targetIcon, iconBg;
    eng::Ref<eng::Text> targetName, targetDesc;
    eng::Ref<eng::Object> sourceParent;
    std::vector<eng::Ref<ItemGo>> itemGoList;
    eng::Ref<eng::Text> timeTxt;
    eng::Ref<eng::Slider> countSlider;
    eng::Ref<eng::InputField> countInput;
    eng::Ref<eng::Button> workBtn;
    eng::Ref<eng::Object> slotMsgText;
    eng::Ref<eng::Button> closeBtn;
    std::vector<std::function<void()>> OnValueChange;
    std::vector<std::shared_ptr<eng::Sprite>> baitBgList;
    std::shared_ptr<C_Craft> currentCraft;

    void OnEnable() override;
    void OnDisable() override;

    void InitData(int craftId);
    void ClosePop();
    // The most units the materials allow (0 with no materials or one not owned).
    int GetMaxValue() const;
    void UpdateSourceCount();
    // The slider moved.
    void ChangeCount(float value);
    // The number field's edit ended: a finite decimal number sets the slider (clamped, whole);
    // anything else changes nothing.
    void ChangeSlider(const std::string& text);
    void MakeGoods();
    // The count the order would make now.
    int Units() const;

  private:
    // Whether a start could queue now: a free slot, or a finished one that collecting frees.
    static bool CanQueue();
    UIBindings bound_;
    int sliderId_ = 0, inputId_ = 0;
};

class WorkShopPanel : public eng::Component {
  public:
    static constexpr double AdSpeedUpSeconds = 1800;

    eng::Ref<eng::Object> loopScrollView, contentParent;
    eng::Ref<eng::Object> progressParent;
    eng::Ref<eng::Slider> timeSlider;
    eng::Ref<eng::Text> sliderCount;
    eng::Ref<eng::Button> adSpeedUpBtn, rubySpeedUpBtn;
    eng::Ref<eng::Text> rubyCount;
    eng::Ref<eng::Button> collectAllBtn;
    eng::Ref<eng::Object> slotMsgText;
    std::vector<eng::Ref<WorkShopTargetItem>> targetList;
    std::vector<eng::Ref<MakeItemGo>> makeList;

    void OnEnable() override;
    void OnDisable() override;

    void InitData();
    void InitMakeList();
    void InitTarget();
    void InitMakeTime();
    void StartWorkShopMake(const ActionArgs& args);
    void CollectCompleteMake(const ActionArgs& args);
    void CollectTarget(int position);
    void CollectAllMark();
    void AdSpeedUp();
    void SpeedUp();
    void AdsWorkShopSpeedUp(const ActionArgs& args);
    void RefreshTimeTick(double delta);
    MakeItemGo* GetMakeItemGo(int craftId) const;

    // The ruby price of finishing a job of `duration` seconds: one a minute of the whole job, at
    // least one, rounded to a whole ruby (half away from zero) as its label shows it.
    static int RubyCost(double duration);

  private:
    UIBindings bound_;
};

class WorkShopDialog : public BaseUI {
  public:
    eng::Ref<WorkShopPanel> panel;
    eng::Ref<PopSource> popSource;

    void OnEnable() override;
    void OnDisable() override;
    void ShowDialog(const DialogArgs& args) override;
    void OpenPopSource(const ActionArgs& args);

  private:
    UIBindings bound_;
};

WorkShopDialog* BuildWorkShopDialog(eng::Object* layer);
