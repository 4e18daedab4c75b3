#pragma once
// The SDL2 drawing backend: draws a frame's meshes with SDL_RenderGeometry and its text with
// SDL2_ttf, into a window's renderer or an offscreen surface (software renderer, no display).
// Sprites load through SDL2_image. A picture that stays put from one frame to the next (a sprite
// quad, a sliced panel) is rasterised once at exactly the size it is drawn and then drawn with one
// unscaled copy, without blending when it has no transparent pixel; such pictures are kept in a
// cache bounded in memory. A picture that changes size every frame (a scale tween) or is rotated
// draws its mesh from the sprite rasterised near its drawn scale, as before. What lies wholly
// outside the output or under an opaque picture covering it all is skipped.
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

    // Bytes the cache of pictures at their drawn size may hold beyond those the frame draws.
    static constexpr size_t kPictureBudget = 64u << 20;

    // How the backend draws one command of a frame.
    struct Item {
        enum class How : uint8_t { Skip, Picture, Mesh, Text } how = How::Skip;
        const DrawCommand* cmd = nullptr;
        SDL_Texture* texture = nullptr;
        SDL_Rect dst{};
        SDL_Color mod{255, 255, 255, 255};
        bool opaque = false;
    };
    // Counters of the last frame, for benchmarks and tests.
    struct Stats {
        int pictures = 0, meshes = 0, texts = 0, skipped = 0, composed = 0;
        size_t cacheBytes = 0;
    };
    const Stats& lastStats() const { return stats_; }
    // What the last frame drew, in order (the pictures at their drawn size, for a baseline).
    const std::vector<Item>& lastItems() const { return items_; }

  private:
    SDL_Texture* SpriteTexture(const Sprite& sprite, float drawnPixels, bool grey);
    // The picture of a mesh command at its drawn size, made on its second frame in a row;
    // null when the command is no set of axis-aligned quads of one colour or is new.
    SDL_Texture* Picture(const DrawCommand& cmd, const SDL_Rect& dst, uint32_t lo, uint32_t hi,
                         const std::vector<int>& idx, bool& opaque);
    SDL_Surface* Compose(const DrawCommand& cmd, const SDL_Rect& dst, uint32_t lo, uint32_t hi,
                         const std::vector<int>& idx);
    void TrimPictures();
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
    struct PictureEntry {
        SDL_Texture* texture = nullptr;
        size_t bytes = 0;
        bool opaque = false;
        unsigned lastUse = 0;
    };
    std::unordered_map<std::string, PictureEntry> pictures_;
    size_t pictureBytes_ = 0;
    // Keys of pictures seen in the last frame and this one but not yet made.
    std::unordered_map<std::string, unsigned> pending_;
    std::string key_;
    std::vector<Item> items_;
    std::vector<int> batch_;
    Stats stats_;
    unsigned frame_ = 0;
    std::vector<SDL_Vertex> verts_;
    std::vector<int> idx_;
};

// Starts the parts of SDL the drawing needs (image, fonts); safe to call again.
bool InitRenderingLibraries();

}  // namespace eng::sdl
