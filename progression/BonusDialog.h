#pragma once
// The floating bonus's pop-up (over any open dialog): the kind the object had when it was tapped,
// with its amount, a claim and a video claim that pays more. Both pay the kind it opened with,
// whatever the drifting object turned to meanwhile; the amount is computed at the claim and the
// label follows it each second (a booster ending meanwhile shows what will be paid).
#include <vector>

#include "engine/core/Ref.h"
#include "framework/ui/BaseUI.h"
#include "framework/ui/UIBindings.h"
#include "progression/BonusData.h"

namespace eng {
class Button;
class Image;
class Text;
}  // namespace eng

class BonusDialog : public BaseUI {
  public:
    // A plain claim from this level on may be followed by an interstitial, at this chance in 100.
    static constexpr int kInterstitialAboveLevel = 4;
    static constexpr int kInterstitialFromRoll = 50;

    eng::Ref<eng::Text> label_count;
    eng::Ref<eng::Image> icon_reward;
    eng::Ref<eng::Button> claimBtn, adClaimBtn;
    // The kind shown since the pop-up opened.
    BonusEnums::E_BonusType shownType = BonusEnums::E_BonusType::None;

    void ShowDialog(const DialogArgs& args) override;
    // Takes the manager's current kind and shows it.
    void InitData();
    // Writes the amount a plain claim of the shown kind pays now.
    void RefreshCount();
    void ClaimClick();
    void AdClaimClick();
    void AdsGetBonus(const ActionArgs& args);

    void OnEnable() override;
    void OnDisable() override;

  private:
    eng::Vec3 IconPosition() const;
    eng::Routine RefreshEachSecond();
    UIBindings bound_;
};

BonusDialog* BuildBonusDialog(eng::Object* layer);
