// Curved routes by arc length and the component that travels them.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "engine/util/PathFollower.h"

using namespace eng;

namespace {

constexpr float kPi = 3.14159265358979323846f;

// Points on a circle, bunched on one side so that equal parameter steps are unequal distances.
std::vector<Vec3> LopsidedCircle(float r, int n) {
    std::vector<Vec3> pts;
    for (int i = 0; i < n; ++i) {
        float u = static_cast<float>(i) / static_cast<float>(n);
        // The sine term shifts the angle without reversing it, since its slope stays below 1 (0.12
        // * 2 * pi is about 0.75). With n = 4 the points fall at 0, 0.37, 0.5 and 0.63 of a turn,
        // so they crowd around the half turn.
        float a = 2 * kPi * (u + 0.12f * std::sin(2 * kPi * u));
        pts.push_back({r * std::cos(a), r * std::sin(a), 0});
    }
    // The first point is not repeated at the end; a closed path joins the last point to it.
    return pts;
}

class PathTest : public ::testing::Test {
  protected:
    void SetUp() override { Engine::Reset(); }
    void TearDown() override { Engine::Reset(); }
};

}  // namespace

TEST(CatmullRomPath, LengthOfAClosedCircleAndEndsOfAnOpenLine) {
    CatmullRomPath circle(LopsidedCircle(2, 24), true);
    EXPECT_NEAR(circle.length(), 2 * kPi * 2, 0.01f * 2 * kPi * 2);
    // Every point it yields lies on the circle; distances wrap.
    for (float d : {0.f, 1.f, 5.5f, 12.f})
        EXPECT_NEAR(circle.PointAtDistance(d).xy().Length(), 2, 0.02f) << d;
    EXPECT_NEAR(Vec3::Distance(circle.PointAtDistance(1), circle.PointAtDistance(1 + circle.length())), 0,
                1e-3f);

    // Segments of 1 and 3 units: an even step of the curve parameter would not give even distances
    // here.
    CatmullRomPath line({{0, 0, 0}, {1, 0, 0}, {4, 0, 0}}, false);
    EXPECT_NEAR(line.length(), 4, 1e-3f);
    EXPECT_NEAR(line.PointAtDistance(2.5f).x, 2.5f, 1e-2f);
    // An open path clamps distances at both ends, where the closed one above wraps.
    EXPECT_EQ(line.PointAtDistance(-1), Vec3(0, 0, 0));
    EXPECT_NEAR(line.PointAtDistance(99).x, 4, 1e-5f);
    EXPECT_NEAR(line.TangentAtDistance(2).x, 1, 1e-3f);
    EXPECT_EQ(CatmullRomPath({{3, 3, 0}}, true).length(), 0);
    EXPECT_EQ(CatmullRomPath().PointAtDistance(1), Vec3(0, 0, 0));
}

TEST_F(PathTest, FollowerCoversSpeedTimesTimeAlongACurvedRoute) {
    Object* ship = Object::Create("ship");
    // A rotation other than zero, so that any turning by the follower would show at the end.
    ship->transform()->SetLocalEulerAngles({0, 0, 30});
    auto* f = ship->AddComponent<PathFollower>();
    f->SetPath(LopsidedCircle(3, 12), true);
    f->SetSpeed(2.5f);
    Engine::Step(1.0 / 60);  // Start puts it on the route, Update moves it
    Vec3 prev = ship->transform()->position();
    // Counts the first step's movement too, measured from the start of the route.
    double travelled = Vec3::Distance(f->path()->PointAtDistance(0), prev);
    const int frames = 180;
    for (int i = 0; i < frames; ++i) {
        Engine::Step(1.0 / 60);
        Vec3 p = ship->transform()->position();
        travelled += Vec3::Distance(prev, p);
        prev = p;
        EXPECT_NEAR(Vec3::Distance(f->path()->PointAtDistance(f->distance()), p), 0, 1e-4f);
    }
    // The step before the loop also moved the ship, hence frames + 1: 2.5 * 181 / 60 is about 7.54
    // units, less than one lap.
    const double expected = 2.5 * (frames + 1) / 60.0;
    // Straight hops between frames are slightly shorter than the curve, which the one percent
    // allows for.
    EXPECT_NEAR(travelled, expected, 0.01 * expected);
    EXPECT_NEAR(f->distance(), std::fmod(expected, static_cast<double>(f->pathLength())), 1e-3);
    EXPECT_EQ(ship->transform()->localEulerAngles(), Vec3(0, 0, 30));  // never turned
}

