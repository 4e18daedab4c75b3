// 2D physics: trigger contacts of a kinematic body, overlap queries over many colliders, layers.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "engine/physics/Physics2D.h"
#include "engine/util/PathFollower.h"

using namespace eng;

namespace {

// Counts the trigger messages its object gets, by the other object's name.
class Contacts : public Component {
  public:
    std::map<std::string, int> enter, stay, exit;
    std::vector<std::string> order;
    void OnTriggerEnter2D(Collider2D* o) override {
        ++enter[o->name()];
        order.push_back("enter " + o->name());
    }
    void OnTriggerStay2D(Collider2D* o) override { ++stay[o->name()]; }
    void OnTriggerExit2D(Collider2D* o) override {
        ++exit[o->name()];
        order.push_back("exit " + o->name());
    }
};

class PhysicsTest : public ::testing::Test {
  protected:
    void SetUp() override { Engine::Reset(); }
    void TearDown() override {
        Engine::Reset();
        Physics2D::SetGridCellSize(1);
    }
    static void Frames(int n) {
        for (int i = 0; i < n; ++i) Engine::Step(1.0 / 60);
    }
    static Object* Marker(const std::string& name, Vec2 at, Vec2 size) {
        Object* o = Object::Create(name);
        o->transform()->SetPosition(at);
        auto* box = o->AddComponent<BoxCollider2D>();
        box->SetSize(size);
        box->SetIsTrigger(true);
        o->AddComponent<Contacts>();
        return o;
    }
};

std::set<Collider2D*> AsSet(const std::vector<Collider2D*>& v) { return {v.begin(), v.end()}; }

}  // namespace

TEST_F(PhysicsTest, ShipOnAPathEntersAndExitsEachMarkerOncePerCrossing) {
    // A closed oval route; three thin markers lie across it, a fourth far away.
    std::vector<Vec3> route = {{0, -4, 0}, {3, -2, 0}, {3, 2, 0}, {0, 4, 0}, {-3, 2, 0}, {-3, -2, 0}};
    Object* a = Marker("start", {0, 3.9f}, {0.2f, 2});
    Object* b = Marker("fishing", {3, 0}, {2, 0.2f});
    Object* c = Marker("finish", {-3, 0}, {2, 0.2f});
    Object* far = Marker("far", {20, 20}, {1, 1});
    // Overlapping markers without a body never touch each other.
    Object* twin = Marker("twin", {3, 0}, {2, 0.2f});

    Object* ship = Object::Create("ship");
    ship->AddComponent<Rigidbody2D>();
    Object* hull = Object::Create("hull", ship);  // the collider on a child of the body
    hull->AddComponent<CircleCollider2D>()->SetRadius(0.3f);
    auto* shipContacts = ship->AddComponent<Contacts>();
    auto* follower = ship->AddComponent<PathFollower>();
    follower->SetPath(route, true);
    follower->SetSpeed(6);
    const float lap = follower->pathLength();
    ASSERT_GT(lap, 20);

    // Two laps and a bit, at 60 frames a second.
    Frames(static_cast<int>(std::ceil((2 * lap + 1) / 6 * 60)));
    EXPECT_EQ(follower->laps(), 2);
    for (Object* m : {a, b, c}) {
        auto* k = m->GetComponent<Contacts>();
        EXPECT_EQ(k->enter["hull"], 2) << m->name();
        EXPECT_EQ(k->exit["hull"], 2) << m->name();
        EXPECT_GT(k->stay["hull"], 0) << m->name();
        EXPECT_EQ(k->enter.count("twin") + k->enter.count("fishing"), 0u) << m->name();
    }
    EXPECT_TRUE(far->GetComponent<Contacts>()->enter.empty());
    // The body's object hears of every contact of its child's collider, enter before exit.
    for (const char* m : {"start", "fishing", "twin", "finish"}) {
        EXPECT_EQ(shipContacts->enter[m], 2) << m;
        EXPECT_EQ(shipContacts->exit[m], 2) << m;
    }
    auto& ord = shipContacts->order;
    auto first = [&](const std::string& s) { return std::find(ord.begin(), ord.end(), s) - ord.begin(); };
    EXPECT_LT(first("enter fishing"), first("exit fishing"));
    EXPECT_EQ(twin->GetComponent<Contacts>()->enter["hull"], 2);
}

