#pragma once
// System fonts through fontconfig with a fallback chain, so that Latin (with accents), Cyrillic,
// Chinese (simplified and traditional) and Japanese all show: DejaVu Sans first, then Noto Sans
// CJK. Each code point is drawn with the first font of the chain that has it.
#include <SDL_ttf.h>

#include <map>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace eng::sdl {

class SdlFonts {
  public:
    SdlFonts();
    ~SdlFonts();
    SdlFonts(const SdlFonts&) = delete;
    SdlFonts& operator=(const SdlFonts&) = delete;

    bool ok() const { return !faces_.empty(); }
    // Width in pixels of a run at a pixel size.
    float Measure(std::string_view utf8, int pixelSize);
    int LineSkip(int pixelSize);
    // Renders a run in white (alpha carries the glyphs); the caller frees the surface.
    SDL_Surface* RenderWhite(const std::string& utf8, int pixelSize);

    struct Segment {
        std::string text;
        int face;
    };
    // The run split by the face that draws each part.
    std::vector<Segment> Split(std::string_view utf8, int pixelSize);

  private:
    TTF_Font* Font(int face, int pixelSize);
    struct Face {
        std::string file;
        int index = 0;
    };
    std::vector<Face> faces_;
    std::map<std::pair<int, int>, TTF_Font*> fonts_;
    std::unordered_map<std::string, float> widths_;
};

}  // namespace eng::sdl
