// One player's first session, from a new start, played through the real scenes and the real
// pointer path: the loading screen, buying from the bottom bar, merging up to a level-5 ship, the
// level-up it brings, buying the fifth berth, sending ships out, swiping up their catch, a gift
// box, the app going to the background and back, and a restart that finds everything again.
// Each step checks the game's state. Pictures of the way are drawn by the real program from a copy
// of the save at that moment, into the test's folder; with HARBOUR_SCREENSHOT_DIR set, the
// loading screen and the early and later harbour are also written there (docs/screenshots/ holds
// the committed ones).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "data/state/CurrencyManager.h"
#include "data/state/GameConfig.h"
#include "data/state/GameSaveAndLoadManager.h"
#include "data/state/PlayerManager.h"
#include "engine/core/Object.h"
#include "engine/render/Camera.h"
#include "engine/util/WallClock.h"
#include "framework/core/SceneLoading.h"
#include "framework/ui/UIManager.h"
#include "framework/util/Utility.h"
#include "harbour/ground/FarmManager.h"
#include "harbour/ground/GroundManager.h"
#include "harbour/ships/ParkingManager.h"
#include "harbour/ships/ParkingPlaceGo.h"
#include "harbour/ships/PlaneBoxGo.h"
#include "harbour/ships/PlaneGo.h"
#include "harbour/ships/RunSlotManager.h"
#include "support/GameHarness.h"
#include "support/Screenshots.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;
using E_PlaceState = ParkingEnums::E_PlaceState;

GameSaveAndLoadManager* Save() { return GameSaveAndLoadManager::Instance(); }
ParkingManager* Grid() { return ParkingManager::Instance(); }
ParkingPlaceGo* Berth(int id) { return Grid()->GetParkingPlaceGoById(id); }
eng::Vec2 ScreenOf(eng::Vec3 world) { return eng::Camera::MainWorldToScreen(world); }
double Coins() { return CurrencyManager::saveUserCurrency.Coins.ToDouble(); }
size_t Drops() { return Save()->saveFarmStuff.farmStuffList.size(); }

// Ships standing on berths (not at sea), by level.
std::map<int, int> ParkedByLevel() {
    std::map<int, int> out;
    for (ParkingPlaceGo* b : Grid()->GetNotEmptyPlaceList())
        if (PlaneGo* p = b->GetPlaneGo(); p && p->planeObject && !p->IsAtSea()) ++out[p->planeObject->id];
    return out;
}

// Stored ships by level (at sea or not).
std::map<int, int> StoredByLevel() {
    std::map<int, int> out;
    for (const auto& p : Save()->userParkingSaveObj.listParkingPlanes) ++out[p->id];
    return out;
}

double DepotFish() {
    double n = 0;
    for (const auto& f : Save()->saveDepotObj.DepotFishList) n += f ? f->fishCount.ToDouble() : 0;
    return n;
}

int HighestParked() {
    auto m = ParkedByLevel();
    return m.empty() ? 0 : m.rbegin()->first;
}

// Closes what a step opened (the new-ship dialog, the level-up bonus) as a player would.
void CloseDialogs() {
    if (UIManager* ui = UIManager::Instance(); ui && ui->IsDialogShowed()) ui->CloseAllDialog();
    game::drive::Wait(0.1);
}

void Press(const std::string& objectName) {
    eng::Vec2 at;
    ASSERT_TRUE(game::drive::ScreenPointOf(objectName, at)) << objectName;
    game::drive::Tap(at);
    game::drive::Wait(0.3);
}

// Drags a parked ship onto another of its level and waits out the merge.
bool MergeOnePair() {
    std::map<int, ParkingPlaceGo*> seen;
    for (ParkingPlaceGo* b : Grid()->GetNotEmptyPlaceList()) {
        PlaneGo* p = b->GetPlaneGo();
        if (!p || !p->planeObject || p->IsAtSea()) continue;
        const int level = p->planeObject->id;
        if (auto it = seen.find(level); it != seen.end()) {
            game::drive::Drag(ScreenOf(b->HoldPosition()), ScreenOf(it->second->HoldPosition()), 0.3);
            game::drive::Wait(0.7);
            CloseDialogs();
            return true;
        }
        seen[level] = b;
    }
    return false;
}