TEST_F(PhysicsTest, OverlapCircleOverSixHundredCollidersReturnsEveryHit) {
    Layers::Define(8, "DropItem");
    const int dropLayer = Layers::NameToLayer("DropItem");
    ASSERT_EQ(dropLayer, 8);
    std::mt19937 rng(42);
    std::uniform_real_distribution<float> x(-4, 4), y(-6, 6), r(0.1f, 0.35f);
    struct Drop {
        Collider2D* c;
        Vec2 at;
        float radius;
    };
    std::vector<Drop> drops;
    for (int i = 0; i < 600; ++i) {
        Object* o = Object::Create("drop" + std::to_string(i));
        o->SetLayer(i % 3 == 0 ? Layers::kDefault : dropLayer);
        Vec2 at{x(rng), y(rng)};
        o->transform()->SetPosition(at);
        float rad = r(rng);
        Collider2D* c = nullptr;
        if (i % 2 == 0) {
            auto* cc = o->AddComponent<CircleCollider2D>();
            cc->SetRadius(rad);
            cc->SetIsTrigger(true);
            c = cc;
        } else {
            auto* bc = o->AddComponent<BoxCollider2D>();
            bc->SetSize({2 * rad, 2 * rad});
            c = bc;
        }
        drops.push_back({c, at, rad});
    }
    auto expected = [&](Vec2 center, float radius, int mask) {
        std::set<Collider2D*> out;
        for (auto& d : drops) {
            if (!(Layers::MaskOf(d.c->gameObject()->layer()) & mask)) continue;
            bool hit;
            if (dynamic_cast<CircleCollider2D*>(d.c)) {
                hit = Vec2::Distance(center, d.at) <= radius + d.radius;
            } else {
                float dx = std::max(std::fabs(center.x - d.at.x) - d.radius, 0.f);
                float dy = std::max(std::fabs(center.y - d.at.y) - d.radius, 0.f);
                hit = dx * dx + dy * dy <= radius * radius;
            }
            if (hit) out.insert(d.c);
        }
        return out;
    };
    const int dropMask = Layers::GetMask("DropItem");
    struct Query {
        Vec2 center;
        float radius;
        int mask;
    };
    const Query queries[] = {
        {{0, 0}, 1.5f, Physics2D::kAllLayers},
        {{0, 0}, 30, Physics2D::kAllLayers},
        {{2, -3}, 0.8f, dropMask},
        {{-4, 6}, 2, dropMask},
        {{1, 1}, 0, Physics2D::kAllLayers},
        {{0, 0}, 30, dropMask},
    };
    for (const Query& q : queries) {
        std::vector<Collider2D*> got = Physics2D::OverlapCircle(q.center, q.radius, q.mask);
        EXPECT_EQ(AsSet(got).size(), got.size()) << "no duplicates";
        EXPECT_EQ(AsSet(got), expected(q.center, q.radius, q.mask))
            << q.center.x << "," << q.center.y << " r " << q.radius;
    }
    EXPECT_EQ(Physics2D::OverlapCircle({0, 0}, 30).size(), 600u);
    EXPECT_EQ(Physics2D::OverlapCircle({0, 0}, 30, dropMask).size(), 400u);

    // Moving colliders are found where they are now, not where they were.
    for (int i = 0; i < 600; i += 5) {
        drops[static_cast<size_t>(i)].at = drops[static_cast<size_t>(i)].at + Vec2{10, 0};
        drops[static_cast<size_t>(i)].c->transform()->SetPosition(drops[static_cast<size_t>(i)].at);
    }
    for (Vec2 center : {Vec2{0, 0}, Vec2{10, 0}, Vec2{12, 3}})
        EXPECT_EQ(AsSet(Physics2D::OverlapCircle(center, 2)), expected(center, 2, Physics2D::kAllLayers));
}

TEST_F(PhysicsTest, QueriesFollowParentsSizesAndActivity) {
    Object* group = Object::Create("group");
    Object* child = Object::Create("child", group);
    child->transform()->SetLocalPosition({1, 0, 0});
    auto* box = child->AddComponent<BoxCollider2D>();
    box->SetSize({1, 1});
    EXPECT_EQ(Physics2D::OverlapPoint({1, 0}).size(), 1u);
    group->transform()->SetPosition({5, 5, 0});  // only the parent's transform changes
    EXPECT_TRUE(Physics2D::OverlapPoint({1, 0}).empty());
    EXPECT_EQ(Physics2D::OverlapPoint({6, 5}).size(), 1u);
    group->transform()->SetLocalScale({3, 3, 1});
    EXPECT_EQ(Physics2D::OverlapPoint({9.4f, 5}).size(), 1u);  // offset and size scale too
    box->SetOffset({0, 1});
    EXPECT_EQ(Physics2D::OverlapPoint({8, 8}).size(), 1u);
    box->SetEnabled(false);
    EXPECT_TRUE(Physics2D::OverlapPoint({8, 8}).empty());
    box->SetEnabled(true);
    group->SetActive(false);
    EXPECT_TRUE(Physics2D::OverlapCircle({8, 8}, 100).empty());
    group->SetActive(true);
    EXPECT_EQ(Physics2D::OverlapBox({8, 8}, {0.1f, 0.1f}).size(), 1u);
    EXPECT_EQ(Physics2D::colliderCount(), 1);
}

