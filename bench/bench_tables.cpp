// Start-up cost of the configuration tables: reading and checking the three sets, and a lookup.
#include <benchmark/benchmark.h>

#include "data/config/ConfigLoader.h"
#include "data/config/GameTables.h"

static void BM_LoadAndCheckTables(benchmark::State& state) {
    const std::string dir = GameTables::DefaultConfigDir();
    for (auto _ : state) {
        // A new object in each iteration makes every load start from nothing; its construction and
        // destruction are part of the measured time.
        GameTables tables;
        std::vector<std::string> errors;
        bool ok = tables.Load(dir, &errors);
        if (!ok) state.SkipWithError("the committed tables do not load");
        benchmark::DoNotOptimize(ok);
    }
}
BENCHMARK(BM_LoadAndCheckTables)->Unit(benchmark::kMillisecond);

static void BM_LookupById(benchmark::State& state) {
    GameTables tables;
    std::vector<std::string> errors;
    // Loading happens before the timed loop, so the lookup is measured alone.
    if (!tables.Load(GameTables::DefaultConfigDir(), &errors)) {
        state.SkipWithError("the committed tables do not load");
        return;
    }
    const auto& cfg = tables.cfgGameData();
    const int rows = static_cast<int>(cfg.C_PlaneLevelItems.size());
    int id = 0;
    for (auto _ : state) {
        // Walks the ids from 1 to rows and then starts again: with three rows it asks for 1, 2, 3,
        // 1. This takes the ids to be consecutive from 1.
        id = id % rows + 1;
        benchmark::DoNotOptimize(cfg.GetC_PlaneLevel(id));
    }
}
BENCHMARK(BM_LookupById);