class Playthrough : public ::testing::Test {
  protected:
    void SetUp() override { CurrencyManager::ResetStaticsForPlayMode(); }
    void TearDown() override { CurrencyManager::ResetStaticsForPlayMode(); }

    // Draws what the player would see on coming back to this moment: the game writes everything
    // on going to the background, the save is copied, and the real program draws the copy
    // offscreen (test programs draw nothing themselves).
    void Shot(const std::string& name, int frames = 420) {
        game::drive::Pause();
        const std::string copy = shots.path() + "/save_" + name;
        fs::copy(h.dataDir(), copy, fs::copy_options::recursive);
        game::drive::Resume();
        Draw(copy, static_cast<long long>(Utility::TimeRelate::GetCurrentTimeInSeconds()), name, frames);
    }
    void Draw(const std::string& dataDir, long long clock, const std::string& name, int frames) {
        const std::string out = shots.path() + "/" + name + ".png";
        const std::string cmd = std::string(HARBOUR_BINARY) + " --headless --frames " +
                                std::to_string(frames) + " --data-dir " + dataDir + " --clock " +
                                std::to_string(clock) + " --screenshot " + out + " > " + dataDir +
                                "/out.txt 2>&1";
        ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
        ASSERT_GT(fs::file_size(out), 5000u) << name;
        if (screenshots::KeptDir() && docShots.count(name))
            fs::copy_file(out, screenshots::Path("", name + ".png"), fs::copy_options::overwrite_existing);
    }

    // Merges a pair when there is one, else buys from the bar, until `done` (at most 80 moves).
    template <class Done>
    void PlayUntil(Done done) {
        for (int move = 0; move < 80 && !done(); ++move) {
            if (MergeOnePair()) continue;
            ASSERT_FALSE(Grid()->GetEmptyPlaceList().empty())
                << "no pair to merge and no berth free: " << Parked();
            const size_t ships = Save()->userParkingSaveObj.listParkingPlanes.size();
            Press("buyBtn");
            CloseDialogs();
            ASSERT_EQ(Save()->userParkingSaveObj.listParkingPlanes.size(), ships + 1) << "move " << move;
        }
        ASSERT_TRUE(done()) << Parked();
    }
    static std::string Parked() {
        std::string s;
        for (auto [level, n] : ParkedByLevel())
            s += std::to_string(n) + " x level " + std::to_string(level) + "; ";
        return s;
    }

    GameHarness h;
    TempDir shots;
    const std::map<std::string, int> docShots{{"loading", 1}, {"harbour_early", 1}, {"harbour_later", 1}};
};