TEST_F(PathTest, DistanceIsKeptAcrossSpeedAndRouteChangesAndResetOnDemand) {
    Object* o = Object::Create("o");
    auto* f = o->AddComponent<PathFollower>();
    auto a = std::make_shared<const CatmullRomPath>(std::vector<Vec3>{{0, 0, 0}, {10, 0, 0}}, false);
    f->SetPath(a);
    f->SetLoop(false);
    f->SetSpeed(1);
    int ends = 0;
    f->onEnd = [&] { ++ends; };
    for (int i = 0; i < 120; ++i) Engine::Step(1.0 / 60);
    EXPECT_NEAR(f->distance(), 2, 0.02f);
    f->SetSpeed(3);
    // Checked without a step in between: a new speed affects later movement only.
    EXPECT_NEAR(f->distance(), 2, 0.02f);
    auto b = std::make_shared<const CatmullRomPath>(std::vector<Vec3>{{0, 5, 0}, {20, 5, 0}}, false);
    f->SetPath(b);
    EXPECT_NEAR(f->distance(), 2, 0.02f);
    for (int i = 0; i < 60; ++i) Engine::Step(1.0 / 60);
    // The 2 units kept from the first route plus 3 units in one second.
    EXPECT_NEAR(f->distance(), 5, 0.05f);
    EXPECT_NEAR(o->transform()->position().x, 5, 0.05f);
    EXPECT_NEAR(o->transform()->position().y, 5, 1e-4f);
    // Run out an open route: it stops at the end and says so once.
    for (int i = 0; i < 600; ++i) Engine::Step(1.0 / 60);
    EXPECT_TRUE(f->finished());
    // The remaining 15 units take 5 of the 10 seconds, so many further frames run at the end
    // without a second call.
    EXPECT_EQ(ends, 1);
    EXPECT_NEAR(o->transform()->position().x, 20, 1e-3f);
    // A shorter route clamps the distance kept.
    f->SetPath(a);
    // 20 units travelled do not fit on a route of 10, so the distance becomes its end.
    EXPECT_NEAR(f->distance(), 10, 1e-3f);
    f->ResetDistance();
    // Moves the object to the new distance at once, without waiting for a frame.
    f->Snap();
    EXPECT_EQ(f->distance(), 0);
    EXPECT_EQ(o->transform()->position(), Vec3(0, 0, 0));
    EXPECT_FALSE(f->finished());
}

TEST_F(PathTest, LoopingCountsLaps) {
    Object* o = Object::Create("o");
    auto* f = o->AddComponent<PathFollower>();
    f->SetPath({{0, 0, 0}, {4, 0, 0}, {4, 4, 0}, {0, 4, 0}}, true);
    const float len = f->pathLength();
    f->SetSpeed(len);  // a lap a second
    int laps = 0;
    f->onLap = [&] { ++laps; };
    for (int i = 0; i < 150; ++i) Engine::Step(1.0 / 60);
    // 150 frames are 2.5 seconds at a lap a second: two full laps and half of the third.
    EXPECT_EQ(laps, 2);
    EXPECT_EQ(f->laps(), 2);
    EXPECT_NEAR(f->distance(), 0.5f * len, 0.02f * len);
    // An open route that loops wraps back to its start.
    f->SetPath({{0, 0, 0}, {3, 0, 0}}, false);
    f->SetSpeed(2);
    f->ResetDistance();
    for (int i = 0; i < 120; ++i) Engine::Step(1.0 / 60);
    // 4 units on a route of 3 wrap once and leave 1. The two earlier laps are not included, so the
    // count began again.
    EXPECT_EQ(f->laps(), 1);
    EXPECT_NEAR(f->distance(), 1, 0.02f);
}
