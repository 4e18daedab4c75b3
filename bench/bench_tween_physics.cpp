// What the player feels of tweens and 2D physics: a frame with 500 running tweens, and overlap
// queries and trigger contacts over a ground of 600 drops.
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/physics/Physics2D.h"
#include "engine/tween/Tween.h"

using namespace eng;

namespace {

// Log output would add to the timings, so the echo is turned off. The reset keeps objects of an
// earlier benchmark out of the scene.
void Quiet() {
    log::SetEcho(false);
    Engine::Reset();
}

// 500 objects each moving, scaling or fading back and forth forever; one frame per iteration.
void BM_Frame500Tweens(benchmark::State& state) {
    Quiet();
    // The remainder splits the objects into 167 moving, 167 scaling and 166 running a sequence.
    // All are set up before the timed loop, which then pays for stepping alone.
    for (int i = 0; i < 500; ++i) {
        Transform* t = Object::Create("t")->transform();
        switch (i % 3) {
            case 0:
                Tweens::Move(t, {5, 5, 0}, 1.5f).SetLoops(-1, LoopType::Yoyo);
                break;
            case 1:
                Tweens::Scale(t, 1.3f, 0.8f).SetEase(Ease::OutBack).SetLoops(-1, LoopType::Yoyo);
                break;
            default: {
                // The punch is joined to the move, so both run during the same 0.5 s. With the
                // pause of 0.2 s after them, one round of the sequence lasts 0.7 s.
                Sequence s = Tweens::CreateSequence();
                s.Append(Tweens::LocalMoveY(t, 1, 0.5f))
                    .Join(Tweens::PunchScale(t, {0.2f, 0.2f, 0}, 0.5f))
                    .AppendInterval(0.2f)
                    .SetLoops(-1, LoopType::Restart)
                    .SetTarget(t);
            }
        }
    }
    for (auto _ : state) Engine::Step(1.0 / 60);
    // The counter is read before the reset, while the tweens are still there to be counted.
    state.counters["tweens"] = Tweens::ActiveCount();
    Engine::Reset();
}
BENCHMARK(BM_Frame500Tweens);

// Making and finishing tweens: a burst of 500 short ones, run to the end.
void BM_Burst500ShortTweens(benchmark::State& state) {
    Quiet();
    std::vector<Transform*> ts;
    // The objects are made once and reused, so the loop measures the tweens and not the creation
    // of objects.
    for (int i = 0; i < 500; ++i) ts.push_back(Object::Create("t")->transform());
    for (auto _ : state) {
        for (Transform* t : ts) Tweens::LocalMoveX(t, 1, 0.05f).OnComplete([] {});
        // A tween of 0.05 s needs three steps of 1/60 s. The fourth leaves room for rounding, so
        // the 500 tweens of one iteration do not pile up into the next.
        for (int f = 0; f < 4; ++f) Engine::Step(1.0 / 60);
    }
    Engine::Reset();
}
BENCHMARK(BM_Burst500ShortTweens);

// A ground of 600 drops (circles and boxes, some on the drop layer) over a 9 x 13 area.
std::vector<Transform*> MakeGround(int count) {
    // The layer must have its name before a caller asks for the mask of "DropItem", which is why
    // the ground is made first.
    Layers::Define(8, "DropItem");
    // A fixed seed gives the same ground in each benchmark and each run, so figures can be
    // compared.
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> x(-4.5f, 4.5f), y(-6.5f, 6.5f);
    std::vector<Transform*> out;
    for (int i = 0; i < count; ++i) {
        Object* o = Object::Create("drop");
        // A quarter of the drops stay on layer 0, which a query masked to the drop layer has to
        // skip. Of 600 drops, 150 are on layer 0 and 450 on layer 8. As i % 4 == 0 implies an even
        // i, those on layer 0 are all circles.
        o->SetLayer(i % 4 == 0 ? 0 : 8);
        o->transform()->SetPosition({x(rng), y(rng), 0});
        if (i % 2 == 0) {
            auto* c = o->AddComponent<CircleCollider2D>();
            c->SetRadius(0.25f);
            c->SetIsTrigger(true);
        } else {
            o->AddComponent<BoxCollider2D>()->SetSize({0.4f, 0.4f});
        }
        out.push_back(o->transform());
    }
    return out;
}

void BM_OverlapCircle600(benchmark::State& state) {
    Quiet();
    MakeGround(600);
    // Benchmark arguments are whole numbers, so the radius is given in tenths: 5, 15 and 80 become
    // 0.5, 1.5 and 8. From the middle of the area a radius of 8 reaches past the corners, which
    // are about 7.9 away.
    const float radius = static_cast<float>(state.range(0)) / 10.f;
    std::mt19937 rng(3);
    std::uniform_real_distribution<float> x(-4.5f, 4.5f), y(-6.5f, 6.5f);
    // The vector is kept across iterations so that its memory can be reused between queries.
    std::vector<Collider2D*> hits;
    size_t total = 0;
    const int mask = Layers::GetMask("DropItem");
    for (auto _ : state) {
        // The query points are drawn inside the loop, so two random numbers are part of each
        // measured iteration. The sum of the returned counts gives the average number of hits.
        total += static_cast<size_t>(Physics2D::OverlapCircle({x(rng), y(rng)}, radius, hits, mask));
        benchmark::DoNotOptimize(hits.data());
    }
    state.counters["hits/query"] =
        benchmark::Counter(static_cast<double>(total) / static_cast<double>(state.iterations()));
    Engine::Reset();
}
BENCHMARK(BM_OverlapCircle600)->Arg(5)->Arg(15)->Arg(80);

void BM_OverlapPoint600(benchmark::State& state) {
    Quiet();
    MakeGround(600);
    std::mt19937 rng(5);
    std::uniform_real_distribution<float> x(-4.5f, 4.5f), y(-6.5f, 6.5f);
    std::vector<Collider2D*> hits;
    for (auto _ : state) {
        // No mask is passed here, unlike in the circle query above.
        Physics2D::OverlapPoint({x(rng), y(rng)}, hits);
        benchmark::DoNotOptimize(hits.data());
    }
    Engine::Reset();
}
BENCHMARK(BM_OverlapPoint600);

// Every drop moves before each query: the grid re-files all 600.
void BM_OverlapCircle600AllMoving(benchmark::State& state) {
    Quiet();
    std::vector<Transform*> ground = MakeGround(600);
    std::vector<Collider2D*> hits;
    float dx = 0.01f;
    for (auto _ : state) {
        for (Transform* t : ground) t->SetPosition(t->position() + Vec3{dx, 0, 0});
        // The direction flips after each move, so the drops step 0.01 to the right and then back.
        // The ground does not drift away from the circle, however many iterations run.
        dx = -dx;
        Physics2D::OverlapCircle({0, 0}, 1.5f, hits);
        benchmark::DoNotOptimize(hits.data());
    }
    Engine::Reset();
}
BENCHMARK(BM_OverlapCircle600AllMoving);

// A frame of the contact pass: 600 drops and 12 moving bodies with triggers.
void BM_ContactFrame600(benchmark::State& state) {
    Quiet();
    MakeGround(600);
    std::vector<Transform*> ships;
    for (int i = 0; i < 12; ++i) {
        Object* o = Object::Create("ship");
        o->AddComponent<Rigidbody2D>();
        auto* c = o->AddComponent<CircleCollider2D>();
        c->SetRadius(0.4f);
        c->SetIsTrigger(true);
        // The twelve ships stand in a row 0.8 apart, from x = -4.5 to x = 4.3, near the lower edge
        // of the ground.
        o->transform()->SetPosition({-4.5f + static_cast<float>(i) * 0.8f, -6, 0});
        ships.push_back(o->transform());
    }
    float dy = 0.05f;
    int frame = 0;
    for (auto _ : state) {
        // The ships turn every 240 frames, after 240 * 0.05 = 12 units. The first leg has 239
        // steps because the sign changes before the move of frame 240; from then on they travel
        // between about y = 5.95 and y = -6.05 and keep crossing the drops.
        if (++frame % 240 == 0) dy = -dy;
        for (Transform* t : ships) t->SetPosition(t->position() + Vec3{0, dy, 0});
        Engine::Step(1.0 / 60);
    }
    Engine::Reset();
}
BENCHMARK(BM_ContactFrame600);

}  // namespace
