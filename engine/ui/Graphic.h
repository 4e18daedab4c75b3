#pragma once
// The base of everything a canvas draws (Image, Text): a colour, whether the pointer can hit it
// (raycastTarget), the grey look of disabled controls (the "grey" material) and a tint that
// selectables set for their pressed and disabled states without touching the colour itself.
// A graphic builds its mesh in the local space of its RectTransform; the canvas maps it to the
// screen.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/render/View.h"

namespace eng {

class DrawList;
class RectTransform;
class Sprite;

struct UIVertex {
    Vec2 pos;  // local space of the RectTransform
    Vec2 uv;   // 0..1 over the sprite, v down
};

struct UIMesh {
    std::vector<UIVertex> vertices;
    std::vector<uint32_t> indices;
    void Clear() {
        vertices.clear();
        indices.clear();
    }
    // A quad from min to max (local) showing the sprite's uv rectangle (uvMin at the lower left).
    void AddQuad(Vec2 min, Vec2 max, Vec2 uvMin, Vec2 uvMax);
    // Sum of the triangles' areas (local units squared).
    float Area() const;
};

struct UIEmitContext {
    DrawList* list = nullptr;
    View view;
    Affine toWorld;
    float alpha = 1;  // canvas groups above, multiplied
    int clip = -1;
    float pixelsPerLocalUnit = 1;  // output pixels per local unit (for text sizes)
};

class Graphic : public Component {
  public:
    Graphic() = default;
    Graphic(const Graphic& o);

    Color color() const { return color_; }
    void SetColor(Color c) { color_ = c; }
    float alpha() const { return color_.a; }
    void SetAlpha(float a) { color_.a = Clamp01(a); }
    bool raycastTarget() const { return raycastTarget_; }
    void SetRaycastTarget(bool v) { raycastTarget_ = v; }
    // The grey look; the material is "grey" or "" (the default).
    bool grey() const { return material_ == "grey"; }
    void SetGrey(bool g) { material_ = g ? "grey" : ""; }
    const std::string& material() const { return material_; }
    void SetMaterial(const std::string& m) { material_ = m; }
    // Multiplies the colour when drawn; selectables use it for their states.
    Color tint() const { return tint_; }
    void SetTint(Color c) { tint_ = c; }
    Color drawColor() const {
        return {color_.r * tint_.r, color_.g * tint_.g, color_.b * tint_.b, color_.a * tint_.a};
    }

    RectTransform* rectTransform() const;

    // Builds the mesh in local space; the texture it samples.
    virtual void BuildMesh(UIMesh& mesh) const;
    virtual const Sprite* meshTexture() const { return nullptr; }
    // Appends the graphic to a frame.
    virtual void Emit(UIEmitContext& ctx) const;
    // Preferred size for layout; a negative component means "no preference".
    virtual Vec2 preferredSize() const { return {-1, -1}; }

  private:
    Color color_ = Color::White();
    Color tint_ = Color::White();
    bool raycastTarget_ = true;
    std::string material_;
};

}  // namespace eng
