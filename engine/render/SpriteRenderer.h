#pragma once
// World sprites. Every world drawable (sprite renderer, particle emitter) derives from
// Renderer2D: a sorting layer (by name, see SortingLayers) and an order within it. Frames draw
// world drawables by layer order, then order, then position (higher y behind, drawn first), then
// the order in which they were enabled. A SortingGroup on an ancestor sorts its whole subtree as
// one unit at the group's layer and order; inside it, children sort by their own keys.
// A SpriteMask clips the drawables below it in the hierarchy that ask for it
// (maskInteraction VisibleInsideMask) to the mask's world rectangle.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace eng {

class Sprite;
class DrawList;
struct View;

// Sorting layers are configuration (the game registers its own, e.g. "Ground" and "MainUI"):
// Engine::Reset leaves them.
class SortingLayers {
  public:
    // Registers (or moves) a layer; drawing goes from low to high order. "Default" is 0.
    static void Register(const std::string& name, int order);
    static bool Exists(const std::string& name);
    // The order of a layer; an unknown name draws as "Default" (and is logged once).
    static int Order(const std::string& name);
    static std::vector<std::string> Names();  // sorted by order
    static void Reset();                      // only "Default" left
};

enum class SpriteMaskInteraction { None, VisibleInsideMask };

class Renderer2D : public Component {
  public:
    Renderer2D() = default;
    Renderer2D(const Renderer2D& o);
    ~Renderer2D() override;

    const std::string& sortingLayerName() const { return sortingLayer_; }
    void SetSortingLayerName(const std::string& name) { sortingLayer_ = name; }
    int sortingOrder() const { return sortingOrder_; }
    void SetSortingOrder(int order) { sortingOrder_ = order; }
    SpriteMaskInteraction maskInteraction() const { return maskInteraction_; }
    void SetMaskInteraction(SpriteMaskInteraction m) { maskInteraction_ = m; }

    void OnEnable() override;
    void OnDisable() override;

    // Appends this drawable's meshes to the frame (clip: the clip index to use, or -1).
    virtual void Emit(DrawList& list, const View& view, int clip) const = 0;

    // Live drawables, in the order they were enabled.
    static const std::vector<Renderer2D*>& Live();
    long long enableSerial() const { return serial_; }

  private:
    void Unlist();
    std::string sortingLayer_ = "Default";
    int sortingOrder_ = 0;
    SpriteMaskInteraction maskInteraction_ = SpriteMaskInteraction::None;
    int liveSlot_ = -1;
    long long serial_ = 0;
};

class SpriteRenderer : public Cloneable<SpriteRenderer, Renderer2D> {
  public:
    const std::shared_ptr<Sprite>& sprite() const { return sprite_; }
    void SetSprite(std::shared_ptr<Sprite> s) { sprite_ = std::move(s); }
    Color color() const { return color_; }
    void SetColor(Color c) { color_ = c; }
    bool flipX() const { return flipX_; }
    void SetFlipX(bool f) { flipX_ = f; }
    bool flipY() const { return flipY_; }
    void SetFlipY(bool f) { flipY_ = f; }
    // Drawn size in world units before the transform's scale; (0, 0) means the sprite's own size.
    Vec2 size() const;
    void SetSize(Vec2 s) { size_ = s; }
    // World-space axis-aligned bounds of the drawn quad: corners, centre and size.
    void WorldBounds(Vec2& min, Vec2& max) const;
    Vec2 boundsCenter() const {
        Vec2 mn, mx;
        WorldBounds(mn, mx);
        return (mn + mx) * 0.5f;
    }
    Vec2 boundsSize() const {
        Vec2 mn, mx;
        WorldBounds(mn, mx);
        return mx - mn;
    }

    void Emit(DrawList& list, const View& view, int clip) const override;

  private:
    std::shared_ptr<Sprite> sprite_;
    Color color_ = Color::White();
    bool flipX_ = false, flipY_ = false;
    Vec2 size_{0, 0};
};

class SortingGroup : public Cloneable<SortingGroup> {
  public:
    void OnEnable() override { ++live_; }
    void OnDisable() override { --live_; }
    // How many are enabled: frames skip the search for groups when there are none.
    static int liveCount() { return live_; }
    const std::string& sortingLayerName() const { return sortingLayer_; }
    void SetSortingLayerName(const std::string& name) { sortingLayer_ = name; }
    int sortingOrder() const { return sortingOrder_; }
    void SetSortingOrder(int order) { sortingOrder_ = order; }

  private:
    static inline int live_ = 0;
    std::string sortingLayer_ = "Default";
    int sortingOrder_ = 0;
};

class SpriteMask : public Cloneable<SpriteMask> {
  public:
    // Mask size in world units before scale; (0, 0) takes the size of a SpriteRenderer on the
    // same object, else one unit.
    Vec2 size() const { return size_; }
    void SetSize(Vec2 s) { size_ = s; }
    // The mask's axis-aligned world rectangle: min and max corners.
    void WorldRect(Vec2& min, Vec2& max) const;
    void OnEnable() override { ++live_; }
    void OnDisable() override { --live_; }
    static int liveCount() { return live_; }

  private:
    static inline int live_ = 0;
    Vec2 size_{0, 0};
};

// Appends a textured quad: `corners` in output pixels (top-left, top-right, bottom-right,
// bottom-left) and the sprite's uv rectangle u0..u1, v0..v1.
void EmitQuad(DrawList& list, const Sprite* sprite, bool grey, int clip, const Vec2 corners[4], Color color,
              float u0 = 0, float v0 = 0, float u1 = 1, float v1 = 1);

}  // namespace eng
