// The window as a player leaves it open: the process's CPU time over a stretch of wall time for a
// still screen and for the fresh harbour, and the frames a second and resident memory of the full
// harbour. Needs a display: bench/window_cpu.sh runs it under a virtual one (Xvfb); as a test it runs
// on SDL's offscreen display.
// HARBOUR_RENDERER=software|accelerated picks the window's renderer; HARBOUR_WINDOW_SECONDS the
// stretch (30 by default).
#include <SDL.h>
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "bench/BenchHarbour.h"
#include "bench/Smoke.h"
#include "engine/core/Engine.h"
#include "engine/core/Routine.h"
#include "engine/render/Render.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/sdl/Window.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/util/WallClock.h"

namespace {

double CpuSeconds() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
           static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

double ResidentMB() {
    std::ifstream f("/proc/self/status");
    std::string line;
    while (std::getline(f, line))
        if (line.rfind("VmRSS:", 0) == 0) return std::stod(line.substr(6)) / 1024.0;
    return 0;
}

double Seconds() {
    const char* s = std::getenv("HARBOUR_WINDOW_SECONDS");
    return s ? std::atof(s) : bench::SmokeRun() ? 0.2 : 30.0;
}

eng::sdl::RendererChoice Renderer() {
    const char* r = std::getenv("HARBOUR_RENDERER");
    if (r && std::string(r) == "software") return eng::sdl::RendererChoice::Software;
    if (r && std::string(r) == "accelerated") return eng::sdl::RendererChoice::Accelerated;
    return eng::sdl::RendererChoice::Auto;
}

// Opens the window on what the scenes hold and measures a stretch of it after a few seconds of
// settling.
void Measure(benchmark::State& state, bool audio) {
    const double settle = bench::SmokeRun() ? 0.2 : 3, stretch = Seconds();
    for (auto _ : state) {
        eng::sdl::WindowOptions o;
        o.audio = audio;
        o.renderer = Renderer();
        // HARBOUR_REDRAW=full draws every frame whole, for the figure beside drawing what changed.
        const char* redraw = std::getenv("HARBOUR_REDRAW");
        o.redrawChanged = !(redraw && std::string(redraw) == "full");
        eng::sdl::WindowStats stats;
        o.stats = &stats;
        const Uint64 freq = SDL_GetPerformanceFrequency();
        Uint64 start = 0;
        double cpuStart = 0, rss = 0;
        long long drawnAtStart = 0, turnsAtStart = 0;
        bool measuring = false;
        o.onFrame = [&] {
            if (start == 0) start = SDL_GetPerformanceCounter();
            const double t =
                static_cast<double>(SDL_GetPerformanceCounter() - start) / static_cast<double>(freq);
            if (!measuring && t >= settle) {
                measuring = true;
                cpuStart = CpuSeconds();
                drawnAtStart = stats.framesDrawn;
                turnsAtStart = stats.turns;
                start = SDL_GetPerformanceCounter();
            } else if (measuring && t >= stretch) {
                rss = ResidentMB();
                SDL_Event q{};
                q.type = SDL_QUIT;
                SDL_PushEvent(&q);
            }
        };
        eng::sdl::RunWindow(o);
        const double wall =
            static_cast<double>(SDL_GetPerformanceCounter() - start) / static_cast<double>(freq);
        state.counters["cpu_percent"] = 100.0 * (CpuSeconds() - cpuStart) / wall;
        state.counters["fps"] = static_cast<double>(stats.framesDrawn - drawnAtStart) / wall;
        state.counters["frames"] = static_cast<double>(stats.framesDrawn - drawnAtStart);
        state.counters["turns"] = static_cast<double>(stats.turns - turnsAtStart);
        state.counters["rss_MB"] = rss;
        state.counters["seconds"] = wall;
    }
}

class Host : public eng::Component {};

// Shows the seconds left of a day-long countdown, set in Update as game code does.
class Countdown : public eng::Component {
  public:
    eng::Text* label = nullptr;
    void Update() override {
        label->SetText(std::to_string(86400 - eng::WallClock::UtcNow() % 86400) + " s");
    }
};

eng::Routine WaitAnHour() { co_await eng::WaitForSeconds(3600); }

// A screen of static pictures, a routine waiting and a countdown ticking once a second.
void BM_StillWindow(benchmark::State& state) {
    eng::Engine::Reset();
    eng::Sprites::SetRoot("");
    eng::Object* sea = eng::Object::Create("Sea");
    sea->AddComponent<eng::SpriteRenderer>()->SetSprite(
        eng::Sprites::Get("Sprites/AtlasBgFx", "sea_background"));
    sea->transform()->SetLocalScale({0.6f, 0.6f, 1});
    eng::Object* canvas = eng::CreateUIObject("Canvas");
    canvas->AddComponent<eng::CanvasScaler>();
    canvas->AddComponent<eng::Canvas>();
    for (int i = 0; i < 6; ++i) {
        eng::Object* o = eng::CreateUIObject("Counter" + std::to_string(i), canvas);
        eng::RectOf(o)->SetSizeDelta({330, 96});
        eng::RectOf(o)->SetAnchoredPosition(
            {-200.f + 400.f * static_cast<float>(i % 2), 700.f - 200.f * (i / 2)});
        o->AddComponent<eng::Image>()->SetSprite(eng::Sprites::Get("Sprites/AtlasUI", "hud_counter_bg"));
        eng::Object* icon = eng::CreateUIObject("Icon", o);
        eng::RectOf(icon)->SetSizeDelta({100, 100});
        eng::RectOf(icon)->SetAnchoredPosition({-150, 0});
        icon->AddComponent<eng::Image>()->SetSprite(eng::Sprites::Get("Sprites/AtlasIcon", "icon_coin"));
    }
    eng::Object* label = eng::CreateUIObject("Countdown", canvas);
    eng::RectOf(label)->SetSizeDelta({600, 120});
    auto* text = label->AddComponent<eng::Text>();
    text->SetFontSize(72);
    text->SetAlignment(eng::TextAnchor::MiddleCenter);
    label->AddComponent<Countdown>()->label = text;
    canvas->AddComponent<Host>()->StartCoroutine(WaitAnHour());
    Measure(state, false);
    eng::Engine::Reset();
}
BENCHMARK(BM_StillWindow)->Iterations(1)->Unit(benchmark::kSecond);

void BM_FullHarbourWindow(benchmark::State& state) {
    bench::BenchHarbour harbour;
    if (!harbour.ok() || !bench::BuildFullHarbour()) {
        state.SkipWithError("the full harbour could not be built");
        return;
    }
    Measure(state, true);
}
BENCHMARK(BM_FullHarbourWindow)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
