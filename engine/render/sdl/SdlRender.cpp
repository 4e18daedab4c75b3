#include "engine/render/sdl/SdlRender.h"

#include <SDL_image.h>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#define HARBOUR_AVX2_BLEND 1
#endif

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/core/Log.h"
#include "engine/render/Sprite.h"
#include "engine/render/sdl/SdlFonts.h"

namespace eng::sdl {
namespace {

Uint8 ToByte(float v) { return static_cast<Uint8>(std::lround(Clamp01(v) * 255.f)); }

float Luma(Color c) { return 0.299f * c.r + 0.587f * c.g + 0.114f * c.b; }

// Replaces every pixel by its grey level (the disabled look).
void MakeGrey(SDL_Surface* s) {
    if (SDL_LockSurface(s) != 0) return;
    for (int y = 0; y < s->h; ++y) {
        auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(s->pixels) + y * s->pitch);
        for (int x = 0; x < s->w; ++x) {
            Uint8 r, g, b, a;
            SDL_GetRGBA(row[x], s->format, &r, &g, &b, &a);
            Uint8 l = static_cast<Uint8>((r * 299 + g * 587 + b * 114) / 1000);
            row[x] = SDL_MapRGBA(s->format, l, l, l, a);
        }
    }
    SDL_UnlockSurface(s);
}

// A sprite's image: an SVG rasterised at `scale` times its size, any other file as it is; null on
// failure.
SDL_Surface* LoadImage(const Sprite& sprite, float scale) {
    if (!sprite.isSvg()) return IMG_Load(sprite.path().c_str());
    SDL_RWops* rw = SDL_RWFromFile(sprite.path().c_str(), "rb");
    if (!rw) return nullptr;
    int w = std::max(1, static_cast<int>(std::lround(static_cast<float>(sprite.width()) * scale)));
    int h = std::max(1, static_cast<int>(std::lround(static_cast<float>(sprite.height()) * scale)));
    SDL_Surface* s = IMG_LoadSizedSVG_RW(rw, w, h);
    SDL_RWclose(rw);
    return s;
}

}  // namespace

bool InitRenderingLibraries() {
    static bool done = false;
    static bool ok = false;
    if (done) return ok;
    done = true;
    IMG_Init(IMG_INIT_PNG);
    ok = TTF_WasInit() || TTF_Init() == 0;
    if (!ok) log::Error(std::string("[Render] TTF_Init failed: ") + TTF_GetError());
    return ok;
}

SdlRenderBackend::SdlRenderBackend(SDL_Renderer* renderer, int width, int height)
    : renderer_(renderer), width_(width), height_(height) {
    InitRenderingLibraries();
    fonts_ = std::make_unique<SdlFonts>();
    if (renderer_) SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
}

std::unique_ptr<SdlRenderBackend> SdlRenderBackend::CreateOffscreen(int width, int height) {
    if (width <= 0 || height <= 0) return nullptr;
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!surface) {
        log::Error(std::string("[Render] cannot create an offscreen surface: ") + SDL_GetError());
        return nullptr;
    }
    SDL_Renderer* r = SDL_CreateSoftwareRenderer(surface);
    if (!r) {
        log::Error(std::string("[Render] cannot create a software renderer: ") + SDL_GetError());
        SDL_FreeSurface(surface);
        return nullptr;
    }
    auto b = std::make_unique<SdlRenderBackend>(r, width, height);
    b->surface_ = surface;
    b->ownsRenderer_ = true;
    return b;
}

SdlRenderBackend::~SdlRenderBackend() {
    for (auto& [k, e] : spriteTextures_)
        if (e.texture) SDL_DestroyTexture(e.texture);
    for (auto& [k, e] : textTextures_)
        if (e.texture) SDL_DestroyTexture(e.texture);
    for (auto& [k, e] : pictures_)
        if (e.texture) SDL_DestroyTexture(e.texture);
    fonts_.reset();
    if (ownsRenderer_ && renderer_) SDL_DestroyRenderer(renderer_);
    if (surface_) SDL_FreeSurface(surface_);
}

void SdlRenderBackend::SetViewport(int x, int y, int width, int height) {
    vx_ = x;
    vy_ = y;
    width_ = width;
    height_ = height;
}

float SdlRenderBackend::MeasureText(std::string_view utf8, float fontSize) {
    int px = std::max(1, static_cast<int>(std::lround(fontSize)));
    float w = fonts_->ok() ? fonts_->Measure(utf8, px) : 0.f;
    return px > 0 ? w * fontSize / static_cast<float>(px) : w;
}

float SdlRenderBackend::LineHeight(float fontSize) {
    int px = std::max(1, static_cast<int>(std::lround(fontSize)));
    return static_cast<float>(fonts_->LineSkip(px)) * fontSize / static_cast<float>(px);
}

SDL_Texture* SdlRenderBackend::SpriteTexture(const Sprite& sprite, float drawnPixels, bool grey) {
    if (sprite.path().empty()) return nullptr;
    // SVGs are rasterised at the scale they are drawn, in steps of a quarter, up to 4x.
    float scale = 1;
    if (sprite.isSvg() && sprite.height() > 0) {
        scale = std::clamp(
            std::ceil(drawnPixels / static_cast<float>(std::max(sprite.width(), sprite.height())) * 4.f) /
                4.f,
            0.25f, 4.f);
    }
    std::string key =
        std::to_string(sprite.id()) + (grey ? "g" : "c") + std::to_string(static_cast<int>(scale * 4));
    lastSprite_ = nullptr;
    if (auto it = spriteTextures_.find(key); it != spriteTextures_.end()) {
        it->second.lastUse = frame_;
        lastSprite_ = &it->second;
        return it->second.texture;
    }
    if (std::find(failed_.begin(), failed_.end(), sprite.path()) != failed_.end()) return nullptr;
    SDL_Surface* s = LoadImage(sprite, scale);
    if (!s) {
        log::Warning("[Render] cannot load " + sprite.path() + ": " + IMG_GetError());
        failed_.push_back(sprite.path());
        return nullptr;
    }
    SDL_Surface* conv = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(s);
    if (!conv) return nullptr;
    if (grey) MakeGrey(conv);
    SDL_Texture* t = SDL_CreateTextureFromSurface(renderer_, conv);
    TexEntry e{t, conv->w, conv->h, frame_, {}, {}};
    if (DirectTarget() && SDL_LockSurface(conv) == 0) {
        e.pixels.resize(static_cast<size_t>(conv->w) * static_cast<size_t>(conv->h));
        for (int y = 0; y < conv->h; ++y) {
            const auto* row =
                reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(conv->pixels) + y * conv->pitch);
            std::copy(row, row + conv->w, e.pixels.begin() + static_cast<std::ptrdiff_t>(y) * conv->w);
        }
        SDL_UnlockSurface(conv);
    }
    SDL_FreeSurface(conv);
    if (t) {
        SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
    }
    TexEntry& kept = spriteTextures_[key] = std::move(e);
    lastSprite_ = &kept;
    return t;
}

SDL_Texture* SdlRenderBackend::TextTexture(const std::string& text, int pixelSize, int& w, int& h) {
    std::string key = std::to_string(pixelSize) + '\x1f' + text;
    if (auto it = textTextures_.find(key); it != textTextures_.end()) {
        it->second.lastUse = frame_;
        w = it->second.w;
        h = it->second.h;
        lastText_ = &it->second;
        return it->second.texture;
    }
    SDL_Surface* s = fonts_->RenderWhite(text, pixelSize);
    TexEntry e;
    if (s) {
        e.texture = SDL_CreateTextureFromSurface(renderer_, s);
        e.w = s->w;
        e.h = s->h;
        if (DirectTarget() && SDL_LockSurface(s) == 0) {
            e.coverage.resize(static_cast<size_t>(s->w) * static_cast<size_t>(s->h));
            for (int y = 0; y < s->h; ++y) {
                const auto* row =
                    reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(s->pixels) + y * s->pitch);
                for (int x = 0; x < s->w; ++x)
                    e.coverage[static_cast<size_t>(y) * static_cast<size_t>(s->w) + static_cast<size_t>(x)] =
                        static_cast<Uint8>(row[x] >> 24);
            }
            SDL_UnlockSurface(s);
        }
        SDL_FreeSurface(s);
        if (e.texture) SDL_SetTextureBlendMode(e.texture, SDL_BLENDMODE_BLEND);
    }
    e.lastUse = frame_;
    // Texts change often (counters): forget those not drawn for a while.
    if (textTextures_.size() > 600) {
        for (auto it = textTextures_.begin(); it != textTextures_.end();) {
            if (frame_ - it->second.lastUse > 120) {
                if (it->second.texture) SDL_DestroyTexture(it->second.texture);
                it = textTextures_.erase(it);
            } else {
                ++it;
            }
        }
    }
    TexEntry& kept = textTextures_[key] = std::move(e);
    w = kept.w;
    h = kept.h;
    lastText_ = &kept;
    return kept.texture;
}

SDL_Texture* SdlRenderBackend::TextQuad(const TextRun& run, Vec2 p[4]) {
    int px = std::max(1, static_cast<int>(std::lround(run.fontSize)));
    int tw = 0, th = 0;
    SDL_Texture* t = TextTexture(run.text, px, tw, th);
    if (!t || tw <= 0 || th <= 0) return nullptr;
    Vec2 tl = run.corners[0], tr = run.corners[1], bl = run.corners[3];
    Vec2 ex = tr - tl, ey = bl - tl;
    float wl = ex.Length(), hl = ey.Length();
    if (wl <= 0 || hl <= 0) return nullptr;
    // The texture keeps its aspect, fills the run's width and sits in the middle of the line.
    float f = static_cast<float>(th) * wl / static_cast<float>(tw) / hl;
    float v0 = (1 - f) * 0.5f;
    p[0] = tl + ey * v0;
    p[3] = tl + ey * (v0 + f);
    p[1] = p[0] + ex;
    p[2] = p[3] + ex;
    return t;
}