TEST_F(PhysicsTest, ShapeInsideTestsAndBounds) {
    Object* o = Object::Create("o");
    o->transform()->SetPosition({2, 0, 0});
    o->transform()->SetLocalEulerAngles({0, 0, 45});
    auto* box = o->AddComponent<BoxCollider2D>();
    box->SetSize({2, 2});
    struct Case {
        Vec2 p;
        bool inside;
    };
    // A diamond: the corners of the unturned square are now outside, the tips along the axes in.
    const Case cases[] = {{{2, 0}, true},        {{2, 1.4f}, true},   {{3.4f, 0}, true},
                          {{2.9f, 0.9f}, false}, {{2, 1.45f}, false}, {{0.5f, 0}, false}};
    for (const Case& c : cases) {
        EXPECT_EQ(box->OverlapPoint(c.p), c.inside) << c.p.x << "," << c.p.y;
        EXPECT_EQ(Physics2D::OverlapPoint(c.p).size(), c.inside ? 1u : 0u) << c.p.x << "," << c.p.y;
    }
    Bounds2D b = box->bounds();
    EXPECT_NEAR(b.min.x, 2 - std::sqrt(2.f), 1e-4f);
    EXPECT_NEAR(b.max.y, std::sqrt(2.f), 1e-4f);
    auto* circle = Object::Create("c")->AddComponent<CircleCollider2D>();
    circle->transform()->SetLocalScale({1, 3, 1});
    circle->SetRadius(0.5f);
    EXPECT_TRUE(circle->OverlapPoint({1.5f, 0}));  // the larger scale sets the radius
    EXPECT_FALSE(circle->OverlapPoint({1.5f, 0.1f}));
    // A circle beside the turned box's flat side touches it; one beside where the corner of the
    // unturned box would be does not.
    auto hits = Physics2D::OverlapCircle({2.75f, 0.75f}, 0.4f);
    EXPECT_TRUE(std::find(hits.begin(), hits.end(), box) != hits.end());
    hits = Physics2D::OverlapCircle({3.2f, 1.2f}, 0.4f);
    EXPECT_TRUE(std::find(hits.begin(), hits.end(), box) == hits.end());
}

TEST_F(PhysicsTest, ACapsuleFindsWhatTheSweptCircleTouchesAlongTheWholeSegment) {
    // A diamond (a square turned 45 degrees, tips 1.414 from (2, 0)) and a circle of radius 0.5
    // at (-2, 0). A segment whose ends are both far from a shape still finds it in between.
    Object* d = Object::Create("diamond");
    d->transform()->SetPosition({2, 0, 0});
    d->transform()->SetLocalEulerAngles({0, 0, 45});
    d->AddComponent<BoxCollider2D>()->SetSize({2, 2});
    Object* c = Object::Create("circle");
    c->transform()->SetPosition({-2, 0, 0});
    c->AddComponent<CircleCollider2D>()->SetRadius(0.5f);
    struct Case {
        Vec2 from, to;
        float radius;
        bool diamond, circle;
    };
    const Case cases[] = {
        {{2, -3}, {2, 3}, 0, true, false},            // straight through, both ends outside
        {{0, 3}, {4, 3}, 0.5f, false, false},         // above the top tip (1.586 away)
        {{0, 3}, {4, 3}, 1.6f, true, false},          // wide enough to reach it
        {{3.8f, -1}, {3.8f, 1}, 0.3f, false, false},  // beside the right tip (0.386 away)
        {{3.8f, -1}, {3.8f, 1}, 0.4f, true, false},
        {{-6, 0.8f}, {-0.5f, 0.8f}, 0.29f, false, false},
        {{-6, 0.8f}, {-0.5f, 0.8f}, 0.31f, false, true},
        {{-2, 0.9f}, {-2, 0.9f}, 0.4f, false, true},  // no length: the circle query
        {{-6, 0}, {6, 0}, 0, true, true},
    };
    for (const Case& k : cases) {
        std::vector<Collider2D*> hits;
        Physics2D::OverlapCapsule(k.from, k.to, k.radius, hits);
        std::set<std::string> names;
        for (Collider2D* h : hits) names.insert(h->name());
        EXPECT_EQ(names.count("diamond") == 1, k.diamond) << k.from.x << "," << k.from.y << " r " << k.radius;
        EXPECT_EQ(names.count("circle") == 1, k.circle) << k.from.x << "," << k.from.y << " r " << k.radius;
    }
}

