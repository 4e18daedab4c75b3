/*
 * Gives a button its tap feedback and its grey look. OnEnable hooks OnClickFeedback onto the
 * button and OnDisable unhooks it, so the feedback follows this component's enabled state.
 */
#include "framework/ui/BaseButton.h"

#include "engine/tween/Tween.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "framework/core/SceneLoading.h"
#include "framework/ui/SoundController.h"
#include "framework/ui/ToastManager.h"

void BaseButton::OnEnable() {
    if (!baseBtn) baseBtn = eng::Ref<eng::Button>(GetComponent<eng::Button>());
    if (eng::Button* b = baseBtn.get()) {
        listener_ = b->onClick.AddListener([this] { OnClickFeedback(); });
        // Remembers which button got the listener, so OnDisable removes it from that one even if
        // baseBtn has been reassigned since.
        bound_ = baseBtn;
    }
}

void BaseButton::OnDisable() {
    if (eng::Button* b = bound_.get()) b->onClick.RemoveListener(listener_);
    bound_.reset();
}

void BaseButton::OnClickFeedback() {
    eng::Transform* t = transform();
    const eng::Vec3 scale = t->localScale();
    // A shake still running means the player tapped again within half a second: the action has
    // run again, the feedback has not.
    if (eng::Tweens::IsTweening(t)) return;
    // The callback runs after this method has returned, when the transform may be gone, so it
    // holds a Ref and checks it. Putting back the scale read before the shake keeps repeated taps
    // from drifting the size.
    eng::Ref<eng::Transform> target(t);
    eng::Tweens::ShakeScale(t, kShakeSeconds, kShakeStrength, kShakeVibrato, kShakeRandomness, true)
        .OnKill([target, scale] {
            if (eng::Transform* tr = target.get()) tr->SetLocalScale(scale);
        });
    if (SoundController* sound = SoundController::Instance())
        sound->Play(SoundController::E_Sound::ButtonClick, 1);
    if (isCommingSoon) {
        ToastManager::ToastKey("Coming soon!");
    }
}

void BaseButton::SetEnable(bool isEnable) {
    if (eng::Button* b = GetComponent<eng::Button>()) b->SetEnabled(isEnable);
    eng::Image* image = GetComponent<eng::Image>();
    CommonResManager* res = CommonResManager::Instance();
    if (!image || !res || res->grayMater.empty()) return;
    image->SetMaterial(isEnable ? std::string() : res->grayMater);
}
