// Engine core: the cost of one frame of a busy scene.
#include <benchmark/benchmark.h>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Time.h"

using namespace eng;

namespace {
class Spinner : public Component {
  public:
    // Dirties every object's transform each frame: at 1/60 s a step, 1.5 degrees.
    void Update() override {
        Vec3 e = transform()->localEulerAngles();
        e.z += 90.f * Time::deltaTime();
        transform()->SetLocalEulerAngles(e);
    }
};

// Never finishes; it counts once, then wakes about every third frame. The counter must outlive it.
Routine Ticker(int* counter) {
    for (;;) {
        ++*counter;
        co_await WaitForSeconds(0.05f);
    }
}

void BM_FrameWith2000ObjectsAnd500Routines(benchmark::State& state) {
    Engine::Reset();
    log::SetEcho(false);
    int ticks = 0;
    Object* root = Object::Create("root");
    for (int i = 0; i < 2000; ++i) {
        Object* o = Object::Create("o", root);
        auto* s = o->AddComponent<Spinner>();
        if (i < 500) s->StartCoroutine(Ticker(&ticks));
    }
    // One untimed step keeps first-frame work out of the figures.
    Engine::Step(1.0 / 60);
    for (auto _ : state) Engine::Step(1.0 / 60);
    benchmark::DoNotOptimize(ticks);
    // Drops the routines while `ticks`, whose address they hold, is still alive.
    Engine::Reset();
}
BENCHMARK(BM_FrameWith2000ObjectsAnd500Routines)->Unit(benchmark::kMicrosecond);
}  // namespace
