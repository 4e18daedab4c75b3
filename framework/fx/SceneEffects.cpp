/*
 * Implements four independent components driven by engine callbacks. The delayed action runs a
 * countdown coroutine tied to its enabled state, the particle effect polls its emitters each
 * frame, and the flipper acts only when called. The frame-rate display builds its own canvas on
 * waking, averages frame times in Update and writes the text in LateUpdate.
 */
#include "framework/fx/SceneEffects.h"

#include <cmath>
#include <cstdio>
#include <string>

#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/render/ParticleEmitter.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

// ---- DelayedObjectAction ------------------------------------------------------------------------

std::string DelayedObjectAction::CountText(float remaining) {
    char buf[32];
    // Whole numbers take their own format because %g alone turns 1000000 into 1e+06. So 5 gives
    // "5" and 2.5 gives "2.5".
    if (std::floor(remaining) == remaining)
        std::snprintf(buf, sizeof buf, "%.0f", static_cast<double>(remaining));
    else
        std::snprintf(buf, sizeof buf, "%g", static_cast<double>(remaining));
    return buf;
}

void DelayedObjectAction::OnEnable() {
    if (eng::Object* target = targetObject.get()) target->SetActive(false);
    // Stops an earlier countdown first, so that two never run against the same target.
    StopCoroutine(countdown_);
    if (targetObject) countdown_ = StartCoroutine(Countdown());
}

void DelayedObjectAction::OnDisable() { StopCoroutine(countdown_); }

eng::Routine DelayedObjectAction::Countdown() {
    if (eng::Text* label = timeText.get()) label->gameObject()->SetActive(true);
    float remaining = delay;
    while (remaining > 0) {
        if (eng::Text* label = timeText.get()) label->SetText(CountText(remaining));
        // Each pass waits a full second, even for a fraction: a delay of 2.5 shows 2.5, 1.5 and
        // 0.5 and acts after three seconds.
        remaining -= 1;
        co_await eng::WaitForSeconds(1);
    }
    if (eng::Text* label = timeText.get()) label->gameObject()->SetActive(false);
    Perform();
}

void DelayedObjectAction::Perform() {
    // The target may have gone while the countdown ran.
    eng::Object* target = targetObject.get();
    if (!target) return;
    switch (action) {
        case ActionType::Activate:
            target->SetActive(true);
            break;
        case ActionType::Deactivate:
            target->SetActive(false);
            break;
        case ActionType::Destroy:
            eng::Destroy(target);
            break;
    }
}

// ---- DestoryLizi ---------------------------------------------------------------------------------

void DestoryLizi::Start() {
    // Collected once, so emitters added under this object later are not waited for.
    for (eng::ParticleEmitter* p : gameObject()->GetComponentsInChildren<eng::ParticleEmitter>())
        particles_.emplace_back(p);
}

void DestoryLizi::Update() {
    for (const auto& ref : particles_)
        if (eng::ParticleEmitter* p = ref.get(); p && !p->isStopped()) return;
    eng::Destroy(gameObject());
}

// ---- DoComplete ----------------------------------------------------------------------------------

void DoComplete::FlipSprite() {
    eng::Vec3 s = transform()->localScale();
    // Negates the current scale instead of setting a sign, so a second call restores the first
    // look.
    if (flipHorizontal) s.x = -s.x;
    if (flipVertical) s.y = -s.y;
    transform()->SetLocalScale(s);
}

// ---- FPSDisplay ----------------------------------------------------------------------------------

std::string FPSDisplay::FormatLine(float dt, int width, int height) {
    char buf[96];
    const double ms = static_cast<double>(dt) * 1000.0;
    // A zero frame time, as before the first update, reads as 0 fps instead of dividing by zero.
    const double fps = dt > 0 ? 1.0 / static_cast<double>(dt) : 0.0;
    std::snprintf(buf, sizeof buf, "%.1f ms (%.0f fps) %dx%d", ms, fps, width, height);
    return buf;
}

void FPSDisplay::Awake() {
    eng::Time::SetTargetFrameRate(60);
    // The overlay: a canvas of its own in screen pixels, above everything else.
    eng::Object* overlay = eng::CreateUIObject("FPSOverlay", gameObject());
    auto* canvas = overlay->AddComponent<eng::Canvas>();
    canvas->SetSortingOrder(32000);
    eng::Object* line = eng::CreateUIObject("Line", overlay);
    auto* text = line->AddComponent<eng::Text>();
    text->SetRaycastTarget(false);
    text->SetColor({0, 1, 0, 1});
    text->SetAlignment(eng::TextAnchor::UpperLeft);
    text->SetWrap(false);
    // The line is taller than its 2 % rectangle: let it show whole.
    text->SetVerticalOverflow(eng::Text::VerticalOverflow::Overflow);
    label_ = text;
}

// Moves a tenth of the way to the newest frame time, which steadies the reading. It starts from 0,
// so a first frame of 0.016 gives 0.0016, and the true value is approached over the following
// frames.
void FPSDisplay::Update() { deltaTime += (eng::Time::unscaledDeltaTime() - deltaTime) * 0.1f; }

void FPSDisplay::LateUpdate() {
    eng::Text* text = label_.get();
    if (!text) return;
    const int w = eng::Screen::width(), h = eng::Screen::height();
    // Recomputed each frame to follow a change of screen size. Integer division rounds down: a
    // height of 1920 gives font size 76, a rectangle 38 tall and an offset of 1844 down from the
    // top.
    const int fontSize = h * 4 / 100;
    text->SetFontSize(fontSize);
    // The line's rectangle: from the left edge, (height - font size) down from the top, as wide as
    // the screen and 2 % of its height tall.
    eng::RectTransform* rt = eng::RectOf(text);
    rt->SetAnchors({0, 1}, {0, 1});
    rt->SetPivot({0, 1});
    rt->SetSizeDelta({static_cast<float>(w), static_cast<float>(h * 2 / 100)});
    rt->SetAnchoredPosition({0, -static_cast<float>(h - fontSize)});
    text->SetText(FormatLine(deltaTime, w, h));
}