void SdlRenderBackend::DrawText(const TextRun& run) {
    Vec2 p[4];
    SDL_Texture* t = TextQuad(run, p);
    if (!t) return;
    SDL_Color c{ToByte(run.color.r), ToByte(run.color.g), ToByte(run.color.b), ToByte(run.color.a)};
    SDL_Vertex v[4] = {{{p[0].x, p[0].y}, c, {0, 0}},
                       {{p[1].x, p[1].y}, c, {1, 0}},
                       {{p[2].x, p[2].y}, c, {1, 1}},
                       {{p[3].x, p[3].y}, c, {0, 1}}};
    int idx[6] = {0, 1, 2, 0, 2, 3};
    SDL_RenderGeometry(renderer_, t, v, 4, idx, 6);
}

namespace {
bool SameColor(const SDL_Color& a, const SDL_Color& b);
bool Upright(const SDL_Vertex* v, const std::vector<int>& idx, size_t count);
void StretchColumns(const SdlRenderBackend::Item& it, std::vector<int>& columns);
void StretchRow(const SdlRenderBackend::Item& it, int y, const std::vector<int>& columns, Uint32* out);
}  // namespace

std::vector<SdlRenderBackend::PlainCopy> SdlRenderBackend::PlainCopies(const DrawList& frame) {
    std::vector<PlainCopy> out;
    for (size_t i = firstDrawn_; i < items_.size(); ++i) {
        const Item& it = items_[i];
        PlainCopy c;
        if (it.how == Item::How::Picture) {
            c.texture = it.texture;
            c.dst = it.dst;
            c.mod = it.mod;
            if (!c.texture && it.spans) {
                SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(
                    const_cast<Uint32*>(it.spans->pixels.data()), it.spans->w, it.spans->h, 32,
                    it.spans->w * 4, SDL_PIXELFORMAT_ARGB8888);
                if (s) {
                    c.texture = SDL_CreateTextureFromSurface(renderer_, s);
                    SDL_FreeSurface(s);
                }
                if (c.texture)
                    SDL_SetTextureBlendMode(c.texture, it.opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
                c.owned = c.texture != nullptr;
            }
        } else if (it.how == Item::How::Text) {
            const TextRun& run = frame.texts[static_cast<size_t>(it.cmd->text)];
            Vec2 p[4];
            c.texture = TextQuad(run, p);
            c.dst = {static_cast<int>(std::lround(p[0].x)), static_cast<int>(std::lround(p[0].y)),
                     static_cast<int>(std::lround(p[2].x - p[0].x)),
                     static_cast<int>(std::lround(p[2].y - p[0].y))};
            c.mod = {ToByte(run.color.r), ToByte(run.color.g), ToByte(run.color.b), ToByte(run.color.a)};
        } else if (it.how == Item::How::Stretched) {
            // What a program drawing with SDL alone would copy: the quad made beforehand at its
            // drawn size.
            SDL_Surface* s =
                SDL_CreateRGBSurfaceWithFormat(0, it.dst.w, it.dst.h, 32, SDL_PIXELFORMAT_ARGB8888);
            if (s && SDL_LockSurface(s) == 0) {
                StretchColumns(it, columns_);
                for (int y = 0; y < it.dst.h; ++y)
                    StretchRow(it, y, columns_,
                               reinterpret_cast<Uint32*>(static_cast<Uint8*>(s->pixels) + y * s->pitch));
                SDL_UnlockSurface(s);
                c.texture = SDL_CreateTextureFromSurface(renderer_, s);
                if (c.texture) SDL_SetTextureBlendMode(c.texture, SDL_BLENDMODE_BLEND);
                c.owned = c.texture != nullptr;
                c.dst = it.dst;
            }
            if (s) SDL_FreeSurface(s);
        } else if (it.how == Item::How::Fill) {
            c.fill = true;
            c.dst = it.dst;
            c.mod = it.mod;
        } else if (it.how == Item::How::Mesh && !it.texture) {
            const DrawCommand& cmd = *it.cmd;
            uint32_t lo = UINT32_MAX, hi = 0;
            for (uint32_t k = 0; k < cmd.indexCount; ++k) {
                lo = std::min(lo, frame.indices[cmd.firstIndex + k]);
                hi = std::max(hi, frame.indices[cmd.firstIndex + k]);
            }
            if (lo > hi) continue;
            idx_.resize(cmd.indexCount);
            for (uint32_t k = 0; k < cmd.indexCount; ++k)
                idx_[k] = static_cast<int>(frame.indices[cmd.firstIndex + k] - lo);
            const SDL_Vertex* v = verts_.data() + lo;
            bool oneColour = true;
            for (uint32_t k = 1; k <= hi - lo; ++k)
                oneColour = oneColour && SameColor(v[k].color, v[0].color);
            if (oneColour && cmd.indexCount == 6 && Upright(v, idx_, cmd.indexCount)) {
                float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
                for (uint32_t k = 0; k <= hi - lo; ++k) {
                    x0 = std::min(x0, v[k].position.x);
                    y0 = std::min(y0, v[k].position.y);
                    x1 = std::max(x1, v[k].position.x);
                    y1 = std::max(y1, v[k].position.y);
                }
                c.fill = true;
                c.dst = {static_cast<int>(x0), static_cast<int>(y0), static_cast<int>(x1 - x0),
                         static_cast<int>(y1 - y0)};
                c.mod = v[0].color;
            } else {
                c.vertices.assign(v, v + (hi - lo + 1));
                c.indices = idx_;
            }
        } else if (it.how == Item::How::Mesh && it.cmd->sprite) {
            const DrawCommand& cmd = *it.cmd;
            uint32_t lo = UINT32_MAX, hi = 0;
            for (uint32_t k = 0; k < cmd.indexCount; ++k) {
                lo = std::min(lo, frame.indices[cmd.firstIndex + k]);
                hi = std::max(hi, frame.indices[cmd.firstIndex + k]);
            }
            float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
            for (uint32_t v = lo; v <= hi; ++v) {
                x0 = std::min(x0, verts_[v].position.x);
                y0 = std::min(y0, verts_[v].position.y);
                x1 = std::max(x1, verts_[v].position.x);
                y1 = std::max(y1, verts_[v].position.y);
            }
            c.dst = {static_cast<int>(x0), static_cast<int>(y0), std::max(1, static_cast<int>(x1 - x0)),
                     std::max(1, static_cast<int>(y1 - y0))};
            idx_.resize(cmd.indexCount);
            for (uint32_t k = 0; k < cmd.indexCount; ++k)
                idx_[k] = static_cast<int>(frame.indices[cmd.firstIndex + k] - lo);
            if (SDL_Surface* s = Compose(cmd, c.dst, lo, hi, idx_)) {
                c.texture = SDL_CreateTextureFromSurface(renderer_, s);
                SDL_FreeSurface(s);
                if (c.texture) SDL_SetTextureBlendMode(c.texture, SDL_BLENDMODE_BLEND);
                c.owned = c.texture != nullptr;
            }
        }
        if (!c.texture && !c.fill && c.indices.empty()) continue;
        if (it.cmd->clip >= 0) {
            const ClipRect& r = frame.clips[static_cast<size_t>(it.cmd->clip)];
            c.clipped = true;
            c.clip = {static_cast<int>(std::floor(r.x0)), static_cast<int>(std::floor(r.y0)),
                      std::max(0, static_cast<int>(std::ceil(r.x1 - r.x0))),
                      std::max(0, static_cast<int>(std::ceil(r.y1 - r.y0)))};
        }
        out.push_back(std::move(c));
    }
    return out;
}

namespace {

bool Overlaps(const SDL_Rect& r, const ClipRect& area) {
    return static_cast<float>(r.x + r.w) > area.x0 &&
           static_cast<float>(r.x)<area.x1&& static_cast<float>(r.y + r.h)> area.y0 &&
           static_cast<float>(r.y) < area.y1 && r.w > 0 && r.h > 0;
}

bool SameColor(const SDL_Color& a, const SDL_Color& b) {
    return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
}

// Every triangle has axis-aligned legs: the mesh is made of upright rectangles.
bool Upright(const SDL_Vertex* v, const std::vector<int>& idx, size_t count) {
    for (size_t k = 0; k + 2 < count; k += 3) {
        const SDL_FPoint &a = v[idx[k]].position, &b = v[idx[k + 1]].position, &c = v[idx[k + 2]].position;
        bool sameX = a.x == b.x || b.x == c.x || a.x == c.x;
        bool sameY = a.y == b.y || b.y == c.y || a.y == c.y;
        if (!sameX || !sameY) return false;
    }
    return true;
}

template <class T>
void Append(std::string& key, const T& value) {
    key.append(reinterpret_cast<const char*>(&value), sizeof(T));
}

// True when the picture hides what lies under it. Art made of shapes that meet off the pixel
// grid leaves thin, nearly opaque seams where their antialiased edges meet (the planks of the
// dock): those few pixels are made opaque rather than blending the whole picture for them.
bool MakeOpaque(SDL_Surface* s) {
    if (SDL_LockSurface(s) != 0) return false;
    size_t seams = 0;
    bool opaque = true;
    const size_t limit = static_cast<size_t>(s->w) * static_cast<size_t>(s->h) / 100;
    for (int y = 0; y < s->h && opaque; ++y) {
        const auto* row =
            reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(s->pixels) + y * s->pitch);
        for (int x = 0; x < s->w; ++x) {
            const Uint32 a = row[x] >> 24;
            if (a == 0xFF) continue;
            if (a < 0xE0 || ++seams > limit) {
                opaque = false;
                break;
            }
        }
    }
    if (opaque && seams > 0)
        for (int y = 0; y < s->h; ++y) {
            auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(s->pixels) + y * s->pitch);
            for (int x = 0; x < s->w; ++x) row[x] |= 0xFF000000u;
        }
    SDL_UnlockSurface(s);
    return opaque;
}

