#pragma once
// Automatic layout: groups that place their active children in a row, a column or a grid, a
// fitter that sizes a rectangle to its content, and per-child overrides (LayoutElement).
// Canvases run the layout of their tree when they refresh (each LateUpdate, before drawing and
// before hit tests): first sizes from the bottom up (fitters), then placement from the top down
// (groups). Children placed by a group are anchored at the group's top-left corner.
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/ui/Text.h"

namespace eng {

class RectTransform;

struct Padding {
    float left = 0, right = 0, top = 0, bottom = 0;
};

class LayoutElement : public Cloneable<LayoutElement> {
  public:
    bool ignoreLayout = false;
    float minWidth = -1, minHeight = -1;
    float preferredWidth = -1, preferredHeight = -1;
    float flexibleWidth = -1, flexibleHeight = -1;
};

// Layout sizes of an object as a group would see it (its LayoutElement, its own group, or its
// graphics' preferred sizes; otherwise its current rectangle).
Vec2 PreferredLayoutSize(const Object* o);
Vec2 MinLayoutSize(const Object* o);

class LayoutGroup : public Component {
  public:
    LayoutGroup() = default;
    LayoutGroup(const LayoutGroup& o);
    void OnEnable() override;
    void OnDisable() override;
    ~LayoutGroup() override;

    Padding padding;
    TextAnchor childAlignment = TextAnchor::UpperLeft;

    // Places the children inside this object's rectangle.
    virtual void Arrange() = 0;
    // The size this group needs for its children.
    virtual Vec2 PreferredSize() const = 0;

  protected:
    std::vector<RectTransform*> LayoutChildren() const;
    static void Place(RectTransform* child, float x, float yFromTop, Vec2 size, bool setW, bool setH);

  private:
    bool counted_ = false;
};

class HorizontalOrVerticalLayoutGroup : public LayoutGroup {
  public:
    HorizontalOrVerticalLayoutGroup(bool vertical) : vertical_(vertical) {}
    float spacing = 0;
    bool childControlWidth = true, childControlHeight = true;
    bool childForceExpandWidth = false, childForceExpandHeight = false;

    void Arrange() override;
    Vec2 PreferredSize() const override;

  private:
    bool vertical_;
};

class HorizontalLayoutGroup : public Cloneable<HorizontalLayoutGroup, HorizontalOrVerticalLayoutGroup> {
  public:
    HorizontalLayoutGroup() : Cloneable<HorizontalLayoutGroup, HorizontalOrVerticalLayoutGroup>(false) {}
};

class VerticalLayoutGroup : public Cloneable<VerticalLayoutGroup, HorizontalOrVerticalLayoutGroup> {
  public:
    VerticalLayoutGroup() : Cloneable<VerticalLayoutGroup, HorizontalOrVerticalLayoutGroup>(true) {}
};

class GridLayoutGroup : public Cloneable<GridLayoutGroup, LayoutGroup> {
  public:
    enum class Constraint { Flexible, FixedColumnCount, FixedRowCount };
    Vec2 cellSize{100, 100};
    Vec2 spacing{0, 0};
    Constraint constraint = Constraint::Flexible;
    int constraintCount = 2;

    void Arrange() override;
    Vec2 PreferredSize() const override;
    int ColumnCount(int children, float width) const;
};

class ContentSizeFitter : public Cloneable<ContentSizeFitter> {
  public:
    enum class FitMode { Unconstrained, MinSize, PreferredSize };
    FitMode horizontalFit = FitMode::Unconstrained;
    FitMode verticalFit = FitMode::Unconstrained;

    void OnEnable() override;
    void OnDisable() override;
    ~ContentSizeFitter() override;
    void Fit();

  private:
    bool counted_ = false;
};

// Runs the layout of a tree (what a canvas does when it refreshes).
void RebuildLayout(Transform* root);

}  // namespace eng
