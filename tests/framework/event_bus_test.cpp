/*
 * Registers handlers on an event dispatcher, posts to them and checks who was called, how often
 * and with what. Some tests call the dispatcher directly and others go through the
 * ActionManagerExtension wrappers, which look the dispatcher up first. The delivery rules tested
 * are that a post works on a copy of the handler list, yet skips entries withdrawn while it runs.
 * Further tests pin the table of ids and keys, the payload types an id accepts, and the singleton
 * rules that decide which dispatcher is in charge. The fixture clears the static instances before
 * it creates its own bus, so tests do not inherit one.
 */
#include <gtest/gtest.h>

#include <set>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "data/config/GameData.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "framework/core/ActionEventDispatcher.h"

using namespace eng;
using ID = ActionEnums::ActionID;

namespace {
// Counts its deliveries and keeps the last arguments, so a test can check both the number of calls
// and the payload.
class Listener : public Component {
  public:
    void OnEvent(const ActionArgs& a) {
        ++calls;
        last = a;
    }
    // Takes itself off from inside a delivery. The handler passed here is built anew, so removal
    // has to match on the target and the method, not on the handler object that was registered. It
    // works for FlashPlaces alone.
    void RemoveSelf(const ActionArgs&) {
        ++calls;
        ActionManagerExtension::RemoveActionEvent(
            this, ID::FlashPlaces, Handler<const ActionArgs&>::Of(this, &Listener::RemoveSelf));
    }
    // Builds a new handler at every call; handlers for the same listener and method compare as the
    // same, which is what lets a test remove with a second H() what it registered with the first.
    ActionHandler H() { return ActionHandler::Of(this, &Listener::OnEvent); }
    int calls = 0;
    ActionArgs last;
};

// A second singleton type with nothing of its own, so the singleton rules can be tested without
// touching the bus.
class Other : public Singleton<Other> {};

struct EventBus : ::testing::Test {
    void SetUp() override {
        Engine::Reset();
        log::SetEcho(false);
        // Instances are static and can outlast a test. They are cleared before the objects are
        // created, so that the new dispatcher is the one that takes the place.
        ActionEventDispatcher::ResetInstance();
        Other::ResetInstance();
        bus = Object::Create("bus")->AddComponent<ActionEventDispatcher>();
        l = Object::Create("listener")->AddComponent<Listener>();
    }
    void TearDown() override {
        Engine::Reset();
        log::SetEcho(true);
    }
    // Goes through the wrapper, so it reaches the listeners only while a dispatcher exists.
    void Post(ID id, const ActionArgs& a = ActionArgs()) {
        ActionManagerExtension::PostActionEvent(this, id, a);
    }
    ActionEventDispatcher* bus = nullptr;
    Listener* l = nullptr;
};
}  // namespace

TEST_F(EventBus, SameHandlerTwiceIsCalledTwiceAndOneRemovalLeavesOne) {
    ActionManagerExtension::RegisterActionEvent(l, ID::MeetConsumer, l->H());
    ActionManagerExtension::RegisterActionEvent(l, ID::MeetConsumer, l->H());
    Post(ID::MeetConsumer, {7});
    EXPECT_EQ(l->calls, 2);
    EXPECT_EQ(l->last.Get<int>(0), 7);
    // One of the two registrations goes, so the second post adds one call to the two of the first,
    // making three.
    ActionManagerExtension::RemoveActionEvent(l, ID::MeetConsumer, l->H());
    Post(ID::MeetConsumer);
    EXPECT_EQ(l->calls, 3);
}

TEST_F(EventBus, RemovalTakesTheLastOccurrence) {
    auto* m = Object::Create("m")->AddComponent<Listener>();
    std::vector<std::string> order;
    auto a = ActionHandler::Named(l, "a", [&](const ActionArgs&) { order.push_back("a"); });
    auto b = ActionHandler::Named(m, "b", [&](const ActionArgs&) { order.push_back("b"); });
    bus->RegisterEvent(ID::FlashPlaces, a)
        ->RegisterEvent(ID::FlashPlaces, b)
        ->RegisterEvent(ID::FlashPlaces, a);
    // The list is a, b, a. Taking the last a leaves a, b; taking the first would leave b, a, which
    // the order check would show.
    bus->RemoveEvent(ID::FlashPlaces, a);
    bus->PostEvent(ID::FlashPlaces, {});
    EXPECT_EQ(order, (std::vector<std::string>{"a", "b"}));
}

