// The coin hook of the daily quests: 300 coin credits of the wallet in one frame. Each walks the
// quest states once; the quest record rides the save manager's window, so the frame that follows
// writes it at most once.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "data/state/CurrencyManager.h"
#include "data/state/GameSaveAndLoadManager.h"
#include "data/state/GoodsManager.h"
#include "data/state/PlayerManager.h"
#include "data/state/RecordStore.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/store/Prefs.h"
#include "events/ExchangeManager.h"
#include "framework/core/ActionEventDispatcher.h"
#include "framework/core/TimeManager.h"
#include "tasks/QuestManager.h"
#include "tests/tasks/QuestTables.h"

namespace {

// The managers the quests need, over a config and a store in a temporary directory of their own.
// One instance lives for one run of the benchmark, and its destructor takes everything down again.
class QuestGame {
  public:
    QuestGame() {
        // A writable array, because mkdtemp replaces the X's in place with the name it picked.
        char pattern[] = "/tmp/harbour-bench-XXXXXX";
        dir_ = mkdtemp(pattern);
        eng::Engine::Reset();
        eng::log::SetEcho(false);
        auto tables = statefixture::DefaultTables();
        questtables::AddAll(tables);
        const std::string problems = tables.Install(dir_ + "/config");
        if (!problems.empty()) eng::log::Error(problems);
        eng::Stores::Open(dir_ + "/store");
        // The wallet's state is static and outlives the engine's reset, so it is cleared here and
        // then loaded from the store just opened.
        CurrencyManager::ResetStaticsForPlayMode();
        CurrencyManager::Load();
        eng::Object* root = eng::Object::Create("managers");
        root->AddComponent<ActionEventDispatcher>();
        root->AddComponent<TimeManager>();
        quests = root->AddComponent<QuestManager>();
        auto* player = root->AddComponent<PlayerManager>();
        auto* goods = root->AddComponent<GoodsManager>();
        saves = root->AddComponent<GameSaveAndLoadManager>();
        // Every manager component is on the root before the first InitData runs; the quests' own
        // comes last, after the saves and the exchange.
        player->InitData();
        goods->InitData();
        saves->InitData();
        questtables::StartExchange();
        quests->InitData();
        // Hooked in last, so the writes made while setting up are not counted. The lambda holds
        // this object's pointer and must be unhooked before the object dies.
        staterecord::WriteProbe = [this](const std::string& key) {
            if (key == QuestManager::SaveJsonKey) ++questWrites;
        };
    }
    ~QuestGame() {
        // The probe goes first, so that nothing written during the teardown is counted. The engine
        // is reset while the store is still open, and the directory is removed only after the
        // store has closed.
        staterecord::WriteProbe = nullptr;
        eng::Engine::Reset();
        eng::Stores::Close();
        // With an error code remove_all reports a failure instead of throwing, which would end the
        // program from a destructor.
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }

    QuestManager* quests = nullptr;
    GameSaveAndLoadManager* saves = nullptr;
    long long questWrites = 0;

  private:
    std::string dir_;
};

void BM_ThreeHundredCoinCreditsInOneFrame(benchmark::State& state) {
    QuestGame game;
    long long frames = 0;
    for (auto _ : state) {
        for (int i = 0; i < 300; ++i) CurrencyManager::EarnCurrency(CfgGameData::E_Currency::Coin, 125);
        eng::Engine::Step(1.0 / 60);
        // Counts game frames, not wall time: 600 of them stand for 10 seconds, so 10 quest writes
        // would be reported as 1 a second.
        ++frames;
    }
    benchmark::DoNotOptimize(game.quests->QuestProgress(GameData::E_QuestType::CollectCoin));
    // About one write of the quest record a second of frames, however many credits came.
    state.counters["quest_writes_per_second"] =
        benchmark::Counter(static_cast<double>(game.questWrites) / (static_cast<double>(frames) / 60.0));
}
BENCHMARK(BM_ThreeHundredCoinCreditsInOneFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
