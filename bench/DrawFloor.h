#pragma once
// The floor a drawing benchmark prints beside its own figure: the same frame drawn with SDL alone,
// in the same process on the same surface, after a plain clear, one plain call per command under
// its clip: pictures made beforehand at their drawn size copied (opaque ones unblended), flat
// rectangles (the dim under a dialog) filled, other flat shapes drawn as untextured triangles.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <ctime>
#include <vector>

#include "bench/Smoke.h"
#include "engine/render/Render.h"
#include "engine/render/sdl/SdlRender.h"

namespace bench {

// Time is the drawing thread's CPU time, so that a machine shared with other work (a build) does
// not count the time the thread waited for a core. The drawing is all on this thread.
struct Clock {
    using time_point = double;  // ms
    static time_point now() {
        timespec t{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
        return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
    }
};

inline double Ms(Clock::time_point from) { return Clock::now() - from; }

inline double Median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::nth_element(v.begin(), v.begin() + static_cast<long>(v.size() / 2), v.end());
    return v[v.size() / 2];
}

inline void DrawPlain(SDL_Renderer* r, const std::vector<eng::sdl::SdlRenderBackend::PlainCopy>& copies,
                      const eng::Color& clear) {
    SDL_RenderSetViewport(r, nullptr);
    SDL_RenderSetClipRect(r, nullptr);
    SDL_SetRenderDrawColor(r, static_cast<Uint8>(clear.r * 255), static_cast<Uint8>(clear.g * 255),
                           static_cast<Uint8>(clear.b * 255), 255);
    SDL_RenderClear(r);
    const eng::sdl::SdlRenderBackend::PlainCopy* last = nullptr;
    for (const auto& c : copies) {
        const bool sameClip =
            last ? last->clipped == c.clipped && (!c.clipped || SDL_RectEquals(&last->clip, &c.clip))
                 : !c.clipped;
        if (!sameClip) SDL_RenderSetClipRect(r, c.clipped ? &c.clip : nullptr);
        last = &c;
        if (c.texture) {
            SDL_SetTextureColorMod(c.texture, c.mod.r, c.mod.g, c.mod.b);
            SDL_SetTextureAlphaMod(c.texture, c.mod.a);
            SDL_RenderCopy(r, c.texture, nullptr, &c.dst);
        } else if (c.fill) {
            SDL_SetRenderDrawBlendMode(r, c.mod.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
            SDL_SetRenderDrawColor(r, c.mod.r, c.mod.g, c.mod.b, c.mod.a);
            SDL_RenderFillRect(r, &c.dst);
        } else {
            SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_BLEND);
            SDL_RenderGeometry(r, nullptr, c.vertices.data(), static_cast<int>(c.vertices.size()),
                               c.indices.data(), static_cast<int>(c.indices.size()));
        }
    }
    SDL_RenderFlush(r);
}

// Sets the counters: frame_ms (the median of `frameMs`), raw_sdl_ms (the median floor of the last
// frame drawn), their ratio, what the backend drew, and the pictures it made a frame since
// `madeBefore` (its count of pictures made when the timed frames began).
inline void ReportBesideTheFloor(benchmark::State& state, eng::sdl::SdlRenderBackend& backend,
                                 const std::vector<double>& frameMs, long long madeBefore) {
    const eng::DrawList& frame = eng::Render::lastFrame();
    const auto copies = backend.PlainCopies(frame);
    std::vector<double> plain;
    for (int i = 0; i < Count(100); ++i) {
        const auto start = Clock::now();
        DrawPlain(backend.renderer(), copies, frame.clearColor);
        plain.push_back(Ms(start));
    }
    for (const auto& c : copies)
        if (c.owned) SDL_DestroyTexture(c.texture);
    const double ours = Median(frameMs), floor = Median(plain);
    const auto& st = backend.lastStats();
    state.counters["frame_ms"] = ours;
    state.counters["raw_sdl_ms"] = floor;
    state.counters["ratio"] = floor > 0 ? ours / floor : 0;
    state.counters["commands"] = static_cast<double>(frame.commands.size());
    state.counters["pictures"] = st.pictures;
    state.counters["meshes"] = st.meshes;
    state.counters["texts"] = st.texts;
    state.counters["skipped"] = st.skipped;
    state.counters["made_per_frame"] = frameMs.empty() ? 0
                                                       : static_cast<double>(st.composedEver - madeBefore) /
                                                             static_cast<double>(frameMs.size());
    state.counters["cache_MB"] = static_cast<double>(st.cacheBytes) / (1 << 20);
}

}  // namespace bench
