/*
 * Moves a content rectangle inside a viewport in response to drags, the wheel, inertia and direct
 * positioning. Every move goes through MoveBy, which corrects it against the viewport's edges and
 * tells listeners. Bounds come from the last layout pass, so m_pending carries the moves made
 * since then and is added whenever those bounds are read for a position. Dragging builds up
 * m_velocity, which Update spends after release.
 */
#include "engine/ui/ScrollRect.h"

#include <algorithm>
#include <cmath>

#include "engine/log/Log.h"
#include "engine/scene/Node.h"
#include "engine/time/Clock.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UISystem.h"

namespace engine {
namespace {

RectF Shifted(RectF r, Vec2 d) {
    return {r.x + d.x, r.y + d.y, r.w, r.h};
}

}  // namespace

// Searched again on each call, so a changed path takes effect at once. Null when the node or its
// RectTransform is missing, which callers must check.
RectTransform* ScrollRect::Content() const {
    Node* node = NodePtr() ? GetNode().Find(m_contentPath) : nullptr;
    return node ? node->GetComponent<RectTransform>() : nullptr;
}

RectTransform* ScrollRect::Viewport() const {
    Node* node = NodePtr() ? (m_viewportPath.empty() ? NodePtr() : GetNode().Find(m_viewportPath)) : nullptr;
    return node ? node->GetComponent<RectTransform>() : nullptr;
}

void ScrollRect::Awake() {
    RectTransform* viewport = Viewport();
    if (!viewport) {
        log::Warning("ui", "scroll view " + GetNode().Name() + " has no viewport \"" + m_viewportPath + "\"");
        return;
    }
    if (!viewport->GetNode().GetComponent<RectMask>()) viewport->GetNode().AddComponent<RectMask>();
}

Vec2 ScrollRect::MoveBy(Vec2 delta) {
    RectTransform* content = Content();
    RectTransform* viewport = Viewport();
    if (!content || !viewport) return {};
    // Bounds are only known for rectangles placed by the latest layout pass.
    const long pass = UI().LayoutCount();
    if (pass == 0 || content->LayoutPass() != pass || viewport->LayoutPass() != pass) return {};
    if (!m_horizontal) delta.x = 0;
    if (!m_vertical) delta.y = 0;
    // A newer pass already includes the earlier moves in its bounds; keeping them here would count
    // them twice.
    if (m_pendingLayout != pass) {
        m_pending = {};
        m_pendingLayout = pass;
    }
    const RectF v = viewport->ScreenBounds();
    const RectF c = Shifted(content->ScreenBounds(), m_pending + delta);
    Vec2 held;
    if (m_vertical) {
        const float cTop = c.y + c.h, vTop = v.y + v.h;
        // The top edge wins when the content is too short. Otherwise, with the viewport top at 500
        // and the content top at 510, a delta of -30 would land at 480, so 20 is held back and
        // only -10 is applied.
        if (c.h <= v.h || cTop < vTop)
            held.y = vTop - cTop;
        else if (c.y > v.y)
            held.y = v.y - c.y;
    }
    if (m_horizontal) {
        const float cRight = c.x + c.w, vRight = v.x + v.w;
        if (c.w <= v.w || c.x > v.x)
            held.x = v.x - c.x;
        else if (cRight < vRight)
            held.x = vRight - cRight;
    }
    const Vec2 applied = delta + held;
    // Update calls this even when idle, so without the threshold rounding residue could notify
    // listeners frame after frame.
    if (std::abs(applied.x) > 1e-3f || std::abs(applied.y) > 1e-3f) {
        // A displacement must not pick up the mapping's translation, hence the linear part only.
        // The result can be added to the anchored position because the content is neither rotated
        // nor scaled.
        const Vec2 local = content->LocalToScreen().Inverse().ApplyLinear(applied);
        content->SetAnchoredPosition(content->AnchoredPosition() + local);
        // Updated before the listeners run, so the position they receive includes this move.
        m_pending = m_pending + applied;
        m_onValueChanged.Invoke(NormalizedPosition());
    }
    return held;
}

Vec2 ScrollRect::NormalizedPosition() const {
    RectTransform* content = Content();
    RectTransform* viewport = Viewport();
    if (!content || !viewport) return {0, 1};
    const RectF v = viewport->ScreenBounds();
    const RectF c =
        Shifted(content->ScreenBounds(), m_pendingLayout == UI().LayoutCount() ? m_pending : Vec2{});
    Vec2 n{0, 1};
    // Content 1000 high in a viewport of 400, with its top 150 above the viewport's top, gives 1 -
    // 150 / 600 = 0.75.
    if (c.h > v.h) n.y = std::clamp(1 - ((c.y + c.h) - (v.y + v.h)) / (c.h - v.h), 0.0f, 1.0f);
    if (c.w > v.w) n.x = std::clamp((v.x - c.x) / (c.w - v.w), 0.0f, 1.0f);
    return n;
}

float ScrollRect::VerticalNormalizedPosition() const {
    return NormalizedPosition().y;
}

void ScrollRect::SetVerticalNormalizedPosition(float position) {
    RectTransform* content = Content();
    RectTransform* viewport = Viewport();
    if (!content || !viewport) return;
    const float scrollable = content->ScreenBounds().h - viewport->ScreenBounds().h;
    if (scrollable <= 0) return;
    const float now = NormalizedPosition().y;
    // Going from 1 to 0.25 with 600 pixels to scroll moves the content up by 450.
    MoveBy({0, (now - std::clamp(position, 0.0f, 1.0f)) * scrollable});
    m_velocity = {};
}

void ScrollRect::OnInitializePotentialDrag(PointerEventData&) {
    m_velocity = {};
}

void ScrollRect::OnBeginDrag(PointerEventData&) {
    m_dragging = true;
    m_velocity = {};
}

void ScrollRect::OnDrag(PointerEventData& data) {
    MoveBy(data.delta);
    const double dt = GameClock().UnscaledDeltaTime();
    if (dt > 0) {
        const Vec2 speed = data.delta * static_cast<float>(1 / dt);
        // Blends in the newest speed to even out jitter: a 0.02 s frame counts for 20%, and one of
        // 0.1 s or longer replaces the old value.
        const float k = std::min(1.0f, static_cast<float>(dt) * 10);
        m_velocity = m_velocity + (speed - m_velocity) * k;
    }
}

void ScrollRect::OnEndDrag(PointerEventData&) {
    m_dragging = false;
    // With inertia on, the velocity is left for Update to coast with.
    if (!m_inertia) m_velocity = {};
}

void ScrollRect::OnScroll(PointerEventData& data) {
    // Wheel away from the user shows what is above: the content moves down.
    const float pixels = m_scrollSensitivity * UI().ScaleFactor();
    // The scale factor turns reference units into pixels: a sensitivity of 80 at scale 1.5 moves
    // 120 pixels per notch.
    MoveBy({data.scrollDelta.x * pixels, -data.scrollDelta.y * pixels});
    m_velocity = {};
}

void ScrollRect::Update() {
    const float dt = static_cast<float>(GameClock().UnscaledDeltaTime());
    if (m_dragging || !m_inertia || (m_velocity.x == 0 && m_velocity.y == 0) || dt <= 0) {
        if (!m_dragging) MoveBy({});  // content may have shrunk
        return;
    }
    const Vec2 held = MoveBy(m_velocity * dt);
    // Only the axis that met an edge stops; the other keeps coasting.
    if (held.x != 0) m_velocity.x = 0;
    if (held.y != 0) m_velocity.y = 0;
    // Raising the rate to the elapsed time makes the slowdown independent of frame rate.
    m_velocity = m_velocity * std::pow(m_decelerationRate, dt);
    // Exponential decay only creeps towards zero, so speeds under one pixel per second are cut
    // off.
    if (m_velocity.Length() < 1) m_velocity = {};
}

void ScrollRect::Load(ScrollRect& scroll, const Fields& fields) {
    fields.Read("content", scroll.m_contentPath);
    fields.Read("viewport", scroll.m_viewportPath);
    fields.Read("horizontal", scroll.m_horizontal);
    fields.Read("vertical", scroll.m_vertical);
    fields.Read("inertia", scroll.m_inertia);
    fields.Read("decelerationRate", scroll.m_decelerationRate);
    fields.Read("scrollSensitivity", scroll.m_scrollSensitivity);
}

}  // namespace engine
