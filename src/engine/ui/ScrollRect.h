#pragma once
// A scroll view: its content (child "Viewport/Content" by default) moves inside the viewport
// (child "Viewport", which gets a RectMask) by pointer drags and the wheel, with inertia after a
// drag, and is kept inside the viewport's bounds (content shorter than the viewport sits at the
// top). Positions are read from the last layout pass; the content should not be rotated or scaled.

#include <string>

#include "engine/scene/Fields.h"
#include "engine/ui/PointerHandlers.h"
#include "engine/ui/UIBehaviour.h"
#include "engine/ui/UIEvent.h"

namespace engine {

class RectTransform;

class ScrollRect : public UIBehaviour,
                   public IInitializePotentialDragHandler,
                   public IBeginDragHandler,
                   public IDragHandler,
                   public IEndDragHandler,
                   public IScrollHandler {
  public:
    RectTransform* Content() const;
    RectTransform* Viewport() const;
    void SetContentPath(std::string path) { m_contentPath = std::move(path); }
    void SetViewportPath(std::string path) { m_viewportPath = std::move(path); }

    bool Horizontal() const { return m_horizontal; }
    void SetHorizontal(bool on) { m_horizontal = on; }
    bool Vertical() const { return m_vertical; }
    void SetVertical(bool on) { m_vertical = on; }
    bool Inertia() const { return m_inertia; }
    void SetInertia(bool on) { m_inertia = on; }
    // Fraction of the speed kept after one second of coasting.
    float DecelerationRate() const { return m_decelerationRate; }
    void SetDecelerationRate(float rate) { m_decelerationRate = rate; }
    // Reference units moved per wheel notch.
    float ScrollSensitivity() const { return m_scrollSensitivity; }
    void SetScrollSensitivity(float units) { m_scrollSensitivity = units; }
    // Output pixels per second.
    Vec2 Velocity() const { return m_velocity; }
    void StopMovement() { m_velocity = {}; }

    // 1 at the top, 0 at the bottom (1 when everything fits).
    float VerticalNormalizedPosition() const;
    void SetVerticalNormalizedPosition(float position);
    // Listeners get the normalised position (x: 0 left, y: 1 top) after each move.
    UIEvent<Vec2>& OnValueChanged() { return m_onValueChanged; }

    void OnInitializePotentialDrag(PointerEventData& data) override;
    void OnBeginDrag(PointerEventData& data) override;
    void OnDrag(PointerEventData& data) override;
    void OnEndDrag(PointerEventData& data) override;
    void OnScroll(PointerEventData& data) override;

    // Fields: content, viewport (child paths), horizontal, vertical, inertia, decelerationRate,
    // scrollSensitivity.
    static void Load(ScrollRect& scroll, const Fields& fields);

  protected:
    void Awake() override;
    void Update() override;

  private:
    // Moves the content by `screenDelta` output pixels, kept in bounds; returns the distance it
    // was held back by the bounds (pixels).
    Vec2 MoveBy(Vec2 screenDelta);
    Vec2 NormalizedPosition() const;

    std::string m_contentPath = "Viewport/Content";
    std::string m_viewportPath = "Viewport";
    bool m_horizontal = false;
    bool m_vertical = true;
    bool m_inertia = true;
    float m_decelerationRate = 0.135f;
    float m_scrollSensitivity = 80;
    bool m_dragging = false;
    Vec2 m_velocity;
    Vec2 m_pending;  // pixels moved since layout pass m_pendingLayout (whose bounds are read)
    long m_pendingLayout = -1;
    UIEvent<Vec2> m_onValueChanged;
};

}  // namespace engine
