// What the player sees, drawn: frames of the real harbour stepped and drawn offscreen through SDL's
// software renderer (the renderer a machine without a GPU has), at a phone's 540 x 960 and
// 1080 x 1920. Each prints, beside its own median, a raw-SDL floor drawn in the same process on
// the same surface from the same frame: every command it drew as one copy of a picture made
// beforehand at its drawn size, opaque ones unblended (raw_sdl_ms, and the ratio to it).
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

#include "bench/BenchHarbour.h"
#include "engine/input/Input.h"
#include "engine/render/Render.h"
#include "engine/render/Sprite.h"
#include "engine/render/sdl/SdlRender.h"

namespace {

using Clock = std::chrono::steady_clock;
using eng::sdl::SdlRenderBackend;

double Ms(Clock::time_point from) {
    return std::chrono::duration<double, std::milli>(Clock::now() - from).count();
}

double Median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::nth_element(v.begin(), v.begin() + static_cast<long>(v.size() / 2), v.end());
    return v[v.size() / 2];
}

// The floor: the copies of a frame drawn with SDL alone.
void DrawPlain(SDL_Renderer* r, const std::vector<SdlRenderBackend::PlainCopy>& copies,
               const eng::Color& clear) {
    SDL_RenderSetViewport(r, nullptr);
    SDL_RenderSetClipRect(r, nullptr);
    SDL_SetRenderDrawColor(r, static_cast<Uint8>(clear.r * 255), static_cast<Uint8>(clear.g * 255),
                           static_cast<Uint8>(clear.b * 255), 255);
    SDL_RenderClear(r);
    for (const auto& c : copies) {
        SDL_SetTextureColorMod(c.texture, c.mod.r, c.mod.g, c.mod.b);
        SDL_SetTextureAlphaMod(c.texture, c.mod.a);
        SDL_RenderCopy(r, c.texture, nullptr, &c.dst);
    }
    SDL_RenderFlush(r);
}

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
            // Two frames make the pictures at their drawn size; more settle what moves.
            for (int i = 0; i < 5; ++i) {
                game::Frame();
                eng::Render::DrawFrame();
            }
            std::vector<double> frame, step, draw;
            for (auto _ : state) {
                const auto start = Clock::now();
                game::Frame();
                step.push_back(Ms(start));
                const auto drawStart = Clock::now();
                eng::Render::DrawFrame();
                draw.push_back(Ms(drawStart));
                frame.push_back(Ms(start));
            }
            const auto copies = backend->PlainCopies(eng::Render::lastFrame());
            if (std::getenv("HARBOUR_BENCH_DUMP"))
                for (const auto& it : backend->lastItems()) {
                    const eng::DrawCommand& c = *it.cmd;
                    std::fprintf(stderr, "%d %s %dx%d at %d,%d opaque=%d mod=%d,%d,%d,%d\n",
                                 static_cast<int>(it.how), c.sprite ? c.sprite->name().c_str() : "-",
                                 it.dst.w, it.dst.h, it.dst.x, it.dst.y, it.opaque, it.mod.r, it.mod.g,
                                 it.mod.b, it.mod.a);
                }
            std::vector<double> plain;
            for (int i = 0; i < 100; ++i) {
                const auto start = Clock::now();
                DrawPlain(backend->renderer(), copies, eng::Render::lastFrame().clearColor);
                plain.push_back(Ms(start));
            }
            for (const auto& c : copies)
                if (c.owned) SDL_DestroyTexture(c.texture);
            const double ours = Median(frame), floor = Median(plain);
            const auto& st = backend->lastStats();
            state.counters["frame_ms"] = ours;
            state.counters["raw_sdl_ms"] = floor;
            state.counters["step_ms"] = Median(step);
            state.counters["draw_ms"] = Median(draw);
            state.counters["made"] = st.composed;
            state.counters["ratio"] = floor > 0 ? ours / floor : 0;
            state.counters["commands"] = static_cast<double>(eng::Render::lastFrame().commands.size());
            state.counters["pictures"] = st.pictures;
            state.counters["meshes"] = st.meshes;
            state.counters["texts"] = st.texts;
            state.counters["skipped"] = st.skipped;
            state.counters["cache_MB"] = static_cast<double>(st.cacheBytes) / (1 << 20);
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
