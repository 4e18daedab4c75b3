// Framework services: the pool in a swipe-sized frame, and amount texts in bulk.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/util/BigNumber.h"
#include "framework/core/PoolComponent.h"
#include "framework/core/PoolManager.h"
#include "framework/core/PoolRegister.h"
#include "framework/util/Utility.h"

using namespace eng;
using Id = PoolEnums::PoolId;

namespace {
// A swipe over a full ground gives back every drop, and the next catch takes them again: 600
// drops taken and 600 given back, then the frame runs.
void BM_Take600DropsAndGiveThemBackInOneFrame(benchmark::State& state) {
    Engine::Reset();
    log::SetEcho(false);
    PoolManager::ResetInstance();
    PoolManager* pm = Object::Create("pools")->AddComponent<PoolManager>();
    Object* drop = Object::CreateTemplate("drop");
    drop->AddComponent<PoolComponent>()->poolID = Id::Drop_Stuff;
    Object::Create("icon", drop);
    Object* regObject = Object::Create("drops");
    // Switched off while the register is added and filled, so that its poolData already names the
    // template and the 600 drops when the object becomes active.
    regObject->SetActive(false);
    regObject->AddComponent<PoolRegister>()->poolData = {{Id::Drop_Stuff, drop, 600, false}};
    regObject->SetActive(true);
    std::vector<Object*> taken;
    // Room for a whole swipe is reserved up front and clear() keeps it, so no push_back in the
    // timed loop reallocates.
    taken.reserve(600);
    // One frame runs before the timing, so that what only the first step does is not measured.
    Engine::Step(1.0 / 60);
    for (auto _ : state) {
        for (int i = 0; i < 600; ++i) taken.push_back(pm->GetPools(Id::Drop_Stuff, true));
        for (Object* o : taken) pm->SetPools(Id::Drop_Stuff, o);
        taken.clear();
        Engine::Step(1.0 / 60);
    }
    // Each pass gives back exactly what it took, so the free list must end at 600 again; any other
    // size turns the result into an error.
    if (pm->FreeList(Id::Drop_Stuff)->size() != 600) state.SkipWithError("the pool lost drops");
    Engine::Reset();
    PoolManager::ResetInstance();
}
BENCHMARK(BM_Take600DropsAndGiveThemBackInOneFrame)->Unit(benchmark::kMicrosecond);

std::vector<BigNumber> Amounts(int n) {
    std::vector<BigNumber> v;
    v.reserve(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        BigNumber b;
        // Spreads the coefficients over 1.0 to 999.999, the same list on every run: i = 1 gives
        // 8.919, and i = 127 wraps round to 7.713. For 100000 amounts the product stays near 792
        // million at most, within a 32-bit int.
        b.coefficient = 1.0 + (i * 7919 % 999000) / 1000.0;
        b.magnitude = i % 40;
        v.push_back(b);
    }
    return v;
}

void BM_Format100000LargeNumbersGrouped(benchmark::State& state) {
    const std::vector<BigNumber> values = Amounts(100000);
    for (auto _ : state) {
        size_t chars = 0;
        // The lengths are summed and the sum is kept alive below, so that the compiler cannot drop
        // the formatting as unused.
        for (const BigNumber& b : values) chars += ToStringWithComma(b, false).size();
        benchmark::DoNotOptimize(chars);
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(values.size()));
}
BENCHMARK(BM_Format100000LargeNumbersGrouped)->Unit(benchmark::kMillisecond);

void BM_Format100000LargeNumbersShort(benchmark::State& state) {
    const std::vector<BigNumber> values = Amounts(100000);
    for (auto _ : state) {
        size_t chars = 0;
        for (const BigNumber& b : values) chars += ToDisplayString(b).size();
        benchmark::DoNotOptimize(chars);
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(values.size()));
}
BENCHMARK(BM_Format100000LargeNumbersShort)->Unit(benchmark::kMillisecond);

void BM_Format100000PlainValuesShort(benchmark::State& state) {
    std::vector<double> values;
    // Whole values from 1 to about 5.6e17: a remainder plus one, so never zero, times 2^0 to 2^49.
    // For i = 1 that is 7920 * 2 = 15840. The shift is done on a long long because 49 places do
    // not fit a 32-bit int.
    for (int i = 0; i < 100000; ++i)
        values.push_back((i * 7919 % 999000 + 1) * static_cast<double>(1ll << (i % 50)));
    for (auto _ : state) {
        size_t chars = 0;
        for (double v : values) chars += Utility::ValueFormatRelate::ValueToString(v, true).size();
        benchmark::DoNotOptimize(chars);
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(values.size()));
}
BENCHMARK(BM_Format100000PlainValuesShort)->Unit(benchmark::kMillisecond);
}  // namespace
