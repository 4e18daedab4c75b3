// The harbour as the player feels it: a frame while a ship is dragged over a full grid of 18
// berths, and a frame with 300 reward icons in the air. Both run in the real harbour scene.
#include <benchmark/benchmark.h>

#include "bench/BenchHarbour.h"
#include "data/state/GameSaveAndLoadManager.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "harbour/ground/FxManager.h"
#include "harbour/ground/GroundManager.h"
#include "harbour/ships/ParkingManager.h"
#include "harbour/ships/ParkingPlaceGo.h"

namespace {

using bench::BenchHarbour;
using bench::FillEighteenBerths;

void BM_FrameWhileDraggingOverAFullGrid(benchmark::State& state) {
    BenchHarbour harbour;
    if (!harbour.ok()) {
        state.SkipWithError("the harbour did not load");
        return;
    }
    FillEighteenBerths();
    ParkingManager* grid = ParkingManager::Instance();
    const eng::Vec2 from = eng::Camera::MainWorldToScreen(grid->GetParkingPlaceGoById(0)->HoldPosition());
    const eng::Vec2 far = eng::Camera::MainWorldToScreen(grid->GetParkingPlaceGoById(17)->HoldPosition());
    eng::Input::InjectPointerDown(from);
    game::Frame();
    int i = 0;
    for (auto _ : state) {
        const float t = static_cast<float>(i++ % 60) / 60.f;
        eng::Input::InjectPointerMove({from.x + (far.x - from.x) * t, from.y + (far.y - from.y) * t});
        game::Frame();
    }
    // Let go over the own berth: nothing changes.
    eng::Input::InjectPointerUp(from);
    game::Frame();
}
BENCHMARK(BM_FrameWhileDraggingOverAFullGrid)->Unit(benchmark::kMicrosecond);

void BM_FrameWith300IconsFlying(benchmark::State& state) {
    BenchHarbour harbour;
    if (!harbour.ok()) {
        state.SkipWithError("the harbour did not load");
        return;
    }
    FxManager* fx = FxManager::Instance();
    auto launch = [fx] {
        for (int k = 0; k < 100; ++k)
            fx->MoreIconFlyTo("Sprites/Icons/icon_coin_small", {-2.0f + 0.04f * static_cast<float>(k), -3, 0},
                              {0, 4, 0}, 3, nullptr);
    };
    launch();
    int frame = 0;
    for (auto _ : state) {
        // The flights last about 56 frames; a new wave keeps 300 in the air.
        if (++frame % 50 == 0) {
            state.PauseTiming();
            for (int k = 0; k < 10; ++k) game::Frame();
            launch();
            state.ResumeTiming();
        }
        game::Frame();
    }
}
BENCHMARK(BM_FrameWith300IconsFlying)->Unit(benchmark::kMicrosecond);

}  // namespace
