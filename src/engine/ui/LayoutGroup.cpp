/*
 * Computes positions and sizes for a node's active children, either stacked in a column or set in
 * a grid. Both arrangements gather the children, add up the block's extent, optionally resize the
 * group to it, and only then align the block and place each child. That order matters, because the
 * alignment uses the height left after the resize. Offsets are measured from the group's top-left
 * corner with y down, and one shared helper turns them into anchored positions.
 */
#include "engine/ui/LayoutGroup.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/log/Log.h"
#include "engine/scene/Node.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace engine {
namespace {

// The rect transforms of the active children, which take part in the layout.
void CollectLaidOutChildren(Node& node, std::vector<RectTransform*>& out) {
    // The list is reused between passes, so it is emptied first.
    out.clear();
    for (int i = 0; i < node.ChildCount(); ++i) {
        Node* child = node.Child(i);
        if (!child->ActiveSelf()) continue;
        for (int k = 0; k < child->ComponentCount(); ++k) {
            UIBehaviour* ui = child->ComponentAt(k)->AsUIBehaviour();
            // The Transform role is what justifies the cast to RectTransform; the break keeps a
            // child from being listed twice.
            if (ui && ui->Role() == UIRole::Transform && !ui->IsDestroyed()) {
                out.push_back(static_cast<RectTransform*>(ui));
                break;
            }
        }
    }
}

// Slot 0 puts the block at the start, 1 in the middle and any other at the end of the spare room.
float AlignOffset(int slot, float room) {
    return slot == 0 ? 0 : slot == 1 ? room * 0.5f : room;
}

}  // namespace

void LayoutGroup::LoadGroup(LayoutGroup& group, const Fields& fields) {
    std::vector<float> padding;
    fields.Read("padding", padding);
    // Four numbers are left, right, top, bottom; one number serves all sides. Any other count
    // leaves the padding unchanged.
    if (padding.size() == 4)
        group.m_padding = {padding[0], padding[1], padding[2], padding[3]};
    else if (padding.size() == 1)
        group.m_padding = {padding[0], padding[0], padding[0], padding[0]};
    std::string alignment;
    fields.Read("childAlignment", alignment);
    if (!alignment.empty() && !ParseTextAlign(alignment, group.m_alignment))
        log::Warning("ui", "unknown child alignment \"" + alignment + "\"");
    fields.Read("fitContent", group.m_fitContent);
}

void LayoutGroup::Place(RectTransform& child, float left, float top, float width, float height) {
    const Vec2 pivot = child.Pivot();
    child.SetAnchors({0, 1}, {0, 1});
    child.SetSizeDelta({width, height});
    // Anchored to the parent's top-left corner, where y points up, hence the minus sign. The
    // position is that of the pivot: left 10, top 20, size 100 x 40 and a centred pivot give (60,
    // -40).
    child.SetAnchoredPosition({left + pivot.x * width, -(top + (1 - pivot.y) * height)});
}

void VerticalLayout::Arrange(RectTransform& self) {
    const Vec2 size = self.Size();
    CollectLaidOutChildren(self.GetNode(), m_laidOut);
    const std::vector<RectTransform*>& children = m_laidOut;
    float total = m_padding.top + m_padding.bottom;
    // Spacing goes between children only: three of height 30 with spacing 10 and padding 5 + 5
    // total 120.
    for (size_t i = 0; i < children.size(); ++i)
        total += children[i]->SizeDelta().y + (i > 0 ? m_spacing : 0);
    if (m_fitContent) self.SetSizeWithCurrentAnchors(1, total);
    const float height = self.Size().y;
    // The alignment value counts along rows of three, so 5 means column 2, row 1.
    const int column = static_cast<int>(m_alignment) % 3, row = static_cast<int>(m_alignment) / 3;
    // When the children are taller than the group, the clamp keeps the first one at the top
    // padding and lets the rest overflow below.
    float top = m_padding.top + AlignOffset(row, std::max(0.0f, height - total));
    const float inner = size.x - m_padding.left - m_padding.right;
    for (RectTransform* child : children) {
        // Place writes this same height back as the size delta, so repeated passes do not change
        // it.
        const float h = child->SizeDelta().y;
        float w = child->Size().x;
        float left = m_padding.left;
        if (m_controlChildWidth) {
            w = inner;
        } else {
            w = child->SizeDelta().x;
            left += AlignOffset(column, inner - w);
        }
        Place(*child, left, top, w, h);
        top += h + m_spacing;
    }
}

void VerticalLayout::Load(VerticalLayout& layout, const Fields& fields) {
    LoadGroup(layout, fields);
    fields.Read("spacing", layout.m_spacing);
    fields.Read("controlChildWidth", layout.m_controlChildWidth);
}

void GridLayout::Arrange(RectTransform& self) {
    CollectLaidOutChildren(self.GetNode(), m_laidOut);
    const std::vector<RectTransform*>& children = m_laidOut;
    const float inner = self.Size().x - m_padding.left - m_padding.right;
    int columns = m_columns;
    if (columns <= 0) {
        // One spacing is added to the width because n cells have only n - 1 gaps: inner 320, cells
        // of 100 and spacing 10 give 330 / 110 = 3. The lower bound of 1 avoids a division by
        // zero.
        columns =
            static_cast<int>(std::floor((inner + m_spacing.x) / std::max(1.0f, m_cellSize.x + m_spacing.x)));
        columns = std::max(1, columns);
    }
    const int count = static_cast<int>(children.size());
    // Rounds up: 7 children in 3 columns need 9 / 3 = 3 rows, and no children need none.
    const int rows = (count + columns - 1) / columns;
    // Two children in five columns are aligned as a block two cells wide. The minimum of 1 keeps
    // the width from going negative when there are none.
    const int used = std::min(columns, std::max(1, count));
    const float gridWidth =
        static_cast<float>(used) * m_cellSize.x + static_cast<float>(used - 1) * m_spacing.x;
    const float gridHeight =
        rows > 0 ? static_cast<float>(rows) * m_cellSize.y + static_cast<float>(rows - 1) * m_spacing.y : 0;
    const float total = gridHeight + m_padding.top + m_padding.bottom;
    if (m_fitContent) self.SetSizeWithCurrentAnchors(1, total);
    const int column = static_cast<int>(m_alignment) % 3, row = static_cast<int>(m_alignment) / 3;
    const float left0 = m_padding.left + AlignOffset(column, inner - gridWidth);
    const float top0 = m_padding.top + AlignOffset(row, std::max(0.0f, self.Size().y - total));
    for (int i = 0; i < count; ++i) {
        // Cells fill row by row: with 3 columns, child 5 lands in column 2, row 1.
        const int c = i % columns, r = i / columns;
        Place(*children[static_cast<size_t>(i)], left0 + static_cast<float>(c) * (m_cellSize.x + m_spacing.x),
              top0 + static_cast<float>(r) * (m_cellSize.y + m_spacing.y), m_cellSize.x, m_cellSize.y);
    }
}

void GridLayout::Load(GridLayout& layout, const Fields& fields) {
    LoadGroup(layout, fields);
    fields.Read("cellSize", layout.m_cellSize);
    fields.Read("spacing", layout.m_spacing);
    // Stored without the setter's clamp; Arrange treats a negative count like 0 and fits the
    // columns to the width.
    fields.Read("columns", layout.m_columns);
}

}  // namespace engine
