/*
 * Finds system fonts through fontconfig, then measures and rasterises UTF-8 runs with SDL_ttf,
 * mixing faces within a run where needed. The constructor lists the faces in order of preference;
 * Split gives each code point a face from that list, and both Measure and RenderWhite work on the
 * segments it returns. Fonts are opened on first use and kept per face and pixel size until the
 * destructor closes them. With no face found, Measure gives 0, LineSkip the pixel size itself and
 * RenderWhite null.
 */
#include "engine/render/sdl/SdlFonts.h"

#include <fontconfig/fontconfig.h>

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/render/RenderBackend.h"

namespace eng::sdl {
namespace {

bool FindFace(const char* family, std::string& file, int& index) {
    FcPattern* pat = FcNameParse(reinterpret_cast<const FcChar8*>(family));
    if (!pat) return false;
    FcConfigSubstitute(nullptr, pat, FcMatchPattern);
    FcDefaultSubstitute(pat);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, pat, &result);
    bool ok = false;
    if (match) {
        FcChar8* path = nullptr;
        int idx = 0;
        if (FcPatternGetString(match, FC_FILE, 0, &path) == FcResultMatch) {
            FcPatternGetInteger(match, FC_INDEX, 0, &idx);
            // The string belongs to the matched pattern, so it is copied before that pattern is
            // destroyed.
            file = reinterpret_cast<const char*>(path);
            index = idx;
            ok = true;
        }
        FcPatternDestroy(match);
    }
    FcPatternDestroy(pat);
    return ok;
}

void AppendUtf8(std::string& out, std::string_view s, size_t from, size_t to) {
    out.append(s.substr(from, to - from));
}

// Fontconfig keeps caches until FcFini; the last font set alive releases them.
int g_fontSets = 0;

}  // namespace

SdlFonts::SdlFonts() {
    if (!TTF_WasInit() && TTF_Init() != 0) {
        log::Error(std::string("[Text] TTF_Init failed: ") + TTF_GetError());
        return;
    }
    FcInit();
    ++g_fontSets;
    // Latin, Greek and Cyrillic first; then the CJK faces (simplified, Japanese, traditional).
    for (const char* family :
         {"DejaVu Sans", "Noto Sans CJK SC", "Noto Sans CJK JP", "Noto Sans CJK TC", "sans-serif"}) {
        Face f;
        if (!FindFace(family, f.file, f.index)) continue;
        // Fontconfig answers with its closest font even when a family is not installed, so several
        // names can lead to the same file and index; a repeat would only be probed in vain.
        bool dup = false;
        for (const Face& g : faces_) dup = dup || (g.file == f.file && g.index == f.index);
        if (!dup) faces_.push_back(f);
    }
    if (faces_.empty()) log::Error("[Text] no system font found through fontconfig");
}

SdlFonts::~SdlFonts() {
    for (auto& [key, font] : fonts_)
        if (font) TTF_CloseFont(font);
    if (g_fontSets > 0 && --g_fontSets == 0) FcFini();
}

TTF_Font* SdlFonts::Font(int face, int pixelSize) {
    pixelSize = std::clamp(pixelSize, 1, 512);
    auto key = std::make_pair(face, pixelSize);
    if (auto it = fonts_.find(key); it != fonts_.end()) return it->second;
    const Face& f = faces_[static_cast<size_t>(face)];
    TTF_Font* font = TTF_OpenFontIndex(f.file.c_str(), pixelSize, f.index);
    if (!font) log::Warning("[Text] cannot open " + f.file + ": " + TTF_GetError());
    // A failed open is stored as null too: it is not tried again at this size, and callers test
    // for null.
    fonts_[key] = font;
    return font;
}