TEST_F(Playthrough, FromANewStartToALevelFiveShipAndBack) {
    // ---- The loading screen: a new player boots into it, then into the harbour.
    {
        SCOPED_TRACE("loading");
        TempDir fresh;
        Draw(fresh.path(), GameHarness::kStartClock, "loading", 25);
        h.Start();
        game::drive::Frames(3);
        ASSERT_NE(LoadingManager::Instance(), nullptr);
        EXPECT_TRUE(LoadingManager::Instance()->isLoading());
        EXPECT_FALSE(eng::SceneManager::GetSceneByName("SceneGround").isLoaded());
        ASSERT_TRUE(h.WaitForHarbour());
        game::drive::Wait(1.5);  // the last fade still takes the pointer for a moment
        CloseDialogs();
        ASSERT_NE(Grid(), nullptr);
        for (int i = 0; i < 4; ++i) EXPECT_EQ(Berth(i)->GetState(), E_PlaceState::Normal) << i;
        EXPECT_EQ(Berth(4)->GetState(), E_PlaceState::Locked);
        EXPECT_EQ(ParkedByLevel(), (std::map<int, int>{{1, 1}}));
        EXPECT_EQ(PlayerManager::Instance()->GetPlayerLevel(), 1);
    }

    // ---- Buying from the bottom bar: one ship of level 1 for its coin price.
    {
        SCOPED_TRACE("buying");
        const double coins = Coins();
        const double price = Save()->GetCoinPrice(1).ToDouble();
        Press("buyBtn");
        EXPECT_EQ(ParkedByLevel(), (std::map<int, int>{{1, 2}}));
        EXPECT_DOUBLE_EQ(coins - Coins(), price);
        Press("buyBtn");
        EXPECT_EQ(ParkedByLevel(), (std::map<int, int>{{1, 3}}));
        Shot("harbour_early");
    }

    // ---- Merging: buy while a berth is free, merge every pair; the experience of the merges
    // brings the first level-up, which admits the fifth berth.
    {
        SCOPED_TRACE("merging to the level-up");
        PlayUntil([] { return PlayerManager::Instance()->GetPlayerLevel() >= 2; });
        EXPECT_EQ(PlayerManager::Instance()->GetPlayerLevel(), 2);
        EXPECT_GE(HighestParked(), 2);
        CloseDialogs();  // the level-up bonus
    }

    // ---- The player pays for the fifth berth and waits out its build.
    {
        SCOPED_TRACE("berth purchase");
        ASSERT_EQ(Berth(4)->GetState(), E_PlaceState::AD);
        auto row = ParkingManager::GetC_PlayerByMaxPlace(4);
        ASSERT_NE(row, nullptr);
        const double coins = Coins();
        ASSERT_GE(coins, row->park_need_price());
        game::drive::Tap(ScreenOf(Berth(4)->transform()->position()));
        game::drive::Wait(0.2);
        ASSERT_EQ(Berth(4)->GetState(), E_PlaceState::Progress);
        EXPECT_DOUBLE_EQ(coins - Coins(), row->park_need_price());
        auto clock = std::dynamic_pointer_cast<eng::FakeWallClock>(eng::WallClock::Source());
        ASSERT_NE(clock, nullptr);
        clock->Advance(row->park_need_time() + 1);
        game::drive::Wait(1.2);
        EXPECT_EQ(Berth(4)->GetState(), E_PlaceState::Normal);
        CloseDialogs();
    }

    // ---- With five berths, merging goes on up to a level-5 ship.
    {
        SCOPED_TRACE("merging up to level 5");
        PlayUntil([] { return HighestParked() >= 5; });
        EXPECT_EQ(HighestParked(), 5);
        EXPECT_GE(PlayerManager::Instance()->GetUnlockedPlaneId(), 5);
    }

    // ---- Sending ships out: dragged from their berths onto the sea, up to the run slots.
    {
        SCOPED_TRACE("sending out");
        const int slots = RunSlotManager::Instance()->GetSlotCount();
        ASSERT_GE(slots, 1);
        const eng::Vec3 sea = GroundManager::Instance()->transform()->position();
        for (ParkingPlaceGo* b : Grid()->GetNotEmptyPlaceList()) {
            if (RunSlotManager::Instance()->IsFull()) break;
            PlaneGo* p = b->GetPlaneGo();
            if (!p || p->IsAtSea()) continue;
            game::drive::Drag(ScreenOf(b->HoldPosition()), ScreenOf(sea), 0.3);
            game::drive::Wait(0.2);
            EXPECT_TRUE(p->IsAtSea()) << "berth " << b->GetPlaceIndex();
        }
        EXPECT_EQ(RunSlotManager::Instance()->GetRunningCount(), slots);
    }

    // ---- Their catch lands on the ground.
    {
        SCOPED_TRACE("the catch");
        for (int i = 0; i < 90 && Drops() < 3; ++i) game::drive::Wait(1.0);
        ASSERT_GE(Drops(), 1u) << "no catch after 90 s at sea";
        EXPECT_EQ(static_cast<size_t>(FarmManager::Instance()->DropObjectCount()), Drops());
    }

    // ---- A gift box: one arrives in the box stock (as rewards bring them), the bar's button
    // places it on a free berth, and a tap opens it into a ship.
    {
        SCOPED_TRACE("gift box");
        CloseDialogs();
        Save()->AddUserBox(GameConfig::CommonGiftBoxId, 1);
        game::drive::Wait(0.2);
        CloseDialogs();  // a level-up on the way may have opened its bonus
        ASSERT_FALSE(Grid()->GetEmptyPlaceList().empty());
        Press("buyBtn");
        ParkingPlaceGo* boxBerth = nullptr;
        for (ParkingPlaceGo* b : Grid()->GetNotEmptyPlaceList())
            if (b->GetBox()) boxBerth = b;
        ASSERT_NE(boxBerth, nullptr) << "the stock box was not placed";
        ASSERT_EQ(Save()->userParkingSaveObj.listParkingBoxes.size(), 1u);
        const auto stored = StoredByLevel();
        game::drive::Tap(ScreenOf(boxBerth->transform()->position()));
        game::drive::Wait(1.0);
        CloseDialogs();
        EXPECT_EQ(boxBerth->GetBox(), nullptr);
        EXPECT_TRUE(Save()->userParkingSaveObj.listParkingBoxes.empty());
        ASSERT_NE(boxBerth->GetPlaneGo(), nullptr) << "the box opened into nothing";
        int added = 0;
        for (auto [level, n] : StoredByLevel()) added += n - (stored.count(level) ? stored.at(level) : 0);
        EXPECT_EQ(added, 1);
    }

    // ---- The free berths filled from the bar: the harbour later in the game.
    {
        SCOPED_TRACE("filling the berths");
        while (!Grid()->GetEmptyPlaceList().empty()) {
            const size_t ships = Save()->userParkingSaveObj.listParkingPlanes.size();
            Press("buyBtn");
            CloseDialogs();
            ASSERT_EQ(Save()->userParkingSaveObj.listParkingPlanes.size(), ships + 1);
        }
        Shot("harbour_later");
    }

    // ---- One swipe gathers the catch into the depot and the wallet.
    {
        SCOPED_TRACE("swiping the catch");
        std::vector<eng::Vec2> path;
        for (const auto& ref : FarmManager::Instance()->farmFishGoList)
            if (DropItem* d = ref.get()) path.push_back(ScreenOf(d->transform()->position()));
        ASSERT_FALSE(path.empty());
        const size_t before = Drops();
        const double fish = DepotFish(), coins = Coins();
        game::drive::Swipe(path, 0.05 * static_cast<double>(path.size()));
        game::drive::Wait(1.0);
        EXPECT_LT(Drops(), before);
        EXPECT_TRUE(DepotFish() > fish || Coins() > coins) << "the swipe brought nothing in";
    }

    // ---- Pause and resume: the game writes everything on the way out and plays on when back.
    const auto storedShips = StoredByLevel();
    const double coins = Coins();
    const double fish = DepotFish();
    {
        SCOPED_TRACE("pause and resume");
        game::drive::Pause();
        game::drive::Resume(20);
        game::drive::Wait(0.5);
        CloseDialogs();
        EXPECT_EQ(StoredByLevel(), storedShips);
        EXPECT_EQ(Berth(4)->GetState(), E_PlaceState::Normal);
        EXPECT_EQ(RunSlotManager::Instance()->GetRunningCount(), RunSlotManager::Instance()->GetSlotCount());
    }

    // ---- A restart finds everything again: ships and their levels, berths, the wallet, the
    // depot, the player's level and the ships at sea.
    {
        SCOPED_TRACE("restart");
        const double coinsNow = Coins();
        const double fishNow = DepotFish();
        const int atSea = RunSlotManager::Instance()->GetRunningCount();
        const int levelNow = PlayerManager::Instance()->GetPlayerLevel();
        ASSERT_GE(levelNow, 2);
        game::drive::Pause();
        CurrencyManager::ResetStaticsForPlayMode();  // the wallet reloads from the store
        ASSERT_TRUE(h.Restart(0));
        CloseDialogs();
        EXPECT_EQ(StoredByLevel(), storedShips);
        EXPECT_GE(Coins(), coinsNow);  // catch landed while away may only add
        EXPECT_GE(Coins(), coins);
        EXPECT_GE(DepotFish(), fishNow);
        EXPECT_GE(DepotFish(), fish);
        EXPECT_EQ(PlayerManager::Instance()->GetPlayerLevel(), levelNow);
        EXPECT_EQ(Berth(4)->GetState(), E_PlaceState::Normal);
        EXPECT_NE(Berth(5), nullptr);
        EXPECT_EQ(RunSlotManager::Instance()->GetRunningCount(), atSea);
        EXPECT_GE(StoredByLevel()[5], 1);
    }
}

}  // namespace
