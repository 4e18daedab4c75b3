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

    // Draws pictures straight into the surface of a window whose renderer is SDL's software one
    // (the same surface the renderer draws into), with copies of opaque runs and blends of the
    // rest, rather than through SDL's blitters. Offscreen backends do so into their own surface.
    void DrawDirectlyInto(SDL_Window* window);
    // The game area inside the renderer's output (letterboxing) and its size.
    void SetViewport(int x, int y, int width, int height);
    // Whether a frame redraws only what changed since the last one (see Render): on for windows
    // drawn straight into their surface, off by default for offscreen backends, so that
    // benchmarks and screenshots draw whole frames. Drawing into an accelerated renderer always
    // draws whole frames (its back buffer is not kept).
    void SetRedrawChanged(bool on) { redrawChanged_ = on; }
    bool redrawChanged() const { return redrawChanged_; }
    // Whether, in a frame drawn whole, what later opaque pixels cover is left undrawn (on by
    // default; the pixels come out the same either way).
    void SetCullHidden(bool on) { cullHidden_ = on; }
    // Side of the squares of the output whose cover is tracked for that.
    static constexpr int kCoverTile = 8;
    // The next frame is drawn whole (the window was exposed or resized).
    void InvalidateAll() { invalidated_ = true; }
    // Where the last frame changed the output, in renderer output pixels (letterboxing included):
    // empty after a whole frame was drawn.
    const std::vector<SDL_Rect>& lastDamage() const { return damage_; }
    // Most damage rectangles a frame keeps; more are merged.
    static constexpr int kMaxDamageRects = 8;
    // Past this share of the output changed, the whole frame is drawn.
    static constexpr double kFullRedrawShare = 0.6;
    SDL_Renderer* renderer() const { return renderer_; }
    // The offscreen surface (null for a window backend).
    SDL_Surface* surface() const { return surface_; }
    bool SavePNG(const std::string& path) const;

    // Bytes the cache of pictures at their drawn size may hold beyond those the frame draws.
    static constexpr size_t kPictureBudget = 64u << 20;
    // Pixels of new pictures one frame may make (a full 1080 x 1920 screen and a half).
    static constexpr size_t kComposePixelsPerFrame = 1080u * 1920u * 3 / 2;

    // A picture kept for drawing straight into a surface: its pixels and, row by row, the runs of
    // opaque pixels (copied) and of partly transparent ones (blended); fully transparent pixels
    // are no run at all.
    struct Spans {
        struct Run {
            uint16_t x = 0, n = 0;
            bool blend = false;
        };
        int w = 0, h = 0;
        std::vector<Uint32> pixels;
        std::vector<Run> runs;
        std::vector<uint32_t> rows;  // h + 1 offsets into runs
        SDL_Rect solid{};            // the largest rectangle of opaque pixels
    };
    // How the backend draws one command of a frame.
    struct Item {
        // Fill: a flat rectangle of one colour (a dim overlay, a bar), drawn as one blended fill.
        // Stretched: one upright quad of a sprite whose picture is not made (it changes size
        // every few frames: a sailing ship, a tinted shadow), drawn straight into the target
        // from the sprite's raster, a texel a pixel, mirrored where its texture runs backwards.
        enum class How : uint8_t { Skip, Picture, Mesh, Text, Fill, Stretched } how = How::Skip;
        const DrawCommand* cmd = nullptr;
        SDL_Texture* texture = nullptr;
        const Spans* spans = nullptr;  // a picture drawn straight into the target surface
        SDL_Rect dst{};
        SDL_Color mod{255, 255, 255, 255};
        bool opaque = false;
        // What the item may paint (its clip applied), and a digest of everything that decides
        // those pixels: an item with the same digest in the same place paints the same.
        SDL_Rect bounds{};
        uint64_t digest = 0;
        Vec2 quad[4];  // a text's quad
        // A text drawn straight into the target surface at dst: its coverage, dst.w x dst.h.
        const Uint8* glyphs = nullptr;
        // A stretched quad: the sprite's raster (texW x texH) and the texture coordinates at
        // dst's left, right, top and bottom edges.
        const Uint32* texels = nullptr;
        int texW = 0, texH = 0;
        float u0 = 0, u1 = 1, v0 = 0, v1 = 1;
    };
    // Counters of the last frame, for benchmarks and tests.
    struct Stats {
        int pictures = 0, meshes = 0, texts = 0, skipped = 0, composed = 0;
        size_t cacheBytes = 0;
        long long composedEver = 0;  // pictures made since the backend was created
        int fills = 0;
        bool whole = true;            // the whole frame was drawn
        long long redrawnPixels = 0;  // pixels of the output drawn again
        int culled = 0;               // items not drawn: opaque pixels drawn after them cover them
    };
    const Stats& lastStats() const { return stats_; }
    // What the last frame drew, in order.
    const std::vector<Item>& lastItems() const { return items_; }
    // The last frame `frame` as one plain SDL call per command it drew, under the command's clip:
    // a copy of a picture made beforehand at its drawn size, or for a flat shape a fill of its
    // rectangle (one colour, one upright quad) or else its triangles untextured. What a program
    // drawing the same list with SDL alone would do (a benchmark's floor). Textures marked owned
    // are the caller's to destroy.
    struct PlainCopy {
        SDL_Texture* texture = nullptr;  // null for a flat shape
        SDL_Rect dst{};
        SDL_Color mod{255, 255, 255, 255};  // the fill colour of a flat rectangle
        bool owned = false;
        bool fill = false;                 // a flat rectangle filled over dst
        std::vector<SDL_Vertex> vertices;  // a flat shape of other triangles
        std::vector<int> indices;
        bool clipped = false;
        SDL_Rect clip{};
    };
    std::vector<PlainCopy> PlainCopies(const DrawList& frame);

  private:
    SDL_Texture* SpriteTexture(const Sprite& sprite, float drawnPixels, bool grey);
    // The picture of a mesh command at its drawn size, made on its second frame in a row;
    // null when the command is no set of axis-aligned quads of one colour or is new.
    struct PictureEntry;
    PictureEntry* Picture(const DrawCommand& cmd, const SDL_Rect& dst, uint32_t lo, uint32_t hi,
                          const std::vector<int>& idx);
    // The surface pictures are drawn straight into this frame, or null.
    SDL_Surface* DirectTarget() const;
    SDL_Surface* Compose(const DrawCommand& cmd, const SDL_Rect& dst, uint32_t lo, uint32_t hi,
                         const std::vector<int>& idx);
    void TrimPictures();
    // Draws the frame's items [first, end) within `area` (viewport pixels; null: everywhere).
    void DrawItems(const DrawList& frame, size_t first, const SDL_Rect* area);
    // Works out, front to back, which squares of `within` (kCoverTile a side) each item drawn
    // straight into the target still shows after the opaque pixels of the items over it.
    template <class ClipOf>
    void PlanHidden(size_t first, const SDL_Rect& within, const ClipOf& clipOf);
    // Notes what this frame draws and, when `wanted`, finds the rectangles that changed against
    // the last frame drawn, merged (damage_); false when the whole frame must be drawn.
    bool FindDamage(size_t first, bool wanted);
    SDL_Texture* TextTexture(const std::string& text, int pixelSize, int& w, int& h);
    void DrawText(const TextRun& run);
    // The texture of a text run and the rectangle it fills; null when there is nothing to draw.
    SDL_Texture* TextQuad(const TextRun& run, Vec2 corners[4]);

    SDL_Renderer* renderer_ = nullptr;
    SDL_Surface* surface_ = nullptr;
    bool ownsRenderer_ = false;
    int vx_ = 0, vy_ = 0, width_ = 0, height_ = 0;
    std::unique_ptr<SdlFonts> fonts_;
    struct TexEntry {
        SDL_Texture* texture = nullptr;
        int w = 0, h = 0;
        unsigned lastUse = 0;
        std::vector<Uint8> coverage;  // a text's alpha, kept for drawing it straight in
        std::vector<Uint32> pixels;   // a sprite's raster, w x h, kept for drawing it straight in
    };
    const TexEntry* lastText_ = nullptr;    // the entry TextTexture last returned
    const TexEntry* lastSprite_ = nullptr;  // the entry SpriteTexture last returned
    std::unordered_map<std::string, TexEntry> spriteTextures_;
    std::unordered_map<std::string, TexEntry> textTextures_;
    std::vector<std::string> failed_;
    struct PictureEntry {
        SDL_Texture* texture = nullptr;  // null while the picture is drawn straight in
        std::unique_ptr<Spans> spans;
        size_t bytes = 0;
        bool opaque = false;
        unsigned lastUse = 0;
    };
    std::unordered_map<std::string, PictureEntry> pictures_;
    size_t pictureBytes_ = 0;
    size_t composedPixels_ = 0;
    // Pictures made of each sprite (by id) since a frame.
    static constexpr unsigned kChurnFrames = 120;
    static constexpr int kChurnPictures = 8;
    // Frames a new size of an animating sprite holds before its picture is made.
    static constexpr unsigned kSettleFrames = 20;
    struct Churn {
        unsigned since = 0;
        int made = 0;
        unsigned lastMade = 0;  // the frame the last was made in
    };
    std::unordered_map<int, Churn> churn_;
    // Keys of pictures seen in the last frame and this one but not yet made: the frames they were
    // first and last seen in a row.
    struct Seen {
        unsigned since = 0, last = 0;
    };
    std::unordered_map<std::string, Seen> pending_;
    std::string key_;
    std::vector<Item> items_;
    size_t firstDrawn_ = 0;
    SDL_Window* directWindow_ = nullptr;  // the items before it lie under an opaque picture
    std::vector<int> batch_;
    std::vector<std::pair<int, int>> bands_;
    Stats stats_;
    unsigned frame_ = 0;
    std::vector<SDL_Vertex> verts_;
    std::vector<int> idx_;
    // What the last frame drew, for finding what the next one changes.
    struct Drawn {
        uint64_t digest;
        SDL_Rect bounds;
    };
    std::vector<Drawn> prevDrawn_, drawn_;
    bool redrawChanged_ = false, invalidated_ = true, covered_ = false;
    SDL_Surface* prevTarget_ = nullptr;
    SDL_Rect prevViewport_{};
    Uint32 prevClear_ = 0;
    std::vector<SDL_Rect> damage_, work_;
    std::vector<std::pair<uint64_t, uint32_t>> oldSorted_;
    std::vector<char> matched_;
    // The last frame drawn and how each of its commands was drawn (with its picture), for seeing
    // which commands draw the same again.
    DrawList prevFrame_;
    std::vector<Item> prevItems_;
    std::vector<PictureEntry*> entries_, prevEntries_;
    int prevWidth_ = -1, prevHeight_ = -1;
    std::vector<Uint32> fillRow_;
    std::vector<int> columns_, partColumns_;  // a stretched quad's texel column for each pixel column
    // What each item shows of the area being drawn (PlanHidden): nothing, all of its place, or in
    // each row of squares from its first row on, the squares from the first to the last shown.
    struct Shown {
        bool none = false, all = true;
        int row = 0, rows = 0;
        uint32_t at = 0;  // into shownRows_
    };
    bool cullHidden_ = true;
    std::vector<Shown> shown_;
    std::vector<std::pair<int, int>> shownRows_;
    std::vector<uint8_t> coverTiles_;
    int tilesX_ = 0, tilesY_ = 0, tileX0_ = 0, tileY0_ = 0;
};

// Starts the parts of SDL the drawing needs (image, fonts); safe to call again.
bool InitRenderingLibraries();

}  // namespace eng::sdl
