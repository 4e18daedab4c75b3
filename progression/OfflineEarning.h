#pragma once
// The offline earnings: on the return from the background the player is offered the coins of the
// time away (measured here, from the stored leaving time to the showing, at most twelve hours, never
// below nothing), at the level's rate with the offline tech and, when it runs at the showing, the
// booster. The claim pays them; a completed video pays five times as much. Any other close pays
// nothing.
#include "engine/core/Ref.h"
#include "engine/util/BigNumber.h"
#include "framework/ui/BaseUI.h"
#include "framework/ui/UIBindings.h"

namespace eng {
class Button;
class Text;
class Transform;
}  // namespace eng

class OfflineEarning : public BaseUI {
  public:
    static constexpr double kMaxAwaySeconds = 43200;
    static constexpr int kAdMultiplier = 5;

    eng::Ref<eng::Text> valueTxt;
    // The amount on offer, measured at the showing.
    eng::BigNumber value;
    eng::Ref<eng::Button> claimBtn, adClaimBtn;
    // Where the coins fly from.
    eng::Ref<eng::Transform> Icon;

    // What the opener passed (the absence it measured, which the dialog does not read), and how
    // often it was shown.
    DialogArgs shownArgs;
    int showCount = 0;

    void ShowDialog(const DialogArgs& args) override;
    void ClaimClick();
    void ADClaimClick();
    void AdReward(const ActionArgs& args);

    // The whole seconds from `leftAt` to `now`, within [0, kMaxAwaySeconds].
    static double AwaySeconds(double leftAt, double now);
    // The offer for `away` seconds: the level's rate x EarningManager::BoostPerMille() (the tech
    // and a booster running now) / 1000 x away.
    static eng::BigNumber AmountFor(double away);

    void OnEnable() override;
    void OnDisable() override;

  private:
    // Pays `value` once per showing and closes.
    void Pay();
    bool paid_ = true;
    UIBindings bound_;
};

OfflineEarning* BuildOfflineEarning(eng::Object* layer);