TEST_F(EventBus, EmptiedListKeepsItsKeyUntilAPostDeletesIt) {
    bus->RegisterEvent(ID::MeetConsumer, l->H());
    bus->RemoveEvent(ID::MeetConsumer, l->H());
    // Removal empties the list but leaves the entry in the pool. The next post finds nothing to
    // call and erases it.
    EXPECT_EQ(bus->pool().count("MeetConsumer"), 1u);
    bus->PostEvent(ID::MeetConsumer, {});
    EXPECT_EQ(l->calls, 0);
    EXPECT_EQ(bus->pool().count("MeetConsumer"), 0u);
}

TEST_F(EventBus, HandlerRemovingItselfRunsOnceForThisPostAndNotAfter) {
    auto self = ActionHandler::Of(l, &Listener::RemoveSelf);
    bus->RegisterEvent(ID::FlashPlaces, self);
    auto* m = Object::Create("m")->AddComponent<Listener>();
    bus->RegisterEvent(ID::FlashPlaces, m->H());
    // Both handlers run in the first post although the first one leaves the list during it; the
    // second post reaches m alone, giving 1 and 2 calls.
    bus->PostEvent(ID::FlashPlaces, {-1});
    bus->PostEvent(ID::FlashPlaces, {-1});
    EXPECT_EQ(l->calls, 1);
    EXPECT_EQ(m->calls, 2) << "the list is copied when the post begins";
}

TEST_F(EventBus, AHandlerRemovedOrRegisteredAgainDuringADeliveryMissesIt) {
    // The first handler does what a refilled list does to its cells: it takes one listener off
    // and puts another back, as if it were bound afresh.
    auto* gone = Object::Create("gone")->AddComponent<Listener>();
    auto* rebound = Object::Create("rebound")->AddComponent<Listener>();
    auto* kept = Object::Create("kept")->AddComponent<Listener>();
    int firsts = 0;
    auto first = ActionHandler::Named(l, "first", [&](const ActionArgs&) {
        // The list is changed in the first post only, so the second one shows the settled result.
        if (++firsts > 1) return;
        bus->RemoveEvent(ID::AdsTechUpgrade, gone->H());
        bus->RemoveEvent(ID::AdsTechUpgrade, rebound->H());
        bus->RegisterEvent(ID::AdsTechUpgrade, rebound->H());
    });
    // After the first post the list reads first, kept, rebound: the new registration stands at the
    // end and is not part of the delivery already under way.
    bus->RegisterEvent(ID::AdsTechUpgrade, first)
        ->RegisterEvent(ID::AdsTechUpgrade, gone->H())
        ->RegisterEvent(ID::AdsTechUpgrade, rebound->H())
        ->RegisterEvent(ID::AdsTechUpgrade, kept->H());
    bus->PostEvent(ID::AdsTechUpgrade, {});
    EXPECT_EQ(gone->calls, 0) << "removed before its turn";
    EXPECT_EQ(rebound->calls, 0) << "its registration of this delivery was withdrawn";
    EXPECT_EQ(kept->calls, 1);
    bus->PostEvent(ID::AdsTechUpgrade, {});
    EXPECT_EQ(gone->calls, 0);
    EXPECT_EQ(rebound->calls, 1) << "the new registration hears the next post";
    EXPECT_EQ(kept->calls, 2);

    // A handler that stands twice and loses one occurrence during the delivery is called once.
    auto* twice = Object::Create("twice")->AddComponent<Listener>();
    bool drop = true;
    auto dropper = ActionHandler::Named(l, "dropper", [&](const ActionArgs&) {
        // Removes one occurrence, once. As removal takes the last one, the entry behind the
        // dropper goes and the one before it, which has already run, stays.
        if (std::exchange(drop, false)) bus->RemoveEvent(ID::FlashPlaces, twice->H());
    });
    bus->RegisterEvent(ID::FlashPlaces, twice->H())
        ->RegisterEvent(ID::FlashPlaces, dropper)
        ->RegisterEvent(ID::FlashPlaces, twice->H());
    bus->PostEvent(ID::FlashPlaces, {});
    EXPECT_EQ(twice->calls, 1) << "the occurrence still standing ran before the removal";
}

