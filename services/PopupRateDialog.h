#pragma once
// The rating prompt: five stars, Send and Not now. Tapping a star lights it and those before it,
// remembers it ("save_rate_star") and enables Send; Send at or above the kit's threshold opens the
// store page and ends prompting for good ("save_rate_chioce"), a lower rating only closes; Not now
// closes and leaves prompting open. Every opening starts with no star lit and Send disabled.
//
// It opens only through UIManager::ShowPopupRateDialog and bypasses the dialog registry: it wires
// its own buttons while enabled, never reports itself shown, so it neither counts as an open
// dialog nor touches the banner, and it closes itself.
#include <optional>
#include <string>

#include "engine/core/Ref.h"
#include "framework/ui/BaseUI.h"
#include "framework/ui/UIBindings.h"

namespace eng {
class Button;
class Transform;
}  // namespace eng

class PopupRateDialog : public BaseUI {
  public:
    static constexpr const char* StarKey = "save_rate_star";
    static constexpr const char* ChoiceKey = "save_rate_chioce";

    eng::Ref<eng::Button> sendBtn;
    eng::Ref<eng::Button> notNowBtn;
    // One child per star, in order, named "..._<index>"; a star's first child is its lit image.
    eng::Ref<eng::Transform> starsHolder;

    void ShowDialog(const DialogArgs& args) override;
    // Send disabled, no star lit.
    void InitData();
    void StarClicked(eng::Object* star);
    void SendStar();
    void NeverStar();
    // Deactivates the prompt itself: the registry does not hold it.
    void CloseDialog() override;

    void OnEnable() override;
    void OnDisable() override;

    // The last star the player tapped (encrypted store, default 0).
    static void SetRateStar(double star);
    static double GetRateStar();
    // True once the player sent a rating at or above the threshold (encrypted store, default false).
    static void SetShowRateLater(bool chosen);
    static bool GetShowRateLater();
    // The integer between the first '_' of a star's name and the next '_' or the end; none when
    // there is no such integer.
    static std::optional<int> StarIndexOf(const std::string& name);

  private:
    UIBindings bound_;
};

// Builds the prompt, hidden, under the dialog layer.
PopupRateDialog* BuildPopupRateDialog(eng::Object* layer);