TEST_F(PhysicsTest, ContactsEndWhenAColliderLeaves) {
    Object* zone = Marker("zone", {0, 0}, {4, 4});
    Object* other = Marker("other", {0, 0}, {4, 4});
    auto* zk = zone->GetComponent<Contacts>();
    auto* ok = other->GetComponent<Contacts>();
    Object* body = Object::Create("body");
    body->AddComponent<Rigidbody2D>();
    body->AddComponent<CircleCollider2D>();
    auto* bk = body->AddComponent<Contacts>();
    Frames(1);
    EXPECT_EQ(zk->enter["body"], 1);
    EXPECT_EQ(bk->enter["zone"], 1);
    Frames(2);
    EXPECT_EQ(zk->stay["body"], 2);

    // Disabled: the pair ends with an exit on both sides in the next pass.
    zone->GetComponent<BoxCollider2D>()->SetEnabled(false);
    Frames(1);
    EXPECT_EQ(zk->exit["body"], 1);
    EXPECT_EQ(bk->exit["zone"], 1);
    EXPECT_EQ(bk->exit.count("other"), 0u);
    zone->GetComponent<BoxCollider2D>()->SetEnabled(true);
    Frames(1);
    EXPECT_EQ(zk->enter["body"], 2);

    // Destroyed: freed at once, so nothing may hand it over; the survivor simply stops hearing of it.
    EXPECT_EQ(ok->enter["body"], 1);
    DestroyImmediate(other);
    Frames(2);
    EXPECT_EQ(bk->exit.count("other"), 0u);
    EXPECT_EQ(bk->stay["zone"], 4);  // two before the switch-off, two after entering again

    // The body going away ends its pairs too; a body switched off stops contacts.
    body->GetComponent<Rigidbody2D>()->SetSimulated(false);
    Frames(1);
    EXPECT_EQ(zk->exit["body"], 2);
    Frames(1);
    EXPECT_EQ(zk->enter["body"], 2);
}

TEST_F(PhysicsTest, IgnoredLayersAndSolidPairsMakeNoContact) {
    int ghosts = Layers::Add("Ghost");
    ASSERT_GE(ghosts, 8);
    EXPECT_EQ(Layers::Add("Ghost"), ghosts);
    EXPECT_EQ(Layers::LayerToName(ghosts), "Ghost");
    EXPECT_EQ(Layers::GetMask("Default", "Ghost"), 1 | (1 << ghosts));
    EXPECT_EQ(Layers::NameToLayer("NoSuchLayer"), -1);
    EXPECT_EQ(Layers::GetMask("NoSuchLayer"), 0);

    Object* zone = Marker("zone", {0, 0}, {2, 2});
    Object* wall = Object::Create("wall");  // solid, not a trigger
    wall->AddComponent<BoxCollider2D>()->SetSize({2, 2});
    auto* wk = wall->AddComponent<Contacts>();
    Object* body = Object::Create("body");
    body->SetLayer(ghosts);
    body->AddComponent<Rigidbody2D>();
    body->AddComponent<BoxCollider2D>();  // solid too
    Physics2D::IgnoreLayerCollision(ghosts, Layers::kDefault);
    EXPECT_TRUE(Physics2D::GetIgnoreLayerCollision(Layers::kDefault, ghosts));
    Frames(2);
    EXPECT_TRUE(zone->GetComponent<Contacts>()->enter.empty());
    Physics2D::IgnoreLayerCollision(ghosts, Layers::kDefault, false);
    Frames(2);
    EXPECT_EQ(zone->GetComponent<Contacts>()->enter["body"], 1);
    EXPECT_TRUE(wk->enter.empty());  // two solid colliders: no trigger contact
    Layers::Define(ghosts, "");
}

