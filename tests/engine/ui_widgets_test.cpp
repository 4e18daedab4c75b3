/*
 * Drives buttons, toggles, sliders and scroll views inside a stepped engine and checks the state
 * they end up in. The fixture makes a canvas before each test; the test hangs widgets under it and
 * either calls them directly or injects pointer events. Injected events need an engine step after
 * them, and inertia and spring-back advance by stepping too. The scroll fixture builds on the
 * general one and needs the canvas its base made.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ui/Button.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Toggle.h"
#include "engine/util/Concat.h"
#include "ui_helpers.h"

using namespace eng;
using uitest::UIFixture;

namespace {

class WidgetTest : public UIFixture {
  protected:
    void SetUp() override {
        UIFixture::SetUp();
        canvas = MakeCanvas("Canvas");
    }
    // Each frame lasts a fixed sixtieth of a second, so timed motion does not depend on how fast
    // the test runs: 30 frames are half a second, 600 are ten.
    static void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) Engine::Step(1.0 / 60);
    }
    Object* canvas = nullptr;
};

// A cell component that reports clicks of the button on its own object.
class Counter : public Cloneable<Counter> {
  public:
    int clicks = 0;
};

TEST_F(WidgetTest, PersistentListenersSurviveRemoveAllAndFollowClones) {
    Object* tmpl = Object::CreateTemplate("Cell", std::make_unique<RectTransform>());
    tmpl->AddComponent<Image>();
    tmpl->AddComponent<Counter>();
    auto* b = tmpl->AddComponent<Button>();
    // The listener captures nothing and finds the counter through self, so one function serves
    // each clone. Had it captured the template's counter, the clicks of both clones would land
    // there.
    b->onClick.AddPersistentListener([](Object* self) { ++self->GetComponent<Counter>()->clicks; });
    int runtime = 0;
    b->onClick.AddListener([&] { ++runtime; });

    Object* a = Object::Instantiate(tmpl, canvas->transform());
    Object* c = Object::Instantiate(tmpl, canvas->transform());
    // Clones keep what was bound when the widget was built, each calling into itself.
    EXPECT_EQ(a->GetComponent<Button>()->onClick.listenerCount(), 1);
    EXPECT_TRUE(a->GetComponent<Button>()->Click());
    EXPECT_EQ(a->GetComponent<Counter>()->clicks, 1);
    EXPECT_EQ(c->GetComponent<Counter>()->clicks, 0);
    EXPECT_EQ(runtime, 0);

    Button* cb = c->GetComponent<Button>();
    int later = 0;
    int id = cb->onClick.AddListener([&] { ++later; });
    cb->Click();
    EXPECT_EQ(later, 1);
    cb->onClick.RemoveListener(id);
    // Adding 10 instead of 1 tells the two listeners apart: a stray call of this one would give
    // 11, of the removed one 2.
    cb->onClick.AddListener([&] { later += 10; });
    cb->onClick.RemoveAllListeners();
    cb->Click();
    EXPECT_EQ(later, 1);
    EXPECT_EQ(c->GetComponent<Counter>()->clicks, 2);
}

TEST_F(WidgetTest, FailingListenerIsLoggedAndTheRestRun) {
    Object* o = MakeImage(canvas, "Button", {0, 0}, {100, 100});
    auto* b = o->AddComponent<Button>();
    int after = 0;
    // The throwing listener goes first, so the counter reaches 1 only if the run goes on past the
    // exception.
    b->onClick.AddListener([] { throw std::runtime_error("boom"); });
    b->onClick.AddListener([&] { ++after; });
    log::Capture cap;
    b->Click();
    EXPECT_EQ(after, 1);
    EXPECT_TRUE(cap.Contains("boom"));
}

TEST_F(WidgetTest, ButtonTintsOrGreysItsTargetWhenNotInteractable) {
    Object* o = MakeImage(canvas, "Button", {0, 0}, {100, 100});
    Image* img = o->GetComponent<Image>();
    auto* b = o->AddComponent<Button>();
    EXPECT_EQ(b->targetGraphic(), img);
    b->SetInteractable(false);
    EXPECT_EQ(img->tint(), b->colors.disabled);
    EXPECT_EQ(img->color(), Color::White());
    // Changing the transition of a disabled button takes effect at once: the grey look appears and
    // the old tint goes back to white.
    b->SetTransition(Selectable::Transition::Grey);
    EXPECT_TRUE(img->grey());
    EXPECT_EQ(img->tint(), Color::White());
    b->SetInteractable(true);
    EXPECT_FALSE(img->grey());
    // One frame is built while the button is enabled, so the next one has to notice a change of
    // the grey flag.
    Render::BuildFrame();
    b->SetInteractable(false);
    const DrawList& frame = Render::BuildFrame();
    ASSERT_EQ(frame.commands.size(), 1u);
    EXPECT_TRUE(frame.commands[0].grey);
}

TEST_F(WidgetTest, ToggleGroupKeepsOneOn) {
    auto* group = canvas->AddComponent<ToggleGroup>();
    std::vector<Toggle*> toggles;
    std::vector<int> changes(3, 0);
    for (int i = 0; i < 3; ++i) {
        Object* o = MakeImage(canvas, eng::Concat("T", std::to_string(i)), {static_cast<float>(i) * 200, 0},
                              {100, 100});
        Object* check = MakeImage(o, "Check", {0, 0}, {50, 50});
        auto* t = o->AddComponent<Toggle>();
        t->SetGraphic(check->GetComponent<Image>());
        t->SetGroup(group);
        // The index is captured by value, since a reference to it would dangle once the loop ends.
        t->onValueChanged.AddListener([&changes, i](bool) { ++changes[static_cast<size_t>(i)]; });
        toggles.push_back(t);
    }
    toggles[0]->SetIsOn(true);
    toggles[2]->SetIsOn(true);
    EXPECT_FALSE(toggles[0]->isOn());
    EXPECT_TRUE(toggles[2]->isOn());
    EXPECT_EQ(group->ActiveToggle(), toggles[2]);
    EXPECT_FALSE(toggles[0]->graphic()->enabled());
    EXPECT_TRUE(toggles[2]->graphic()->enabled());
    // The last one on stays on.
    toggles[2]->SetIsOn(false);
    EXPECT_TRUE(toggles[2]->isOn());
    group->allowSwitchOff = true;
    toggles[2]->SetIsOn(false);
    EXPECT_FALSE(group->AnyTogglesOn());
    // Toggle 0 went on and then off, toggle 1 did not change, toggle 2 went on and at last off.
    // The refused switch-off in between fired nothing, or the last count would be higher.
    EXPECT_EQ(changes, (std::vector<int>{2, 0, 2}));
}

TEST_F(WidgetTest, SliderFillFollowsValueAndPointer) {
    Object* o = CreateUIObject("Slider", canvas);
    RectOf(o)->SetSizeDelta({400, 40});
    o->AddComponent<Image>();  // the bar takes the pointer
    auto* s = o->AddComponent<Slider>();
    Object* fill = CreateUIObject("Fill", o);
    // Both anchors start on the left edge and the size delta is zero, so the fill's width comes
    // from the anchors alone: at 0.25 on a bar of 400 they span 100.
    RectOf(fill)->SetAnchors({0, 0}, {0, 1});
    RectOf(fill)->SetSizeDelta({0, 0});
    fill->AddComponent<Image>();
    s->SetFillRect(RectOf(fill));
    std::vector<float> seen;
    s->onValueChanged.AddListener([&](float v) { seen.push_back(v); });
    s->SetValue(0.25f);
    EXPECT_NEAR(RectOf(fill)->rect().width, 100, 1e-3f);
    s->SetValue(3);  // clamped
    EXPECT_FLOAT_EQ(s->value(), 1);
    s->SetValueWithoutNotify(0.5f);
    EXPECT_EQ(seen, (std::vector<float>{0.25f, 1.f}));
    // A press at three quarters of the bar sets the value there.
    Input::InjectPointerDown(ScreenAt({100, 0}));
    // The bar runs from -200 to 200 around its centre, so x = 100 lies at (100 + 200) / 400 =
    // 0.75.
    Input::InjectPointerUp(ScreenAt({100, 0}));
    Step();
    EXPECT_NEAR(s->value(), 0.75f, 1e-3f);
    s->SetDirection(Slider::Direction::RightToLeft);
    EXPECT_NEAR(RectOf(fill)->anchorMin().x, 0.25f, 1e-3f);
}

class ScrollTest : public WidgetTest {
  protected:
    // A 400 x 400 view over a 400 x 2000 column.
    void SetUp() override {
        WidgetTest::SetUp();
        view = MakeImage(canvas, "View", {0, 0}, {400, 400});
        view->AddComponent<RectMask2D>();
        Object* content = CreateUIObject("Content", view);
        // The content hangs from the view's top edge by its own top, so its offset is 0 at the
        // start of the list and y grows as it moves up, to 2000 - 400 = 1600 at the end.
        RectOf(content)->SetAnchors({0, 1}, {1, 1});
        RectOf(content)->SetPivot({0.5f, 1});
        RectOf(content)->SetSizeDelta({0, 2000});
        scroll = view->AddComponent<ScrollRect>();
        scroll->SetContent(RectOf(content));
        scroll->horizontal = false;
    }
    // Moves the pointer in equal parts with an engine step after each, which gives the drag a
    // steady speed: 200 units in 10 steps are 20 per frame, or 1200 a second.
    void Drag(Vec2 from, Vec2 to, int steps) {
        Input::InjectPointerDown(ScreenAt(from));
        Step();
        for (int i = 1; i <= steps; ++i) {
            Input::InjectPointerMove(
                ScreenAt(from + (to - from) * (static_cast<float>(i) / static_cast<float>(steps))));
            Step();
        }
        Input::InjectPointerUp(ScreenAt(to));
        Step();
    }
    Object* view = nullptr;
    ScrollRect* scroll = nullptr;
};

TEST_F(ScrollTest, DragScrollsThenInertiaCarriesOnAndSlowsDown) {
    EXPECT_NEAR(scroll->verticalNormalizedPosition(), 1, 1e-3f);
    Drag({0, -100}, {0, 100}, 10);
    float afterDrag = scroll->content()->anchoredPosition().y;
    EXPECT_GT(afterDrag, 150);
    ASSERT_GT(scroll->velocity().y, 0);
    Step(30);
    float later = scroll->content()->anchoredPosition().y;
    EXPECT_GT(later, afterDrag);
    // The window loop keeps stepping while the list glides on its own.
    EXPECT_TRUE(Engine::IsAnimating());
    // Ten seconds let the speed reach exactly zero, not just a small value, and the engine then
    // stops reporting an animation.
    Step(600);
    EXPECT_EQ(scroll->velocity().y, 0);
    EXPECT_FALSE(Engine::IsAnimating());
    float rest = scroll->content()->anchoredPosition().y;
    EXPECT_LE(rest, 1600 + 0.5f);
    EXPECT_LT(scroll->verticalNormalizedPosition(), 1);
}

TEST_F(ScrollTest, ElasticContentSpringsBackInsideTheBounds) {
    // Pulled down past the top: the offset stretches less than the drag, then springs back.
    Drag({0, 100}, {0, -100}, 10);
    float pulled = scroll->content()->anchoredPosition().y;
    EXPECT_LT(pulled, 0);
    EXPECT_GT(pulled, -200);
    Step(120);
    EXPECT_NEAR(scroll->content()->anchoredPosition().y, 0, 0.5f);

    // Position 1 is the top and 0 the bottom, so y = (1 - position) x 1600.
    scroll->SetVerticalNormalizedPosition(0);
    EXPECT_NEAR(scroll->content()->anchoredPosition().y, 1600, 1e-2f);
    scroll->SetVerticalNormalizedPosition(0.5f);
    EXPECT_NEAR(scroll->content()->anchoredPosition().y, 800, 1e-2f);
}

TEST_F(ScrollTest, ClampedContentNeverLeavesTheBounds) {
    scroll->movementType = ScrollRect::MovementType::Clamped;
    Drag({0, 100}, {0, -100}, 10);
    // Read straight after the release, without time to settle, so content that overshot and sprang
    // back later would fail here.
    EXPECT_NEAR(scroll->content()->anchoredPosition().y, 0, 1e-3f);
}

}  // namespace
