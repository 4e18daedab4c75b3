// A still screen costs no frames: the window loop's pacer draws only what changed and sleeps
// until the next thing that is due. The loop here is the window's, on the null backend (which
// counts the frames it is handed) and a fake wall clock.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "engine/core/Routine.h"
#include "engine/core/Time.h"
#include "engine/render/Animating.h"
#include "engine/render/FramePacer.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "engine/util/WallClock.h"
#include "ui_helpers.h"

using namespace eng;

namespace {

constexpr double kStart = 1798966800.5;  // mid-second, so a second's start is a wake-up of its own

// Shows the whole seconds left until a deadline of the wall clock, set in Update as game code does.
class Countdown : public Component {
  public:
    Text* label = nullptr;
    int64_t deadline = 0;
    void Update() override {
        label->SetText(std::to_string(std::max<int64_t>(0, deadline - WallClock::UtcNow())) + "s");
    }
};

class Host : public Component {};

Routine WaitLong() { co_await WaitForSeconds(1000); }

Routine ChangeSpriteAfter(Image* image, float seconds, double* changedAt) {
    co_await WaitForSeconds(seconds);
    image->SetSprite(Sprites::Get("Sprites/AtlasIcon", "coin"));
    *changedAt = Time::timeAsDouble();
}

class RenderPacing : public uitest::UIFixture {
  protected:
    void SetUp() override {
        UIFixture::SetUp();
        clock_ = std::make_shared<FakeWallClock>(kStart);
        WallClock::SetSource(clock_);
        canvas_ = MakeCanvas("Canvas");
        Object* panel = MakeImage(canvas_, "Panel", {0, 0}, {800, 600});
        panel->GetComponent<Image>()->SetSprite(Sprites::Get("Sprites/AtlasUI", "panel"));
        host_ = canvas_->AddComponent<Host>();
        host_->StartCoroutine(WaitLong());  // a routine that only waits
        Run(1);                             // the first picture
    }
    void TearDown() override {
        WallClock::ResetSource();
        UIFixture::TearDown();
    }

    // The window loop for `seconds` of real time: a turn at once while the picture changes,
    // otherwise a sleep as long as the pacer allows. Returns the frames drawn.
    long long Run(double seconds) {
        const long long before = pacer_.framesDrawn();
        const double end = elapsed_ + seconds;
        while (elapsed_ < end - 1e-9) {
            const double wait = pacer_.SecondsUntilNextTurn();
            const double dt = wait > 0 ? std::min(wait, end - elapsed_) : 1.0 / 60;
            clock_->Advance(dt);
            elapsed_ += dt;
            pacer_.Turn(dt, wait > 0 ? dt : 0);
        }
        return pacer_.framesDrawn() - before;
    }
    int BackendFrames() const { return static_cast<NullRenderBackend&>(Render::backend()).framesRendered(); }