// The largest rectangle of opaque pixels of a w x h picture: row by row, the opaque columns' heights
// down to the row make a histogram whose largest rectangle a stack finds.
SDL_Rect SolidRect(const Uint32* px, int w, int h) {
    std::vector<int> height(static_cast<size_t>(w) + 1, 0), stack;
    SDL_Rect best{0, 0, 0, 0};
    long long bestArea = 0;
    for (int y = 0; y < h; ++y) {
        const Uint32* row = px + static_cast<size_t>(y) * static_cast<size_t>(w);
        for (int x = 0; x < w; ++x)
            height[static_cast<size_t>(x)] = (row[x] >> 24) == 0xFF ? height[static_cast<size_t>(x)] + 1 : 0;
        stack.clear();
        for (int x = 0; x <= w; ++x) {
            const int cur = height[static_cast<size_t>(x)];  // height[w] stays 0
            while (!stack.empty() && height[static_cast<size_t>(stack.back())] >= cur) {
                const int tall = height[static_cast<size_t>(stack.back())];
                stack.pop_back();
                const int left = stack.empty() ? 0 : stack.back() + 1;
                const long long area = static_cast<long long>(tall) * (x - left);
                if (area > bestArea) {
                    bestArea = area;
                    best = {left, y - tall + 1, x - left, tall};
                }
            }
            stack.push_back(x);
        }
    }
    return best;
}

// The runs of a picture, row by row.
std::unique_ptr<SdlRenderBackend::Spans> MakeSpans(SDL_Surface* s) {
    auto sp = std::make_unique<SdlRenderBackend::Spans>();
    sp->w = s->w;
    sp->h = s->h;
    sp->pixels.resize(static_cast<size_t>(s->w) * static_cast<size_t>(s->h));
    sp->rows.reserve(static_cast<size_t>(s->h) + 1);
    SDL_LockSurface(s);
    for (int y = 0; y < s->h; ++y) {
        const auto* row =
            reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(s->pixels) + y * s->pitch);
        Uint32* out = sp->pixels.data() + static_cast<size_t>(y) * static_cast<size_t>(s->w);
        std::copy(row, row + s->w, out);
        sp->rows.push_back(static_cast<uint32_t>(sp->runs.size()));
        for (int x = 0; x < s->w;) {
            const Uint32 a = row[x] >> 24;
            if (a == 0) {
                ++x;
                continue;
            }
            const bool blend = a != 0xFF;
            int e = x + 1;
            while (e < s->w && e - x < 0xFFFF) {
                const Uint32 b = row[e] >> 24;
                if (b == 0 || (b != 0xFF) != blend) break;
                ++e;
            }
            sp->runs.push_back({static_cast<uint16_t>(x), static_cast<uint16_t>(e - x), blend});
            x = e;
        }
    }
    sp->rows.push_back(static_cast<uint32_t>(sp->runs.size()));
    SDL_UnlockSurface(s);
    sp->solid = SolidRect(sp->pixels.data(), sp->w, sp->h);
    return sp;
}

// Source over an opaque target: out = src * a + dst * (1 - a), per channel, rounded exactly as the
// four-at-a-time path below rounds, so that a pixel comes out the same whichever path draws it
// (where a run is cut decides which does).
inline Uint32 Over(Uint32 s, Uint32 d) {
    const Uint32 a = s >> 24, na = 255 - a;
    Uint32 rb = (s & 0xFF00FFu) * a + (d & 0xFF00FFu) * na + 0x800080u;
    Uint32 g = (s & 0x00FF00u) * a + (d & 0x00FF00u) * na + 0x008000u;
    rb = ((rb + ((rb >> 8) & 0xFF00FFu)) >> 8) & 0xFF00FFu;
    g = ((g + ((g >> 8) & 0x00FF00u)) >> 8) & 0x00FF00u;
    return 0xFF000000u | rb | g;
}

#if defined(HARBOUR_AVX2_BLEND)
// The four-at-a-time blend below, eight at a time on processors that have AVX2 (the same
// arithmetic in each 16-bit lane, so the same pixels). Answers how many pixels it blended.
__attribute__((target("avx2"))) int OverRun8(const Uint32* src, Uint32* dst, int n) {
    const __m256i zero = _mm256_setzero_si256(), full = _mm256_set1_epi16(255), half = _mm256_set1_epi16(128);
    const __m256i opaque = _mm256_set1_epi32(static_cast<int>(0xFF000000u));
    int k = 0;
    for (; k + 8 <= n; k += 8) {
        const __m256i s8 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + k));
        const __m256i d8 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(dst + k));
        __m256i out[2];
        for (int part = 0; part < 2; ++part) {
            const __m256i sv = part == 0 ? _mm256_unpacklo_epi8(s8, zero) : _mm256_unpackhi_epi8(s8, zero);
            const __m256i dv = part == 0 ? _mm256_unpacklo_epi8(d8, zero) : _mm256_unpackhi_epi8(d8, zero);
            const __m256i a = _mm256_shufflehi_epi16(_mm256_shufflelo_epi16(sv, 0xFF), 0xFF);
            __m256i t = _mm256_add_epi16(_mm256_mullo_epi16(sv, a),
                                         _mm256_mullo_epi16(dv, _mm256_sub_epi16(full, a)));
            t = _mm256_add_epi16(t, half);
            out[part] = _mm256_srli_epi16(_mm256_add_epi16(t, _mm256_srli_epi16(t, 8)), 8);
        }
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + k),
                            _mm256_or_si256(_mm256_packus_epi16(out[0], out[1]), opaque));
    }
    return k;
}
bool HasAvx2() {
    static const bool yes = [] {
        __builtin_cpu_init();
        return __builtin_cpu_supports("avx2") != 0;
    }();
    return yes;
}
#endif

// Over() for a run of pixels, eight or four at a time where the processor can.
void OverRun(const Uint32* src, Uint32* dst, int n) {
    // The antialiased edges of a picture are runs of a pixel or two: no set-up for those.
    if (n < 4) {
        for (int k = 0; k < n; ++k) dst[k] = Over(src[k], dst[k]);
        return;
    }
    int k = 0;
#if defined(HARBOUR_AVX2_BLEND)
    if (n >= 8 && HasAvx2()) k = OverRun8(src, dst, n);
#endif
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128(), full = _mm_set1_epi16(255), half = _mm_set1_epi16(128);
    const __m128i opaque = _mm_set1_epi32(static_cast<int>(0xFF000000u));
    auto blend = [&](__m128i sv, __m128i dv) {
        const __m128i a = _mm_shufflehi_epi16(_mm_shufflelo_epi16(sv, 0xFF), 0xFF);
        __m128i t = _mm_add_epi16(_mm_mullo_epi16(sv, a), _mm_mullo_epi16(dv, _mm_sub_epi16(full, a)));
        t = _mm_add_epi16(t, half);
        return _mm_srli_epi16(_mm_add_epi16(t, _mm_srli_epi16(t, 8)), 8);
    };
    for (; k + 4 <= n; k += 4) {
        const __m128i s4 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + k));
        const __m128i d4 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dst + k));
        const __m128i lo = blend(_mm_unpacklo_epi8(s4, zero), _mm_unpacklo_epi8(d4, zero));
        const __m128i hi = blend(_mm_unpackhi_epi8(s4, zero), _mm_unpackhi_epi8(d4, zero));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + k), _mm_or_si128(_mm_packus_epi16(lo, hi), opaque));
    }
#endif
    for (; k < n; ++k) dst[k] = Over(src[k], dst[k]);
}

// Draws a picture with its top-left at (x, y) of the target, within `area` of it.
void BlitSpans(const SdlRenderBackend::Spans& sp, SDL_Surface* target, int x, int y, const SDL_Rect& area) {
    const int y0 = std::max(y, area.y), y1 = std::min(y + sp.h, area.y + area.h);
    const int x0 = area.x, x1 = area.x + area.w;
    if (y0 >= y1 || x0 >= x1) return;
    const bool lock = SDL_MUSTLOCK(target);
    if (lock && SDL_LockSurface(target) != 0) return;
    for (int ty = y0; ty < y1; ++ty) {
        const int sy = ty - y;
        auto* dst = reinterpret_cast<Uint32*>(static_cast<Uint8*>(target->pixels) + ty * target->pitch);
        const Uint32* src = sp.pixels.data() + static_cast<size_t>(sy) * static_cast<size_t>(sp.w);
        for (uint32_t r = sp.rows[static_cast<size_t>(sy)]; r < sp.rows[static_cast<size_t>(sy) + 1]; ++r) {
            const auto& run = sp.runs[r];
            const int a = std::max(x + run.x, x0), b = std::min(x + run.x + run.n, x1);
            if (a >= b) continue;
            if (!run.blend) {
                // Short runs (an outline, a seam) cost less copied in place than through memcpy.
                if (b - a <= 8)
                    for (int k = a; k < b; ++k) dst[k] = src[k - x];
                else
                    std::memcpy(dst + a, src + (a - x), static_cast<size_t>(b - a) * 4);
            } else if (b - a < 4) {
                // The antialiased edge of a picture: a pixel or two, blended here without a call.
                for (int k = a; k < b; ++k) dst[k] = Over(src[k - x], dst[k]);
            } else {
                OverRun(src + (a - x), dst + a, b - a);
            }
        }
    }
    if (lock) SDL_UnlockSurface(target);
}

