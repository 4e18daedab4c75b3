#pragma once
// A value between minValue and maxValue (0..1 by default) shown by a fill rectangle (its anchors
// follow the value along the slider's direction) and an optional handle; pressing or dragging
// along the slider sets the value when it is interactable.
#include "engine/ui/Selectable.h"

namespace eng {

class RectTransform;

class Slider : public Cloneable<Slider, Selectable>,
               public IDragHandler,
               public IInitializePotentialDragHandler {
  public:
    enum class Direction { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

    Slider() = default;
    Slider(const Slider& o);

    float value() const { return value_; }
    void SetValue(float v);
    void SetValueWithoutNotify(float v);
    float normalizedValue() const;
    void SetNormalizedValue(float v);
    float minValue() const { return min_; }
    float maxValue() const { return max_; }
    void SetRange(float min, float max);
    bool wholeNumbers = false;
    Direction direction() const { return direction_; }
    void SetDirection(Direction d);
    RectTransform* fillRect() const { return fill_.get(); }
    void SetFillRect(RectTransform* r);
    RectTransform* handleRect() const { return handle_.get(); }
    void SetHandleRect(RectTransform* r);

    UIEvent<float> onValueChanged;

    void OnEnable() override;
    void OnPointerDown(const PointerEventData& data) override;
    void OnDrag(const PointerEventData& data) override;
    void OnInitializePotentialDrag(const PointerEventData& data) override;

  private:
    void Set(float v, bool notify);
    void UpdateVisuals();
    void SetFromScreen(Vec2 screen);
    float value_ = 0, min_ = 0, max_ = 1;
    Direction direction_ = Direction::LeftToRight;
    Ref<RectTransform> fill_, handle_;
};

}  // namespace eng
