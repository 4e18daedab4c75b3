#pragma once
// Two ways to keep an icon beside a text whose width changes.
#include <string>

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Ref.h"

namespace eng {
class RectTransform;
class SpriteRenderer;
class Text;
}  // namespace eng

// Places an icon (a UI rectangle, or a world sprite) `offset` beside the text's rectangle, on its
// left or right, at start and every frame.
class TextAndIconPositioner : public eng::Cloneable<TextAndIconPositioner> {
  public:
    TextAndIconPositioner() = default;
    TextAndIconPositioner(const TextAndIconPositioner& o)
        : Cloneable(o),
          imgGo(o.imgGo),
          textGo(o.textGo),
          offset(o.offset),
          placeImageOnLeft(o.placeImageOnLeft) {}

    eng::Ref<eng::Object> imgGo;
    eng::Ref<eng::Object> textGo;
    float offset = 5;
    bool placeImageOnLeft = true;

    void AdjustImagePosition();
    void Start() override;
    void Update() override;

    // Where the icon's centre goes along x, from the text's x and width and the icon's width.
    static float IconX(float textX, float textWidth, float iconWidth, float offset, bool onLeft);

  private:
    eng::Ref<eng::RectTransform> textRect;
    eng::Ref<eng::RectTransform> imageRect;
    eng::Ref<eng::SpriteRenderer> spriteRenderer;
    eng::Vec2 lastAppliedPosition{};
    bool hasAppliedPosition = false;
    bool started_ = false;
    bool warned_ = false;  // the frame-by-frame layout warns once, not every frame
};

// Places an icon by the text's length in characters: half of (length x font size + 100) to the
// right, or half of that to the left, of the text's centre, whenever the length changes.
class TextWithIcon : public eng::Cloneable<TextWithIcon> {
  public:
    TextWithIcon() = default;
    TextWithIcon(const TextWithIcon& o) : Cloneable(o), icon(o.icon), text(o.text), isLeft(o.isLeft) {}

    eng::Ref<eng::Object> icon;
    eng::Ref<eng::Text> text;
    bool isLeft = true;

    void UpdateIconPosition();
    void FixedUpdate() override;

    // Characters (code points) of a UTF-8 text.
    static int Length(const std::string& utf8);

  private:
    float lastLenght = 0;
};