// Draws a text's coverage (w wide, top-left at x, y of the target) in colour c, within `area`.
void BlitCoverage(const Uint8* cov, int w, int x, int y, SDL_Color c, SDL_Surface* target,
                  const SDL_Rect& area) {
    const bool lock = SDL_MUSTLOCK(target);
    if (lock && SDL_LockSurface(target) != 0) return;
    const Uint32 rgb = (Uint32{c.r} << 16) | (Uint32{c.g} << 8) | Uint32{c.b};
    for (int ty = area.y; ty < area.y + area.h; ++ty) {
        auto* dst = reinterpret_cast<Uint32*>(static_cast<Uint8*>(target->pixels) + ty * target->pitch);
        const Uint8* src = cov + static_cast<size_t>(ty - y) * static_cast<size_t>(w);
        for (int tx = area.x; tx < area.x + area.w; ++tx) {
            const Uint32 g = src[tx - x];
            if (g == 0) continue;
            const Uint32 a = (g * c.a + 127) / 255;
            if (a == 255)
                dst[tx] = 0xFF000000u | rgb;
            else if (a > 0)
                dst[tx] = Over((a << 24) | rgb, dst[tx]);
        }
    }
    if (lock) SDL_UnlockSurface(target);
}

// round(a * b / 255) for bytes.
inline Uint32 Mul255(Uint32 a, Uint32 b) {
    const Uint32 t = a * b + 128;
    return (t + (t >> 8)) >> 8;
}

// The texel column of each pixel column of a stretched quad, from its left edge: the texel under the
// middle of the pixel.
void StretchColumns(const SdlRenderBackend::Item& it, std::vector<int>& columns) {
    const int n = it.dst.w;
    columns.resize(static_cast<size_t>(n));
    const float w = static_cast<float>(it.dst.w), du = it.u1 - it.u0;
    for (int k = 0; k < n; ++k) {
        const float u = it.u0 + du * ((static_cast<float>(k) + 0.5f) / w);
        columns[static_cast<size_t>(k)] =
            std::clamp(static_cast<int>(std::floor(u * static_cast<float>(it.texW))), 0, it.texW - 1);
    }
}

// Row `y` (from the quad's top edge) of a stretched quad at the columns given, coloured by the
// quad's colour, into out.
void StretchRow(const SdlRenderBackend::Item& it, int y, const std::vector<int>& columns, Uint32* out) {
    const float v = it.v0 + (it.v1 - it.v0) * ((static_cast<float>(y) + 0.5f) / static_cast<float>(it.dst.h));
    const int sy = std::clamp(static_cast<int>(std::floor(v * static_cast<float>(it.texH))), 0, it.texH - 1);
    const Uint32* src = it.texels + static_cast<size_t>(sy) * static_cast<size_t>(it.texW);
    const size_t n = columns.size();
    const SDL_Color m = it.mod;
    if (m.r == 255 && m.g == 255 && m.b == 255 && m.a == 255) {
        for (size_t k = 0; k < n; ++k) out[k] = src[columns[k]];
        return;
    }
    for (size_t k = 0; k < n; ++k) {
        const Uint32 p = src[columns[k]];
        const Uint32 a = Mul255(p >> 24, m.a);
        out[k] = a == 0 ? 0
                        : (a << 24) | (Mul255((p >> 16) & 0xFF, m.r) << 16) |
                              (Mul255((p >> 8) & 0xFF, m.g) << 8) | Mul255(p & 0xFF, m.b);
    }
}

// Draws a stretched quad with its top-left at (x, y) of the target, within `area` of it.
// `columns` holds the texel columns of the whole quad (StretchColumns).
void BlitStretched(const SdlRenderBackend::Item& it, int x, int y, SDL_Surface* target, const SDL_Rect& area,
                   const std::vector<int>& columns, std::vector<int>& part, std::vector<Uint32>& row) {
    const bool lock = SDL_MUSTLOCK(target);
    if (lock && SDL_LockSurface(target) != 0) return;
    const auto from = columns.begin() + (area.x - x);
    part.assign(from, from + area.w);
    row.resize(static_cast<size_t>(area.w));
    for (int ty = area.y; ty < area.y + area.h; ++ty) {
        StretchRow(it, ty - y, part, row.data());
        auto* dst = reinterpret_cast<Uint32*>(static_cast<Uint8*>(target->pixels) + ty * target->pitch);
        OverRun(row.data(), dst + area.x, area.w);
    }
    if (lock) SDL_UnlockSurface(target);
}

// The SVG rasteriser scales both sides by the smaller of the two factors asked for, so the art can
// end a fraction of a pixel short of the surface's last column or row, which then shows through
// as a half-transparent seam. Cut the surface to the whole pixels the art covers.
SDL_Surface* CropToArt(SDL_Surface* s, const Sprite& sp) {
    const double f =
        std::min(static_cast<double>(s->w) / sp.width(), static_cast<double>(s->h) / sp.height());
    const int w = std::clamp(static_cast<int>(std::floor(sp.width() * f + 0.02)), 1, s->w);
    const int h = std::clamp(static_cast<int>(std::floor(sp.height() * f + 0.02)), 1, s->h);
    if (w == s->w && h == s->h) return s;
    SDL_Surface* out = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!out) return s;
    SDL_SetSurfaceBlendMode(s, SDL_BLENDMODE_NONE);
    SDL_Rect r{0, 0, w, h};
    SDL_BlitSurface(s, &r, out, nullptr);
    SDL_FreeSurface(s);
    return out;
}

}  // namespace

