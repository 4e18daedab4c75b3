// What the player sees, drawn: frames of the real harbour stepped and drawn offscreen through SDL's
// software renderer (the renderer a machine without a GPU has), at a phone's 540 x 960 and
// 1080 x 1920. Each prints, beside its own median, a raw-SDL floor drawn in the same process on
// the same surface from the same frame: every command it drew as one copy of a picture made
// beforehand at its drawn size, opaque ones unblended (raw_sdl_ms, and the ratio to it). Times
// are medians of the thread's CPU time a frame (DrawFloor.h).
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <vector>

#include "bench/BenchHarbour.h"
#include "bench/DrawFloor.h"
#include "bench/Smoke.h"
#include "engine/input/Input.h"
#include "engine/render/Render.h"
#include "engine/render/Sprite.h"
#include "engine/render/sdl/SdlRender.h"

namespace {

using bench::Clock;
using bench::Ms;
using eng::sdl::SdlRenderBackend;

// Draws the harbour offscreen at the size of the benchmark's arguments, frame by frame, after
// `setup` has built the scene to draw.
template <class Setup>
void DrawnFrames(benchmark::State& state, Setup&& setup) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    const int w = static_cast<int>(state.range(0)), h = static_cast<int>(state.range(1));
    eng::Screen::SetSize(w, h);
    {
        bench::BenchHarbour harbour;
        auto owned = SdlRenderBackend::CreateOffscreen(w, h);
        SdlRenderBackend* backend = owned.get();
        if (!harbour.ok() || !backend || !setup()) {
            state.SkipWithError("the harbour could not be built or drawn");
        } else {
            eng::Render::SetBackend(std::move(owned));
            // Two frames make the pictures at their drawn size; two seconds more make those of
            // what moves (a ship's picture a pixel wider, or mirrored), as a player's first
            // seconds do.
            for (int i = 0; i < bench::Count(150, 2); ++i) {
                game::Frame();
                eng::Render::DrawFrame();
            }
            std::vector<double> frame, step, build, draw;
            const long long madeBefore = backend->lastStats().composedEver;
            for (auto _ : state) {
                const auto start = Clock::now();
                game::Frame();
                step.push_back(Ms(start));
                const auto drawStart = Clock::now();
                const eng::DrawList& list = eng::Render::BuildFrame();  // what DrawFrame does
                build.push_back(Ms(drawStart));
                eng::Render::backend().Render(list);
                draw.push_back(Ms(drawStart));
                frame.push_back(Ms(start));
            }
            bench::ReportBesideTheFloor(state, *backend, frame, madeBefore);
            state.counters["step_ms"] = bench::Median(step);
            state.counters["draw_ms"] = bench::Median(draw);
            state.counters["build_ms"] = bench::Median(build);
        }
        eng::Render::UseNullBackend();
    }
    eng::Screen::SetSize(1080, 1920);
}

void BM_DrawTheFreshHarbour(benchmark::State& state) {
    DrawnFrames(state, [] { return true; });
}
BENCHMARK(BM_DrawTheFreshHarbour)->Args({540, 960})->Args({1080, 1920})->Unit(benchmark::kMillisecond);

void BM_DrawTheFullHarbour(benchmark::State& state) {
    DrawnFrames(state, [] { return bench::BuildFullHarbour(); });
}
BENCHMARK(BM_DrawTheFullHarbour)->Args({540, 960})->Args({1080, 1920})->Unit(benchmark::kMillisecond);

// The ship shop open over the full harbour: a dialog of its own panels and a list of ships.
void BM_DrawTheShipShopOverTheFullHarbour(benchmark::State& state) {
    DrawnFrames(state, [] {
        if (!bench::BuildFullHarbour()) return false;
        UIManager::Instance()->ShowPlaneShopDialog();
        for (int i = 0; i < 90; ++i) game::Frame();  // opened and settled
        return true;
    });
}
BENCHMARK(BM_DrawTheShipShopOverTheFullHarbour)
    ->Args({540, 960})
    ->Args({1080, 1920})
    ->Unit(benchmark::kMillisecond);

}  // namespace
