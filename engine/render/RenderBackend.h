#pragma once
// What a frame hands to a drawing backend: a list of textured triangle meshes and text runs in
// output pixels (origin top-left, y down), in draw order. The scene side (Render::DrawFrame)
// builds it; a backend only rasterises. The null backend ignores it, so tests and benchmarks pay
// for the scene walk and nothing else.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"

namespace eng {

class Object;
class Sprite;

struct Vertex {
    Vec2 pos;  // output pixels
    Vec2 uv;   // 0..1 over the sprite, v down
    Color color;
};

struct ClipRect {
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // output pixels
    bool Contains(Vec2 p) const { return p.x >= x0 && p.x <= x1 && p.y >= y0 && p.y <= y1; }
    ClipRect Intersect(const ClipRect& o) const {
        ClipRect r{x0 > o.x0 ? x0 : o.x0, y0 > o.y0 ? y0 : o.y0, x1 < o.x1 ? x1 : o.x1,
                   y1 < o.y1 ? y1 : o.y1};
        if (r.x1 < r.x0) r.x1 = r.x0;
        if (r.y1 < r.y0) r.y1 = r.y0;
        return r;
    }
};

// One text run: a single line of one colour, drawn into the quad `corners` (top-left, top-right,
// bottom-right, bottom-left, output pixels) at `fontSize` output pixels.
struct TextRun {
    std::string text;
    float fontSize = 0;
    Color color;
    Vec2 corners[4];
};

struct DrawCommand {
    enum class Kind : uint8_t { Mesh, Text };
    Kind kind = Kind::Mesh;
    bool grey = false;                        // the grey look of disabled controls
    const Sprite* sprite = nullptr;           // mesh texture; null draws flat colour
    uint32_t firstIndex = 0, indexCount = 0;  // mesh triangles (indices into vertices)
    int text = -1;                            // index into texts
    int clip = -1;                            // index into clips, -1 for none
    // The object whose component drew it (null for overlays). Not part of the picture; in a kept
    // frame it may name an object that is gone, so only the current frame's is ever followed.
    const Object* source = nullptr;
};

class DrawList {
  public:
    std::vector<Vertex> vertices;
    std::vector<uint32_t> indices;
    std::vector<DrawCommand> commands;
    std::vector<TextRun> texts;
    std::vector<ClipRect> clips;
    int width = 0, height = 0;  // output size in pixels
    Color clearColor{0, 0, 0, 1};
    // Stamped on the commands begun from now on (the frame builder sets it per drawable).
    const Object* source = nullptr;

    void Clear();
    // Starts a mesh command; vertices and indices appended until the next command belong to it.
    // Indices passed to AddTriangle are relative to `base`, the first vertex of the command.
    DrawCommand& BeginMesh(const Sprite* sprite, bool grey, int clip, uint32_t& base);
    void AddTriangle(uint32_t base, uint32_t a, uint32_t b, uint32_t c);
    void AddText(TextRun run, int clip);
    int AddClip(const ClipRect& c);
    // True when both frames would draw the same picture.
    bool SameAs(const DrawList& o) const;
    // How this frame's picture differs from an earlier one: not at all, only in what ambient
    // objects draw (each command in the same place of the list, drawn by the same object, and that
    // object ambient), or otherwise.
    enum class Change { None, AmbientOnly, Other };
    Change ChangeFrom(const DrawList& before) const;
    // Whether command `a` of this frame draws what command `b` of `other` drew: the same kind,
    // picture, look, clip rectangle and vertices (wherever they sit in each list) or text.
    bool SameCommand(const DrawCommand& a, const DrawList& other, const DrawCommand& b) const;
    // The screen bounds of a command (mesh or text), for tests that look for what was drawn.
    ClipRect Bounds(const DrawCommand& cmd) const;
};

class RenderBackend {
  public:
    virtual ~RenderBackend() = default;
    virtual const char* name() const = 0;
    // Rasterises a frame.
    virtual void Render(const DrawList& frame) = 0;
    // Text metrics in pixels at a font size in pixels: the advance of a run of UTF-8 text and the
    // distance between lines.
    virtual float MeasureText(std::string_view utf8, float fontSize) = 0;
    virtual float LineHeight(float fontSize) { return fontSize * 1.2f; }
    // Output size in pixels; 0 means "follow eng::Screen".
    virtual int outputWidth() const { return 0; }
    virtual int outputHeight() const { return 0; }
};

// Draws nothing. Text is measured with a fixed advance per code point scaled by the font size:
// 0.55 em for most scripts, 1 em for CJK and other wide characters, so layout is deterministic.
class NullRenderBackend : public RenderBackend {
  public:
    const char* name() const override { return "null"; }
    void Render(const DrawList& frame) override;
    float MeasureText(std::string_view utf8, float fontSize) override;
    int framesRendered() const { return frames_; }

  private:
    int frames_ = 0;
};

// Decodes the next code point of UTF-8 text at `i` (advanced past it); malformed bytes read as
// U+FFFD one byte at a time.
char32_t NextCodePoint(std::string_view s, size_t& i);
// True for code points drawn about one em wide (CJK ideographs, kana, Hangul, full-width forms).
bool IsWideCodePoint(char32_t c);

}  // namespace eng