SDL_Surface* SdlRenderBackend::Compose(const DrawCommand& cmd, const SDL_Rect& dst, uint32_t lo, uint32_t hi,
                                       const std::vector<int>& idx) {
    const Sprite& sp = *cmd.sprite;
    const SDL_Vertex* v = verts_.data() + lo;
    // The scale of the source raster: that of the least stretched rectangle (a sliced panel's
    // corners), so corners stay sharp and only stretched middles are scaled.
    float scale = 1e9f;
    for (uint32_t k = 0; k + 2 < cmd.indexCount; k += 3) {
        float sx = 0, sy = 0;
        for (int e = 0; e < 3; ++e) {
            const SDL_Vertex& a = v[idx[k + e]];
            const SDL_Vertex& b = v[idx[k + (e + 1) % 3]];
            float du = std::fabs(b.tex_coord.x - a.tex_coord.x) * static_cast<float>(sp.width());
            float dv = std::fabs(b.tex_coord.y - a.tex_coord.y) * static_cast<float>(sp.height());
            if (du > 0.01f) sx = std::max(sx, std::fabs(b.position.x - a.position.x) / du);
            if (dv > 0.01f) sy = std::max(sy, std::fabs(b.position.y - a.position.y) / dv);
        }
        float s = std::max(sx, sy);
        if (s > 0) scale = std::min(scale, s);
    }
    if (scale > 1e8f) scale = 1;
    scale = std::clamp(scale, 1.f / 16.f, 8.f);
    SDL_Surface* src = LoadImage(sp, scale);
    if (!src) return nullptr;
    SDL_Surface* conv = SDL_ConvertSurfaceFormat(src, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(src);
    if (!conv) return nullptr;
    if (sp.isSvg()) conv = CropToArt(conv, sp);
    if (cmd.grey) MakeGrey(conv);
    SDL_Surface* out = SDL_CreateRGBSurfaceWithFormat(0, dst.w, dst.h, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* r = out ? SDL_CreateSoftwareRenderer(out) : nullptr;
    SDL_Texture* t = r ? SDL_CreateTextureFromSurface(r, conv) : nullptr;
    SDL_FreeSurface(conv);
    if (!t) {
        if (r) SDL_DestroyRenderer(r);
        if (out) SDL_FreeSurface(out);
        return nullptr;
    }
    SDL_FillRect(out, nullptr, 0);
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_NONE);
    SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
    std::vector<SDL_Vertex> local(v, v + (hi - lo + 1));
    for (SDL_Vertex& p : local) {
        p.position.x -= static_cast<float>(dst.x);
        p.position.y -= static_cast<float>(dst.y);
    }
    SDL_RenderGeometry(r, t, local.data(), static_cast<int>(local.size()), idx.data(),
                       static_cast<int>(cmd.indexCount));
    SDL_RenderFlush(r);
    SDL_DestroyTexture(t);
    SDL_DestroyRenderer(r);
    return out;
}

SdlRenderBackend::PictureEntry* SdlRenderBackend::Picture(const DrawCommand& cmd, const SDL_Rect& dst,
                                                          uint32_t lo, uint32_t hi,
                                                          const std::vector<int>& idx) {
    if (std::find(failed_.begin(), failed_.end(), cmd.sprite->path()) != failed_.end()) return nullptr;
    const SDL_Vertex* v = verts_.data() + lo;
    for (uint32_t i = 1; i <= hi - lo; ++i)
        if (!SameColor(v[i].color, v[0].color)) return nullptr;
    if (!Upright(v, idx, cmd.indexCount)) return nullptr;
    key_.clear();
    Append(key_, cmd.sprite->id());
    Append(key_, cmd.grey);
    Append(key_, dst.w);
    Append(key_, dst.h);
    // The colour is part of the picture: a copy of it needs no colour modulation.
    Append(key_, v[0].color);
    for (uint32_t k = 0; k < cmd.indexCount; ++k) {
        const SDL_Vertex& p = v[idx[k]];
        Append(key_, p.position.x - static_cast<float>(dst.x));
        Append(key_, p.position.y - static_cast<float>(dst.y));
        Append(key_, p.tex_coord.x);
        Append(key_, p.tex_coord.y);
    }
    if (auto it = pictures_.find(key_); it != pictures_.end()) {
        it->second.lastUse = frame_;
        return &it->second;
    }
    // Made only when the same picture comes again, so that one whose size changes every frame (a
    // scale tween) is not rasterised anew each frame.
    auto seen = pending_.find(key_);
    if (seen == pending_.end() || seen->second.last + 1 < frame_) {
        pending_[key_] = {frame_, frame_};
        return nullptr;
    }
    seen->second.last = frame_;
    // A sprite that keeps coming in new sizes or colours (a pulsing badge, a sailing ship) is
    // animating: once it had a picture made in an earlier frame lately, a new size of it is made
    // only when it has held a while (pictures of it at several sizes at once are not held back),
    // and past a few pictures in a couple of seconds it draws from the sprite.
    Churn& churn = churn_[cmd.sprite->id()];
    if (frame_ - churn.since > kChurnFrames) churn = {frame_, 0, 0};
    if (churn.made >= kChurnPictures) return nullptr;
    if (churn.made > 0 && churn.lastMade != frame_ && frame_ - seen->second.since < kSettleFrames)
        return nullptr;
    // A frame makes only so many pixels of new pictures; the rest wait for the next frames.
    const size_t pixels = static_cast<size_t>(dst.w) * static_cast<size_t>(dst.h);
    if (composedPixels_ > 0 && composedPixels_ + pixels > kComposePixelsPerFrame) return nullptr;
    composedPixels_ += pixels;
    pending_.erase(seen);
    ++churn.made;
    churn.lastMade = frame_;
    SDL_Surface* s = Compose(cmd, dst, lo, hi, idx);
    if (!s) return nullptr;
    PictureEntry e;
    e.opaque = MakeOpaque(s);
    if (DirectTarget()) {
        e.spans = MakeSpans(s);
    } else {
        e.texture = SDL_CreateTextureFromSurface(renderer_, s);
        if (e.texture)
            SDL_SetTextureBlendMode(e.texture, e.opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    }
    SDL_FreeSurface(s);
    if (!e.texture && !e.spans) return nullptr;
    e.bytes = static_cast<size_t>(dst.w) * static_cast<size_t>(dst.h) * 4;
    e.lastUse = frame_;
    pictureBytes_ += e.bytes;
    ++stats_.composed;
    ++stats_.composedEver;
    auto [it, added] = pictures_.insert_or_assign(key_, std::move(e));
    return &it->second;
}

SDL_Surface* SdlRenderBackend::DirectTarget() const {
    SDL_Surface* s = surface_ ? surface_ : directWindow_ ? SDL_GetWindowSurface(directWindow_) : nullptr;
    if (!s || !s->format || s->format->BytesPerPixel != 4) return nullptr;
    const Uint32 f = s->format->format;
    return f == SDL_PIXELFORMAT_ARGB8888 || f == SDL_PIXELFORMAT_RGB888 ? s : nullptr;
}

void SdlRenderBackend::DrawDirectlyInto(SDL_Window* window) { directWindow_ = window; }

void SdlRenderBackend::TrimPictures() {
    for (auto it = pending_.begin(); it != pending_.end();)
        it = it->second.last + 1 < frame_ ? pending_.erase(it) : std::next(it);
    if (pictureBytes_ <= kPictureBudget) return;
    std::vector<std::pair<unsigned, std::string>> old;
    for (const auto& [k, e] : pictures_)
        if (e.lastUse != frame_) old.emplace_back(e.lastUse, k);
    std::sort(old.begin(), old.end());
    for (const auto& [use, k] : old) {
        if (pictureBytes_ <= kPictureBudget) break;
        auto it = pictures_.find(k);
        pictureBytes_ -= it->second.bytes;
        if (it->second.texture) SDL_DestroyTexture(it->second.texture);
        pictures_.erase(it);
    }
}

namespace {

// A digest of the bytes that decide an item's pixels.
struct Digest {
    uint64_t h = 1469598103934665603ull;
    // Eight bytes at a time: a frame digests every vertex it draws.
    void Bytes(const void* p, size_t n) {
        const auto* b = static_cast<const unsigned char*>(p);
        size_t i = 0;
        for (; i + 8 <= n; i += 8) {
            uint64_t w;
            std::memcpy(&w, b + i, 8);
            h = (h ^ w) * 0x9E3779B97F4A7C15ull;
            h ^= h >> 29;
        }
        for (; i < n; ++i) h = (h ^ b[i]) * 1099511628211ull;
    }
    template <class T>
    void Add(const T& v) {
        Bytes(&v, sizeof(T));
    }
};

bool Empty(const SDL_Rect& r) { return r.w <= 0 || r.h <= 0; }
long long Area(const SDL_Rect& r) { return Empty(r) ? 0 : static_cast<long long>(r.w) * r.h; }
SDL_Rect Union(const SDL_Rect& a, const SDL_Rect& b) {
    const int x0 = std::min(a.x, b.x), y0 = std::min(a.y, b.y);
    return {x0, y0, std::max(a.x + a.w, b.x + b.w) - x0, std::max(a.y + a.h, b.y + b.h) - y0};
}
SDL_Rect Intersection(const SDL_Rect& a, const SDL_Rect& b) {
    const int x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    return {x0, y0, std::max(0, std::min(a.x + a.w, b.x + b.w) - x0),
            std::max(0, std::min(a.y + a.h, b.y + b.h) - y0)};
}
bool Contains(const SDL_Rect& outer, const SDL_Rect& r) {
    return r.x >= outer.x && r.y >= outer.y && r.x + r.w <= outer.x + outer.w &&
           r.y + r.h <= outer.y + outer.h;
}
// The pixels a clip rectangle lets through, as the renderer is given them.
SDL_Rect ClipPixels(const ClipRect& c) {
    return {static_cast<int>(std::floor(c.x0)), static_cast<int>(std::floor(c.y0)),
            std::max(0, static_cast<int>(std::ceil(c.x1 - c.x0))),
            std::max(0, static_cast<int>(std::ceil(c.y1 - c.y0)))};
}
// Whole pixels around a float box, with one to spare for antialiased edges and rounding.
SDL_Rect Around(float x0, float y0, float x1, float y1) {
    const int a = static_cast<int>(std::floor(x0)) - 1, b = static_cast<int>(std::floor(y0)) - 1;
    return {a, b, static_cast<int>(std::ceil(x1)) + 2 - a, static_cast<int>(std::ceil(y1)) + 2 - b};
}
Uint32 Argb(const SDL_Color& c) {
    return (Uint32{c.a} << 24) | (Uint32{c.r} << 16) | (Uint32{c.g} << 8) | Uint32{c.b};
}

// A flat mesh of one colour whose triangles tile exactly its bounding box.
bool FlatRectangle(const SDL_Vertex* v, const std::vector<int>& idx, size_t count, const SDL_Rect& box) {
    if (Empty(box) || count == 0) return false;
    for (size_t k = 1; k < count; ++k)
        if (!SameColor(v[idx[k]].color, v[idx[0]].color)) return false;
    if (!Upright(v, idx, count)) return false;
    double area = 0;
    for (size_t k = 0; k + 2 < count; k += 3) {
        const SDL_FPoint &a = v[idx[k]].position, &b = v[idx[k + 1]].position, &c = v[idx[k + 2]].position;
        area += std::fabs((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y)) * 0.5;
    }
    return std::fabs(area - static_cast<double>(Area(box))) < 0.5;
}

// One quad of one colour whose two triangles tile exactly its bounding box, with texture
// coordinates that follow the axes (u with x, v with y): the texture coordinates at the box's
// edges.
bool StretchableQuad(const SDL_Vertex* v, const std::vector<int>& idx, size_t count, const SDL_Rect& box,
                     SdlRenderBackend::Item& out) {
    if (count != 6 || Empty(box) || !FlatRectangle(v, idx, count, box)) return false;
    const float left = static_cast<float>(box.x), top = static_cast<float>(box.y);
    const float right = left + static_cast<float>(box.w), bottom = top + static_cast<float>(box.h);
    bool seen[4] = {false, false, false, false};  // u at left, u at right, v at top, v at bottom
    float at[4] = {0, 0, 0, 0};
    auto same = [&](int k, float value) {
        if (!seen[k]) {
            seen[k] = true;
            at[k] = value;
        }
        return at[k] == value;
    };
    for (size_t k = 0; k < count; ++k) {
        const SDL_Vertex& p = v[idx[k]];
        const int ux = p.position.x == left ? 0 : p.position.x == right ? 1 : -1;
        const int vy = p.position.y == top ? 2 : p.position.y == bottom ? 3 : -1;
        if (ux < 0 || vy < 0 || !same(ux, p.tex_coord.x) || !same(vy, p.tex_coord.y)) return false;
    }
    if (!seen[0] || !seen[1] || !seen[2] || !seen[3]) return false;
    out.u0 = at[0];
    out.u1 = at[1];
    out.v0 = at[2];
    out.v1 = at[3];
    return true;
}

}  // namespace

void SdlRenderBackend::Render(const DrawList& frame) {
    ++frame_;
    stats_ = {0, 0, 0, 0, 0, 0, stats_.composedEver};
    composedPixels_ = 0;
    // Vertices go to whole pixels: the software renderer draws an axis-aligned quad as a copy to a
    // rectangle whose origin and size it truncates separately, so neighbouring quads that meet
    // mid-pixel (the slices of a frame) would leave a row or column of background between them.
    // Only the vertices of the commands worked out again below are needed.
    verts_.resize(frame.vertices.size());
    auto convert = [&](uint32_t lo, uint32_t hi) {
        for (uint32_t i = lo; i <= hi; ++i) {
            const Vertex& v = frame.vertices[i];
            verts_[i] = {{std::round(v.pos.x), std::round(v.pos.y)},
                         {ToByte(v.color.r), ToByte(v.color.g), ToByte(v.color.b), ToByte(v.color.a)},
                         {v.uv.x, v.uv.y}};
        }
    };

    // What each command draws, and where. A picture or a fill that draws what the command in its
    // place drew last frame is drawn as it was then: most of a frame is what the last one was, and
    // finding its picture again (its key, the cache) costs more than seeing that it is the same.
    // (A picture drawn last frame is still in the cache: the cache keeps what the last frame used.)
    const bool reuse = width_ == prevWidth_ && height_ == prevHeight_;
    prevItems_.swap(items_);
    prevEntries_.swap(entries_);
    const ClipRect screen{0, 0, static_cast<float>(width_), static_cast<float>(height_)};
    const SDL_Rect output{0, 0, width_, height_};
    items_.clear();
    items_.reserve(frame.commands.size());
    entries_.assign(frame.commands.size(), nullptr);
    for (size_t ci = 0; ci < frame.commands.size(); ++ci) {
        const DrawCommand& cmd = frame.commands[ci];
        if (reuse && ci < prevItems_.size() && cmd.kind == DrawCommand::Kind::Mesh) {
            const Item& was = prevItems_[ci];
            if ((was.how == Item::How::Picture || was.how == Item::How::Fill) &&
                frame.SameCommand(cmd, prevFrame_, prevFrame_.commands[ci])) {
                items_.push_back(was);
                items_.back().cmd = &cmd;
                if ((entries_[ci] = prevEntries_[ci])) entries_[ci]->lastUse = frame_;
                continue;
            }
        }
        Item it;
        it.cmd = &cmd;
        items_.push_back(it);
        Item& item = items_.back();
        const ClipRect area =
            cmd.clip < 0 ? screen : screen.Intersect(frame.clips[static_cast<size_t>(cmd.clip)]);
        const SDL_Rect allowed =
            cmd.clip < 0 ? output
                         : Intersection(output, ClipPixels(frame.clips[static_cast<size_t>(cmd.clip)]));
        Digest d;
        if (cmd.clip >= 0) d.Add(allowed);
        d.Add(cmd.grey);
        if (cmd.kind == DrawCommand::Kind::Text) {
            ClipRect b = frame.Bounds(cmd);
            SDL_Rect r{static_cast<int>(std::floor(b.x0)), static_cast<int>(std::floor(b.y0)),
                       static_cast<int>(std::ceil(b.x1 - std::floor(b.x0))) + 1,
                       static_cast<int>(std::ceil(b.y1 - std::floor(b.y0))) + 1};
            if (!Overlaps(r, area)) continue;
            const TextRun& run = frame.texts[static_cast<size_t>(cmd.text)];
            lastText_ = nullptr;
            item.texture = TextQuad(run, item.quad);
            if (!item.texture) continue;
            item.how = Item::How::Text;
            item.mod = {ToByte(run.color.r), ToByte(run.color.g), ToByte(run.color.b), ToByte(run.color.a)};
            // An upright text at its rasterised size goes straight into the surface, between the
            // pictures, rather than through SDL (which would need the pictures flushed around it).
            const Vec2* q = item.quad;
            if (lastText_ && !lastText_->coverage.empty() && q[0].y == q[1].y && q[0].x == q[3].x &&
                std::lround(q[1].x - q[0].x) == lastText_->w &&
                std::lround(q[3].y - q[0].y) == lastText_->h) {
                item.glyphs = lastText_->coverage.data();
                item.dst = {static_cast<int>(std::lround(q[0].x)), static_cast<int>(std::lround(q[0].y)),
                            lastText_->w, lastText_->h};
            }
            float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
            for (const Vec2& p : item.quad) {
                x0 = std::min(x0, p.x);
                y0 = std::min(y0, p.y);
                x1 = std::max(x1, p.x);
                y1 = std::max(y1, p.y);
            }
            item.bounds = Intersection(allowed, Around(x0, y0, x1, y1));
            d.Add(item.how);
            d.Add(item.texture);
            d.Add(item.mod);
            d.Add(item.quad);
            d.Bytes(run.text.data(), run.text.size());
            item.digest = d.h;
            continue;
        }
        if (cmd.indexCount == 0) continue;
        uint32_t lo = UINT32_MAX, hi = 0;
        for (uint32_t k = 0; k < cmd.indexCount; ++k) {
            uint32_t i = frame.indices[cmd.firstIndex + k];
            lo = std::min(lo, i);
            hi = std::max(hi, i);
        }
        convert(lo, hi);
        float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
        for (uint32_t i = lo; i <= hi; ++i) {
            x0 = std::min(x0, verts_[i].position.x);
            y0 = std::min(y0, verts_[i].position.y);
            x1 = std::max(x1, verts_[i].position.x);
            y1 = std::max(y1, verts_[i].position.y);
        }
        const SDL_Rect dst{static_cast<int>(x0), static_cast<int>(y0), static_cast<int>(x1 - x0),
                           static_cast<int>(y1 - y0)};
        if (!Overlaps(dst, area)) continue;
        if (cmd.grey) {
            for (uint32_t i = lo; i <= hi; ++i) {
                const Color& c = frame.vertices[i].color;
                Uint8 l = ToByte(Luma(c));
                verts_[i].color = {l, l, l, ToByte(c.a)};
            }
        }
        idx_.resize(cmd.indexCount);
        for (uint32_t k = 0; k < cmd.indexCount; ++k)
            idx_[k] = static_cast<int>(frame.indices[cmd.firstIndex + k] - lo);
        d.Bytes(verts_.data() + lo, sizeof(SDL_Vertex) * (hi - lo + 1));
        d.Bytes(idx_.data(), sizeof(int) * idx_.size());
        item.bounds = Intersection(allowed, Around(x0, y0, x1, y1));
        SDL_Texture* tex = nullptr;
        if (cmd.sprite && !cmd.sprite->path().empty()) {
            if (PictureEntry* pic = Picture(cmd, dst, lo, hi, idx_)) {
                entries_[static_cast<size_t>(ci)] = pic;
                item.how = Item::How::Picture;
                item.texture = pic->texture;
                item.spans = pic->spans.get();
                item.dst = dst;
                item.opaque = pic->opaque;
                d.Add(item.how);
                d.Add(item.texture);
                d.Add(item.spans);
                d.Add(item.opaque);
                item.digest = d.h;
                continue;
            }
            tex = SpriteTexture(*cmd.sprite, std::max(x1 - x0, y1 - y0), cmd.grey);
            // A sprite that failed to load draws nothing rather than a flat box.
            if (!tex) continue;
            if (lastSprite_ && !lastSprite_->pixels.empty() && DirectTarget() &&
                StretchableQuad(verts_.data() + lo, idx_, cmd.indexCount, dst, item)) {
                item.how = Item::How::Stretched;
                item.texture = tex;
                item.texels = lastSprite_->pixels.data();
                item.texW = lastSprite_->w;
                item.texH = lastSprite_->h;
                item.dst = dst;
                item.mod = verts_[lo].color;
                d.Add(item.how);
                d.Add(item.texture);
                item.digest = d.h;
                continue;
            }
        } else if (FlatRectangle(verts_.data() + lo, idx_, cmd.indexCount, dst)) {
            // A dim overlay or a flat bar: one blended fill rather than triangles.
            item.how = Item::How::Fill;
            item.dst = dst;
            item.mod = verts_[lo].color;
            item.bounds = Intersection(allowed, dst);
            d.Add(item.how);
            item.digest = d.h;
            continue;
        }
        item.how = Item::How::Mesh;
        item.texture = tex;
        d.Add(item.how);
        d.Add(item.texture);
        item.digest = d.h;
    }

    // An opaque picture over the whole output hides everything before it.
    size_t first = 0;
    for (size_t i = items_.size(); i-- > 0;) {
        const Item& it = items_[i];
        if (it.how == Item::How::Picture && it.opaque && it.cmd->clip < 0 && it.dst.x <= 0 && it.dst.y <= 0 &&
            it.dst.x + it.dst.w >= width_ && it.dst.y + it.dst.h >= height_) {
            first = i;
            break;
        }
    }

    // Opaque pictures that together span the whole output hide the background.
    bool covered = first > 0;
    if (!covered) {
        bands_.clear();
        for (const Item& it : items_)
            if (it.how == Item::How::Picture && it.opaque && it.cmd->clip < 0 && it.dst.x <= 0 &&
                it.dst.x + it.dst.w >= width_)
                bands_.emplace_back(it.dst.y, it.dst.y + it.dst.h);
        std::sort(bands_.begin(), bands_.end());
        int reach = 0;
        for (const auto& [y0, y1] : bands_)
            if (y0 <= reach) reach = std::max(reach, y1);
        covered = reach >= height_;
    }
    stats_.skipped += static_cast<int>(first);
    firstDrawn_ = first;

    // Only what changed is drawn again, over the picture the last frame left in the surface, when
    // the surface is the one drawn last time and the frame around the items is the same.
    SDL_Surface* target = DirectTarget();
    const Color& cc = frame.clearColor;
    const Uint32 clear = Argb({ToByte(cc.r), ToByte(cc.g), ToByte(cc.b), 255});
    const SDL_Rect viewport{vx_, vy_, width_, height_};
    const bool sameSetting = target && target == prevTarget_ && covered == covered_ && clear == prevClear_ &&
                             std::memcmp(&viewport, &prevViewport_, sizeof viewport) == 0;
    const bool partial = FindDamage(first, redrawChanged_ && !invalidated_ && sameSetting);
    invalidated_ = false;
    prevTarget_ = target;
    covered_ = covered;
    prevClear_ = clear;
    prevViewport_ = viewport;
    prevDrawn_.swap(drawn_);

    SDL_RenderSetViewport(renderer_, nullptr);
    SDL_RenderSetClipRect(renderer_, nullptr);
    if (partial) {
        stats_.whole = false;
        SDL_RenderSetViewport(renderer_, &viewport);
        for (const SDL_Rect& r : damage_) {
            DrawItems(frame, first, &r);
            stats_.redrawnPixels += Area(r);
        }
        for (SDL_Rect& r : damage_) {
            r.x += vx_;
            r.y += vy_;
        }
    } else {
        damage_.clear();
        int ow = 0, oh = 0;
        SDL_GetRendererOutputSize(renderer_, &ow, &oh);
        const bool letterboxed = vx_ != 0 || vy_ != 0 || width_ != ow || height_ != oh;
        if (letterboxed) {
            SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
            SDL_RenderClear(renderer_);
        }
        SDL_RenderSetViewport(renderer_, &viewport);
        DrawItems(frame, first, nullptr);
        stats_.redrawnPixels = Area(output);
    }
    SDL_RenderSetClipRect(renderer_, nullptr);
    SDL_RenderFlush(renderer_);
    TrimPictures();
    stats_.cacheBytes = pictureBytes_;
    prevFrame_ = frame;
    prevWidth_ = width_;
    prevHeight_ = height_;
}

bool SdlRenderBackend::FindDamage(size_t first, bool wanted) {
    drawn_.clear();
    for (size_t i = first; i < items_.size(); ++i) {
        const Item& it = items_[i];
        if (it.how != Item::How::Skip && !Empty(it.bounds)) drawn_.push_back({it.digest, it.bounds});
    }
    if (!wanted) return false;
    // Items of the last frame matched in order to those of this one: what matched paints the same
    // pixels in the same order, so only the places of the rest can differ.
    // The item after the last one matched is looked at first; only when it differs are the last
    // frame's items sorted by digest to find the next that matches.
    std::vector<std::pair<uint64_t, uint32_t>>& old = oldSorted_;
    old.clear();
    auto sorted = [&] {
        if (old.empty() && !prevDrawn_.empty()) {
            old.resize(prevDrawn_.size());
            for (size_t i = 0; i < prevDrawn_.size(); ++i)
                old[i] = {prevDrawn_[i].digest, static_cast<uint32_t>(i)};
            std::sort(old.begin(), old.end());
        }
        return &old;
    };
    std::vector<char>& matched = matched_;
    matched.assign(prevDrawn_.size(), 0);
    work_.clear();
    const long long limit = static_cast<long long>(kFullRedrawShare * static_cast<double>(width_) * height_);
    long long total = 0;
    auto add = [&](const SDL_Rect& r) {
        if (Empty(r)) return;
        total += Area(r);
        int best = -1;
        long long bestWaste = 0;
        for (size_t k = 0; k < work_.size(); ++k) {
            const long long waste =
                Area(Union(work_[k], r)) - Area(work_[k]) - Area(r) + Area(Intersection(work_[k], r));
            if (best < 0 || waste < bestWaste) {
                best = static_cast<int>(k);
                bestWaste = waste;
            }
        }
        // Rectangles close together are drawn as one; past the most kept, the cheapest merge.
        if (best >= 0 && (bestWaste <= 64 * 64 || work_.size() >= static_cast<size_t>(kMaxDamageRects)))
            work_[static_cast<size_t>(best)] = Union(work_[static_cast<size_t>(best)], r);
        else
            work_.push_back(r);
    };
    long long next = -1;  // the last matched item of the last frame
    for (const Drawn& n : drawn_) {
        long long at = -1;
        const size_t following = static_cast<size_t>(next + 1);
        if (following < prevDrawn_.size() && prevDrawn_[following].digest == n.digest) {
            at = static_cast<long long>(following);
        } else {
            const auto& o = *sorted();
            auto it = std::lower_bound(o.begin(), o.end(),
                                       std::make_pair(n.digest, static_cast<uint32_t>(following)));
            if (it != o.end() && it->first == n.digest) at = it->second;
        }
        if (at >= 0 &&
            std::memcmp(&prevDrawn_[static_cast<size_t>(at)].bounds, &n.bounds, sizeof n.bounds) == 0) {
            matched[static_cast<size_t>(at)] = 1;
            next = at;
        } else {
            add(n.bounds);
        }
        if (total > limit) return false;
    }
    for (size_t i = 0; i < prevDrawn_.size(); ++i)
        if (!matched[i]) add(prevDrawn_[i].bounds);
    if (total > limit) return false;

    // Meshes and texts are drawn whole or not at all: the software renderer places a clipped
    // scaled copy a little differently from an unclipped one. Rectangles that cut one grow to hold
    // it, and rectangles that come to overlap are merged.
    const SDL_Rect output{0, 0, width_, height_};
    for (int round = 0; round < 16; ++round) {
        bool grown = false;
        for (SDL_Rect& r : work_) {
            r = Intersection(r, output);
            for (size_t i = firstDrawn_; i < items_.size(); ++i) {
                const Item& it = items_[i];
                if ((it.how != Item::How::Mesh && !(it.how == Item::How::Text && !it.glyphs)) ||
                    Empty(it.bounds))
                    continue;
                if (!Empty(Intersection(r, it.bounds)) && !Contains(r, it.bounds)) {
                    r = Union(r, it.bounds);
                    grown = true;
                }
            }
        }
        for (size_t a = 0; a < work_.size(); ++a)
            for (size_t b = a + 1; b < work_.size();) {
                if (!Empty(Intersection(work_[a], work_[b]))) {
                    work_[a] = Union(work_[a], work_[b]);
                    work_.erase(work_.begin() + static_cast<std::ptrdiff_t>(b));
                    grown = true;
                    b = a + 1;
                } else {
                    ++b;
                }
            }
        if (!grown) {
            long long area = 0;
            for (const SDL_Rect& r : work_) area += Area(r);
            if (area > limit) return false;
            damage_ = work_;
            return true;
        }
    }
    return false;
}

namespace {
// Items drawn straight into the target, whose pixels land only where they are drawn.
bool StraightIn(const SdlRenderBackend::Item& it) {
    using How = SdlRenderBackend::Item::How;
    return (it.how == How::Picture && it.spans) || it.how == How::Fill || it.how == How::Stretched ||
           (it.how == How::Text && it.glyphs);
}
}  // namespace

template <class ClipOf>
void SdlRenderBackend::PlanHidden(size_t first, const SDL_Rect& within, const ClipOf& clipOf) {
    constexpr int t = kCoverTile;
    tileX0_ = within.x / t;
    tileY0_ = within.y / t;
    tilesX_ = (within.x + within.w + t - 1) / t - tileX0_;
    tilesY_ = (within.y + within.h + t - 1) / t - tileY0_;
    coverTiles_.assign(static_cast<size_t>(tilesX_) * static_cast<size_t>(tilesY_), 0);
    shown_.assign(items_.size(), Shown{});
    shownRows_.clear();
    auto tile = [&](int tx, int ty) -> uint8_t& {
        return coverTiles_[static_cast<size_t>(ty - tileY0_) * static_cast<size_t>(tilesX_) +
                           static_cast<size_t>(tx - tileX0_)];
    };
    for (size_t i = items_.size(); i-- > first;) {
        const Item& it = items_[i];
        if (!StraightIn(it)) continue;
        Shown& sh = shown_[i];
        const SDL_Rect clip = clipOf(it.cmd->clip);
        const SDL_Rect r = Intersection(clip, it.dst);
        if (Empty(r)) {
            sh.none = true;
            continue;
        }
        // The squares it touches that no opaque pixel over it covers wholly.
        const int tx0 = r.x / t, tx1 = (r.x + r.w - 1) / t, ty0 = r.y / t, ty1 = (r.y + r.h - 1) / t;
        sh.row = ty0;
        sh.rows = ty1 - ty0 + 1;
        sh.at = static_cast<uint32_t>(shownRows_.size());
        bool any = false, all = true;
        for (int ty = ty0; ty <= ty1; ++ty) {
            int a = tx0;
            while (a <= tx1 && tile(a, ty)) ++a;
            int b = tx1;
            while (b >= a && tile(b, ty)) --b;
            shownRows_.emplace_back(a, b);
            any = any || a <= b;
            all = all && a == tx0 && b == tx1;
        }
        sh.all = all;
        if (all || !any) shownRows_.resize(sh.at);
        if (!any) {
            sh.none = true;
            continue;  // what it would cover is covered already
        }
        // What it hides of the items under it: the squares wholly inside its opaque pixels.
        SDL_Rect solid{};
        if (it.how == Item::How::Picture)
            solid = {it.dst.x + it.spans->solid.x, it.dst.y + it.spans->solid.y, it.spans->solid.w,
                     it.spans->solid.h};
        else if (it.how == Item::How::Fill && it.mod.a == 255)
            solid = it.dst;
        solid = Intersection(solid, clip);
        if (Empty(solid)) continue;
        const int sx0 = (solid.x + t - 1) / t, sx1 = (solid.x + solid.w) / t, sy0 = (solid.y + t - 1) / t,
                  sy1 = (solid.y + solid.h) / t;
        for (int ty = sy0; ty < sy1; ++ty)
            for (int tx = sx0; tx < sx1; ++tx) tile(tx, ty) = 1;
    }
}

void SdlRenderBackend::DrawItems(const DrawList& frame, size_t first, const SDL_Rect* area) {
    SDL_Surface* target = DirectTarget();
    const SDL_Rect output{0, 0, width_, height_};
    const SDL_Rect within = area ? Intersection(*area, output) : output;
    if (Empty(within)) return;
    // The clip of a command within the area drawn, in viewport pixels.
    auto clipOf = [&](int clip) {
        return clip < 0 ? within : Intersection(within, ClipPixels(frame.clips[static_cast<size_t>(clip)]));
    };
    // Meshes and texts lie wholly inside the area drawn (FindDamage grows it to hold them) and
    // keep their own clip alone, as in a whole frame: SDL rasterises a clipped call differently.
    auto setClip = [&](int clip, bool toArea) {
        if (clip < 0 && !toArea) {
            SDL_RenderSetClipRect(renderer_, nullptr);
        } else if (toArea) {
            const SDL_Rect r = clipOf(clip);
            SDL_RenderSetClipRect(renderer_, &r);
        } else {
            const SDL_Rect r = ClipPixels(frame.clips[static_cast<size_t>(clip)]);
            SDL_RenderSetClipRect(renderer_, &r);
        }
    };
    bool clipToArea = false;
    if (!covered_) {
        const Color& cc = frame.clearColor;
        SDL_RenderSetClipRect(renderer_, nullptr);
        SDL_SetRenderDrawColor(renderer_, ToByte(cc.r), ToByte(cc.g), ToByte(cc.b), 255);
        SDL_RenderFillRect(renderer_, &within);
    }
    bool queued = true;  // SDL has drawing queued that must land before pictures drawn straight in
    int clip = -2;
    // Drawing straight into the target: what SDL has queued lands first; gives the part of the
    // target within `limit` (a rectangle of the viewport).
    auto straightInto = [&](const SDL_Rect& limit) {
        if (queued) SDL_RenderFlush(renderer_);
        queued = false;
        SDL_Rect r = limit;
        r.x += vx_;
        r.y += vy_;
        return Intersection(r, {0, 0, target->w, target->h});
    };
    // Only whole frames: the few small rectangles of a partial frame gain less than the working
    // out costs.
    const bool cull = target && cullHidden_ && !area;
    if (cull) PlanHidden(first, within, clipOf);
    // Draws item i straight in, `limit` of it (viewport pixels), by `draw` of each part of the
    // target it still shows.
    auto eachPart = [&](size_t i, const SDL_Rect& limit, const auto& draw) {
        const Shown* sh = cull ? &shown_[i] : nullptr;
        if (!sh || sh->all) {
            const SDL_Rect r = straightInto(limit);
            if (!Empty(r)) draw(r);
            return;
        }
        constexpr int t = kCoverTile;
        for (int k = 0; k < sh->rows; ++k) {
            const auto [a, b] = shownRows_[sh->at + static_cast<uint32_t>(k)];
            if (a > b) continue;
            const SDL_Rect part{a * t, (sh->row + k) * t, (b - a + 1) * t, t};
            const SDL_Rect r = straightInto(Intersection(limit, part));
            if (!Empty(r)) draw(r);
        }
    };
    for (size_t i = first; i < items_.size(); ++i) {
        const Item& it = items_[i];
        if (it.how == Item::How::Skip) {
            ++stats_.skipped;
            continue;
        }
        // The meshes drawn in one call with this one. SDL's software renderer cuts a call into
        // copies and triangles by looking at its triangles in pairs, so a mesh is drawn alike in
        // every frame only in a call of its own: meshes go one by one into a surface that keeps
        // the last frame's picture.
        size_t end = i + 1;
        if (it.how == Item::How::Mesh && !target)
            while (end < items_.size() && items_[end].how == Item::How::Mesh &&
                   items_[end].texture == it.texture && items_[end].cmd->clip == it.cmd->clip)
                ++end;
        if (area) {
            bool touches = false;
            for (size_t k = i; k < end && !touches; ++k)
                touches = !Empty(Intersection(items_[k].bounds, within));
            if (!touches) {
                i = end - 1;
                continue;
            }
        }
        const DrawCommand& cmd = *it.cmd;
        if (cull && shown_[i].none && StraightIn(it)) {
            ++stats_.culled;
            continue;
        }
        const bool toArea = area && it.how != Item::How::Mesh && !(it.how == Item::How::Text && !it.glyphs);
        if (cmd.clip != clip || toArea != clipToArea) {
            clip = cmd.clip;
            clipToArea = toArea;
            setClip(clip, toArea);
        }
        switch (it.how) {
            case Item::How::Text: {
                ++stats_.texts;
                if (it.glyphs && target) {
                    eachPart(i, Intersection(clipOf(clip), it.dst), [&](const SDL_Rect& r) {
                        BlitCoverage(it.glyphs, it.dst.w, vx_ + it.dst.x, vy_ + it.dst.y, it.mod, target, r);
                    });
                    break;
                }
                queued = true;
                const SDL_Color c = it.mod;
                const Vec2* p = it.quad;
                SDL_Vertex v[4] = {{{p[0].x, p[0].y}, c, {0, 0}},
                                   {{p[1].x, p[1].y}, c, {1, 0}},
                                   {{p[2].x, p[2].y}, c, {1, 1}},
                                   {{p[3].x, p[3].y}, c, {0, 1}}};
                int idx[6] = {0, 1, 2, 0, 2, 3};
                SDL_RenderGeometry(renderer_, it.texture, v, 4, idx, 6);
                break;
            }
            case Item::How::Fill: {
                ++stats_.fills;
                if (target) {
                    eachPart(i, Intersection(clipOf(clip), it.dst), [&](const SDL_Rect& r) {
                        const Uint32 px = Argb(it.mod);
                        const bool lock = SDL_MUSTLOCK(target);
                        if (lock && SDL_LockSurface(target) != 0) return;
                        if (it.mod.a == 255) {
                            for (int y = r.y; y < r.y + r.h; ++y) {
                                auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(target->pixels) +
                                                                      y * target->pitch);
                                std::fill(row + r.x, row + r.x + r.w, px);
                            }
                        } else if (it.mod.a > 0) {
                            fillRow_.assign(static_cast<size_t>(r.w), px);
                            for (int y = r.y; y < r.y + r.h; ++y) {
                                auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(target->pixels) +
                                                                      y * target->pitch);
                                OverRun(fillRow_.data(), row + r.x, r.w);
                            }
                        }
                        if (lock) SDL_UnlockSurface(target);
                    });
                    break;
                }
                queued = true;
                SDL_SetRenderDrawColor(renderer_, it.mod.r, it.mod.g, it.mod.b, it.mod.a);
                SDL_RenderFillRect(renderer_, &it.dst);
                break;
            }
            case Item::How::Picture:
                ++stats_.pictures;
                if (it.spans && target) {
                    eachPart(i, Intersection(clipOf(clip), it.dst), [&](const SDL_Rect& r) {
                        BlitSpans(*it.spans, target, vx_ + it.dst.x, vy_ + it.dst.y, r);
                    });
                    break;
                }
                if (!it.texture) break;
                queued = true;
                SDL_RenderCopy(renderer_, it.texture, nullptr, &it.dst);
                break;
            case Item::How::Mesh: {
                // Meshes of one texture that follow each other under the same clip go in one call
                // (see above).
                batch_.clear();
                uint32_t lo = UINT32_MAX, hi = 0;
                size_t j = i;
                for (; j < end; ++j) {
                    const Item& m = items_[j];
                    for (uint32_t k = 0; k < m.cmd->indexCount; ++k) {
                        uint32_t v = frame.indices[m.cmd->firstIndex + k];
                        lo = std::min(lo, v);
                        hi = std::max(hi, v);
                        batch_.push_back(static_cast<int>(v));
                    }
                    ++stats_.meshes;
                }
                for (int& v : batch_) v -= static_cast<int>(lo);
                queued = true;
                SDL_RenderGeometry(renderer_, it.texture, verts_.data() + lo, static_cast<int>(hi - lo + 1),
                                   batch_.data(), static_cast<int>(batch_.size()));
                i = j - 1;
                break;
            }
            case Item::How::Stretched:
                ++stats_.meshes;
                if (target) {
                    StretchColumns(it, columns_);
                    eachPart(i, Intersection(clipOf(clip), it.dst), [&](const SDL_Rect& r) {
                        BlitStretched(it, vx_ + it.dst.x, vy_ + it.dst.y, target, r, columns_, partColumns_,
                                      fillRow_);
                    });
                }
                break;
            case Item::How::Skip:
                break;
        }
    }
    if (queued) SDL_RenderFlush(renderer_);
}

bool SdlRenderBackend::SavePNG(const std::string& path) const {
    if (!surface_) return false;
    if (IMG_SavePNG(surface_, path.c_str()) != 0) {
        log::Error("[Render] cannot write " + path + ": " + IMG_GetError());
        return false;
    }
    return true;
}

}  // namespace eng::sdl
