// Exporting a notification's large picture as the app leaves: a 2048 x 1024 picture scaled to the
// kit's 1024-pixel edge with the box filter, then JPEG-encoded at quality 85 through SDL2_image.
// The scaling alone and the whole export (what the departure waits for) are timed apart.
#include <benchmark/benchmark.h>

#include "engine/platform/Pictures.h"
#include "engine/platform/sdl/SdlNotifications.h"

namespace {

eng::Picture Wide() {
    eng::Picture p;
    p.width = 2048;
    p.height = 1024;
    p.channels = 4;
    p.pixels.resize(static_cast<size_t>(p.width) * p.height * 4);
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x) {
            uint8_t* px = &p.pixels[(static_cast<size_t>(y) * p.width + x) * 4];
            px[0] = static_cast<uint8_t>(x);
            px[1] = static_cast<uint8_t>(y);
            px[2] = static_cast<uint8_t>(x ^ y);
            px[3] = 255;
        }
    return p;
}

void BM_ScaleTo1024(benchmark::State& state) {
    const eng::Picture source = Wide();
    for (auto _ : state) benchmark::DoNotOptimize(eng::BoxResample(source, 1024, 512));
}
BENCHMARK(BM_ScaleTo1024)->Unit(benchmark::kMillisecond);

void BM_ScaleAndEncodeJpeg(benchmark::State& state) {
    eng::sdl::InstallNotifications();
    const eng::Picture source = Wide();
    size_t bytes = 0;
    for (auto _ : state) {
        const eng::Picture scaled = eng::BoxResample(source, 1024, 512);
        bytes = eng::Pictures::Codec().EncodeJpeg(scaled, 85).size();
        benchmark::DoNotOptimize(bytes);
    }
    state.counters["jpeg_kb"] = static_cast<double>(bytes) / 1024;
}
BENCHMARK(BM_ScaleAndEncodeJpeg)->Unit(benchmark::kMillisecond);

}  // namespace
