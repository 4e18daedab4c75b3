/*
 * Checks the cycle of pooled objects: a register fills the manager's free lists with copies of a
 * template, a take hands out the one filed first, and a give-back makes it inactive and files it
 * at the end. The manager has to exist before a register wakes, because filling happens at that
 * moment, so the fixture creates it first. A component on the pooled object can also give it back
 * by itself after a set time. The tests step the engine by hand, so the timed cases are exact to
 * one step.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Time.h"
#include "engine/tween/Tween.h"
#include "framework/core/PoolComponent.h"
#include "framework/core/PoolManager.h"
#include "framework/core/PoolRegister.h"

using namespace eng;
using Id = PoolEnums::PoolId;

namespace {
// Counts its enables, to see that the enable step runs inside a take.
class EnableProbe : public Cloneable<EnableProbe> {
  public:
    void OnEnable() override {
        ++enables;
        timeAtEnable = Time::timeAsDouble();
    }
    int enables = 0;
    double timeAtEnable = -1;
};

// Creates a new manager for each test and drops the static instance before and after, so no free
// list or register carries over.
struct Pool : ::testing::Test {
    void SetUp() override {
        Engine::Reset();
        log::SetEcho(false);
        PoolManager::ResetInstance();
        pm = Object::Create("pools")->AddComponent<PoolManager>();
    }
    void TearDown() override {
        Engine::Reset();
        PoolManager::ResetInstance();
        log::SetEcho(true);
    }
    // The id given here is the one the object uses when it returns itself. It is separate from the
    // id of the register entry, so tests of self-return must pass the same id in both places; the
    // others give back through the manager and can leave the default.
    static Object* Template(const std::string& name, float returnAfter = 0, Id id = Id::Drop_Stuff) {
        Object* t = Object::CreateTemplate(name);
        t->AddComponent<EnableProbe>();
        auto* pc = t->AddComponent<PoolComponent>();
        pc->poolID = id;
        pc->duration = returnAfter;
        return t;
    }
    // A register, created inactive so its entries are set before it wakes and fills.
    PoolRegister* Register(std::vector<PoolData> entries, const std::string& name = "register") {
        Object* o = Object::Create(name);
        o->SetActive(false);
        auto* r = o->AddComponent<PoolRegister>();
        r->poolData = std::move(entries);
        // Waking the register fills the pools, so the free objects are ready when this helper
        // returns.
        o->SetActive(true);
        return r;
    }
    // An id without a list counts as 0, the same as an empty list. Tests that need to tell the two
    // apart compare FreeList with nullptr.
    size_t FreeCount(Id id) const {
        const PoolList* l = pm->FreeList(id);
        return l ? l->Live().size() : 0;
    }
    PoolManager* pm = nullptr;
};
}  // namespace

TEST_F(Pool, KeysAreTheDecimalIds) {
    EXPECT_EQ(PoolEnums::GetPoolKey(Id::None), "0");
    EXPECT_EQ(PoolEnums::GetPoolKey(Id::Drop_Stuff), "5");
    EXPECT_EQ(PoolEnums::GetPoolKey(Id::Toast_bubble), "26");
    for (int i = 0; i < PoolEnums::Count; ++i) EXPECT_EQ(PoolEnums::PoolKey()[i], std::to_string(i));
}

TEST_F(Pool, FillMakesInactiveChildrenAndTakeIsFirstInFirstOut) {
    // The entry reads: id, template, three copies, not expandable. The 3 is the count checked
    // next, and the false is why the last take gives null.
    PoolRegister* reg = Register({{Id::Drop_Stuff, Template("drop"), 3, false}});
    ASSERT_EQ(FreeCount(Id::Drop_Stuff), 3u);
    for (Object* o : pm->FreeList(Id::Drop_Stuff)->Live()) {
        EXPECT_FALSE(o->activeSelf());
        EXPECT_EQ(o->transform()->parent(), reg->transform());
    }
    Object* a = pm->GetPools(Id::Drop_Stuff, true);
    Object* b = pm->GetPools(Id::Drop_Stuff, true);
    ASSERT_TRUE(a && b);
    // Given back B then A: B comes out first.
    pm->SetPools(Id::Drop_Stuff, b);
    pm->SetPools(Id::Drop_Stuff, a);
    // With two of three taken, the list held only the untouched object; the give-backs made it
    // third, b, a, and takes follow that order.
    Object* third = pm->GetPools(Id::Drop_Stuff, true);
    EXPECT_NE(third, a);
    EXPECT_NE(third, b);  // the never-taken one was filed before both
    EXPECT_EQ(pm->GetPools(Id::Drop_Stuff, true), b);
    EXPECT_EQ(pm->GetPools(Id::Drop_Stuff, true), a);
    EXPECT_EQ(pm->GetPools(Id::Drop_Stuff, true), nullptr) << "exhausted and not expandable";
}

TEST_F(Pool, TakeSetsTheActiveStateAndRunsTheEnableStepInside) {
    struct Case {
        bool isEnable;
        bool active;
        int enables;
    } cases[] = {{true, true, 2}, {false, false, 1}};  // one enable happened at the fill
    // Each object is enabled once while it is being filled. A take with true adds a second enable
    // before it returns; a take with false leaves the count at 1 and the object inactive.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.isEnable);
        Register({{Id::Fx_Item_Fly, Template("fly"), 1, false}}, "r" + std::to_string(c.isEnable));
        Object* o = pm->GetPools(Id::Fx_Item_Fly, c.isEnable);
        ASSERT_NE(o, nullptr);
        EXPECT_EQ(o->activeSelf(), c.active);
        EXPECT_EQ(o->GetComponent<EnableProbe>()->enables, c.enables);
        // Removes the id together with its object, so the next case works only with what its own
        // register fills.
        pm->RemovePoolKeys(Id::Fx_Item_Fly, true);
    }
}

TEST_F(Pool, GivingBackTwiceFilesOnceAndLeavesItInactive) {
    Register({{Id::Plane_go, Template("ship"), 1, false}});
    Object* o = pm->GetPools(Id::Plane_go, true);
    pm->SetPools(Id::Plane_go, o);
    pm->SetPools(Id::Plane_go, o);
    // Filed twice, the object would be handed out to two users at once. The second take below must
    // therefore find nothing.
    EXPECT_EQ(pm->FreeList(Id::Plane_go)->size(), 1u);
    EXPECT_FALSE(o->activeSelf());
    EXPECT_EQ(pm->GetPools(Id::Plane_go, true), o);
    EXPECT_EQ(pm->GetPools(Id::Plane_go, true), nullptr);
}

TEST_F(Pool, DeadHeadOfTheFreeListIsSkipped) {
    // The first free object was destroyed (its scene went away): take must hand out the live one
    // behind it, not an extra copy and not nothing.
    Register({{Id::Drop_Stuff, Template("drop"), 2, true}});
    std::vector<Object*> free = pm->FreeList(Id::Drop_Stuff)->Live();
    ASSERT_EQ(free.size(), 2u);
    // The entry is expandable on purpose: a take that stopped at the dead object would make a new
    // copy, which the comparison with free[1] would reveal. No frame runs in between, so the take
    // has to notice the dead object itself.
    Destroy(free[0]);
    Object* got = pm->GetPools(Id::Drop_Stuff, true);
    EXPECT_EQ(got, free[1]);
    // The dead entry was dropped as well, not left at the front for the next take.
    EXPECT_EQ(pm->FreeList(Id::Drop_Stuff)->size(), 0u);
}

TEST_F(Pool, ExpandableRegisterMakesCopiesThatJoinOnTheirFirstGiveBack) {
    PoolRegister* reg = Register({{Id::Fx_Text_Jump, Template("text"), 1, true}});
    Object* a = pm->GetPools(Id::Fx_Text_Jump, true);
    Object* b = pm->GetPools(Id::Fx_Text_Jump, true);
    Object* c = pm->GetPools(Id::Fx_Text_Jump, true);
    ASSERT_TRUE(a && b && c);
    EXPECT_NE(a, b);
    EXPECT_NE(b, c);
    // Only a came from the fill; b is an extra copy, yet it is placed under the register like a
    // filled one.
    EXPECT_EQ(b->transform()->parent(), reg->transform());
    EXPECT_TRUE(b->activeSelf());
    EXPECT_EQ(pm->FreeList(Id::Fx_Text_Jump)->size(), 0u) << "a copy is handed out, not filed";
    // Extra copies enter the list with their first give-back and are then reused in that order, c
    // before b.
    pm->SetPools(Id::Fx_Text_Jump, c);
    pm->SetPools(Id::Fx_Text_Jump, b);
    EXPECT_EQ(pm->GetPools(Id::Fx_Text_Jump, true), c);
    EXPECT_EQ(pm->GetPools(Id::Fx_Text_Jump, true), b);
}

TEST_F(Pool, RegistersAreListedOnceAndDestroyingOneForgetsItsKeys) {
    PoolRegister* first = Register({{Id::Drop_Stuff, Template("d1"), 2, false}}, "first");
    PoolRegister* second = Register(
        {{Id::Drop_Stuff, Template("d2"), 2, true}, {Id::Plane_Fly, Template("f"), 1, false}}, "second");
    EXPECT_EQ(pm->m_Length, 2);
    // Registering the same register again must not add it twice, so the length stays at 2.
    pm->RegisterPoolExtension(first);
    EXPECT_EQ(pm->m_Length, 2);
    EXPECT_EQ(FreeCount(Id::Drop_Stuff), 4u);

    // Destroying the second deletes the keys of all its entries, even the one the first also fills.
    Destroy(second->gameObject());
    // The register's clean-up is checked only after a frame has run.
    Engine::Step(0.02);
    EXPECT_EQ(pm->m_Length, 1);
    EXPECT_EQ(pm->FreeList(Id::Drop_Stuff), nullptr);
    EXPECT_EQ(pm->FreeList(Id::Plane_Fly), nullptr);
    // The first's objects still exist but are no longer pooled; it cannot expand.
    EXPECT_EQ(first->transform()->childCount(), 2);
    // The only expandable entry for this id belonged to the destroyed register, so no copy can be
    // made.
    EXPECT_EQ(pm->GetPools(Id::Drop_Stuff, true), nullptr);
}

TEST_F(Pool, RemovePoolKeysDestroysOnlyWhenAsked) {
    struct Case {
        bool destroy;
        int childrenLeft;
    } cases[] = {{false, 2}, {true, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.destroy);
        PoolRegister* reg =
            Register({{Id::Merge_Item, Template("m"), 2, false}}, "r" + std::to_string(c.destroy));
        pm->RemovePoolKeys(Id::Merge_Item, c.destroy);
        EXPECT_EQ(pm->FreeList(Id::Merge_Item), nullptr);
        // With false the two objects stay under the register, merely unfiled; with true they are
        // destroyed before the call returns.
        EXPECT_EQ(reg->transform()->childCount(), c.childrenLeft);
        Destroy(reg->gameObject());
        Engine::Step(0.01);
    }
}

TEST_F(Pool, WithoutAManagerTheWrappersDoNothing) {
    Destroy(pm->gameObject());
    Engine::Step(0.01);
    // From here on no manager can be found, and the fixture's pm must no longer be used.
    PoolManager::ResetInstance();
    Object* o = Object::Create("loose");
    EXPECT_EQ(PoolExtension::GetPool(Id::Drop_Stuff, true), nullptr);
    EXPECT_EQ(PoolExtension::SetPool(Id::Drop_Stuff, o), nullptr);
    // The give-back returns null and leaves the object as it was, still active, so the caller
    // keeps it.
    EXPECT_TRUE(o->activeSelf());
    PoolRegister* reg = Register({{Id::Drop_Stuff, Template("d"), 2, false}});
    EXPECT_EQ(reg->transform()->childCount(), 2);  // made, but nobody to file them with
}

TEST_F(Pool, TimedReturnAfterItsDurationRestartsOnReEnableAndStopsOnDisable) {
    // The id appears twice: once for the component's own return and once for the register's entry.
    Register({{Id::Fx_Item_Jump, Template("burst", 1.0f, Id::Fx_Item_Jump), 1, false}});
    Object* o = pm->GetPools(Id::Fx_Item_Jump, true);
    ASSERT_NE(o, nullptr);
    auto* pc = o->GetComponent<PoolComponent>();
    EXPECT_TRUE(pc->isReturnPending());
    for (int i = 0; i < 30; ++i) Engine::Step(0.02);  // 0.6 s
    // Re-enabled before it fired: the full second starts again.
    o->SetActive(false);
    // Disabling cancels the pending return, so an object that is switched off does not come back
    // later on an old timer.
    EXPECT_FALSE(pc->isReturnPending());
    o->SetActive(true);
    // Had the first timer kept running, 0.6 + 0.9 = 1.5 s would have passed its one second, and
    // the object would already be inactive.
    for (int i = 0; i < 45; ++i) Engine::Step(0.02);  // 0.9 s since the re-enable
    EXPECT_TRUE(o->activeSelf());
    // Another 0.2 s makes 1.1 s since the re-enable, just past the duration.
    for (int i = 0; i < 10; ++i) Engine::Step(0.02);
    EXPECT_FALSE(o->activeSelf());
    EXPECT_EQ(pm->FreeList(Id::Fx_Item_Jump)->size(), 1u);
}

TEST_F(Pool, ShortDurationMeansNoTimedReturnAndReturnPoolsGivesBackAtOnce) {
    // 0.005 s is too short to start a timer, so the object stays out until it is given back by a
    // call.
    Register({{Id::Fx_Firework, Template("fw", 0.005f, Id::Fx_Firework), 1, false}});
    Object* o = pm->GetPools(Id::Fx_Firework, true);
    auto* pc = o->GetComponent<PoolComponent>();
    EXPECT_FALSE(pc->isReturnPending());
    for (int i = 0; i < 50; ++i) Engine::Step(0.02);
    EXPECT_TRUE(o->activeSelf());
    pc->ReturnPools();
    EXPECT_FALSE(o->activeSelf());
    EXPECT_EQ(pm->FreeList(Id::Fx_Firework)->size(), 1u);
}

TEST_F(Pool, GivingBackKillsTheRunningTweensOfTheObjectAndItsChildren) {
    Register({{Id::Fx_Item_Fly, Template("fly"), 1, false}});
    Object* o = pm->GetPools(Id::Fx_Item_Fly, true);
    Object* child = Object::Create("icon", o);
    // Counts finished animations. It must stay at 0, because the give-back stops tweens without
    // running their completion callbacks.
    int ends = 0;
    Tweens::Move(o->transform(), {5, 0, 0}, 1.f).OnComplete([&] { ++ends; });
    Tweens::Scale(child->transform(), 2.f, 1.f).OnComplete([&] { ++ends; });
    Engine::Step(0.1);
    pm->SetPools(Id::Fx_Item_Fly, o);
    EXPECT_FALSE(Tweens::IsTweening(o->transform()));
    EXPECT_FALSE(Tweens::IsTweening(child->transform()));
    const Vec3 at = o->transform()->position();
    o->SetActive(true);  // even if someone wakes it, nothing moves it any more
    // 1.2 s is longer than either tween, so one that had survived would have moved the object or
    // raised the count.
    for (int i = 0; i < 60; ++i) Engine::Step(0.02);
    EXPECT_EQ(o->transform()->position(), at);
    EXPECT_EQ(ends, 0);
}