    std::shared_ptr<FakeWallClock> clock_;
    FramePacer pacer_;
    double elapsed_ = 0;
    Object* canvas_ = nullptr;
    Host* host_ = nullptr;
};

TEST_F(RenderPacing, AStillWindowDrawsNothingAndSleepsBetweenSeconds) {
    const int backendBefore = BackendFrames();
    const long long turnsBefore = pacer_.turns();
    EXPECT_EQ(Run(30), 0);
    EXPECT_EQ(BackendFrames(), backendBefore);
    // Woken once a second for the clock's new second, not sixty times.
    EXPECT_LE(pacer_.turns() - turnsBefore, 31);
    // Game time kept up with the sleeps: the waiting routine is still due where it should be.
    EXPECT_NEAR(Time::timeAsDouble(), 31, 0.5);
    EXPECT_NEAR(Engine::SecondsUntilDue(), 1000 - Time::timeAsDouble(), 0.01);
}

TEST_F(RenderPacing, EachChangeDrawsTheFramesItNeeds) {
    // A tween of one second moves the panel: a frame for each of its 60 steps, then stillness.
    Object* panel = canvas_->transform()->GetChild(0)->gameObject();
    Tweens::LocalMoveX(panel->transform(), 100, 1).SetEase(Ease::Linear);
    EXPECT_NEAR(static_cast<double>(Run(2)), 60, 1);
    EXPECT_EQ(Run(2), 0);

    // A countdown: one frame as each new second of the wall clock begins.
    Object* label = CreateUIObject("Label", canvas_);
    RectOf(label)->SetSizeDelta({400, 80});
    auto* text = label->AddComponent<Text>();
    auto* countdown = label->AddComponent<Countdown>();
    countdown->label = text;
    countdown->deadline = WallClock::UtcNow() + 100;
    Run(1.0 / 60);  // the label appears
    EXPECT_EQ(Run(10), 10);
    countdown->deadline = 0;  // reads 0s from now on
    Run(1.0 / 60);
    EXPECT_EQ(Run(5), 0);

    // A routine that changes a sprite after three seconds: one frame, drawn when it was due.
    Object* icon = MakeImage(canvas_, "Icon", {0, 300}, {100, 100});
    Run(1.0 / 60);
    double changedAt = -1;
    const double due = Time::timeAsDouble() + 3;
    host_->StartCoroutine(ChangeSpriteAfter(icon->GetComponent<Image>(), 3, &changedAt));
    EXPECT_EQ(Run(5), 1);
    EXPECT_NEAR(changedAt, due, 0.05);

    // A tap on a button whose click changes a text: the frame of the new text only.
    Object* button = MakeImage(canvas_, "Button", {0, -400}, {300, 120});
    auto* b = button->AddComponent<Button>();
    b->SetTransition(Selectable::Transition::None);
    Object* caption = CreateUIObject("Caption", button);
    RectOf(caption)->SetSizeDelta({300, 120});
    auto* captionText = caption->AddComponent<Text>();
    captionText->SetText("tap me");
    b->onClick.AddListener([captionText] { captionText->SetText("tapped"); });
    Run(1.0 / 60);
    Input::InjectPointerDown(ScreenAt({0, -400}));
    Input::InjectPointerUp(ScreenAt({0, -400}));
    EXPECT_EQ(Run(2), 1);
    EXPECT_EQ(captionText->text(), "tapped");
}

// Moves its object a little every frame, as a sailing ship or a drifting wave does.
class Drift : public Component {
  public:
    void Update() override {
        Vec3 p = transform()->localPosition();
        p.x += 30 * Time::deltaTime();
        transform()->SetLocalPosition(p);
    }
};

TEST_F(RenderPacing, OnlyAmbientMotionDrawsAtHalfTheRateAndAnythingElseBringsBackEveryFrame) {
    // A wave that drifts for ever, with a crest under it: both ambient through the wave.
    Object* wave = MakeImage(canvas_, "Wave", {-200, 200}, {120, 40});
    wave->AddComponent<AmbientMotion>();
    wave->AddComponent<Drift>();
    Object* crest = MakeImage(wave, "Crest", {0, 30}, {60, 20});
    Tweens::LocalMoveY(crest->transform(), 50, 0.5f).SetLoops(-1, LoopType::Yoyo);
    Run(0.1);
    EXPECT_TRUE(pacer_.changing());
    EXPECT_TRUE(pacer_.ambientOnly());
    EXPECT_NEAR(static_cast<double>(Run(2)), 60, 1);

    // A ship that sails (not ambient): every turn is drawn, the wave's motion with it.
    Object* ship = MakeImage(canvas_, "Ship", {0, -200}, {100, 60});
    ship->AddComponent<Drift>();
    EXPECT_NEAR(static_cast<double>(Run(2)), 120, 1);
    EXPECT_FALSE(pacer_.ambientOnly());
    Destroy(ship);
    Run(0.1);
    EXPECT_NEAR(static_cast<double>(Run(2)), 60, 1);

    // A drag: the dragged panel follows the pointer every turn.
    Object* panel = canvas_->transform()->GetChild(0)->gameObject();
    for (int i = 0; i < 60; ++i) {
        panel->transform()->SetLocalPosition({static_cast<float>(i), 0, 0});
        EXPECT_TRUE(pacer_.Turn(1.0 / 60)) << "turn " << i << " of the drag";
    }

    // A text that changes while only the wave moves shows in the turn it changed, whichever turn.
    Object* label = CreateUIObject("Label", canvas_);
    RectOf(label)->SetSizeDelta({400, 80});
    auto* text = label->AddComponent<Text>();
    Run(0.5);
    for (int i = 0; i < 4; ++i) {
        text->SetText("n" + std::to_string(i));
        EXPECT_TRUE(pacer_.Turn(1.0 / 60)) << "the text's change " << i;
        EXPECT_FALSE(pacer_.ambientOnly());
    }

    // Ambient again, on a loop that runs at 40 turns a second: every turn is drawn.
    long long drawn = 0;
    for (int i = 0; i < 40; ++i) drawn += pacer_.Turn(1.0 / 40) ? 1 : 0;
    EXPECT_EQ(drawn, 40);

    // With the wave gone, the screen is still.
    Destroy(wave);
    Run(0.1);
    EXPECT_EQ(Run(2), 0);
}

TEST_F(RenderPacing, TheWindowAsksForARedrawEvenWhenNothingChanged) {
    const int before = BackendFrames();
    EXPECT_FALSE(pacer_.Turn(1.0 / 60));
    EXPECT_TRUE(pacer_.Turn(1.0 / 60, 0, true));
    EXPECT_EQ(BackendFrames(), before + 1);
}

}  // namespace
