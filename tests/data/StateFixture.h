#pragma once
// Shared set-up of the save and player-state tests: the small test tables, a temporary store
// folder, a fake wall clock, the state managers started in the game's order, and restarts from
// the same store (clean, or as after a kill).
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "data/config/GameTables.h"
#include "data/state/AccessData.h"
#include "data/state/CurrencyManager.h"
#include "data/state/EarningManager.h"
#include "data/state/GameSaveAndLoadManager.h"
#include "data/state/GoodsManager.h"
#include "data/state/PlayerManager.h"
#include "data/state/RecordStore.h"
#include "data/state/StateOutlets.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Time.h"
#include "engine/store/Prefs.h"
#include "engine/util/Random.h"
#include "engine/util/WallClock.h"
#include "framework/core/ActionEventDispatcher.h"
#include "framework/core/TimeManager.h"
#include "tasks/QuestManager.h"
#include "tests/data/StateTables.h"
#include "tests/support/TempDir.h"

namespace statefixture {

// A component whose save operations record that they ran (the foreign flushes of the window).
class FlushRecorder : public eng::Component {
  public:
    void Flush1() { log->push_back("a1"); }
    void Flush2() { log->push_back("a2"); }
    std::vector<std::string>* log = nullptr;
};

// Records the posts of chosen action ids on the event bus.
class BusListener : public eng::Component {
  public:
    void Listen(ActionEnums::ActionID id) {
        ActionManagerExtension::RegisterActionEvent(this, id, ActionHandler::Of(this, &BusListener::On));
    }
    void On(const ActionArgs& a) { posts.push_back(a); }
    std::vector<ActionArgs> posts;
};

// The base of the state tests.
class StateTest : public ::testing::Test {
  protected:
    static constexpr double kStartUtc = 1750000000;  // a Sunday in June 2025, 15:06:40 UTC

    void SetUp() override {
        eng::Engine::Reset();
        eng::log::SetEcho(false);
        clock = std::make_shared<eng::FakeWallClock>(kStartUtc, 0);
        eng::WallClock::SetSource(clock);
        eng::Random::Seed(1234);
        StateOutlets::Clear();
        staterecord::WriteProbe = nullptr;
        CurrencyManager::ResetStaticsForPlayMode();
        EarningManager::onEarningChanged.Clear();
        tables = DefaultTables();
        ChangeTables(tables);
        ASSERT_EQ(tables.Install(dir.File("config")), "");
        ASSERT_TRUE(eng::Stores::Open(dir.File("store")));
    }

    void TearDown() override {
        // The hooks a test set may point at its locals: gone before the teardown saves.
        staterecord::WriteProbe = nullptr;
        StateOutlets::Clear();
        eng::Engine::Reset();
        eng::Stores::Close();
        CurrencyManager::ResetStaticsForPlayMode();
        eng::WallClock::ResetSource();
        eng::Random::ResetSource();
        eng::log::SetEcho(true);
    }

    // A test changes the tables here before they are installed.
    virtual void ChangeTables(TableJson&) {}

    // The managers of the main scene, created and initialised in the game's start-up order (the
    // wallet loads first, as it does before any scene).
    void StartGame(bool load = true) {
        CurrencyManager::ResetStaticsForPlayMode();
        if (load) CurrencyManager::Load();
        eng::Object* root = eng::Object::Create("managers");
        root->AddComponent<ActionEventDispatcher>();
        root->AddComponent<TimeManager>();
        quests = root->AddComponent<QuestManager>();
        player = root->AddComponent<PlayerManager>();
        goods = root->AddComponent<GoodsManager>();
        saves = root->AddComponent<GameSaveAndLoadManager>();
        if (!load) return;
        player->InitData();
        goods->InitData();
        saves->InitData();
    }

    // Tears the scene down (its disable hooks save everything) and starts again from the store.
    void Restart() {
        eng::Engine::Reset();
        eng::Stores::Close();
        ASSERT_TRUE(eng::Stores::Open(dir.File("store")));
        StartGame();
    }

    // Starts again from what the store last committed, as after the process was killed.
    void RestartAfterKill() {
        eng::Stores::Secure().Close();
        eng::Stores::Plain().Close();
        eng::Engine::Reset();  // its saves now reach only the closed stores' memory
        ASSERT_TRUE(eng::Stores::Open(dir.File("store")));
        StartGame();
    }

    // One frame of `seconds` real (and game) time.
    static void Frame(double seconds) { eng::Engine::Step(seconds); }

    static std::string Stored(const std::string& key) { return eng::Stores::Secure().GetString(key); }
    static bool IsStored(const std::string& key) { return eng::Stores::Secure().HasKey(key); }

    TempDir dir;
    std::shared_ptr<eng::FakeWallClock> clock;
    TableJson tables;
    QuestManager* quests = nullptr;
    PlayerManager* player = nullptr;
    GoodsManager* goods = nullptr;
    GameSaveAndLoadManager* saves = nullptr;
};

}  // namespace statefixture
