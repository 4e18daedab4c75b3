#pragma once
// A UI picture: a sprite (or none: a flat rectangle of its colour) drawn simple, 9-sliced by the
// sprite's border, or filled part way (horizontal, vertical, radial 360) by fillAmount.
#include <memory>

#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

namespace eng {

class Image : public Cloneable<Image, Graphic> {
  public:
    enum class Type { Simple, Sliced, Filled };
    enum class FillMethod { Horizontal, Vertical, Radial360 };
    // Fill origins: Horizontal 0 left, 1 right; Vertical 0 bottom, 1 top;
    // Radial360 0 bottom, 1 right, 2 top, 3 left.
    enum Origin { Left = 0, Right = 1, Bottom = 0, Top = 1 };
    enum RadialOrigin { RadialBottom = 0, RadialRight = 1, RadialTop = 2, RadialLeft = 3 };

    const std::shared_ptr<Sprite>& sprite() const { return sprite_; }
    void SetSprite(std::shared_ptr<Sprite> s) { sprite_ = std::move(s); }
    Type type() const { return type_; }
    void SetType(Type t) { type_ = t; }
    FillMethod fillMethod() const { return fillMethod_; }
    void SetFillMethod(FillMethod m) { fillMethod_ = m; }
    int fillOrigin() const { return fillOrigin_; }
    void SetFillOrigin(int o) { fillOrigin_ = o; }
    float fillAmount() const { return fillAmount_; }
    void SetFillAmount(float f) { fillAmount_ = Clamp01(f); }
    bool fillClockwise() const { return fillClockwise_; }
    void SetFillClockwise(bool c) { fillClockwise_ = c; }
    bool fillCenter() const { return fillCenter_; }
    void SetFillCenter(bool c) { fillCenter_ = c; }
    bool preserveAspect() const { return preserveAspect_; }
    void SetPreserveAspect(bool p) { preserveAspect_ = p; }
    // Border pixels per local unit are divided by this (a larger value makes borders thinner).
    float pixelsPerUnitMultiplier() const { return ppuMultiplier_; }
    void SetPixelsPerUnitMultiplier(float m) { ppuMultiplier_ = m > 0 ? m : 1; }

    // Sizes the rectangle to the sprite's pixel size (anchors collapsed to anchorMin).
    void SetNativeSize();

    void BuildMesh(UIMesh& mesh) const override;
    const Sprite* meshTexture() const override { return sprite_.get(); }
    Vec2 preferredSize() const override;

  private:
    void BuildSimple(UIMesh& mesh, const Rect& r) const;
    void BuildSliced(UIMesh& mesh, const Rect& r) const;
    void BuildFilled(UIMesh& mesh, const Rect& r) const;
    std::shared_ptr<Sprite> sprite_;
    Type type_ = Type::Simple;
    FillMethod fillMethod_ = FillMethod::Radial360;
    int fillOrigin_ = 0;
    float fillAmount_ = 1;
    bool fillClockwise_ = true;
    bool fillCenter_ = true;
    bool preserveAspect_ = false;
    float ppuMultiplier_ = 1;
};

}  // namespace eng
