// The sailing route lies on the water: the curve the copies follow (with the hull's own size), its
// markers and the fishing places stay off the wooden dock and clear of every berth, for every
// size of the berth grid.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "data/state/CurrencyManager.h"
#include "data/state/GameSaveAndLoadManager.h"
#include "data/state/SaveRecords.h"
#include "engine/core/Object.h"
#include "engine/physics/Collider2D.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/util/PathFollower.h"
#include "harbour/ground/GroundManager.h"
#include "harbour/ships/ParkingManager.h"
#include "harbour/ships/ParkingPlaceGo.h"
#include "support/GameHarness.h"

namespace {

struct Box {
    eng::Vec2 min, max;
};

// The gap between two boxes (0 or less when they overlap).
float Gap(const Box& a, const Box& b) {
    const float dx = std::max(a.min.x - b.max.x, b.min.x - a.max.x);
    const float dy = std::max(a.min.y - b.max.y, b.min.y - a.max.y);
    return std::max(dx, dy);
}

Box Around(eng::Vec2 c, eng::Vec2 half) { return {c - half, c + half}; }

}  // namespace

TEST(HarbourRoute, TheRouteItsMarkersAndTheFishingPlacesStayOnTheWaterForEveryGridSize) {
    CurrencyManager::ResetStaticsForPlayMode();
    GameHarness h;
    ASSERT_TRUE(h.StartToHarbour());
    GroundManager* ground = GroundManager::Instance();
    ParkingManager* grid = ParkingManager::Instance();
    auto route = ground->GetRoute();
    ASSERT_TRUE(route);
    eng::Object* dockObj = eng::Object::Find("Dock");
    ASSERT_NE(dockObj, nullptr);
    eng::Vec2 dmin, dmax;
    dockObj->GetComponent<eng::SpriteRenderer>()->WorldBounds(dmin, dmax);
    const Box dock{dmin, dmax};
    const eng::Vec2 hull{0.5f, 0.375f};  // half the sailing copy's drawn size

    // What must stay on the water: the hull along the whole curve, every marker's and fishing
    // place's circle.
    std::vector<std::pair<std::string, Box>> sea;
    const int samples = 400;
    for (int i = 0; i < samples; ++i) {
        const float d = route->length() * static_cast<float>(i) / samples;
        sea.emplace_back("route at " + std::to_string(d), Around(route->PointAtDistance(d).xy(), hull));
    }
    for (eng::Transform* c : ground->path->transform()->children()) {
        auto* circle = c->gameObject()->GetComponent<eng::CircleCollider2D>();
        ASSERT_NE(circle, nullptr) << c->gameObject()->name();
        const eng::Bounds2D b = circle->bounds();
        sea.emplace_back(c->gameObject()->name(), Box{b.min, b.max});
    }
    for (const auto& [name, box] : sea) EXPECT_GT(Gap(box, dock), 0.f) << name << " reaches the dock";

    SaveParkingObject* rec = &GameSaveAndLoadManager::Instance()->userParkingSaveObj;
    ASSERT_NE(rec, nullptr);
    // A new harbour starts with five berths; the grid only grows.
    for (int n = 4; n <= 18; ++n) {
        SCOPED_TRACE(n);
        while (static_cast<int>(rec->ParkingPlaceList.size()) < n) {
            auto p = ParkingManager::CreateNewParkPlaceObject(static_cast<int>(rec->ParkingPlaceList.size()),
                                                              ParkingEnums::E_PlaceState::Normal);
            rec->ParkingPlaceList.push_back(p);
            grid->SpawnNewParkPlaceGo(p);
        }
        ASSERT_EQ(grid->parkingPlaceGoList.size(), rec->ParkingPlaceList.size());
        for (const auto& berth : grid->parkingPlaceGoList) {
            const eng::Bounds2D b = berth->palceCollider->bounds();
            const Box bb{b.min, b.max};
            for (const auto& [name, box] : sea)
                ASSERT_GT(Gap(box, bb), 0.f) << name << " crosses berth " << berth->GetPlaceIndex();
        }
    }
}
