#include "engine/render/sdl/SdlRender.h"

#include <SDL_image.h>

#include <algorithm>
#include <cmath>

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
    if (auto it = spriteTextures_.find(key); it != spriteTextures_.end()) {
        it->second.lastUse = frame_;
        return it->second.texture;
    }
    if (std::find(failed_.begin(), failed_.end(), sprite.path()) != failed_.end()) return nullptr;
    SDL_Surface* s = nullptr;
    if (sprite.isSvg()) {
        SDL_RWops* rw = SDL_RWFromFile(sprite.path().c_str(), "rb");
        if (rw) {
            int w = std::max(1, static_cast<int>(std::lround(static_cast<float>(sprite.width()) * scale)));
            int h = std::max(1, static_cast<int>(std::lround(static_cast<float>(sprite.height()) * scale)));
            s = IMG_LoadSizedSVG_RW(rw, w, h);
            SDL_RWclose(rw);
        }
    } else {
        s = IMG_Load(sprite.path().c_str());
    }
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
    TexEntry e{t, conv->w, conv->h, frame_};
    SDL_FreeSurface(conv);
    if (t) {
        SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
    }
    spriteTextures_[key] = e;
    return t;
}

SDL_Texture* SdlRenderBackend::TextTexture(const std::string& text, int pixelSize, int& w, int& h) {
    std::string key = std::to_string(pixelSize) + '\x1f' + text;
    if (auto it = textTextures_.find(key); it != textTextures_.end()) {
        it->second.lastUse = frame_;
        w = it->second.w;
        h = it->second.h;
        return it->second.texture;
    }
    SDL_Surface* s = fonts_->RenderWhite(text, pixelSize);
    TexEntry e;
    if (s) {
        e.texture = SDL_CreateTextureFromSurface(renderer_, s);
        e.w = s->w;
        e.h = s->h;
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
    textTextures_[key] = e;
    w = e.w;
    h = e.h;
    return e.texture;
}

void SdlRenderBackend::DrawText(const TextRun& run) {
    int px = std::max(1, static_cast<int>(std::lround(run.fontSize)));
    int tw = 0, th = 0;
    SDL_Texture* t = TextTexture(run.text, px, tw, th);
    if (!t || tw <= 0 || th <= 0) return;
    Vec2 tl = run.corners[0], tr = run.corners[1], bl = run.corners[3];
    Vec2 ex = tr - tl, ey = bl - tl;
    float wl = ex.Length(), hl = ey.Length();
    if (wl <= 0 || hl <= 0) return;
    // The texture keeps its aspect, fills the run's width and sits in the middle of the line.
    float f = static_cast<float>(th) * wl / static_cast<float>(tw) / hl;
    float v0 = (1 - f) * 0.5f;
    Vec2 p0 = tl + ey * v0, p3 = tl + ey * (v0 + f);
    Vec2 p1 = p0 + ex, p2 = p3 + ex;
    SDL_Color c{ToByte(run.color.r), ToByte(run.color.g), ToByte(run.color.b), ToByte(run.color.a)};
    SDL_Vertex v[4] = {{{p0.x, p0.y}, c, {0, 0}},
                       {{p1.x, p1.y}, c, {1, 0}},
                       {{p2.x, p2.y}, c, {1, 1}},
                       {{p3.x, p3.y}, c, {0, 1}}};
    int idx[6] = {0, 1, 2, 0, 2, 3};
    SDL_RenderGeometry(renderer_, t, v, 4, idx, 6);
}

void SdlRenderBackend::Render(const DrawList& frame) {
    ++frame_;
    SDL_RenderSetViewport(renderer_, nullptr);
    SDL_RenderSetClipRect(renderer_, nullptr);
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    SDL_Rect vp{vx_, vy_, width_, height_};
    SDL_RenderSetViewport(renderer_, &vp);
    const Color& cc = frame.clearColor;
    SDL_SetRenderDrawColor(renderer_, ToByte(cc.r), ToByte(cc.g), ToByte(cc.b), 255);
    SDL_Rect all{0, 0, width_, height_};
    SDL_RenderFillRect(renderer_, &all);

    // Vertices go to whole pixels: the software renderer draws an axis-aligned quad as a copy to a
    // rectangle whose origin and size it truncates separately, so neighbouring quads that meet
    // mid-pixel (the slices of a frame) would leave a row or column of background between them.
    verts_.resize(frame.vertices.size());
    for (size_t i = 0; i < frame.vertices.size(); ++i) {
        const Vertex& v = frame.vertices[i];
        verts_[i] = {{std::round(v.pos.x), std::round(v.pos.y)},
                     {ToByte(v.color.r), ToByte(v.color.g), ToByte(v.color.b), ToByte(v.color.a)},
                     {v.uv.x, v.uv.y}};
    }
    int clip = -2;
    for (const DrawCommand& cmd : frame.commands) {
        if (cmd.clip != clip) {
            clip = cmd.clip;
            if (clip < 0) {
                SDL_RenderSetClipRect(renderer_, nullptr);
            } else {
                const ClipRect& c = frame.clips[static_cast<size_t>(clip)];
                SDL_Rect r{static_cast<int>(std::floor(c.x0)), static_cast<int>(std::floor(c.y0)),
                           std::max(0, static_cast<int>(std::ceil(c.x1 - c.x0))),
                           std::max(0, static_cast<int>(std::ceil(c.y1 - c.y0)))};
                SDL_RenderSetClipRect(renderer_, &r);
            }
        }
        if (cmd.kind == DrawCommand::Kind::Text) {
            DrawText(frame.texts[static_cast<size_t>(cmd.text)]);
            continue;
        }
        if (cmd.indexCount == 0) continue;
        SDL_Texture* tex = nullptr;
        if (cmd.sprite) {
            ClipRect b = frame.Bounds(cmd);
            tex = SpriteTexture(*cmd.sprite, std::max(b.x1 - b.x0, b.y1 - b.y0), cmd.grey);
        }
        idx_.resize(cmd.indexCount);
        uint32_t lo = UINT32_MAX, hi = 0;
        for (uint32_t k = 0; k < cmd.indexCount; ++k) {
            uint32_t i = frame.indices[cmd.firstIndex + k];
            lo = std::min(lo, i);
            hi = std::max(hi, i);
        }
        for (uint32_t k = 0; k < cmd.indexCount; ++k)
            idx_[k] = static_cast<int>(frame.indices[cmd.firstIndex + k] - lo);
        if (cmd.grey) {
            for (uint32_t i = lo; i <= hi; ++i) {
                const Color& c = frame.vertices[i].color;
                Uint8 l = ToByte(Luma(c));
                verts_[i].color = {l, l, l, ToByte(c.a)};
            }
        }
        // A sprite that failed to load draws nothing rather than a flat box.
        if (cmd.sprite && !tex && !cmd.sprite->path().empty()) continue;
        SDL_RenderGeometry(renderer_, tex, verts_.data() + lo, static_cast<int>(hi - lo + 1), idx_.data(),
                           static_cast<int>(cmd.indexCount));
    }
    SDL_RenderSetClipRect(renderer_, nullptr);
    if (surface_) SDL_RenderFlush(renderer_);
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
