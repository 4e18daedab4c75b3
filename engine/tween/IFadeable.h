#pragma once
// Anything with an alpha that a fade tween can drive. Widgets may implement it, but they do not
// have to: Tweens::Fade also takes any component with alpha()/SetAlpha(float) or
// color()/SetColor(Color) directly (see Tween.h).
namespace eng {

class IFadeable {
  public:
    virtual ~IFadeable() = default;
    virtual float GetAlpha() const = 0;
    virtual void SetAlpha(float alpha) = 0;
};

}  // namespace eng