TEST_F(EventBus, PostWithoutArrayReachesHandlersThatReadNothing) {
    bus->RegisterEvent(ID::AdsBuyNewPlane, l->H());
    // None() carries no array at all, while the empty braces below make an array with no elements.
    // Both are delivered, and hasArray tells them apart.
    Post(ID::AdsBuyNewPlane, ActionArgs::None());
    EXPECT_EQ(l->calls, 1);
    EXPECT_FALSE(l->last.hasArray());
    Post(ID::AdsBuyNewPlane, {});
    EXPECT_TRUE(l->last.hasArray());
}

TEST_F(EventBus, EveryIdHasItsOwnKeyAndTheKeysAreTheNamesButTwo) {
    // Walk the id list itself: every id, in its numbered place, with a key of its own.
    struct Line {
        ID id;
        std::string name;
    };
// Both macros keep the id's name and the keyed one ignores its key, so the two odd keys are
// checked against strings written out below instead of against the list they come from.
#define AS_LINE(name) Line{ID::name, #name},
#define AS_LINE_KEYED(name, key) Line{ID::name, #name},
    const std::vector<Line> lines = {HARBOUR_ACTION_IDS(AS_LINE, AS_LINE_KEYED)};
#undef AS_LINE
#undef AS_LINE_KEYED
    ASSERT_EQ(ActionEnums::Count, 72);
    ASSERT_EQ(lines.size(), 72u);
    std::set<std::string> keys;
    for (size_t i = 0; i < lines.size(); ++i) {
        const Line& line = lines[i];
        // The id's number must be its position, because the key table is indexed by it; an id
        // inserted in the middle shifts all that follow.
        EXPECT_EQ(static_cast<size_t>(line.id), i) << line.name;
        const std::string& key = ActionEnums::GetActionString(line.id);
        // Compares addresses: the lookup returns a reference into the table itself, not a copy.
        EXPECT_EQ(&key, &ActionEnums::ActionString()[i]);
        if (line.id == ID::UpdateTechItems)
            EXPECT_EQ(key, "BuyTechClick");
        else if (line.id == ID::AdsX10GiftBox)
            EXPECT_EQ(key, "AdX10GiftBox");
        else
            EXPECT_EQ(key, line.name);
        // Handlers are filed by key, so two ids with the same key would hear each other's posts.
        // insert reports false for a repeat.
        EXPECT_TRUE(keys.insert(key).second) << "two ids filed under " << key;
    }
    // Fixed numbers near the start, in the middle and at the end, where 71 is Count minus one,
    // catch a reordering that keeps the list consistent with itself.
    EXPECT_EQ(static_cast<int>(ID::UpdateTechItems), 2);
    EXPECT_EQ(static_cast<int>(ID::AdsX10GiftBox), 52);
    EXPECT_EQ(static_cast<int>(ID::WhiteCatFishing), 71);
    // Count is one past the last id; the lookup answers with an empty string instead of reading
    // beyond the table.
    EXPECT_EQ(ActionEnums::GetActionString(static_cast<ID>(ActionEnums::Count)), "");
}

TEST_F(EventBus, MissingDispatcherIsLoggedAndPostersGoOn) {
    Destroy(bus->gameObject());
    Engine::Step(0.016);
    log::Capture cap;
    // With no dispatcher the wrapper logs and returns null instead of throwing, so the poster
    // carries on.
    EXPECT_EQ(ActionManagerExtension::PostActionEvent(this, ID::MeetConsumer), nullptr);
    EXPECT_TRUE(cap.Contains("[Action Event] Action Event Dispatcher Is Null!"));
}

TEST_F(EventBus, HandlerOfADestroyedListenerIsSkipped) {
    bus->RegisterEvent(ID::MeetConsumer, l->H());
    // The listener goes without unregistering, so the bus still holds its handler and must find
    // out by itself that the target is dead.
    Destroy(l->gameObject());
    Engine::Step(0.016);
    bus->PostEvent(ID::MeetConsumer, {});  // must not touch freed memory (ASan)
    SUCCEED();
}

