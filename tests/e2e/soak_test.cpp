// Ten minutes of play on the fake clock at player level 8: gift boxes keep landing and opening
// into ships, the automatic merge and launch run again and again, the ships fish and the player
// swipes up the catch. Whatever the harbour keeps alive (pooled objects, sailing copies, drops,
// tweens, routines, timed calls, stored records) must level off instead of growing with play.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <vector>

#include "data/state/CurrencyManager.h"
#include "data/state/GameConfig.h"
#include "data/state/GameSaveAndLoadManager.h"
#include "data/state/PlayerManager.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/core/Time.h"
#include "engine/render/Camera.h"
#include "engine/tween/Tween.h"
#include "framework/ui/UIManager.h"
#include "harbour/ground/FarmManager.h"
#include "harbour/ground/GroundManager.h"
#include "harbour/ships/ParkingManager.h"
#include "harbour/ships/ParkingPlaceGo.h"
#include "harbour/ships/PlaneBoxGo.h"
#include "harbour/ships/PlaneFlyGo.h"
#include "harbour/ships/PlaneGo.h"
#include "support/GameHarness.h"

namespace {

constexpr int kLevel = 8;
constexpr int kBerths = 10;
constexpr int kFramesPerMinute = 3600;  // 60 s of kFrame
constexpr int kMinutes = 10;
constexpr int kBlockFrames = 600;  // the player's round: every 10 s of game time

struct Sample {
    int objects = 0;      // every live object of every scene, pooled ones included
    int drops = 0;        // drop objects on the ground (active)
    int dropObjects = 0;  // drop objects, pooled ones included
    int ships = 0;        // ship objects, pooled ones included
    int boxes = 0;        // gift-box objects, pooled ones included
    int copies = 0;       // sailing copies alive
    int tweens = 0;
    int routines = 0;
    int invokes = 0;
    size_t groundRecords = 0;
    size_t shipRecords = 0;
};

Sample Take() {
    Sample s;
    eng::Object::VisitLive([&s](eng::Object* o) {
        ++s.objects;
        if (o->GetComponent<DropItem>()) {
            ++s.dropObjects;
            if (o->activeInHierarchy()) ++s.drops;
        }
        if (o->GetComponent<PlaneGo>()) ++s.ships;
        if (o->GetComponent<PlaneBox>()) ++s.boxes;
    });
    s.copies = PlaneFlyGo::liveCount;
    s.tweens = eng::Tweens::ActiveCount();
    s.routines = eng::LiveRoutineCount();
    s.invokes = eng::LiveInvokeCount();
    GameSaveAndLoadManager* save = GameSaveAndLoadManager::Instance();
    s.groundRecords = save->saveFarmStuff.farmStuffList.size();
    s.shipRecords = save->userParkingSaveObj.listParkingPlanes.size();
    return s;
}

void CloseDialogs() {
    if (UIManager* ui = UIManager::Instance()) ui->CloseAllDialog();
}

// A swipe through the drops lying on the ground (a few dozen at most), as a player gathers them.
void SwipeUpDrops() {
    std::vector<eng::Vec2> points;
    eng::Object::VisitLive([&points](eng::Object* o) {
        if (points.size() < 40 && o->activeInHierarchy() && o->GetComponent<DropItem>())
            points.push_back(eng::Camera::MainWorldToScreen(o->transform()->position()));
    });
    if (points.size() < 2) return;
    game::drive::Swipe(points, 0.5);
}

TEST(Soak, TenMinutesOfBoxesAndAutoRoutinesLeaveNothingGrowing) {
    CurrencyManager::ResetStaticsForPlayMode();
    GameHarness h;
    ASSERT_TRUE(h.StartToHarbour());
    game::drive::Wait(1.5);
    PlayerManager::Instance()->SetPlayerLevel(kLevel);
    CloseDialogs();
    ParkingManager* grid = ParkingManager::Instance();
    ASSERT_NE(grid, nullptr);
    // A level-8 harbour has built all ten berths its level admits.
    auto& berths = GameSaveAndLoadManager::Instance()->userParkingSaveObj.ParkingPlaceList;
    for (auto& p : berths) p->state = ParkingEnums::E_PlaceState::Normal;
    while (berths.size() < static_cast<size_t>(kBerths))
        berths.push_back(ParkingManager::CreateNewParkPlaceObject(static_cast<int>(berths.size()),
                                                                  ParkingEnums::E_PlaceState::Normal));
    grid->SpawnAllParkPlaceGo();
    for (auto& ref : grid->parkingPlaceGoList)
        if (ParkingPlaceGo* place = ref.get()) place->UpdatePlaceGoState();

    std::vector<Sample> samples{Take()};
    int boxesSeen = 0, mergePresses = 0, launchPresses = 0;
    const int64_t firstFrame = eng::Time::frameCount();
    for (int round = 1; round <= kMinutes * kFramesPerMinute / kBlockFrames; ++round) {
        // One round: merge what pairs, send the rest out, gather the catch, every 10 s.
        CloseDialogs();
        if (PlayerManager::Instance()->GetPlayerLevel() != kLevel)
            PlayerManager::Instance()->SetPlayerLevel(kLevel);
        // The player also buys a couple of first-level ships a round while berths stand free.
        for (int i = 0; i < 2 && !grid->GetEmptyPlaceList().empty(); ++i)
            GroundManager::Instance()->ButtonBuyNewAdPlane(1);
        grid->AutoMerge();
        ++mergePresses;
        game::drive::Frames(kBlockFrames / 2);
        CloseDialogs();
        grid->AutoMoving();
        ++launchPresses;
        game::drive::Frames(kBlockFrames / 4);
        CloseDialogs();
        if (!eng::Object::FindObjectsOfType<PlaneBox>().empty()) ++boxesSeen;
        SwipeUpDrops();
        // The rest of the round: a swipe runs frames of its own.
        const int64_t roundEnd = firstFrame + static_cast<int64_t>(round) * kBlockFrames;
        game::drive::Frames(static_cast<int>(roundEnd - eng::Time::frameCount()));
        if (round * kBlockFrames % kFramesPerMinute == 0) samples.push_back(Take());
    }
    EXPECT_EQ(eng::Time::frameCount() - firstFrame, kMinutes * kFramesPerMinute);
    ASSERT_EQ(samples.size(), static_cast<size_t>(kMinutes + 1));
    for (size_t m = 0; m < samples.size(); ++m) {
        const Sample& s = samples[m];
        std::printf(
            "[soak] min %2zu objects %5d drops %3d/%3d ships %2d boxes %2d copies %2d tweens %3d "
            "routines %3d invokes %3d ground %3zu shipRecords %2zu\n",
            m, s.objects, s.drops, s.dropObjects, s.ships, s.boxes, s.copies, s.tweens, s.routines, s.invokes,
            s.groundRecords, s.shipRecords);
    }
    // Fixed bounds on the last three minutes. The harbour's own limits give most of them: a ship
    // and a returning copy per berth, the ground's capacity of stored drops, the ground's cap of
    // drop objects; pools may grow a little past their first size, the rest must stay small.
    const Sample& start = samples.front();
    const size_t capacity = static_cast<size_t>(GameSaveAndLoadManager::Instance()->GetFarmCapacity());
    for (size_t m = samples.size() - 3; m < samples.size(); ++m) {
        SCOPED_TRACE(m);
        const Sample& s = samples[m];
        EXPECT_LE(s.objects, start.objects + 150);
        EXPECT_LE(s.copies, 2 * GameConfig::MaxParkingPlaceCount);
        EXPECT_LE(s.ships, 2 * GameConfig::MaxParkingPlaceCount);
        EXPECT_LE(s.boxes, 2 * GameConfig::MaxParkingPlaceCount);
        EXPECT_LE(s.drops, FarmManager::FramDropItemMaxCount);
        EXPECT_LE(s.dropObjects, FarmManager::FramDropItemMaxCount + 100);
        EXPECT_LE(s.groundRecords, capacity);
        EXPECT_LE(s.shipRecords, static_cast<size_t>(kBerths));
        EXPECT_LE(s.tweens, 200);
        EXPECT_LE(s.routines, 100);
        EXPECT_LE(s.invokes, 100);
    }
    EXPECT_GT(boxesSeen, 0) << "no gift box ever stood on a berth";
    EXPECT_EQ(mergePresses, kMinutes * 6);
    EXPECT_EQ(launchPresses, kMinutes * 6);
}

}  // namespace
