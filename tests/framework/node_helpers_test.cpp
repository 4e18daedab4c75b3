/*
 * Checks the small helpers that move nodes, list and clear their children, return them to a pool,
 * punch their scale and copy templates. The fixture resets the engine and the pool manager's
 * instance around each test, so a test that needs a manager creates one itself and the others run
 * without. Time moves only when a test steps the engine, which lets the punch tests decide which
 * calls share a frame. Several checks depend on that: calls made without a step between them
 * belong to the same frame.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/tween/Tween.h"
#include "engine/ui/RectTransform.h"
#include "framework/core/PoolManager.h"
#include "framework/util/PluginExtension.h"
#include "framework/util/TransformExtension.h"
#include "framework/util/Utility.h"

using namespace eng;
using Id = PoolEnums::PoolId;
using TE = TransformExtension;

namespace {
// Carries no data; it exists so that a test can count how many of one component type a node holds.
class Marker : public Cloneable<Marker> {};
// Writes down the names of destroyed nodes in order. The list is static so that it outlives the
// components that fill it, and a test has to clear it before use.
class DestroyOrder : public Component {
  public:
    static inline std::vector<std::string> log;
    void OnDestroy() override { log.push_back(name()); }
};

struct Nodes : ::testing::Test {
    void SetUp() override {
        Engine::Reset();
        log::SetEcho(false);
        PoolManager::ResetInstance();
    }
    void TearDown() override {
        Engine::Reset();
        PoolManager::ResetInstance();
        log::SetEcho(true);
    }
    static std::vector<std::string> NamesOf(const std::vector<Transform*>& ts) {
        std::vector<std::string> out;
        for (Transform* t : ts) out.push_back(t->gameObject()->name());
        return out;
    }
    // Children are named c0, c1 and so on in the order they are created, so a list of names also
    // shows their order.
    Object* Parent(int children) {
        Object* p = Object::Create("parent");
        for (int i = 0; i < children; ++i) Object::Create("c" + std::to_string(i), p);
        return p;
    }
};
}  // namespace

TEST_F(Nodes, CoordinateSetters) {
    Object* parent = Object::Create("p");
    parent->transform()->SetPosition({10, 20, 30});
    Transform* t = Object::Create("n", parent)->transform();
    t->SetLocalPosition({1, 2, 3});
    TE::SetLocalPositionX(t, 5);
    EXPECT_EQ(t->localPosition(), Vec3(5, 2, 3));
    PluginExtension::SetLocalY(t, 6);
    PluginExtension::SetLocalZ(t, 7);
    PluginExtension::SetLocalX(t, 8);
    EXPECT_EQ(t->localPosition(), Vec3(8, 6, 7));
    TE::SetPositionX(t, 0);
    // The setter works in world space. Parent (10, 20, 30) plus local (8, 6, 7) is (18, 26, 37),
    // and only x is replaced.
    EXPECT_EQ(t->position(), Vec3(0, 26, 37));
    PluginExtension::SetPosition2D(t, -1, -2);
    // The 2D setter is in world space too and must leave z at 37.
    EXPECT_EQ(t->position(), Vec3(-1, -2, 37));
}

TEST_F(Nodes, ChildrenListsAndClearing) {
    Object* p = Parent(3);
    Transform* pt = p->transform();
    pt->GetChild(1)->gameObject()->SetActive(false);
    p->SetActive(false);  // the parent's state does not matter, only each child's own flag
    EXPECT_EQ(NamesOf(TE::GetChildren(pt)), (std::vector<std::string>{"c0", "c1", "c2"}));
    EXPECT_EQ(NamesOf(TE::GetActiveChildren(pt)), (std::vector<std::string>{"c0", "c2"}));

    std::vector<std::string>& gone = DestroyOrder::log;
    gone.clear();
    p->SetActive(true);
    pt->GetChild(1)->gameObject()->SetActive(true);
    for (Transform* c : pt->children()) c->gameObject()->AddComponent<DestroyOrder>();
    TE::ClearChildren(pt);
    EXPECT_EQ(pt->childCount(), 0) << "gone in the same frame";
    EXPECT_EQ(gone, (std::vector<std::string>{"c2", "c1", "c0"}));
    Object* empty = Object::Create("empty");
    // Clearing a node without children is allowed and changes nothing.
    TE::ClearChildren(empty->transform());
    EXPECT_EQ(empty->transform()->childCount(), 0);
}

TEST_F(Nodes, ClearPoolChildrenReturnsLastToFirstAtRestAndInactive) {
    PoolManager* pm = Object::Create("pools")->AddComponent<PoolManager>();
    Object* p = Parent(3);
    // Gives each child a position, rotation and scale away from rest, so that the reset made by
    // the give-back can be seen.
    for (Transform* c : p->transform()->children()) {
        c->SetLocalPosition({3, 4, 5});
        c->SetLocalEulerAngles({0, 0, 45});
        c->SetLocalScale({2, 2, 2});
    }
    TE::ClearPoolChildren(p->transform(), Id::Goods_Template);
    EXPECT_EQ(p->transform()->childCount(), 0);
    std::vector<std::string> order;
    // The free list keeps the order of filing, so reading it through shows that the last child
    // went back first.
    for (Object* o : pm->FreeList(Id::Goods_Template)->Live()) {
        order.push_back(o->name());
        EXPECT_FALSE(o->activeSelf());
        // Returned nodes move under the manager, which is what empties the old parent.
        EXPECT_EQ(o->transform()->parent(), pm->transform());
        EXPECT_EQ(o->transform()->localPosition(), Vec3(0, 0, 0));
        EXPECT_EQ(o->transform()->localEulerAngles(), Vec3(0, 0, 0));
        EXPECT_EQ(o->transform()->localScale(), Vec3(1, 1, 1));
    }
    EXPECT_EQ(order, (std::vector<std::string>{"c2", "c1", "c0"}));

    Object* single = Object::Create("single");
    TE::SetPools(single->transform(), Id::Plane_gift_box);
    EXPECT_FALSE(single->activeSelf());
    // Taking from the same id yields the very same node, which proves that it was filed under that
    // id.
    EXPECT_EQ(pm->GetPools(Id::Plane_gift_box, true), single);
}

TEST_F(Nodes, ClearPoolChildrenWithoutAManagerLeavesThemInPlace) {
    Object* p = Parent(2);
    TE::ClearPoolChildren(p->transform(), Id::ItemGo);
    EXPECT_EQ(p->transform()->childCount(), 2);
    // Without a manager the child must not be half returned: it keeps both its parent and its
    // active state.
    EXPECT_TRUE(p->transform()->GetChild(0)->gameObject()->activeSelf());
}

TEST_F(Nodes, GetOrAddComponentAddsOnce) {
    Transform* t = Object::Create("n")->transform();
    Marker* a = TE::GetOrAddComponent<Marker>(t);
    Marker* b = TE::GetOrAddComponent<Marker>(t);
    EXPECT_EQ(a, b);
    EXPECT_EQ(t->gameObject()->GetComponents<Marker>().size(), 1u);
}

TEST_F(Nodes, MicroPunchAtMostOncePerNodePerFrame) {
    Transform* t = Object::Create("counter")->transform();
    Transform* u = Object::Create("other")->transform();
    Engine::Step(0.02);
    TE::MicroPunchScale(t, false);
    // A second micro punch in the same frame is dropped whole: it does not even complete what
    // runs on the node.
    Tweens::Scale(t, 2.f, 1.f);
    TE::MicroPunchScale(t, false);
    TE::MicroPunchScale(t, false);
    TE::MicroPunchScale(u, false);  // another node in the same frame is punched
    EXPECT_TRUE(Tweens::IsTweening(u));
    // Two tweens are killed: the first micro punch and the scale animation. Had either later call
    // on this node been accepted, the count would differ. Killing them also leaves the node free
    // for the next part.
    EXPECT_EQ(Tweens::Kill(t), 2);
    // A punch that completed the running scale first would have left the node at 2 or near it.
    EXPECT_LT(t->localScale().x, 2.f);

    // One per frame: each starts a new punch. The last one, started 0.4 s in, still runs at
    // 0.75 s, which the first one alone would not.
    for (int i = 0; i < 3; ++i) {
        if (i) Engine::Run(0.2, 0.02);
        TE::MicroPunchScale(t, false);
    }
    // The loop ends 0.4 s after it began, so this is about 0.74 s from its start and 0.34 s after
    // its last punch.
    Engine::Run(0.34, 0.02);
    EXPECT_TRUE(Tweens::IsTweening(t));
    // Now about 0.64 s have passed since the last punch, enough for it to end.
    Engine::Run(0.3, 0.02);
    EXPECT_FALSE(Tweens::IsTweening(t));
    EXPECT_NEAR(t->localScale().x, 1.f, 1e-3);
}

TEST_F(Nodes, APunchFirstMovesTheRunningAnimationToItsEnd) {
    Transform* t = Object::Create("box")->transform();
    int callbacks = 0;
    Tweens::Scale(t, 3.f, 1.f).OnComplete([&] { ++callbacks; });
    Engine::Step(0.1);
    ASSERT_LT(t->localScale().x, 3.f);
    TE::PunchScale(t, false);
    EXPECT_NEAR(t->localScale().x, 3.f, 1e-4) << "jumped to its end";
    // The overtaken animation is moved to its end value, but its completion callback does not run.
    // Code that waits for that callback will not get it when a punch comes in between.
    EXPECT_EQ(callbacks, 0);
    // 40 steps of 0.02 s are 0.8 s, long enough for a single punch to finish.
    for (int i = 0; i < 40; ++i) Engine::Step(0.02);
    EXPECT_NEAR(t->localScale().x, 3.f, 1e-3) << "the punch returns to where it started";
    EXPECT_FALSE(Tweens::IsTweening(t));

    TE::PunchScale(t, true);  // looping: keeps going
    // 2 s, well past the 0.8 s in which the single punch had ended, so a tween still running must
    // be the loop.
    for (int i = 0; i < 100; ++i) Engine::Step(0.02);
    EXPECT_TRUE(Tweens::IsTweening(t));
}

TEST_F(Nodes, MicroPunchKeysOnTheNodeNotItsAddress) {
    // A node destroyed and a new one made (maybe at the same address) in the same frame: the new
    // one is punched.
    Engine::Step(0.02);
    Object* a = Object::Create("a");
    TE::MicroPunchScale(a->transform(), false);
    DestroyImmediate(a);
    Object* b = Object::Create("b");
    TE::MicroPunchScale(b->transform(), false);
    EXPECT_TRUE(Tweens::IsTweening(b->transform()));
}

TEST_F(Nodes, InstantiateObjectUnderAParent) {
    Object* parent = Object::Create("row");
    parent->transform()->SetPosition({1, 1, 0});
    Object* tmpl = Object::CreateTemplate("cell");
    tmpl->transform()->SetLocalEulerAngles({0, 0, 30});
    Object* copy = Utility::SceneObjectRelate::InstantiateObject(parent->transform(), tmpl, {0, 0, 0}, false);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->transform()->parent(), parent->transform());
    // The given position is a world position: under a parent at (1, 1, 0) the copy still ends up
    // at the origin. The template's 30 degree turn is not kept either.
    EXPECT_EQ(copy->transform()->position(), Vec3(0, 0, 0));
    EXPECT_EQ(copy->transform()->eulerAngles(), Vec3(0, 0, 0));

    // A UI copy: reset to the anchor point at unit scale; a stretching one fills its area.
    Object* canvas = CreateUIObject("canvas");
    Object* ui = Object::CreateTemplate("ui", std::make_unique<RectTransform>());
    // Anchors at opposite corners make the template stretch with its parent. The offsets of 5 and
    // -5 and the scale of 2 are there to be seen resetting in the copy.
    RectOf(ui)->SetAnchors({0, 0}, {1, 1});
    RectOf(ui)->SetOffsetMin({5, 5});
    RectOf(ui)->SetOffsetMax({-5, -5});
    RectOf(ui)->SetLocalScale({2, 2, 2});
    Object* uiCopy = Utility::SceneObjectRelate::InstantiateObject(canvas->transform(), ui, {0, 0, 0}, true);
    RectTransform* r = RectOf(uiCopy);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->localScale(), Vec3(1, 1, 1));
    EXPECT_EQ(r->offsetMin(), Vec2(0, 0));
    EXPECT_EQ(r->offsetMax(), Vec2(0, 0));
}