TEST_F(PhysicsTest, CellSizeChangeKeepsQueriesRight) {
    std::vector<Collider2D*> all;
    for (int i = 0; i < 50; ++i) {
        Object* o = Object::Create("c");
        o->transform()->SetPosition({static_cast<float>(i) * 0.37f - 9, static_cast<float>(i % 7) - 3, 0});
        all.push_back(o->AddComponent<CircleCollider2D>());
    }
    Object* huge = Object::Create("huge");  // far bigger than a cell
    all.push_back(huge->AddComponent<BoxCollider2D>());
    huge->GetComponent<BoxCollider2D>()->SetSize({100, 100});
    auto before = AsSet(Physics2D::OverlapCircle({0, 0}, 3));
    EXPECT_TRUE(before.count(all.back()));
    for (float cell : {0.25f, 4.f, 1.f}) {
        Physics2D::SetGridCellSize(cell);
        EXPECT_EQ(AsSet(Physics2D::OverlapCircle({0, 0}, 3)), before) << cell;
    }
}

TEST_F(PhysicsTest, ClonedTemplatesCarryTheirShapesAndBodies) {
    Object* tpl = Object::CreateTemplate("drop");
    auto* c = tpl->AddComponent<CircleCollider2D>();
    c->SetRadius(0.3f);
    c->SetIsTrigger(true);
    c->SetOffset({0.5f, 0});
    tpl->AddComponent<Rigidbody2D>()->SetSimulated(false);
    EXPECT_EQ(Physics2D::colliderCount(), 0);  // a template takes no part

    Object* copy = Object::Instantiate(tpl, Vec3{2, 2, 0});
    auto* cc = copy->GetComponent<CircleCollider2D>();
    ASSERT_NE(cc, nullptr);
    EXPECT_FLOAT_EQ(cc->radius(), 0.3f);
    EXPECT_TRUE(cc->isTrigger());
    EXPECT_EQ(cc->offset(), Vec2(0.5f, 0));
    EXPECT_FALSE(copy->GetComponent<Rigidbody2D>()->simulated());
    EXPECT_EQ(cc->attachedRigidbody(), nullptr);
    EXPECT_EQ(Physics2D::OverlapPoint({2.75f, 2}), std::vector<Collider2D*>{cc});
}

// Components hear contacts by the hooks they override: one that listens to enters alone still
// hears every enter after its object's other parts proved deaf, and a listener added mid-contact
// hears the stays from the next frame, on the collider's object and on the body's.
class EntersOnly : public Component {
  public:
    int enters = 0;
    void OnTriggerEnter2D(Collider2D*) override { ++enters; }
};

TEST_F(PhysicsTest, ListenersHearTheirHooksWhileTheDeafPartsOfAnObjectAreSkipped) {
    Object* zone = Object::Create("zone");
    auto* box = zone->AddComponent<BoxCollider2D>();
    box->SetSize({2, 2});
    box->SetIsTrigger(true);
    auto* zoneEnters = zone->AddComponent<EntersOnly>();
    Object* ship = Object::Create("ship");
    ship->AddComponent<Rigidbody2D>();
    Object* hull = Object::Create("hull", ship);
    hull->AddComponent<CircleCollider2D>()->SetRadius(0.2f);
    auto* shipEnters = ship->AddComponent<EntersOnly>();
    ship->transform()->SetPosition({5, 0});
    Frames(1);

    for (int lap = 1; lap <= 3; ++lap) {
        ship->transform()->SetPosition({0, 0});
        Frames(3);
        ship->transform()->SetPosition({5, 0});
        Frames(1);
        EXPECT_EQ(zoneEnters->enters, lap);
        EXPECT_EQ(shipEnters->enters, lap);
    }
    // The collider, the body and the deaf listeners learnt to skip stays; a new listener hears them.
    EXPECT_TRUE(box->idle(Component::kHookTriggerStay));
    EXPECT_TRUE(zoneEnters->idle(Component::kHookTriggerStay));
    EXPECT_FALSE(zoneEnters->idle(Component::kHookTriggerEnter));
    ship->transform()->SetPosition({0, 0});
    Frames(2);
    auto* zoneAll = zone->AddComponent<Contacts>();
    auto* shipAll = ship->AddComponent<Contacts>();
    Frames(2);
    EXPECT_EQ(zoneAll->stay["hull"], 2);
    EXPECT_EQ(shipAll->stay["zone"], 2);
    ship->transform()->SetPosition({5, 0});
    Frames(1);
    EXPECT_EQ(zoneAll->exit["hull"], 1);
    EXPECT_EQ(shipAll->exit["zone"], 1);
    EXPECT_EQ(zoneEnters->enters, 4);
}
