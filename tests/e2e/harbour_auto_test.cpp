// The automatic routines of the berth grid in the real harbour: auto-merge pairing equal ships pass
// after pass (pressed on the bottom bar), auto-launch filling the run slots highest level first,
// repeated presses within one harbour load, and hand drops refused while a routine works.
#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "data/config/GameTables.h"
#include "data/state/CurrencyManager.h"
#include "data/state/GameConfig.h"
#include "data/state/GameSaveAndLoadManager.h"
#include "data/state/PlayerManager.h"
#include "engine/core/Time.h"
#include "engine/render/Camera.h"
#include "framework/ui/SoundController.h"
#include "framework/ui/UIManager.h"
#include "harbour/ground/GroundManager.h"
#include "harbour/ships/ParkingManager.h"
#include "harbour/ships/ParkingPlaceGo.h"
#include "harbour/ships/PlaneBoxManager.h"
#include "harbour/ships/PlaneGo.h"
#include "harbour/ships/RunSlotManager.h"
#include "support/GameHarness.h"

namespace {

using E_PlaceState = ParkingEnums::E_PlaceState;

class HarbourAuto : public ::testing::Test {
  protected:
    void SetUp() override {
        CurrencyManager::ResetStaticsForPlayMode();
        ASSERT_TRUE(h.StartToHarbour());
        game::drive::Wait(1.5);
        grid = ParkingManager::Instance();
        // Level 10: three run slots. All eighteen berths usable and empty.
        PlayerManager::Instance()->SetPlayerLevel(10);
        RunSlotManager::Instance()->InitData();  // the markers a level-10 harbour loads with
        auto& list = GameSaveAndLoadManager::Instance()->userParkingSaveObj.ParkingPlaceList;
        for (auto& p : list) p->state = E_PlaceState::Normal;
        while (list.size() < GameConfig::MaxParkingPlaceCount)
            list.push_back(ParkingManager::CreateNewParkPlaceObject(static_cast<int>(list.size()),
                                                                    E_PlaceState::Normal));
        grid->SpawnAllParkPlaceGo();
        for (auto& ref : grid->parkingPlaceGoList)
            if (ParkingPlaceGo* place = ref.get()) {
                place->UpdatePlaceGoState();
                place->SetIsEmpty();
            }
        CloseDialogs();
        game::drive::Frames(2);
    }
    static void CloseDialogs() {
        if (UIManager* ui = UIManager::Instance()) ui->CloseAllDialog();
    }
    ParkingPlaceGo* Berth(int id) const { return grid->GetParkingPlaceGoById(id); }
    PlaneGo* Put(int berth, int level) const {
        auto rec = GroundManager::Instance()->CreatePlaneData(level, berth);
        PlaneGo* p = GroundManager::Instance()->SpawnAPlaneGo(rec, Berth(berth), false);
        p->ResetColor();
        return p;
    }
    int LevelOn(int berth) const {
        PlaneGo* p = Berth(berth) ? Berth(berth)->GetPlaneGo() : nullptr;
        return p && p->planeObject ? p->planeObject->id : 0;
    }
    // Berth id -> ship level, for every berth holding a ship.
    std::map<int, int> Ships() const {
        std::map<int, int> out;
        for (int id = 0; id < GameConfig::MaxParkingPlaceCount; ++id)
            if (int level = LevelOn(id)) out[id] = level;
        return out;
    }
    static size_t StoredShips() {
        return GameSaveAndLoadManager::Instance()->userParkingSaveObj.listParkingPlanes.size();
    }
    // The bottom bar's auto-merge button, tapped as a player does.
    static void TapAutoMerge() {
        eng::Vec2 at;
        ASSERT_TRUE(game::drive::ScreenPointOf("autoMerge", at));
        game::drive::Tap(at);
    }
    // The harbour's auto button, tapped as a player does.
    static void TapAutoLaunch() {
        eng::Vec2 at;
        ASSERT_TRUE(game::drive::ScreenPointOf("AutoBtn", at));
        game::drive::Tap(at);
    }
    // Runs frames until no automatic routine works (fails after 30 s of game time).
    void WaitForRoutine() {
        for (int i = 0; i < 1800 && grid->IsAllPlaneMoving; ++i) game::drive::Frames(1);
        ASSERT_FALSE(grid->IsAllPlaneMoving) << "the automatic routine never ended";
    }
    static float GoalPlayedAt() {
        auto& played = SoundController::Instance()->soundLastPlayTime;
        auto it = played.find(SoundController::E_Sound::Goal);
        return it == played.end() ? -1.f : it->second;
    }
    GameHarness h;
    ParkingManager* grid = nullptr;
};

TEST_F(HarbourAuto, SixteenFirstLevelShipsBecomeOneLevelFiveShipWithEveryMergesExperience) {
    for (int b = 0; b < 16; ++b) Put(b, 1);
    const float exp0 = PlayerManager::Instance()->GetTotalExp();
    TapAutoMerge();
    EXPECT_TRUE(grid->GetAllPlaneState());
    WaitForRoutine();
    CloseDialogs();
    game::drive::Wait(1.0);  // the last experience lands
    // 8 + 4 + 2 + 1 merges; each pass keeps the lower berth of each pair.
    EXPECT_EQ(Ships(), (std::map<int, int>{{0, 5}}));
    EXPECT_EQ(StoredShips(), 1u);
    EXPECT_EQ(PlayerManager::Instance()->GetUnlockedPlaneId(), 5);
    EXPECT_FLOAT_EQ(PlayerManager::Instance()->GetTotalExp() - exp0, 8 * 40 + 4 * 60 + 2 * 80 + 100);
    EXPECT_FALSE(grid->GetAllPlaneState());
}

TEST_F(HarbourAuto, MergesPairOnlyEqualShipsBelowTheTopAndLeaveBoxesAlone) {
    const int top = static_cast<int>(GameTables::Main().GetCfgPlaneList().size());
    ASSERT_LE(top, GameConfig::TopCarLevel);
    struct Case {
        const char* name;
        std::map<int, int> before;  // berth -> level
        std::vector<int> boxes;     // berths holding a gift box
        std::map<int, int> after;
    };
    const Case cases[] = {
        // The last berth pairs with the second, the third with the first: partners are targets.
        {"3 5 3 5", {{0, 3}, {1, 5}, {2, 3}, {3, 5}}, {}, {{0, 4}, {1, 6}}},
        {"four level 3", {{0, 3}, {1, 3}, {2, 3}, {3, 3}}, {}, {{0, 5}}},
        {"a box between", {{0, 2}, {2, 2}, {3, 7}}, {1}, {{0, 3}, {3, 7}}},
        {"odd one out", {{0, 4}, {1, 4}, {2, 4}}, {}, {{0, 4}, {1, 5}}},
        {"top level", {{0, top}, {1, top}, {2, top - 1}, {3, top - 1}}, {}, {{0, top}, {1, top}, {2, top}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (int b = 0; b < GameConfig::MaxParkingPlaceCount; ++b) Berth(b)->SetIsEmpty();
        for (auto [berth, level] : c.before) Put(berth, level);
        for (int berth : c.boxes) {
            auto rec = PlaneBoxManager::Instance()->CreateBoxObject(GameConfig::CommonGiftBoxId, 2, berth);
            ASSERT_NE(PlaneBoxManager::Instance()->SpawnABoxGo(rec, Berth(berth), 0), nullptr);
        }
        grid->AutoMerge();
        WaitForRoutine();
        CloseDialogs();
        EXPECT_EQ(Ships(), c.after);
        for (int berth : c.boxes) EXPECT_NE(Berth(berth)->GetBox(), nullptr);
        EXPECT_EQ(StoredShips(), c.after.size());
    }
}

TEST_F(HarbourAuto, AutoLaunchSendsTheHighestShipsOutUntilTheSlotsAreFull) {
    ASSERT_EQ(RunSlotManager::Instance()->GetSlotCount(), 3);
    Put(0, 4);
    Put(1, 9);
    Put(2, 9);
    Put(3, 2);
    TapAutoLaunch();
    std::vector<int> order;  // levels in the order they put to sea
    std::map<int, bool> seen;
    for (int i = 0; i < 600 && grid->IsAllPlaneMoving; ++i) {
        game::drive::Frames(1);
        for (int b = 0; b < 4; ++b)
            if (PlaneGo* p = Berth(b)->GetPlaneGo(); p && p->IsAtSea() && !seen[b]) {
                seen[b] = true;
                order.push_back(p->planeObject->id);
            }
    }
    EXPECT_FALSE(grid->IsAllPlaneMoving);
    EXPECT_EQ(order, (std::vector<int>{9, 9, 4}));
    EXPECT_FALSE(Berth(3)->GetPlaneGo()->IsAtSea());
    EXPECT_EQ(RunSlotManager::Instance()->GetRunningCount(), 3);

    // Full slots: another press changes nothing, and the level-2 ship still stays.
    grid->AutoMoving();
    game::drive::Wait(0.5);
    EXPECT_FALSE(Berth(3)->GetPlaneGo()->IsAtSea());
    EXPECT_EQ(RunSlotManager::Instance()->GetRunningCount(), 3);
    EXPECT_FALSE(grid->GetAllPlaneState());
}

TEST_F(HarbourAuto, AShipAlreadyAtSeaIsSkippedAndTheRestStillSail) {
    Put(0, 6)->StartFly();
    Put(1, 3);
    Put(2, 8);
    Put(3, 1);
    grid->AutoMoving();
    WaitForRoutine();
    EXPECT_TRUE(Berth(0)->GetPlaneGo()->IsAtSea());
    EXPECT_TRUE(Berth(1)->GetPlaneGo()->IsAtSea());
    EXPECT_TRUE(Berth(2)->GetPlaneGo()->IsAtSea());
    EXPECT_FALSE(Berth(3)->GetPlaneGo()->IsAtSea());
    EXPECT_EQ(RunSlotManager::Instance()->GetRunningCount(), 3);
    EXPECT_FALSE(grid->IsAllPlaneFlying());
}

TEST_F(HarbourAuto, AutoMergeWorksOnEveryPressOfALoadAlsoAfterAnAutoLaunch) {
    // First an auto-launch, so an automatic routine has already run in this load.
    Put(0, 2);
    Put(1, 2);
    grid->AutoMoving();
    WaitForRoutine();
    ASSERT_EQ(RunSlotManager::Instance()->GetRunningCount(), 2);
    EXPECT_TRUE(grid->IsAllPlaneFlying());

    // The two ships at sea come home and merge.
    float played = GoalPlayedAt();
    TapAutoMerge();
    WaitForRoutine();
    CloseDialogs();
    EXPECT_GT(GoalPlayedAt(), played);
    EXPECT_EQ(Ships(), (std::map<int, int>{{0, 3}}));
    EXPECT_EQ(RunSlotManager::Instance()->GetRunningCount(), 0);

    // A second press in the same load merges again, with its sound.
    Put(5, 3);
    Put(6, 1);
    Put(7, 1);
    game::drive::Wait(0.2);
    played = GoalPlayedAt();
    TapAutoMerge();
    WaitForRoutine();
    CloseDialogs();
    EXPECT_GT(GoalPlayedAt(), played);
    EXPECT_EQ(Ships(), (std::map<int, int>{{0, 4}, {6, 2}}));

    // A press with nothing to pair still sounds and leaves the harbour as it is.
    game::drive::Wait(0.2);
    played = GoalPlayedAt();
    TapAutoMerge();
    WaitForRoutine();
    EXPECT_GT(GoalPlayedAt(), played);
    EXPECT_EQ(Ships(), (std::map<int, int>{{0, 4}, {6, 2}}));
}

TEST_F(HarbourAuto, AHandDropDuringARoutineDoesNothing) {
    // No first-of-level dialog may take the input away: the routine alone must refuse the drop.
    PlayerManager::Instance()->SetUnlockedPlaneId(30);
    for (int b = 0; b < 8; ++b) Put(b, 1);
    PlaneGo* loner = Put(16, 20);
    const eng::Vec3 home = Berth(16)->HoldPosition();
    const eng::Vec2 from = eng::Camera::MainWorldToScreen(home);
    const eng::Vec2 to = eng::Camera::MainWorldToScreen(Berth(17)->HoldPosition());
    grid->AutoMerge();
    ASSERT_TRUE(grid->GetAllPlaneState());
    // Dragged onto the free berth beside it while the merges go on: it does not move.
    game::drive::Drag(from, to, 0.3);
    ASSERT_TRUE(grid->IsAllPlaneMoving) << "the routine ended before the drop";
    ASSERT_FALSE(UIManager::Instance()->IsDialogShowed());
    EXPECT_EQ(Berth(16)->GetPlaneGo(), loner);
    EXPECT_EQ(Berth(17)->GetPlaneGo(), nullptr);
    EXPECT_FLOAT_EQ(loner->transform()->position().x, home.x);
    EXPECT_FLOAT_EQ(loner->transform()->position().y, home.y);
    // A drop onto a ship of the routine is refused too.
    PlaneGo* partner = Berth(0)->GetPlaneGo();
    ASSERT_NE(partner, nullptr);
    loner->transform()->SetPosition(Berth(0)->HoldPosition());
    loner->Drop();
    EXPECT_EQ(Berth(16)->GetPlaneGo(), loner);
    WaitForRoutine();
    CloseDialogs();
    loner->transform()->SetPosition(home);
    EXPECT_EQ(Ships(), (std::map<int, int>{{0, 4}, {16, 20}}));

    // Once the routine has ended the same drag moves the ship.
    game::drive::Drag(from, to, 0.3);
    game::drive::Wait(0.3);
    EXPECT_EQ(Berth(17)->GetPlaneGo(), loner);
}

}  // namespace
