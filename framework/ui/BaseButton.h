#pragma once
// Click feedback for a button: a short scale shake and the click sound (no second shake, sound or
// toast while one shake still runs), optionally a "coming soon" toast; and the shared grey look of
// a disabled button. The button's own actions run on every tap, whatever the feedback does.
#include "engine/core/Object.h"
#include "engine/core/Ref.h"

namespace eng {
class Button;
}

class BaseButton : public eng::Cloneable<BaseButton> {
  public:
    BaseButton() = default;
    BaseButton(const BaseButton& o)
        : Cloneable(o), isAdBtn(o.isAdBtn), isCommingSoon(o.isCommingSoon), baseBtn(o.baseBtn) {}

    bool isAdBtn = false;
    bool isCommingSoon = false;
    // The button; found on the same object when not set.
    eng::Ref<eng::Button> baseBtn;

    // Enables or disables the button on this object and shows the grey look while disabled.
    void SetEnable(bool isEnable);

    void OnEnable() override;
    void OnDisable() override;

    static constexpr float kShakeSeconds = 0.5f;
    static constexpr float kShakeStrength = 0.2f;
    static constexpr int kShakeVibrato = 10;
    static constexpr float kShakeRandomness = 90.f;

  private:
    void OnClickFeedback();
    int listener_ = 0;
    eng::Ref<eng::Button> bound_;
};
