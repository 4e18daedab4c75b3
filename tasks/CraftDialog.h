#pragma once
// The craft list: one bar a recipe of the craft kind, found by its order id (bar index 0, 1, 2,
// ...). A bar shows what the recipe pays and takes; a start takes the goods and fish and runs the
// recipe's timer, each free speed-up takes 30 s off, and once the time is up the claim pays every
// reward row and the recipe may start again. A material cell shows owned against needed, in red
// while short, and a tap shows its hint bubble for 1.5 s. Every bar is drawn from its order record
// in the goods manager.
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
class Slider;
class Sprite;
class Text;
}  // namespace eng

// One material of a recipe.
class SourceItemGo : public eng::Cloneable<SourceItemGo> {
  public:
    static constexpr float BubbleSeconds = 1.5f;

    eng::Ref<eng::Button> SourceBtn;
    eng::Ref<eng::Image> ItemImage;
    eng::Ref<eng::Text> ItemCount;
    eng::Ref<eng::Text> sourceName;
    eng::Ref<eng::Object> bubbleGo;
    std::shared_ptr<C_Source> source;
    bool isShowToast = false;

    void OnEnable() override;
    void OnDisable() override;

    void InitData(const std::shared_ptr<C_Source>& row);
    void ClickSource();
    void UpdateUserCraftSource(const ActionArgs& args);

  private:
    UIBindings bound_;
    int hideId_ = 0;
};

// One recipe bar, a recycled cell of the list.
class CraftBar : public eng::Cloneable<CraftBar> {
  public:
    static constexpr double SpeedUpSeconds = 30;

    eng::Ref<eng::Object> rewardTemplate;  // a RewardGoodsGo
    eng::Ref<eng::Object> RewardsParent;
    eng::Ref<eng::Object> sourceTemplate;  // a SourceItemGo
    eng::Ref<eng::Object> SourceParent;
    eng::Ref<eng::Image> craftBg;
    std::shared_ptr<eng::Sprite> firstBg, secondBg, thirdBg;
    eng::Ref<eng::Object> ProgressParent;
    eng::Ref<eng::Slider> slider;
    eng::Ref<eng::Text> sliderCount;
    eng::Ref<eng::Button> rewardBtn, craftBtn, speedUpBtn;
    eng::Ref<eng::Text> titleText;  // not used
    std::shared_ptr<C_Craft> cfgCraft;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

    void ScrollCellIndex(int idx) { InitData(idx); }
    void InitData(int idx);
    void InitCraftTime();
    void InitSource();
    void InitCraftBtn();
    // Whether the goods and the depot cover one craft.
    bool CheckCraftRewards() const;
    void ClickCraft();
    void SpeedUp();
    void GetCraftRewards();
    // One pass of the countdown: the time left is read from the order's end time and the wall clock
    // each time, so a clock moved on turns the bar ready at its end time.
    void CraftTime();
    bool countdownRunning() const { return countdownId_ != 0; }

  private:
    void StopCountdown();
    void StartCountdown();
    int countdownId_ = 0;
    UIBindings bound_;
};

class CraftDialog : public BaseUI {
  public:
    eng::Ref<eng::Object> loopScrollView;

    void ShowDialog(const DialogArgs& args) override;
    void InitData();
    // The bar showing a recipe, when one does.
    CraftBar* BarOf(int craftId) const;
};

CraftDialog* BuildCraftDialog(eng::Object* layer);