std::vector<SdlFonts::Segment> SdlFonts::Split(std::string_view s, int pixelSize) {
    std::vector<Segment> out;
    size_t i = 0;
    while (i < s.size()) {
        size_t start = i;
        char32_t cp = NextCodePoint(s, i);
        int face = -1;
        // A space or control character joins the segment before it without a glyph lookup, so
        // spaces do not break a run: if only face 1 has B, "A B" becomes "A " on face 0 and "B" on
        // face 1.
        if (cp <= ' ' && !out.empty()) {
            face = out.back().face;
        } else {
            for (size_t f = 0; f < faces_.size(); ++f) {
                TTF_Font* font = Font(static_cast<int>(f), pixelSize);
                if (font && TTF_GlyphIsProvided32(font, static_cast<Uint32>(cp))) {
                    face = static_cast<int>(f);
                    break;
                }
            }
            if (face < 0) face = 0;
        }
        if (out.empty() || out.back().face != face) out.push_back({"", face});
        AppendUtf8(out.back().text, s, start, i);
    }
    return out;
}

float SdlFonts::Measure(std::string_view utf8, int pixelSize) {
    if (faces_.empty() || utf8.empty()) return 0;
    // The separator keeps size and text apart: without it, size 1 with text "2a" and size 12 with
    // text "a" would share the key "12a".
    std::string key = std::to_string(pixelSize) + '\x1f';
    key.append(utf8);
    if (auto it = widths_.find(key); it != widths_.end()) return it->second;
    float w = 0;
    for (const Segment& seg : Split(utf8, pixelSize)) {
        TTF_Font* font = Font(seg.face, pixelSize);
        int sw = 0, sh = 0;
        if (font && TTF_SizeUTF8(font, seg.text.c_str(), &sw, &sh) == 0) w += static_cast<float>(sw);
    }
    // Bounds the memory used by changing texts; dropped widths are simply measured again.
    if (widths_.size() > 20000) widths_.clear();
    widths_[key] = w;
    return w;
}

int SdlFonts::LineSkip(int pixelSize) {
    if (faces_.empty()) return pixelSize;
    TTF_Font* font = Font(0, pixelSize);
    return font ? TTF_FontLineSkip(font) : pixelSize;
}

SDL_Surface* SdlFonts::RenderWhite(const std::string& utf8, int pixelSize) {
    if (faces_.empty() || utf8.empty()) return nullptr;
    std::vector<Segment> segs = Split(utf8, pixelSize);
    std::vector<SDL_Surface*> parts;
    std::vector<int> ascents;
    int width = 0, ascent = 0, descent = 0;
    SDL_Color white{255, 255, 255, 255};
    for (const Segment& seg : segs) {
        TTF_Font* font = Font(seg.face, pixelSize);
        SDL_Surface* s = font ? TTF_RenderUTF8_Blended(font, seg.text.c_str(), white) : nullptr;
        parts.push_back(s);
        int a = font ? TTF_FontAscent(font) : 0, d = font ? -TTF_FontDescent(font) : 0;
        ascents.push_back(a);
        if (s) width += s->w;
        ascent = std::max(ascent, a);
        descent = std::max(descent, d);
    }
    // Parts share one baseline: with ascents 20 and 15 the second part starts 5 pixels down, and
    // descents of 5 and 8 make the height 20 + 8 = 28.
    int height = std::max(1, ascent + descent);
    SDL_Surface* out =
        width > 0 ? SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888) : nullptr;
    int x = 0;
    for (size_t k = 0; k < parts.size(); ++k) {
        SDL_Surface* s = parts[k];
        if (!s) continue;
        if (out) {
            // Copies colour and alpha as they are; blending onto the empty surface would darken
            // the antialiased edges.
            SDL_SetSurfaceBlendMode(s, SDL_BLENDMODE_NONE);
            SDL_Rect dst{x, ascent - ascents[k], s->w, s->h};
            SDL_BlitSurface(s, nullptr, out, &dst);
        }
        x += s->w;
        SDL_FreeSurface(s);
    }
    return out;
}

}  // namespace eng::sdl
