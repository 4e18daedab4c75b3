/*
 * Checks that UIBindings ties click, bus and clock handlers to the time their holder is open.
 * Screen binds all three in OnEnable and clears them in OnDisable, so switching its object on and
 * off plays the part of opening and closing a dialog. The fixture supplies the bus, the clock and
 * the button, and the tests fire them and compare Screen's counters. Further tests cover bindings
 * held by a local scope, a bus destroyed before the screen closes, and rebinding in the middle of
 * a delivery.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/ui/Button.h"
#include "framework/core/ActionEventDispatcher.h"
#include "framework/core/TimeManager.h"
#include "framework/ui/UIBindings.h"

using namespace eng;
using ID = ActionEnums::ActionID;

namespace {
// A screen that binds a click, a bus handler and a tick while it is shown, as the dialogs do.
class Screen : public Component {
  public:
    Ref<Button> button;
    int clicks = 0, posts = 0, ticks = 0;
    // Makes OnEnable bind the bus handler and the tick twice over; each must still be heard once.
    bool bindTwice = false;

    void OnEnable() override {
        // The click is bound outside this loop, so double binding is tried on the bus and the
        // clock only.
        for (int i = 0; i < (bindTwice ? 2 : 1); ++i) {
            bound.Listen(this, ID::AdsTechUpgrade, &Screen::OnPost);
            bound.Tick(this, "Quest", &Screen::OnTick);
        }
        bound.Click(button, this, &Screen::OnClick);
    }
    // Without this, bindings from one opening would still be in place at the next, and a closed
    // screen would go on counting.
    void OnDisable() override { bound.Clear(); }

    void OnClick() { ++clicks; }
    void OnPost(const ActionArgs&) { ++posts; }
    void OnTick(double) { ++ticks; }

    UIBindings bound;
};

struct Bindings : ::testing::Test {
    void SetUp() override {
        Engine::Reset();
        log::SetEcho(false);
        ActionEventDispatcher::ResetInstance();
        TimeManager::ResetInstance();
        Object* managers = Object::Create("managers");
        bus = managers->AddComponent<ActionEventDispatcher>();
        clock = managers->AddComponent<TimeManager>();
        button = Object::Create("button")->AddComponent<Button>();
        screenObject = Object::Create("screen");
        // OnEnable binds the button, so the object stays off until the reference has been set; the
        // tests switch it on.
        screenObject->SetActive(false);
        screen = screenObject->AddComponent<Screen>();
        screen->button = Ref<Button>(button);
    }
    void TearDown() override {
        Engine::Reset();
        ActionEventDispatcher::ResetInstance();
        TimeManager::ResetInstance();
        log::SetEcho(true);
    }
    ActionEventDispatcher* bus = nullptr;
    TimeManager* clock = nullptr;
    Button* button = nullptr;
    Object* screenObject = nullptr;
    Screen* screen = nullptr;
};

struct Channel {
    const char* name;
    std::function<void(Bindings&)> fire;
    // Pointer to the Screen counter that fire should raise, so one test body serves all three
    // channels.
    int Screen::*count;
};

const std::vector<Channel>& Channels() {
    static const std::vector<Channel> channels = {
        {"click", [](Bindings& t) { t.button->Click(); }, &Screen::clicks},
        {"bus post", [](Bindings& t) { t.bus->PostEvent(ID::AdsTechUpgrade, {}); }, &Screen::posts},
        {"tick", [](Bindings& t) { t.clock->PostEvent("Quest", 1.0); }, &Screen::ticks},
    };
    return channels;
}
}  // namespace

TEST_F(Bindings, AScreenClosedAndReopenedHearsEachClickPostAndTickOnceAndNothingWhileClosed) {
    for (bool bindTwice : {false, true}) {
        screen->bindTwice = bindTwice;
        for (const Channel& c : Channels()) {
            SCOPED_TRACE(std::string(c.name) + (bindTwice ? ", bound twice on each opening" : ""));
            // The screen and its counters live through all the rounds, so each round measures from
            // its own starting value.
            const int before = screen->*c.count;
            screenObject->SetActive(true);
            c.fire(*this);
            EXPECT_EQ(screen->*c.count - before, 1) << "open";
            screenObject->SetActive(false);
            c.fire(*this);
            EXPECT_EQ(screen->*c.count - before, 1) << "closed";
            // Three more openings with nothing fired. If closing left a handler behind, the next
            // fire would raise the counter by more than one.
            for (int opening = 0; opening < 3; ++opening) {
                screenObject->SetActive(true);
                screenObject->SetActive(false);
            }
            screenObject->SetActive(true);
            c.fire(*this);
            EXPECT_EQ(screen->*c.count - before, 2) << "reopened";
            screenObject->SetActive(false);
            c.fire(*this);
            EXPECT_EQ(screen->*c.count - before, 2) << "closed again";
        }
    }
    EXPECT_EQ(button->onClick.listenerCount(), 0);
    // The clock must drop the "Quest" entry itself, not keep an empty one.
    EXPECT_EQ(clock->eventPool().count("Quest"), 0u);
}

TEST_F(Bindings, WhatIsStillBoundGoesWithItsHolderAndACopyStartsEmpty) {
    screenObject->SetActive(true);
    // A copy that took over the bindings would release them a second time when it is destroyed, so
    // it has to start with none.
    UIBindings copy(screen->bound);
    EXPECT_TRUE(copy.empty());
    EXPECT_FALSE(screen->bound.empty());
    {
        UIBindings scoped;
        scoped.Click(Ref<Button>(button), [] {});
        scoped.Tick("Quest", TimeHandler::Named(screen, "scoped", [](double) {}));
        // One listener from the open screen and one from the scoped holder.
        EXPECT_EQ(button->onClick.listenerCount(), 2);
    }
    EXPECT_EQ(button->onClick.listenerCount(), 1) << "the scoped listener left with its holder";
    ASSERT_EQ(clock->eventPool().count("Quest"), 1u);
    // The tick left over is the screen's own; the scoped one went at the closing brace.
    EXPECT_EQ(clock->eventPool().at("Quest").size(), 1u);

    // The bus or the clock gone first (shutdown): closing is no fault and the button is freed.
    Destroy(bus->gameObject());
    // Runs a frame so that the destruction is carried out. Bus and clock sit on the same object
    // and go together.
    Engine::Step(1.0 / 60);
    screenObject->SetActive(false);
    EXPECT_EQ(button->onClick.listenerCount(), 0);
}

TEST_F(Bindings, ACellReboundDuringADeliveryFirstHearsTheNextPost) {
    // A refilled list rebinds its cells from inside a handler; the rebound cell must not take the
    // post that caused the refill.
    auto* list = Object::Create("list")->AddComponent<Screen>();
    auto* cell = Object::Create("cell")->AddComponent<Screen>();
    UIBindings listBound, cellBound;
    // Only the first delivery rebinds the cell, so the second post meets a binding that no longer
    // changes.
    int refills = 0;
    listBound.Listen(ID::AdsTechUpgrade, ActionHandler::Named(list, "refill", [&](const ActionArgs&) {
                         if (++refills == 1) cellBound.Listen(cell, ID::AdsTechUpgrade, &Screen::OnPost);
                     }));
    // Bound after the list, so that the refill can replace this binding while the first post is
    // still being delivered.
    cellBound.Listen(cell, ID::AdsTechUpgrade, &Screen::OnPost);
    bus->PostEvent(ID::AdsTechUpgrade, {});
    EXPECT_EQ(cell->posts, 0) << "rebound during the delivery";
    bus->PostEvent(ID::AdsTechUpgrade, {});
    EXPECT_EQ(cell->posts, 1) << "the next post is heard once";
    cellBound.Clear();
    bus->PostEvent(ID::AdsTechUpgrade, {});
    EXPECT_EQ(cell->posts, 1);
}
