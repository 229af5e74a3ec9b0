#pragma once
// Layout groups place their node's active children, before the children are laid out themselves
// (each layout pass). The vertical list stacks children top to bottom at their own heights; the
// grid puts them in rows of equal cells. With fitContent the group's own height follows its
// children, which is what a scroll view's content needs (pivot it at the top).

#include <vector>

#include "engine/render/TextLayout.h"
#include "engine/scene/Fields.h"
#include "engine/ui/UIBehaviour.h"

namespace engine {

class RectTransform;
class Node;

struct Padding {
    float left = 0, right = 0, top = 0, bottom = 0;
};

class LayoutGroup : public UIBehaviour {
  public:
    UIRole Role() const override { return UIRole::Layout; }

    Padding GetPadding() const { return m_padding; }
    void SetPadding(Padding padding) { m_padding = padding; }
    // Where the block of children sits when it is smaller than the group (UpperLeft … LowerRight).
    TextAlign ChildAlignment() const { return m_alignment; }
    void SetChildAlignment(TextAlign alignment) { m_alignment = alignment; }
    bool FitContent() const { return m_fitContent; }
    void SetFitContent(bool on) { m_fitContent = on; }

    // Sizes the group (fitContent) and places its children; called by the layout pass with the
    // group's RectTransform laid out in its parent.
    virtual void Arrange(RectTransform& self) = 0;

  protected:
    // Fields: padding [left, right, top, bottom], childAlignment, fitContent.
    static void LoadGroup(LayoutGroup& group, const Fields& fields);
    // Places `child` with its top-left corner at (left, top) measured from the group's top-left
    // corner (x right, y down), at `size`.
    static void Place(RectTransform& child, float left, float top, float width, float height);

    Padding m_padding;
    TextAlign m_alignment = TextAlign::UpperCenter;
    bool m_fitContent = false;
    std::vector<RectTransform*> m_laidOut;  // Arrange's list of children, kept between passes
};

class VerticalLayout : public LayoutGroup {
  public:
    float Spacing() const { return m_spacing; }
    void SetSpacing(float spacing) { m_spacing = spacing; }
    // Stretch children to the group's width (minus padding); else they keep their widths.
    bool ControlChildWidth() const { return m_controlChildWidth; }
    void SetControlChildWidth(bool on) { m_controlChildWidth = on; }

    void Arrange(RectTransform& self) override;

    // Fields: spacing, controlChildWidth, plus the group fields.
    static void Load(VerticalLayout& layout, const Fields& fields);

  private:
    float m_spacing = 0;
    bool m_controlChildWidth = true;
};

class GridLayout : public LayoutGroup {
  public:
    Vec2 CellSize() const { return m_cellSize; }
    void SetCellSize(Vec2 size) { m_cellSize = size; }
    Vec2 Spacing() const { return m_spacing; }
    void SetSpacing(Vec2 spacing) { m_spacing = spacing; }
    // Columns; 0: as many as fit the width.
    int ColumnCount() const { return m_columns; }
    void SetColumnCount(int columns) { m_columns = columns < 0 ? 0 : columns; }

    void Arrange(RectTransform& self) override;

    // Fields: cellSize [w, h], spacing [x, y], columns, plus the group fields.
    static void Load(GridLayout& layout, const Fields& fields);

  private:
    Vec2 m_cellSize{100, 100};
    Vec2 m_spacing;
    int m_columns = 0;
};

}  // namespace engine
