#pragma once
// The tech upgrades: every tech kind of the table in a list, each row with its current and next
// bonus and the next level's coin price. Buying a level asks for a rewarded ad first (the coins
// must cover the price at the click) and takes the coins when the ad completes; a kind is at its
// top at level 20 or where its rows stop.
#include <memory>
#include <string>
#include <vector>

#include "data/config/CfgGameData.h"
#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "framework/ui/BaseUI.h"
#include "framework/ui/UIBindings.h"

namespace eng {
class Button;
class Image;
class Text;
}  // namespace eng

class TechItem : public eng::Cloneable<TechItem> {
  public:
    static constexpr int kMaxLevel = 20;

    eng::Ref<eng::Image> currency, techIcon, techIconBg;
    eng::Ref<eng::Text> price, desc, currentValue, nextValue, levelText;
    eng::Ref<eng::Button> buyBtn;
    std::shared_ptr<C_Tech_Info> techData;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void ScrollCellIndex(int idx);
    void InitData(const std::shared_ptr<C_Tech_Info>& row);
    void UpdateTechItem();
    void BuyTechClick();
    void AdsTechUpgrade(const ActionArgs& args);

  private:
    UIBindings bound_;
};

class TechDialog : public BaseUI {
  public:
    eng::Ref<eng::Object> loopScrollView;
    void ShowDialog(const DialogArgs& args) override;
    void UpdateTechItems(const ActionArgs& args);
    void OnEnable() override;
    void OnDisable() override;

  private:
    UIBindings bound_;
};

// A per-mille increase as the percent text of a row: 150 gives "+15%", 155 gives "+15.5%".
std::string TechPercent(int increase);

TechDialog* BuildTechDialog(eng::Object* layer);
