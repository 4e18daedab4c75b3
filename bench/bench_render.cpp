// A frame of 600 world sprites and 200 UI elements (40 rows across the screen, each a sliced
// panel, an icon, a label and a button with its label), stepped and drawn, on the null backend
// (the scene-side cost) and offscreen through SDL's software renderer (the whole frame, beside
// the raw-SDL floor of the same frame).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "bench/DrawFloor.h"
#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "engine/input/Input.h"
#include "engine/render/Render.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/sdl/SdlRender.h"
#include "engine/render/sdl/Window.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Layout.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

using namespace eng;

namespace {

// Builds the same scene for both benchmarks, from the sprites of the tests. The screen size and
// the backend are set by the caller beforehand.
void BuildScene() {
    Engine::Reset();
    Sprites::SetRoot(std::string(HARBOUR_ASSETS_DIR) + "/../tests/sprites");
    SortingLayers::Register("Ground", 1);
    SortingLayers::Register("MainUI", 5);
    auto coin = Sprites::Get("Sprites/AtlasIcon", "coin");
    auto boat = Sprites::Get("Sprites/AtlasMap", "boat");
    auto panel = Sprites::Get("Sprites/AtlasUI", "panel");
    // A fixed seed and a small generator of its own put the drops in the same places on every run,
    // so that timings can be compared. Unsigned overflow simply wraps.
    unsigned seed = 7;
    auto next = [&seed] {
        seed = seed * 1103515245u + 12345u;
        // Takes 16 middle bits and scales them to 0 to 1, both ends included. The first call turns
        // seed 7 into 3429651764, whose bits give 27733, or about 0.423.
        return static_cast<float>((seed >> 8) & 0xFFFF) / 65535.f;
    };
    for (int i = 0; i < 600; ++i) {
        Object* o = Object::Create("Drop" + std::to_string(i));
        // Spreads x over -2.7 to 2.7 and y over -4.8 to 4.8, the screen's 9:16 shape. Braces
        // evaluate from left to right, so x always takes the earlier number; the first drop lies
        // at x = -0.415.
        o->transform()->SetPosition({next() * 5.4f - 2.7f, next() * 9.6f - 4.8f, 0});
        o->transform()->SetLocalScale({0.4f, 0.4f, 1});
        auto* sr = o->AddComponent<SpriteRenderer>();
        // Every fifth sprite is a boat on the upper layer, which makes 120 boats and 480 coins.
        // Since 3 and 5 share no factor, both layers get all three sorting orders.
        sr->SetSprite(i % 5 == 0 ? boat : coin);
        sr->SetSortingLayerName(i % 5 == 0 ? "MainUI" : "Ground");
        sr->SetSortingOrder(i % 3);
    }
    Object* canvas = CreateUIObject("Canvas");
    canvas->AddComponent<CanvasScaler>();
    canvas->AddComponent<Canvas>();
    // 40 rows of five elements: a sliced panel, an icon, a label, a button with its label.
    Object* list = CreateUIObject("List", canvas);
    // Tall enough for all the rows: 40 of 40 units and 39 gaps of 4 make 1756 of the 1800.
    RectOf(list)->SetSizeDelta({1000, 1800});
    auto* column = list->AddComponent<VerticalLayoutGroup>();
    column->spacing = 4;
    column->childControlWidth = false;  // rows keep their own size
    column->childControlHeight = false;
    for (int r = 0; r < 40; ++r) {
        Object* row = CreateUIObject("Row", list);
        RectOf(row)->SetSizeDelta({1000, 40});
        auto* bg = row->AddComponent<Image>();
        bg->SetSprite(panel);
        bg->SetType(Image::Type::Sliced);
        Object* icon = CreateUIObject("Icon", row);
        RectOf(icon)->SetSizeDelta({36, 36});
        RectOf(icon)->SetAnchoredPosition({-450, 0});
        icon->AddComponent<Image>()->SetSprite(coin);
        Object* label = CreateUIObject("Label", row);
        RectOf(label)->SetSizeDelta({500, 40});
        auto* t = label->AddComponent<Text>();
        // The colour tag makes the label two differently coloured runs, as in "Fish 111 x3" for
        // row 3.
        t->SetText("Fish " + std::to_string(r * 37) + " <color=#ffd000>x" + std::to_string(r) + "</color>");
        t->SetFontSize(28);
        Object* btn = CreateUIObject("Button", row);
        RectOf(btn)->SetSizeDelta({160, 36});
        RectOf(btn)->SetAnchoredPosition({400, 0});
        auto* bi = btn->AddComponent<Image>();
        bi->SetSprite(panel);
        bi->SetType(Image::Type::Sliced);
        // Rows 0, 4, 8 and so on get a disabled button, 10 of the 40, so both button states are
        // drawn.
        btn->AddComponent<Button>()->SetInteractable(r % 4 != 0);
        Object* btnLabel = CreateUIObject("Text", btn);
        RectOf(btnLabel)->Stretch();
        auto* bt = btnLabel->AddComponent<Text>();
        bt->SetText("Sell");
        bt->SetFontSize(24);
        bt->SetAlignment(TextAnchor::MiddleCenter);
    }
    // The first step over the new scene runs here, ahead of the callers' timing.
    Engine::Step(1.0 / 60);
}

void BM_FrameNullBackend(benchmark::State& state) {
    Screen::SetSize(1080, 1920);
    Render::UseNullBackend();
    BuildScene();
    for (auto _ : state) {
        Engine::Step(1.0 / 60);
        Render::DrawFrame();
    }
    // The draw commands of the last frame, read before the reset takes the scene away.
    state.counters["commands"] = static_cast<double>(Render::lastFrame().commands.size());
    Engine::Reset();
}
BENCHMARK(BM_FrameNullBackend)->Unit(benchmark::kMicrosecond);

void BM_FrameOffscreen(benchmark::State& state) {
    // The 0 keeps a driver already chosen in the environment. It has to be set before the backend
    // is created.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    Screen::SetSize(540, 960);
    auto backend = sdl::CreateOffscreenBackend(540, 960);
    if (!backend) {
        state.SkipWithError("no offscreen backend");
        return;
    }
    // Taken before the ownership moves to Render; the pointer stays good until UseNullBackend
    // replaces the backend.
    auto* raw = static_cast<sdl::SdlRenderBackend*>(backend.get());
    Render::SetBackend(std::move(backend));
    BuildScene();
    Render::DrawFrame();  // warm the texture caches
    Render::DrawFrame();
    std::vector<double> frame;
    // The running total after the warm-up, so that the report can tell the pictures made during
    // the timed frames from the earlier ones.
    const long long madeBefore = raw->lastStats().composedEver;
    for (auto _ : state) {
        const auto start = bench::Clock::now();
        Engine::Step(1.0 / 60);
        Render::DrawFrame();
        frame.push_back(bench::Ms(start));
    }
    // Must come before UseNullBackend, since it still reads the backend through raw.
    bench::ReportBesideTheFloor(state, *raw, frame, madeBefore);
    Engine::Reset();
    Render::UseNullBackend();
    // Puts back the size the other benchmarks expect, as they share this process.
    Screen::SetSize(1080, 1920);
}
BENCHMARK(BM_FrameOffscreen)->Unit(benchmark::kMillisecond);

}  // namespace
