#pragma once
// The layout rectangle of a UI node. Its anchors (fractions of the parent's rectangle) and size
// delta give its size; its pivot is the origin of its local coordinates (y up); the anchored
// position places the pivot relative to the anchors' reference point. Scale and rotation are the
// node's own transform, so node tweens (local moves, scales) move UI nodes as they move anything.
//
// The node's local position is kept equal to anchor reference point + anchored position: setting
// either updates the other. When the parent's size changes, the layout pass keeps the anchored
// position and moves the node. Rect() and the screen mapping are those of the last layout pass.

#include <string>

#include "engine/math/Vec.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Fields.h"
#include "engine/ui/Affine2.h"
#include "engine/ui/UIBehaviour.h"

namespace engine {

// A rectangle in a node's local coordinates: (x, y) is its bottom-left corner relative to the pivot.
struct LocalRect {
    float x = 0, y = 0, width = 0, height = 0;
    Vec2 Min() const { return {x, y}; }
    Vec2 Max() const { return {x + width, y + height}; }
    Vec2 Center() const { return {x + width * 0.5f, y + height * 0.5f}; }
    Vec2 Size() const { return {width, height}; }
    bool Contains(Vec2 p) const { return p.x >= x && p.x <= x + width && p.y >= y && p.y <= y + height; }
};

class RectTransform : public UIBehaviour {
  public:
    UIRole Role() const override { return UIRole::Transform; }

    Vec2 AnchorMin() const { return m_anchorMin; }
    void SetAnchorMin(Vec2 v) { m_anchorMin = v; }
    Vec2 AnchorMax() const { return m_anchorMax; }
    void SetAnchorMax(Vec2 v) { m_anchorMax = v; }
    void SetAnchors(Vec2 min, Vec2 max) { m_anchorMin = min, m_anchorMax = max; }
    Vec2 Pivot() const { return m_pivot; }
    void SetPivot(Vec2 v) { m_pivot = v; }
    Vec2 AnchoredPosition() const;
    void SetAnchoredPosition(Vec2 p);
    Vec2 SizeDelta() const { return m_sizeDelta; }
    void SetSizeDelta(Vec2 s) { m_sizeDelta = s; }
    // Sets the size along one axis whatever the anchors (sizeDelta absorbs the anchored part).
    void SetSizeWithCurrentAnchors(int axis, float size);
    // The node's local scale (x, y) and rotation about z (degrees, counter-clockwise).
    Vec2 Scale() const;
    void SetScale(Vec2 s);
    float Rotation() const;
    void SetRotation(float degrees);

    // Local rectangle of the last layout (x, y relative to the pivot).
    LocalRect Rect() const { return {-m_pivot.x * m_size.x, -m_pivot.y * m_size.y, m_size.x, m_size.y}; }
    Vec2 Size() const { return m_size; }
    // Local coordinates to output pixels (bottom-left origin, y up), from the last layout.
    const Affine2& LocalToScreen() const { return m_world; }
    Vec2 ScreenToLocal(Vec2 screen) const { return m_world.Inverse().Apply(screen); }
    bool ContainsScreenPoint(Vec2 screen) const { return Rect().Contains(ScreenToLocal(screen)); }
    // Axis-aligned bounds of the rectangle in output pixels (bottom-left origin, y up).
    RectF ScreenBounds() const;

    // Fields: anchorMin, anchorMax, pivot, anchoredPosition, sizeDelta ([x, y] each),
    // "anchors": a preset name ("center", "stretch", "top", "bottom", "left", "right",
    // "topStretch", "bottomStretch", "topLeft", "topRight", "bottomLeft", "bottomRight"),
    // scale ([x, y]), rotation (degrees about z).
    static void Load(RectTransform& rect, const Fields& fields);

    // --- layout pass -------------------------------------------------------------------------
    // Places the node in a parent rectangle given by its bottom-left corner (relative to the
    // parent's pivot) and size, and records the mapping to the screen.
    void Layout(Vec2 parentMin, Vec2 parentSize);
    void SetScreenMapping(const Affine2& world, long pass) { m_world = world, m_layoutPass = pass; }
    // The layout pass (UISystem::LayoutCount) that last placed this rectangle; 0: never.
    long LayoutPass() const { return m_layoutPass; }

  private:
    void SyncFromNode() const;

    Vec2 m_anchorMin{0.5f, 0.5f};
    Vec2 m_anchorMax{0.5f, 0.5f};
    Vec2 m_pivot{0.5f, 0.5f};
    Vec2 m_sizeDelta{100, 100};
    // Pivot relative to the anchor reference point. Mutable: reading it picks up moves made to the
    // node's local position since it was last written.
    mutable Vec2 m_anchoredPosition;
    mutable Vec2 m_written;  // the local position last written to the node (or read from it)
    Vec2 m_anchorRef;        // anchor reference point of the last layout, in the parent's local space
    Vec2 m_size{100, 100};   // size of the last layout
    Affine2 m_world;
    long m_layoutPass = 0;
};

}  // namespace engine
