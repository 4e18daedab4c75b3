#pragma once
// The SDL2 drawing backend: draws a frame's meshes with SDL_RenderGeometry and its text with
// SDL2_ttf, into a window's renderer or an offscreen surface (software renderer, no display).
// Sprites load through SDL2_image; SVG sprites are rasterised at the size they are drawn
// (rounded up to a step) and cached per size.
#include <SDL.h>

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/render/RenderBackend.h"

namespace eng::sdl {

class SdlFonts;

class SdlRenderBackend : public RenderBackend {
  public:
    // Draws through a renderer it does not own (a window's) into the area `viewport` of it.
    SdlRenderBackend(SDL_Renderer* renderer, int width, int height);
    // An offscreen backend drawing into a surface of its own; null when SDL fails.
    static std::unique_ptr<SdlRenderBackend> CreateOffscreen(int width, int height);
    ~SdlRenderBackend() override;
    SdlRenderBackend(const SdlRenderBackend&) = delete;
    SdlRenderBackend& operator=(const SdlRenderBackend&) = delete;

    const char* name() const override { return surface_ ? "sdl-offscreen" : "sdl"; }
    void Render(const DrawList& frame) override;
    float MeasureText(std::string_view utf8, float fontSize) override;
    float LineHeight(float fontSize) override;
    int outputWidth() const override { return width_; }
    int outputHeight() const override { return height_; }

    // The game area inside the renderer's output (letterboxing) and its size.
    void SetViewport(int x, int y, int width, int height);
    SDL_Renderer* renderer() const { return renderer_; }
    // The offscreen surface (null for a window backend).
    SDL_Surface* surface() const { return surface_; }
    bool SavePNG(const std::string& path) const;

  private:
    SDL_Texture* SpriteTexture(const Sprite& sprite, float drawnPixels, bool grey);
    SDL_Texture* TextTexture(const std::string& text, int pixelSize, int& w, int& h);
    void DrawText(const TextRun& run);

    SDL_Renderer* renderer_ = nullptr;
    SDL_Surface* surface_ = nullptr;
    bool ownsRenderer_ = false;
    int vx_ = 0, vy_ = 0, width_ = 0, height_ = 0;
    std::unique_ptr<SdlFonts> fonts_;
    struct TexEntry {
        SDL_Texture* texture = nullptr;
        int w = 0, h = 0;
        unsigned lastUse = 0;
    };
    std::unordered_map<std::string, TexEntry> spriteTextures_;
    std::unordered_map<std::string, TexEntry> textTextures_;
    std::vector<std::string> failed_;
    unsigned frame_ = 0;
    std::vector<SDL_Vertex> verts_;
    std::vector<int> idx_;
};

// Starts the parts of SDL the drawing needs (image, fonts); safe to call again.
bool InitRenderingLibraries();

}  // namespace eng::sdl
