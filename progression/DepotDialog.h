#pragma once
// The fish depot: every fish kind of the game with its amount and its depot level, and an upgrade
// of a caught kind's level for fish cans, up to level 10 (each level makes the kind bigger, which
// the truck pays for). Above the list a suggestion cell shows the first kind, by fish id, whose next
// level the fish cans cover now.
#include <memory>
#include <string>

#include "data/state/SaveRecords.h"
#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "framework/ui/BaseUI.h"

namespace eng {
class Button;
class Image;
class Slider;
class Text;
}  // namespace eng

class DepotFishItem : public eng::Cloneable<DepotFishItem> {
  public:
    static constexpr int kMaxLevel = 10;

    eng::Ref<eng::Slider> fishStar;
    eng::Ref<eng::Image> fishIcon;
    eng::Ref<eng::Text> fishQuantity, fishName;
    // The depot's own entry (shared with the depot record).
    DepotFishPtr depotFish;
    eng::Ref<eng::Button> upgradeBtn;
    eng::Ref<eng::Text> notCatchedText, upgradeText, fishLevelText;
    eng::Ref<eng::Image> upgradeIcon;

    void ScrollCellIndex(int idx);
    void InitData(int idx);
    void UpdateItem();
    void UpgradeItem();

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

  private:
    UIBindings bound_;
};

class DepotDialog : public BaseUI {
  public:
    eng::Ref<eng::Button> addBtn;
    eng::Ref<eng::Object> loopScrollView;
    eng::Ref<DepotFishItem> suggestFishItem;
    // The fish-can counter beside the add button.
    eng::Ref<eng::Text> fishCanText;

    void ShowDialog(const DialogArgs& args) override;
    void AddBtnClick();
    void UpdateDialog(const ActionArgs& args);
    void GetSuggestItem();

    void OnEnable() override;
    void OnDisable() override;

  private:
    void ShowFishCans();
    UIBindings bound_;
};

// A size bonus in percent as its line: "Size +15%", the number as the shortest float text.
std::string DepotSizeText(float weight);

DepotDialog* BuildDepotDialog(eng::Object* layer);