TEST_F(EventBus, FirstSingletonToWakeWinsAndTheDuplicatesWholeObjectGoes) {
    Object* first = Object::Create("first");
    auto* a = first->AddComponent<Other>();
    Object* second = Object::Create("second");
    // Kept inactive so that both components are attached before either wakes. Activation then
    // wakes the duplicate, which finds the place taken and takes its neighbour down with it.
    second->SetActive(false);
    auto* b = second->AddComponent<Other>();
    auto* companion = second->AddComponent<Listener>();
    Ref<Listener> companionRef(companion);
    second->SetActive(true);
    EXPECT_EQ(Other::Instance(), a);
    EXPECT_FALSE(companionRef) << "the duplicate's whole object is destroyed";
    EXPECT_FALSE(companion->isActiveAndEnabled());
    (void)b;
    // Destroying the owner clears the instance, so later callers get null and not a dangling
    // pointer.
    Destroy(first);
    EXPECT_EQ(Other::Instance(), nullptr);
}

TEST_F(EventBus, InstanceAwakeFindsAManagerBeforeItWakes) {
    // No dispatcher registered yet: the wrapper finds the scene's one.
    ActionEventDispatcher::ResetInstance();
    // The lookup finds the living component in the scene and also records it, which is why plain
    // Instance() answers in the next line. For a type with no object in the scene it returns null
    // and creates nothing.
    EXPECT_EQ(ActionEventDispatcher::InstanceAwake(), bus);
    EXPECT_EQ(ActionEventDispatcher::Instance(), bus);
    Other::ResetInstance();
    EXPECT_EQ(Other::InstanceAwake(), nullptr);
}

TEST_F(EventBus, APayloadOfAnotherTypeThanItsIdDeclaresIsRefused) {
    using Activity = GameData::E_Activity;
    struct Case {
        const char* name;
        ID id;
        ActionArgs args;
        bool delivered;
    };
    // Types must match exactly, with no conversion: a float 0 is accepted for the bar, but an int
    // or double 0 is not. An id may allow several shapes, as the bar takes a float or a vector of
    // floats, and the number of elements counts too. A missing array passes the check.
    const Case cases[] = {
        {"the bar's fill as a float", ID::UpdateExchangeState, {0.0f}, true},
        {"the bar's animated steps", ID::UpdateExchangeState, {std::vector<float>{0.2f, 0.5f}}, true},
        {"the bar's fill as an int", ID::UpdateExchangeState, {0}, false},
        {"the bar's fill as a double", ID::UpdateExchangeState, {0.0}, false},
        {"a berth's flash, cleared", ID::FlashPlaces, {-1}, true},
        {"a berth's flash", ID::FlashPlaces, {3, 2}, true},
        {"a flash with a float level", ID::FlashPlaces, {3.0f}, false},
        {"a flash with one element too many", ID::FlashPlaces, {3, 2, 1}, false},
        {"a feature by its type", ID::OpenFuncButton, {Activity::Booster}, true},
        {"a feature by a bare number", ID::OpenFuncButton, {13}, false},
        {"no array for an id that reads one", ID::OpenFuncButton, ActionArgs::None(), true},
        {"anything for an id that declares nothing", ID::MeetConsumer, {std::string("x"), 2.5}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ActionManagerExtension::RegisterActionEvent(l, c.id, l->H());
        l->calls = 0;
        log::Capture cap;
        if (c.delivered) {
            EXPECT_NO_THROW(bus->PostEvent(c.id, c.args));
        } else {
            // The check comes before delivery, so a refused post throws with no handler called.
            EXPECT_THROW(bus->PostEvent(c.id, c.args), std::invalid_argument);
            EXPECT_TRUE(cap.Contains("is not of its declared type"));
        }
        EXPECT_EQ(l->calls, c.delivered ? 1 : 0);
        // The same ids return in later rows; a handler left behind would make the next accepted
        // post count two calls.
        ActionManagerExtension::RemoveActionEvent(l, c.id, l->H());
    }
}
