#pragma once
// Toasts: short messages that rise at a point of the screen, stay a second and vanish upwards
// while fading. Toasts are queued on the scene's toast panel and shown one per second, each on a
// pooled view of its look.
//
// Every queued toast starts one showing routine; the first to run takes the whole queue as its
// batch, and the others wait on the panel's lock. Every toast, shown or skipped, clears the lock
// once (at the end of its animation, or at once when it has no view), so the lock is free again
// when the last toast has gone; a routine that finds the queue empty while no toast is on screen
// frees its lock itself, since no toast end would come to do it. The routines belong to the
// panel: the panel must stay active.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "framework/core/PoolEnums.h"

namespace eng {
class Text;
class Image;
class CanvasGroup;
class Sprite;
}  // namespace eng

class ToastPanel : public eng::Cloneable<ToastPanel> {
  public:
    // The icon of a toast.
    enum class E_rewardType { none = 0, Message = 1, Warning = 2, Ruby = 3, Gold = 4, Goods = 5, Fish = 6 };
    // The look of a toast; each look has a pool of views.
    enum class E_ToastTheme { line = 0, bubble = 1, newFish = 2 };

    struct C_ToastData {
        std::string desc;    // the text shown, already localised
        std::string imgStr;  // picture path, empty when none
        eng::Vec2 pos;       // world units
        E_rewardType rType = E_rewardType::none;
        E_ToastTheme tTheme = E_ToastTheme::line;
    };

    ToastPanel() = default;
    // A copy takes no queue and no lock.
    ToastPanel(const ToastPanel& o) : Cloneable(o) {}

    std::vector<C_ToastData> toastDataList;
    bool lockedForShowing = false;

    // Each localises the text when asked, queues the toast and starts its showing routine.
    void ShowToast(E_rewardType rewardType, E_ToastTheme theme, eng::Vec2 pos, const std::string& desc,
                   bool isFromI2);
    void ShowBubbleToast(eng::Vec2 pos, const std::string& desc, bool isFromI2);
    void ShowToastWithFish(E_ToastTheme theme, eng::Vec2 pos, const std::string& desc,
                           const std::string& iconStr, bool isFromI2);

    // The pool of a look; false for a look outside the three.
    static bool PoolOf(E_ToastTheme theme, PoolEnums::PoolId& out);

    // Rise, stay and fade: seconds of each stage and the heights above the toast's point.
    static constexpr float kStartLift = 0.5f;
    static constexpr float kRiseLift = 1.5f;
    static constexpr float kRiseTime = 0.15f;
    static constexpr float kStayTime = 1.0f;
    static constexpr float kLeaveLift = 3.5f;
    static constexpr float kLeaveTime = 0.1f;
    static constexpr float kBatchGap = 1.0f;

  private:
    void Queue(C_ToastData data, bool isFromI2);
    eng::Routine ShowingRoutine();
    // Shows one toast of a batch; false when it had no view (it is skipped).
    bool ShowOne(const C_ToastData& data);
    int showing_ = 0;  // toasts on screen now
};

// The view of one toast look (on every pooled toast object).
class ToastTheme : public eng::Cloneable<ToastTheme> {
  public:
    eng::Ref<eng::Text> infoText;
    eng::Ref<eng::Image> iconType;  // optional
    eng::Ref<eng::CanvasGroup> canvasGroup;
    std::shared_ptr<eng::Sprite> WarningIcon;
    std::shared_ptr<eng::Sprite> MessageIcon;
    std::shared_ptr<eng::Sprite> GemIcon;
    std::shared_ptr<eng::Sprite> goldIcon;

    // Full alpha, the icon of the toast's kind (hidden when it has none or its picture is
    // missing), and the text.
    void InitData(const ToastPanel::C_ToastData& tData);
};
