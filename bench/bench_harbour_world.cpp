// The full harbour as the player feels it, in the real scenes: one frame of it, a swipe over the
// whole ground, a return after twelve hours away, and a cold load that shows the saved drops
// again. Full means player level 30 (six run slots, a ground of 620 drops), the booster running,
// 18 berths with ships, every run slot at sea, and the ground at capacity: 600 drop objects with
// the other records stacked on them.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "app/Driver.h"
#include "bench/BenchHarbour.h"
#include "bench/DrawFloor.h"
#include "bench/Smoke.h"
#include "data/config/GameTables.h"
#include "data/state/AccessData.h"
#include "data/state/PlayerManager.h"
#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Physics2D.h"
#include "engine/render/Camera.h"
#include "engine/render/Render.h"
#include "engine/render/sdl/SdlRender.h"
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

// The logic of a full-harbour frame: the game stepped one 60 Hz frame, nothing drawn. The goal is
// 0.2 ms, 1.2 % of the frame. Printed beside it, from the same run:
//  - raw_floor_ms: a bare engine holding as many objects and colliders as the full harbour, none
//    of them with work to do, and six bodies crossing a ground of 600 trigger drops (what the
//    engine charges for the content alone);
//  - after_draw_ms: the same step when each frame is also drawn (offscreen, 540 x 960, SDL's
//    software renderer) between the steps, as in the window: the drawing leaves the caches cold.
// Times are medians of the thread's CPU time a step.
constexpr double kLogicGoalMs = 0.2;

struct HarbourSize {
    int objects = 0;
    int colliders = 0;
};

HarbourSize SizeOfTheFullHarbour() {
    HarbourSize size;
    eng::Object::VisitLive([&](eng::Object*) { ++size.objects; });
    size.colliders = eng::Physics2D::colliderCount();
    return size;
}

// Moves its object round a circle through the ground's drops.
class Circler : public eng::Component {
  public:
    float phase = 0;
    void Update() override {
        phase += eng::Time::deltaTime();
        transform()->SetPosition({3 * std::cos(phase), 3 * std::sin(phase), 0});
    }
};

double RawFloorMs(const HarbourSize& size, int steps) {
    eng::Engine::Reset();
    int objects = 0;
    for (int i = 0; i < size.colliders - 6; ++i, ++objects) {
        eng::Object* drop = eng::Object::Create("drop");
        drop->transform()->SetPosition(
            {static_cast<float>(i % 30) * 0.2f - 3, static_cast<float>(i / 30) * 0.3f - 3, 0});
        auto* c = drop->AddComponent<eng::CircleCollider2D>();
        c->SetRadius(0.2f);
        c->SetIsTrigger(true);
    }
    for (int i = 0; i < 6; ++i, ++objects) {
        eng::Object* ship = eng::Object::Create("ship");
        ship->AddComponent<eng::Rigidbody2D>();
        ship->AddComponent<eng::CircleCollider2D>()->SetRadius(0.2f);
        ship->AddComponent<Circler>()->phase = static_cast<float>(i);
    }
    for (; objects < size.objects; ++objects) eng::Object::Create("still");
    for (int i = 0; i < 3; ++i) eng::Engine::Step(1.0 / 60);
    std::vector<double> times;
    for (int i = 0; i < steps; ++i) {
        const auto start = bench::Clock::now();
        eng::Engine::Step(1.0 / 60);
        times.push_back(bench::Ms(start));
    }
    eng::Engine::Reset();
    return bench::Median(times);
}

void BM_LogicFrameOfTheFullHarbour_Goal0_2ms(benchmark::State& state) {
    HarbourSize size;
    double afterDraw = 0;
    {
        // First the same frames drawn between the steps, on a harbour of its own.
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        eng::Screen::SetSize(540, 960);
        BenchHarbour harbour;
        if (!Ready(state, harbour)) return;
        size = SizeOfTheFullHarbour();
        eng::Render::SetBackend(eng::sdl::SdlRenderBackend::CreateOffscreen(540, 960));
        std::vector<double> steps;
        for (int i = 0; i < bench::Count(120, 2); ++i) {
            const auto start = bench::Clock::now();
            game::Frame();
            steps.push_back(bench::Ms(start));
            eng::Render::DrawFrame();
        }
        afterDraw = bench::Median(steps);
        eng::Render::UseNullBackend();
        eng::Screen::SetSize(1080, 1920);
    }
    const double floor = RawFloorMs(size, bench::Count(300, 2));
    BenchHarbour harbour;
    if (!Ready(state, harbour)) return;
    std::vector<double> steps;
    for (auto _ : state) {
        const auto start = bench::Clock::now();
        game::Frame();
        steps.push_back(bench::Ms(start));
    }
    const double logic = bench::Median(steps);
    state.counters["logic_ms"] = logic;
    state.counters["goal_ms"] = kLogicGoalMs;
    state.counters["frame_pct"] = 100.0 * logic / (1000.0 / 60.0);
    state.counters["raw_floor_ms"] = floor;
    state.counters["ratio"] = floor > 0 ? logic / floor : 0;
    state.counters["after_draw_ms"] = afterDraw;
    state.counters["objects"] = size.objects;
    state.counters["colliders"] = size.colliders;
}
BENCHMARK(BM_LogicFrameOfTheFullHarbour_Goal0_2ms)->Unit(benchmark::kMicrosecond);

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
