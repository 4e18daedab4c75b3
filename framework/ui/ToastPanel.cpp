#include "framework/ui/ToastPanel.h"

#include <memory>
#include <utility>

#include "engine/core/Log.h"
#include "engine/render/Sprite.h"
#include "engine/tween/Tween.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "framework/core/PoolManager.h"
#include "framework/util/Localization.h"
#include "framework/util/Utility.h"

bool ToastPanel::PoolOf(E_ToastTheme theme, PoolEnums::PoolId& out) {
    switch (theme) {
        case E_ToastTheme::line:
            out = PoolEnums::PoolId::Toast_line;
            return true;
        case E_ToastTheme::bubble:
            out = PoolEnums::PoolId::Toast_bubble;
            return true;
        case E_ToastTheme::newFish:
            out = PoolEnums::PoolId::Toast_new_fish;
            return true;
    }
    return false;
}

void ToastPanel::ShowToast(E_rewardType rewardType, E_ToastTheme theme, eng::Vec2 pos,
                           const std::string& desc, bool isFromI2) {
    Queue({desc, "", pos, rewardType, theme}, isFromI2);
}

void ToastPanel::ShowBubbleToast(eng::Vec2 pos, const std::string& desc, bool isFromI2) {
    Queue({desc, "", pos, E_rewardType::Message, E_ToastTheme::bubble}, isFromI2);
}

void ToastPanel::ShowToastWithFish(E_ToastTheme theme, eng::Vec2 pos, const std::string& desc,
                                   const std::string& iconStr, bool isFromI2) {
    Queue({desc, iconStr, pos, E_rewardType::Fish, theme}, isFromI2);
}

void ToastPanel::Queue(C_ToastData data, bool isFromI2) {
    if (isFromI2) data.desc = Localization::Get(data.desc);
    toastDataList.push_back(std::move(data));
    StartCoroutine(ShowingRoutine());
}

eng::Routine ToastPanel::ShowingRoutine() {
    // Toasts queued in the same frame go out as one batch, one second apart: the routine looks
    // at the queue only once the frame's code has run.
    co_await eng::WaitForEndOfFrame();
    while (lockedForShowing) co_await eng::NextFrame();
    lockedForShowing = true;
    std::vector<C_ToastData> batch = std::move(toastDataList);
    toastDataList.clear();
    // An empty batch (an earlier routine took this toast) leaves its lock to the end of the next
    // toast of the running batch. When no toast is on screen any more (the last ones were skipped,
    // and their clears came before this lock), nothing would ever clear it: free it now.
    if (batch.empty() && showing_ == 0) lockedForShowing = false;
    for (size_t i = 0; i < batch.size(); ++i) {
        if (!ShowOne(batch[i])) {
            lockedForShowing = false;
            continue;
        }
        if (i + 1 < batch.size()) co_await eng::WaitForSeconds(kBatchGap);
    }
}

bool ToastPanel::ShowOne(const C_ToastData& data) {
    PoolEnums::PoolId poolId{};
    if (!PoolOf(data.tTheme, poolId)) {
        eng::log::Error("E_ToastTheme Error");
        return false;
    }
    eng::Object* view = PoolExtension::GetPool(poolId, true);
    ToastTheme* theme = view ? view->GetComponent<ToastTheme>() : nullptr;
    if (!theme) return false;

    eng::Transform* t = view->transform();
    t->SetPosition({data.pos.x, data.pos.y + kStartLift, t->position().z});
    theme->InitData(data);

    // The view goes back to its pool and the lock is freed exactly once, whether the animation
    // ends or is killed (a give-back of the view kills it).
    auto done = std::make_shared<bool>(false);
    eng::Ref<eng::Object> viewRef(view);
    eng::Ref<ToastPanel> self(this);
    auto finish = [done, viewRef, self, poolId] {
        if (*done) return;
        *done = true;
        if (eng::Object* v = viewRef.get()) PoolExtension::SetPool(poolId, v);
        if (ToastPanel* p = self.get()) {
            p->lockedForShowing = false;
            --p->showing_;
        }
    };
    ++showing_;
    eng::Sequence s = eng::Tweens::CreateSequence();
    s.Append(eng::Tweens::MoveY(t, data.pos.y + kRiseLift, kRiseTime));
    s.AppendInterval(kStayTime);
    s.Append(eng::Tweens::MoveY(t, data.pos.y + kLeaveLift, kLeaveTime));
    if (eng::CanvasGroup* cg = theme->canvasGroup.get()) s.Join(eng::Tweens::Fade(cg, 0.f, kLeaveTime));
    s.SetTarget(t).OnComplete(finish).OnKill(finish);
    return true;
}

void ToastTheme::InitData(const ToastPanel::C_ToastData& tData) {
    using R = ToastPanel::E_rewardType;
    if (eng::CanvasGroup* cg = canvasGroup.get()) cg->SetAlpha(1);
    if (eng::Image* icon = iconType.get()) {
        std::shared_ptr<eng::Sprite> sprite;
        switch (tData.rType) {
            case R::Warning:
                sprite = WarningIcon;
                break;
            case R::Ruby:
                sprite = GemIcon;
                break;
            case R::Gold:
                sprite = goldIcon;
                break;
            case R::Message:
            case R::Goods:
            case R::Fish:
                sprite = Utility::AssetRelate::LoadSprite(tData.imgStr);
                break;
            case R::none:
                break;
        }
        // No picture (a bubble toast has none, a missing sprite is none): no empty frame where the
        // icon would be.
        const bool show = sprite != nullptr;
        if (show) icon->SetSprite(std::move(sprite));
        if (icon->gameObject() == gameObject())
            icon->SetEnabled(show);  // the icon is the view itself: never hide the whole toast
        else
            icon->gameObject()->SetActive(show);
    }
    if (eng::Text* text = infoText.get()) {
        text->gameObject()->SetActive(true);
        text->SetText(tData.desc);
    }
}
