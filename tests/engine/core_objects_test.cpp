/*
 * Tests the order in which the engine core calls component hooks, and how objects are switched
 * off, destroyed, cloned, moved between parents and kept across scene loads. Small probe
 * components append their id and the hook's name to one global trace; the tests step the engine by
 * hand and compare the trace with the expected order. The fixture resets the engine and empties
 * the trace before each test, and a test clears it again where hooks from its own setup would get
 * in the way. Other tests look at references, transforms or captured log lines instead.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"

using namespace eng;

namespace {
std::vector<std::string> g_trace;

class Probe : public Component {
  public:
    explicit Probe(std::string id = "p") : id_(std::move(id)) {}
    void Awake() override { g_trace.push_back(id_ + ".Awake"); }
    void OnEnable() override { g_trace.push_back(id_ + ".OnEnable"); }
    void Start() override { g_trace.push_back(id_ + ".Start"); }
    void Update() override { g_trace.push_back(id_ + ".Update"); }
    void OnDisable() override { g_trace.push_back(id_ + ".OnDisable"); }
    void OnDestroy() override { g_trace.push_back(id_ + ".OnDestroy"); }
    std::string id_;
};

class Linked : public Cloneable<Linked> {
  public:
    Ref<Object> other;
    Ref<Linked> peer;
    int value = 0;
};

class Thrower : public Component {
  public:
    void Update() override {
        // Counted before the throw, so the number shows how often the engine called Update
        // although no call returns normally.
        ++calls;
        throw std::runtime_error("boom");
    }
    int calls = 0;
};

// Per-frame hooks by what a class overrides: late only, every frame hook, or inherited.
class LateOnly : public Component {
  public:
    explicit LateOnly(std::string id) : id_(std::move(id)) {}
    void LateUpdate() override { g_trace.push_back(id_ + ".Late"); }
    std::string id_;
};
class Quiet : public Component {};
class EveryHook : public Probe {
  public:
    using Probe::Probe;
    void LateUpdate() override { g_trace.push_back(id_ + ".Late"); }
    void FixedUpdate() override { g_trace.push_back(id_ + ".Fixed"); }
};
// Overrides nothing itself: its Update comes from Probe, so a check that looked only at a class's
// own overrides would wrongly leave it out.
class InheritsUpdate : public Probe {
  public:
    using Probe::Probe;
};

struct CoreObjects : ::testing::Test {
    void SetUp() override {
        Engine::Reset();
        g_trace.clear();
        log::SetEcho(false);
    }
    void TearDown() override {
        Engine::Reset();
        log::SetEcho(true);
    }
};
}  // namespace

TEST_F(CoreObjects, AwakeAndEnableRunInsideActivationStartBeforeFirstUpdate) {
    Object* o = Object::Create("a");
    // Switched off before the probe is added, so Awake has to wait for the activation instead of
    // running inside AddComponent.
    o->SetActive(false);
    o->AddComponent<Probe>("a");
    EXPECT_TRUE(g_trace.empty()) << "an inactive object wakes nothing";
    o->SetActive(true);
    EXPECT_EQ(g_trace, (std::vector<std::string>{"a.Awake", "a.OnEnable"}));
    Engine::Step(1.0 / 60);
    EXPECT_EQ(g_trace, (std::vector<std::string>{"a.Awake", "a.OnEnable", "a.Start", "a.Update"}));
    g_trace.clear();
    o->SetActive(false);
    EXPECT_EQ(g_trace, (std::vector<std::string>{"a.OnDisable"}));
    o->SetActive(true);
    Engine::Step(1.0 / 60);
    EXPECT_EQ(g_trace, (std::vector<std::string>{"a.OnDisable", "a.OnEnable", "a.Update"}))
        << "Start runs once";
}

TEST_F(CoreObjects, DeactivatingAParentDisablesActiveChildrenOnly) {
    Object* parent = Object::Create("parent");
    Object* child = Object::Create("child", parent);
    Object* hidden = Object::Create("hidden", parent);
    // Goes inactive before it gets its probe, so that probe is never enabled and has no OnDisable
    // to trace when the parent goes off.
    hidden->SetActive(false);
    parent->AddComponent<Probe>("parent");
    child->AddComponent<Probe>("child");
    hidden->AddComponent<Probe>("hidden");
    g_trace.clear();
    parent->SetActive(false);
    EXPECT_EQ(g_trace, (std::vector<std::string>{"parent.OnDisable", "child.OnDisable"}));
    EXPECT_FALSE(child->activeInHierarchy());
    EXPECT_TRUE(child->activeSelf());
    EXPECT_EQ(parent->GetComponentInChildren<Probe>()->id_, "parent");
    EXPECT_EQ(parent->GetComponentsInChildren<Probe>().size(), 3u) << "lookups include inactive children";
}

TEST_F(CoreObjects, SceneActivationWakesAndEnablesEverythingBeforeAnyStart) {
    SceneManager::RegisterBuilder("S", [](Scene&) {
        Object::Create("x")->AddComponent<Probe>("x");
        Object::Create("y")->AddComponent<Probe>("y");
    });
    SceneManager::LoadScene("S");
    Engine::Step(1.0 / 60);
    // Awake and OnEnable run as a pair for each object, x before y, while Start and Update each go
    // over both objects in turn; so y is already awake when x starts.
    std::vector<std::string> expected{"x.Awake", "x.OnEnable", "y.Awake",  "y.OnEnable",
                                      "x.Start", "y.Start",    "x.Update", "y.Update"};
    EXPECT_EQ(g_trace, expected);
}

TEST_F(CoreObjects, DestroyedObjectReadsAbsentAtOnceAndIsFreedAtFrameEnd) {
    Object* o = Object::Create("doomed");
    Object* child = Object::Create("child", o);
    auto* p = child->AddComponent<Probe>("c");
    Ref<Object> ref(o);
    Ref<Probe> pref(p);
    g_trace.clear();
    Destroy(o);
    EXPECT_FALSE(ref);
    EXPECT_FALSE(pref);
    // Destroy disables the child's probe at once, but OnDestroy waits for the step below; after
    // that step o, child and p point to freed objects and only the Refs may be asked.
    EXPECT_EQ(g_trace, (std::vector<std::string>{"c.OnDisable"}));
    EXPECT_EQ(Object::Find("doomed"), nullptr);
    Engine::Step(1.0 / 60);
    EXPECT_EQ(g_trace, (std::vector<std::string>{"c.OnDisable", "c.OnDestroy"}));
    EXPECT_FALSE(ref);
}

TEST_F(CoreObjects, TemplatesCloneWithInternalReferencesRemapped) {
    Object* tmpl = Object::CreateTemplate("ship");
    Object* part = Object::Create("part", tmpl);
    Object* outside = Object::Create("outside");
    auto* a = tmpl->AddComponent<Linked>();
    auto* b = part->AddComponent<Linked>();
    a->other = Ref<Object>(part);
    a->peer = Ref<Linked>(b);
    b->other = Ref<Object>(outside);
    a->value = 7;
    EXPECT_FALSE(tmpl->activeInHierarchy()) << "templates never run hooks";

    Object* parent = Object::Create("parent");
    Object* copy = Object::Instantiate(tmpl, Vec3{2, 3, 0}, parent->transform());
    ASSERT_NE(copy, nullptr);
    auto* ca = copy->GetComponent<Linked>();
    // Looked up through the copy, because the template has a child named part as well and the two
    // must be told apart.
    Object* cpart = copy->transform()->Find("part")->gameObject();
    EXPECT_EQ(ca->value, 7);
    EXPECT_EQ(ca->other.get(), cpart) << "a reference inside the template points into the copy";
    EXPECT_EQ(ca->peer.get(), cpart->GetComponent<Linked>());
    EXPECT_EQ(cpart->GetComponent<Linked>()->other.get(), outside) << "outside references stay";
    EXPECT_EQ(copy->transform()->position(), (Vec3{2, 3, 0}));
    EXPECT_TRUE(copy->activeInHierarchy());
    EXPECT_EQ(copy->transform()->parent(), parent->transform());
}

TEST_F(CoreObjects, ReparentingKeepsWorldPositionOrLocal) {
    Object* a = Object::Create("a");
    a->transform()->SetLocalPosition({10, 0, 0});
    a->transform()->SetLocalScale({2, 2, 1});
    Object* b = Object::Create("b");
    b->transform()->SetPosition({12, 4, 0});
    b->transform()->SetParent(a->transform(), true);
    EXPECT_EQ(b->transform()->position(), (Vec3{12, 4, 0}));
    // The parent stands at x 10 with scale 2, so the kept world position gives (12 - 10) / 2 = 1
    // and 4 / 2 = 2.
    EXPECT_EQ(b->transform()->localPosition(), (Vec3{1, 2, 0}));
    Object* c = Object::Create("c");
    c->transform()->SetLocalPosition({1, 1, 0});
    c->transform()->SetParent(a->transform(), false);
    // Here the local position is kept instead: 10 + 1 * 2 = 12 and 0 + 1 * 2 = 2.
    EXPECT_EQ(c->transform()->position(), (Vec3{12, 2, 0}));
    EXPECT_EQ(c->transform()->GetSiblingIndex(), 1);
    c->transform()->SetAsFirstSibling();
    EXPECT_EQ(a->transform()->GetChild(0), c->transform());
}

TEST_F(CoreObjects, FailuresInHooksAreLoggedAndTheLoopGoesOn) {
    log::Capture cap;
    // The throwing object is made first, so its Update fails ahead of the good one's in the same
    // frame; the second step shows that a component that threw is called again.
    auto* t = Object::Create("bad")->AddComponent<Thrower>();
    auto* p = Object::Create("good")->AddComponent<Probe>("g");
    Engine::Step(1.0 / 60);
    Engine::Step(1.0 / 60);
    EXPECT_EQ(t->calls, 2);
    EXPECT_TRUE(cap.Contains("Thrower on 'bad' Update failed: boom"));
    EXPECT_NE(std::find(g_trace.begin(), g_trace.end(), "g.Update"), g_trace.end());
    (void)p;
}

TEST_F(CoreObjects, FindObjectOfTypeSkipsInactiveAndMessagesReachReceivers) {
    // Made before the active one, so a search that ignored activity and took the first match would
    // return the wrong probe.
    Object* off = Object::Create("off");
    off->AddComponent<Probe>("off");
    off->SetActive(false);
    Object* on = Object::Create("on");
    auto* p = on->AddComponent<Probe>("on");
    EXPECT_EQ(Object::FindObjectOfType<Probe>(), p);
    int got = 0;
    // any_cast needs the exact type that was sent: the 5 below travels as an int, and a cast to
    // another type would throw.
    p->ReceiveMessage("Hit", [&](const std::any& a) { got = std::any_cast<int>(a); });
    EXPECT_TRUE(on->SendMessage("Hit", 5));
    EXPECT_EQ(got, 5);
    log::Capture cap;
    EXPECT_FALSE(on->SendMessage("Nobody", {}, true));
    EXPECT_TRUE(cap.Contains("SendMessage Nobody has no receiver"));
}

TEST_F(CoreObjects, KeepAliveObjectsSurviveASingleLoad) {
    SceneManager::RegisterBuilder("A", [](Scene&) {
        Object::Create("kept");
        Object::Create("lost");
    });
    SceneManager::RegisterBuilder("B", [](Scene&) { Object::Create("fresh"); });
    SceneManager::LoadScene("A");
    // A's objects can be found as soon as LoadScene returns; the mark has to be set before B is
    // loaded, since that load drops what is not marked.
    DontDestroyOnLoad(Object::Find("kept"));
    Ref<Object> lost(Object::Find("lost"));
    SceneManager::LoadScene("B");
    Engine::Step(1.0 / 60);
    EXPECT_NE(Object::Find("kept"), nullptr);
    EXPECT_NE(Object::Find("fresh"), nullptr);
    EXPECT_FALSE(lost);
    EXPECT_EQ(SceneManager::GetActiveScene().name(), "B");
}

// A frame calls each per-frame hook on the components that have one, in the order they were
// enabled, whatever lies between them; a component without the hook drops out of its round for
// good after the first frame, and a component enabled again goes to the end of every round.
TEST_F(CoreObjects, PerFrameHooksRunInEnableOrderOnTheComponentsThatHaveThem) {
    Object* o = Object::Create("o");
    auto* a = o->AddComponent<Probe>("a");
    auto* quiet = o->AddComponent<Quiet>();
    auto* late = o->AddComponent<LateOnly>("l");
    // Lives on another object but is enabled between l and i, so the expected round shows that
    // enable order counts and not the object.
    auto* every = Object::Create("e")->AddComponent<EveryHook>("e");
    auto* inherits = o->AddComponent<InheritsUpdate>("i");
    // A frame as long as the fixed step: one fixed step a frame.
    Time::SetFixedDeltaTime(0.0625f);
    // Start lines are left out because only the first frame has them, so later frames can be
    // compared with the same round.
    auto frameTrace = [] {
        g_trace.clear();
        // 0.0625 is 1/16, which float and double both hold exactly, so frame and fixed step agree
        // without rounding.
        Engine::Step(0.0625);
        std::vector<std::string> out;
        for (const std::string& s : g_trace)
            if (s.find(".Start") == std::string::npos) out.push_back(s);
        return out;
    };
    const std::vector<std::string> round = {"e.Fixed",  "a.Update", "e.Update",
                                            "i.Update", "l.Late",   "e.Late"};
    EXPECT_EQ(frameTrace(), round);
    EXPECT_TRUE(quiet->idle(Component::kHookUpdate));
    EXPECT_TRUE(quiet->idle(Component::kHookLateUpdate));
    EXPECT_TRUE(late->idle(Component::kHookUpdate));
    EXPECT_FALSE(late->idle(Component::kHookLateUpdate));
    EXPECT_TRUE(a->idle(Component::kHookLateUpdate));
    EXPECT_FALSE(a->idle(Component::kHookUpdate));
    EXPECT_FALSE(inherits->idle(Component::kHookUpdate));
    EXPECT_FALSE(every->idle(Component::kHookFixedUpdate));
    EXPECT_EQ(frameTrace(), round);

    // Off and on again: the component's hooks come last in their rounds; the idle stay out.
    a->SetEnabled(false);
    late->SetEnabled(false);
    quiet->SetEnabled(false);
    a->SetEnabled(true);
    late->SetEnabled(true);
    quiet->SetEnabled(true);
    // Updates ran a, e, i and become e, i, a; the late round l, e becomes e, l.
    EXPECT_EQ(frameTrace(),
              (std::vector<std::string>{"e.Fixed", "e.Update", "i.Update", "a.Update", "e.Late", "l.Late"}));
    EXPECT_TRUE(quiet->idle(Component::kHookUpdate));

    // A whole object switched off skips its hooks; a destroyed one is gone from every round.
    o->SetActive(false);
    EXPECT_EQ(frameTrace(), (std::vector<std::string>{"e.Fixed", "e.Update", "e.Late"}));
    o->SetActive(true);
    Destroy(every->gameObject());
    std::vector<std::string> back = frameTrace();
    // Counted instead of compared in full: a must be back once, without a second entry from being
    // switched off and on, and e must be gone.
    EXPECT_EQ(std::count(back.begin(), back.end(), "a.Update"), 1);
    EXPECT_EQ(std::count(back.begin(), back.end(), "e.Update"), 0);
}
