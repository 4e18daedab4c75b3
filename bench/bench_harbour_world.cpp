// The full harbour as the player feels it, in the real scenes: one frame of it, a swipe over the
// whole ground, a return after twelve hours away, and a cold load that shows the saved drops
// again. Full means player level 30 (six run slots, a ground of 620 drops), the booster running,
// 18 berths with ships, every run slot at sea, and the ground at capacity: 600 drop objects with
// the other records stacked on them.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

#include "app/Driver.h"
#include "bench/BenchHarbour.h"
#include "data/config/GameTables.h"
#include "data/state/AccessData.h"
#include "data/state/PlayerManager.h"
#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider2D.h"
#include "engine/render/Camera.h"
#include "framework/ui/UIManager.h"
#include "framework/util/Utility.h"
#include "harbour/ground/FarmManager.h"
#include "harbour/ships/PlaneGo.h"
#include "harbour/ships/RunSlotManager.h"

namespace {

using bench::BenchHarbour;
using Clock = std::chrono::steady_clock;

using bench::BuildFullHarbour;
using bench::FillTheGround;
using bench::StoredDrops;
constexpr double kTwelveHours = 43200;

bool Ready(benchmark::State& state, const BenchHarbour& harbour) {
    if (harbour.ok() && BuildFullHarbour()) return true;
    state.SkipWithError("the full harbour could not be built");
    return false;
}

void BM_FrameOfTheFullHarbour(benchmark::State& state) {
    BenchHarbour harbour;
    if (!Ready(state, harbour)) return;
    for (auto _ : state) game::Frame();
}
BENCHMARK(BM_FrameOfTheFullHarbour)->Unit(benchmark::kMicrosecond);

// A zigzag over the ground from its top edge to its bottom edge, rows 0.6 apart (a swipe gathers
// what lies within half a unit of the finger).
std::vector<eng::Vec2> ZigzagOverTheGround() {
    FarmManager* farm = FarmManager::Instance();
    eng::Vec2 lo = farm->areaMin, hi = farm->areaMax;
    if (const eng::BoxCollider2D* area = farm->farmPlace.get()) {
        lo = area->bounds().min;
        hi = area->bounds().max;
    }
    std::vector<eng::Vec2> points;
    bool east = false;
    for (float y = hi.y; y >= lo.y - 0.3f; y -= 0.6f, east = !east) {
        points.push_back(eng::Camera::MainWorldToScreen({east ? hi.x : lo.x, y, 0}));
        points.push_back(eng::Camera::MainWorldToScreen({east ? lo.x : hi.x, y, 0}));
    }
    return points;
}

void BM_SwipeAcrossTheWholeGround(benchmark::State& state) {
    BenchHarbour harbour;
    if (!Ready(state, harbour)) return;
    const std::vector<eng::Vec2> zigzag = ZigzagOverTheGround();
    int64_t frames = 0;
    size_t collected = 0;
    for (auto _ : state) {
        const size_t before = StoredDrops();
        const int64_t firstFrame = eng::Time::frameCount();
        game::drive::Swipe(zigzag, 300 * game::drive::kFrame);
        frames = eng::Time::frameCount() - firstFrame;
        state.PauseTiming();
        collected = before - StoredDrops();
        // The coins land, then the ground is filled again.
        for (int i = 0; i < 90; ++i) game::Frame();
        UIManager::Instance()->CloseAllDialog();
        FillTheGround();
        game::Frame();
        state.ResumeTiming();
    }
    state.counters["frames"] = static_cast<double>(frames);
    state.counters["collected"] = static_cast<double>(collected);
}
BENCHMARK(BM_SwipeAcrossTheWholeGround)->Unit(benchmark::kMillisecond);

// From the resume until the last offline drop is on the ground (10 a frame); the ground starts
// empty so that the catch fills it.
void BM_ReturnAfterTwelveHours(benchmark::State& state) {
    BenchHarbour harbour;
    if (!Ready(state, harbour)) return;
    GameSaveAndLoadManager* save = GameSaveAndLoadManager::Instance();
    FarmManager* farm = FarmManager::Instance();
    int64_t frames = 0;
    size_t dropped = 0;
    double worst = 0;  // ms, the costliest frame of all returns
    for (auto _ : state) {
        farm->ClearFarm();
        save->saveFarmStuff.farmStuffList.clear();
        game::Frame();
        game::drive::Pause();
        const auto start = Clock::now();
        auto lastGrowth = start;
        game::drive::Resume(kTwelveHours);
        const int64_t firstFrame = eng::Time::frameCount();
        int64_t lastGrowthFrame = firstFrame;
        size_t seen = StoredDrops();
        // Done once nothing more has landed for half a second.
        while (eng::Time::frameCount() - lastGrowthFrame < 30 && eng::Time::frameCount() - firstFrame < 600) {
            const auto frameStart = Clock::now();
            game::Frame();
            worst =
                std::max(worst, std::chrono::duration<double, std::milli>(Clock::now() - frameStart).count());
            if (StoredDrops() != seen) {
                seen = StoredDrops();
                lastGrowth = Clock::now();
                lastGrowthFrame = eng::Time::frameCount();
            }
        }
        state.SetIterationTime(std::chrono::duration<double>(lastGrowth - start).count());
        frames = lastGrowthFrame - firstFrame;
        dropped = seen;
        UIManager::Instance()->CloseAllDialog();
        game::Frame();
    }
    state.counters["frames"] = static_cast<double>(frames);
    state.counters["drops"] = static_cast<double>(dropped);
    state.counters["worst_frame_ms"] = worst;
}
BENCHMARK(BM_ReturnAfterTwelveHours)->UseManualTime()->Unit(benchmark::kMillisecond);

// From the boot until the harbour is playable and every saved drop is on the ground again.
void BM_ColdLoadReshowingTheSavedDrops(benchmark::State& state) {
    GameHarness harness;
    const bool full = harness.StartToSettledHarbour() && BuildFullHarbour();
    eng::Engine::Quit();
    harness.Stop();
    if (!full) {
        state.SkipWithError("the full harbour could not be built");
        return;
    }
    int64_t frames = 0;
    int shown = 0;
    for (auto _ : state) {
        const auto start = Clock::now();
        const bool up = harness.StartToHarbour();
        FarmManager* farm = FarmManager::Instance();
        for (int i = 0; up && farm && i < 600 && (farm->IsSpawning() || farm->DropObjectCount() == 0); ++i)
            game::Frame();
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
        frames = eng::Time::frameCount();
        shown = farm ? farm->DropObjectCount() : 0;
        harness.Stop();
        if (!up || shown < FarmManager::FramDropItemMaxCount) {
            state.SkipWithError("the saved drops were not shown again");
            return;
        }
    }
    state.counters["frames"] = static_cast<double>(frames);
    state.counters["shown"] = static_cast<double>(shown);
}
BENCHMARK(BM_ColdLoadReshowingTheSavedDrops)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
